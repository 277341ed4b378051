#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class IProgress;
class QWidget;

enum class MessageIcon
{
    None,
    Exclamation,
};

// What a file dialog is asked for. Filters are "Name (*.ext)" entries, in order.
struct FileDialogRequest
{
    QString defaultName;
    QString defaultExtension;   // without the dot; added when a chosen name has no extension
    QStringList filters;
    QString folder;             // where the dialog starts; empty: where the toolkit likes
};

// Every modal exchange with the user goes through this interface, so that tests can answer it.
class IUserInteraction
{
public:
    virtual ~IUserInteraction();

    virtual void MessageBox(const QString& text, MessageIcon icon) = 0;
    virtual std::optional<QString> OpenFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> SaveFileName(const FileDialogRequest& request) = 0;
    virtual bool ConfirmOverwrite(const QString& path) = 0;
    virtual void ShowDialog(QWidget* dialog) = 0;
    // Progress with Cancel for work that may be long; shown only once it takes about a second.
    virtual std::unique_ptr<IProgress> BeginProgress(const QString& text) = 0;
};

IUserInteraction& UserInteraction();
// Installs the implementation in use (not owned); null restores the desktop dialogs.
void SetUserInteraction(IUserInteraction* ui);

// The window a modal exchange belongs to: the one named by a CDialogOwner, else the active
// one, else the main window, so that it is centred on Kovelo even while another program is active.
QWidget* DialogParent();

// Makes the window the owner of modal exchanges for its lifetime, for work done on the
// window's behalf while another window may still be the active one.
class CDialogOwner
{
public:
    explicit CDialogOwner(QWidget* window);
    ~CDialogOwner();
    CDialogOwner(const CDialogOwner&) = delete;
    CDialogOwner& operator=(const CDialogOwner&) = delete;

private:
    QWidget* m_previous;
};

void AfxMessageBox(const QString& text, MessageIcon icon = MessageIcon::Exclamation);

std::optional<QString> PromptOpenFileName(const FileDialogRequest& request);
