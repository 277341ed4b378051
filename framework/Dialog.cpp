/*
 * Gives each dialog an object name made from its template id, and shows it modally through the
 * user-interaction interface.
 */
#include "framework/Dialog.h"

#include "framework/UserInteraction.h"

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent, DialogFrameFlags)
{
    setObjectName(QStringLiteral("dialog%1").arg(templateId));
}

int CDialog::DoModal()
{
    UserInteraction().ShowDialog(this);
    return result();
}
