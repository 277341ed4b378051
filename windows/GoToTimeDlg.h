#pragma once

#include "framework/Dialog.h"

#include <boost/date_time/posix_time/ptime.hpp>

#include <QLabel>
#include <QLineEdit>

#include <optional>

// Go to Time: asks for a time in any form kovelo-cli's --from takes. OK closes the dialog only
// on a time; otherwise the dialog says what to write and stays.
class CGoToTimeDlg : public CDialog
{
public:
    // Opens with the time text given, selected.
    explicit CGoToTimeDlg(const QString& time, QWidget* parent = nullptr);

    void OnOK();
    // The time taken; none until OK took one.
    const std::optional<boost::posix_time::ptime>& Time() const { return m_time; }

    QLineEdit m_timeEdit;
    QLabel m_error;

private:
    std::optional<boost::posix_time::ptime> m_time;
};
