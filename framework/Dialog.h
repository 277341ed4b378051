#pragma once

#include <QDialog>

// A modal dialog made from a dialog template id.
class CDialog : public QDialog
{
public:
    explicit CDialog(int templateId, QWidget* parent = nullptr);

    // Shows the dialog through the user-interaction interface.
    int DoModal();
};

// A dialog's title bar: the title and the close button, no minimise or maximise.
inline constexpr Qt::WindowFlags DialogFrameFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
