/*
 * Routes every modal exchange through one IUserInteraction: the installed one if set, otherwise a
 * desktop implementation built on Qt file dialogs and CMessageBox. DialogParent picks the owner
 * window for all of them. CDialogOwner objects chain through m_previous, so nested owners are
 * restored in reverse order. The free functions only forward to whichever implementation is
 * current.
 */
#include "framework/UserInteraction.h"

#include "framework/Dialog.h"
#include "framework/FrameWnd.h"
#include "framework/MessageBox.h"
#include "framework/ProgressDialog.h"
#include "framework/WinApp.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

class DesktopInteraction : public IUserInteraction
{
public:
    void MessageBox(const QString& text, MessageIcon icon) override
    {
        CMessageBox box(QtIcon(icon), QApplication::applicationDisplayName(), text, QMessageBox::Ok, DialogParent());
        box.exec();
    }

    std::optional<QString> OpenFileName(const FileDialogRequest& request) override
    {
        QFileDialog dialog(DialogParent());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(request.filters);
        return Run(dialog);
    }

    std::optional<QString> SaveFileName(const FileDialogRequest& request) override
    {
        QFileDialog dialog(DialogParent());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The save dialog itself asks nothing about an existing file; ConfirmOverwrite offers that
        // question separately, with No as the default.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(request.filters);
        dialog.setDefaultSuffix(request.defaultExtension);
        if (!request.folder.isEmpty())
            dialog.setDirectory(request.folder);
        dialog.selectFile(request.defaultName);
        return Run(dialog);
    }

    bool ConfirmOverwrite(const QString& path) override
    {
        CMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()),
                        QMessageBox::Yes | QMessageBox::No, DialogParent());
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    void ShowDialog(QWidget* dialog) override
    {
        // Only QDialog widgets are run modally; any other widget passed in is left untouched.
        if (auto* modal = qobject_cast<QDialog*>(dialog))
            modal->exec();
    }

    std::unique_ptr<IProgress> BeginProgress(const QString& text) override
    {
        return std::make_unique<ProgressDialog>(text);
    }

private:
    static QMessageBox::Icon QtIcon(MessageIcon icon)
    {
        // Every icon other than Exclamation maps to no icon.
        return icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
    }

    static std::optional<QString> Run(QFileDialog& dialog)
    {
        // Cancel, or acceptance with nothing selected, gives nullopt; otherwise the first selected
        // file is returned.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    }
};

IUserInteraction* installed = nullptr;
QWidget* owner = nullptr;

} // namespace

IUserInteraction::~IUserInteraction() = default;

QWidget* DialogParent()
{
    if (owner)
        return owner;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const CWinAppEx* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

IUserInteraction& UserInteraction()
{
    // The desktop implementation is built on first use and serves whenever the installed pointer
    // is null.
    static DesktopInteraction desktop;
    return installed ? *installed : desktop;
}

CDialogOwner::CDialogOwner(QWidget* window) : m_previous(owner)
{
    // Keeping the previous owner lets the destructor restore it, so owners must be destroyed in
    // the reverse order of their creation.
    owner = window;
}

CDialogOwner::~CDialogOwner()
{
    owner = m_previous;
}

void SetUserInteraction(IUserInteraction* ui)
{
    installed = ui;
}

void AfxMessageBox(const QString& text, MessageIcon icon)
{
    UserInteraction().MessageBox(text, icon);
}

std::optional<QString> PromptOpenFileName(const FileDialogRequest& request)
{
    return UserInteraction().OpenFileName(request);
}

