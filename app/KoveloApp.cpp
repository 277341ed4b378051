/*
 * Starts and ends the application. At start it registers resources, installs the document template
 * that makes the document, main frame and view, loads stored settings, and optionally joins the
 * desktop as the single instance. It then processes the command line and shows the main window. At
 * exit it saves the parameters only after a clean exit that changed them.
 */
#include "app/KoveloApp.h"

#include "app/AboutDlg.h"
#include "app/AppResources.h"
#include "app/DesktopRegistration.h"
#include "app/Resource.h"
#include "app/SingleInstance.h"
#include "framework/DocTemplate.h"
#include "framework/FrameWnd.h"
#include "framework/Resources.h"
#include "framework/UserInteraction.h"
#include "recording/KoveloDoc.h"
#include "settings/ParameterStore.h"
#include "settings/SettingsPath.h"
#include "windows/KoveloView.h"
#include "windows/MainFrame.h"

CKoveloApp::CKoveloApp(AppEnvironment environment) : m_environment(std::move(environment))
{
    m_pszAppName = QStringLiteral("Kovelo");
    // Commands are bound in the constructor, so they are in place before InitInstance shows any
    // window.
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
}

CKoveloApp::~CKoveloApp() = default;

bool CKoveloApp::InitInstance()
{
    AddKoveloResources(Resources());
    CWinAppEx::InitInstance();
    SetRegistryKey(QStringLiteral("Local AppWizard-Generated Applications"));
    LoadStdProfileSettings(4);

    AddDocTemplate(new CSingleDocTemplate(
        IDR_MAINFRAME,
        [] { return new CKoveloDoc; },
        [] { return new CMainFrame; },
        [] { return new CKoveloView; }));

    LoadSettings();
    if (m_environment.integrateWithDesktop)
        IntegrateWithDesktop();

    CCommandLineInfo commandLine;
    commandLine.ParseCommandLine(m_environment.arguments);
    // If the shell command fails, start-up ends before the main window is shown or accepts dropped
    // files.
    if (!ProcessShellCommand(commandLine))
        return false;

    m_pMainWnd->showNormal();
    m_pMainWnd->raise();
    m_pMainWnd->DragAcceptFiles(true);
    return true;
}

int CKoveloApp::ExitInstance()
{
    const int exitCode = CWinAppEx::ExitInstance();
    // A non-zero exit code leaves the settings file as it was, even when parameters changed.
    if (exitCode == 0 && ParameterStore::IsModified())
        ParameterStore::Save();
    return exitCode;
}

void CKoveloApp::OnAppAbout()
{
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}

void CKoveloApp::LoadSettings()
{
    std::vector<std::string> systemFolders;
    for (const QString& folder : m_environment.systemProgramFolders)
        systemFolders.push_back(folder.toStdString());
    m_settingsFile = QString::fromStdString(SettingsPath(
        m_environment.executablePath.toStdString(), m_environment.configHome.toStdString(), systemFolders));
    // A load error is shown as a warning, and start-up goes on with whatever ParameterStore then
    // holds.
    if (const auto error = ParameterStore::Load(m_settingsFile.toStdString()))
        AfxMessageBox(QString::fromStdString(*error), MessageIcon::Exclamation);
}

void CKoveloApp::IntegrateWithDesktop()
{
    // The listener is set up before desktop registration, so paths forwarded by later starts reach
    // this instance and are opened in its main window.
    m_instance = std::make_unique<SingleInstance>();
    m_instance->Listen([this](const QString& path) {
        // The window comes to the front before any message about the file, which is its own.
        if (m_pMainWnd) {
            m_pMainWnd->showNormal();
            m_pMainWnd->raise();
            m_pMainWnd->activateWindow();
        }
        const CDialogOwner owner(m_pMainWnd);
        OpenDocumentFile(path);
    });
    RegisterWithDesktop(m_environment.executablePath, UserDataHome(), SystemDataDirs());
}
