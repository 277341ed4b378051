/*
 * Declares the application's menus, accelerator tables, toolbar, strings and icons, and registers
 * them all in one ResourceTable under their resource ids. The main frame and the session frame
 * each get a menu, an accelerator table and an icon. The Edit and Events popups each get an id of
 * their own. The toolbar belongs to the main frame only. Most strings share the id of the command
 * they describe.
 */
#include "app/AppResources.h"

#include "app/Resource.h"
#include "framework/Resources.h"
#include "framework/StandardStrings.h"
#include "framework/WinApp.h"

namespace {

std::vector<MenuItem> MainMenu()
{
    // The text after a tab in a label only displays a shortcut; the keys themselves are bound in
    // the accelerator tables, so a change to one needs the same change in the other.
    return {
        MenuItem::Popup(QStringLiteral("&File"), {
            MenuItem::Command(ID_FILE_OPEN, QStringLiteral("&Open...\tCtrl+O")),
            MenuItem::Separator(),
            MenuItem::Command(ID_FILE_PRINT, QStringLiteral("&Print...\tCtrl+P")),
            MenuItem::Command(ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Pre&view")),
            MenuItem::Command(ID_FILE_PRINT_SETUP, QStringLiteral("P&rint Setup...")),
            MenuItem::Separator(),
            MenuItem::RecentFiles(ID_FILE_MRU_FILE1, QStringLiteral("Recent File")),
            MenuItem::Separator(),
            MenuItem::Command(ID_APP_EXIT, QStringLiteral("E&xit")),
        }),
        MenuItem::Popup(QStringLiteral("&Sessions"), {
            MenuItem::Command(ID_SESSIONS_EXPAND, QStringLiteral("Expand Session")),
            MenuItem::Command(ID_SESSIONS_EXTRACT, QStringLiteral("Extract Session Data")),
        }),
        MenuItem::Popup(QStringLiteral("&View"), {
            MenuItem::Command(ID_VIEW_TOOLBAR, QStringLiteral("Toolbar")),
            MenuItem::Command(ID_VIEW_STATUS_BAR, QStringLiteral("Status Bar")),
            MenuItem::Command(ID_VIEW_STATISTICS, QStringLiteral("Statistics")),
        }),
        MenuItem::Popup(QStringLiteral("&Help"), {
            MenuItem::Command(ID_APP_ABOUT, QStringLiteral("&About Kovelo...")),
        }),
    };
}

std::vector<MenuItem> SessionMenu()
{
    // This menu is a flat list of commands with no popup, unlike the main menu.
    return {
        MenuItem::Command(ID_SESSION_EXPORT, QStringLiteral("Export")),
        MenuItem::Command(ID_SESSION_FILTER, QStringLiteral("Filter")),
        MenuItem::Command(ID_SESSION_CHART, QStringLiteral("Chart")),
        MenuItem::Command(ID_SESSION_EVENTS, QStringLiteral("Events")),
        MenuItem::Command(ID_SESSION_GOTO_TIME, QStringLiteral("Go to Time...")),
    };
}

std::vector<MenuItem> EditPopup()
{
    // Each popup table is a single Popup item that wraps its commands.
    return {MenuItem::Popup(QStringLiteral("Edit"), {MenuItem::Command(ID_EDIT_COPY, QStringLiteral("&Copy\tCtrl+C"))})};
}

std::vector<MenuItem> EventsPopup()
{
    return {MenuItem::Popup(QStringLiteral("Events"), {MenuItem::Command(ID_EVENTS_EXPORT, QStringLiteral("Export Events..."))})};
}

std::vector<Accelerator> MainAccelerators()
{
    // Copy, cut, paste and undo each have two key sequences. Ctrl+S goes to ID_FILE_SAVE, which
    // none of the menus here offers. F6 and Shift+F6 move between panes.
    return {
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
        {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
        {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
        {QKeySequence(Qt::Key_F6), ID_NEXT_PANE},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE},
    };
}

std::vector<Accelerator> SessionAccelerators()
{
    // Only these keys apply in a session window. Escape goes to ID_SESSION_ESCAPE, and Ctrl+G goes
    // to Go to Time even though that menu label shows no shortcut.
    return {
        {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_G), ID_SESSION_GOTO_TIME},
        {QKeySequence(Qt::CTRL | Qt::Key_W), ID_FILE_CLOSE},
        {QKeySequence(Qt::Key_Escape), ID_SESSION_ESCAPE},
    };
}

std::vector<ToolbarButton> MainToolbar()
{
    // Entries with id 0 and no icon split the buttons into three groups: Open, Copy, then Print
    // with About.
    return {
        {ID_FILE_OPEN, QStringLiteral(":/icons/open.svg")},
        {0, {}},
        {ID_EDIT_COPY, QStringLiteral(":/icons/copy.svg")},
        {0, {}},
        {ID_FILE_PRINT, QStringLiteral(":/icons/print.svg")},
        {ID_APP_ABOUT, QStringLiteral(":/icons/about.svg")},
    };
}

void AddStrings(ResourceTable& table)
{
    // The string follows the MFC document-template layout of newline-separated fields: window
    // title, document name (empty here), new-file name, filter name, extension, and type id and
    // name. An empty field still keeps its place, so fields cannot be dropped.
    table.AddString(IDR_MAINFRAME, QStringLiteral("Kovelo\n\nKovelo\nKovelo Files (*.kvd)\n.kvd\nKovelo.Document\nKovelo.Document"));
    table.AddString(AFX_IDS_APP_TITLE, QStringLiteral("Kovelo"));
    table.AddString(AFX_IDS_IDLEMESSAGE, QStringLiteral("Ready"));
    table.AddString(IDS_TOOLBAR_STANDARD, QStringLiteral("Standard"));
    // Each string from here on is keyed by the command id it describes, not by a string id of its
    // own.
    table.AddString(ID_SESSIONS_EXPAND, QStringLiteral("Open the selected session"));
    table.AddString(ID_SESSION_EXPORT, QStringLiteral("Export data to csv file"));
    table.AddString(ID_SESSION_FILTER, QStringLiteral("Filter duplicate bypass configurations"));
    table.AddString(ID_SESSIONS_EXTRACT, QStringLiteral("Extract session data to new .kvd file"));
    table.AddString(ID_SESSION_CHART, QStringLiteral("Show the session as a chart"));
    table.AddString(ID_VIEW_STATISTICS, QStringLiteral("Show or hide the statistics of the selected session"));
    table.AddString(ID_SESSION_EVENTS, QStringLiteral("List when each cell's OC and ODC bits were set and cleared"));
    table.AddString(ID_EVENTS_EXPORT, QStringLiteral("Export the listed events to a csv file"));
    table.AddString(ID_SESSION_GOTO_TIME, QStringLiteral("Select the sample at or before a time (Ctrl+G)"));
}

} // namespace

void AddKoveloResources(ResourceTable& table)
{
    AddStandardStrings(table);
    AddStrings(table);
    // IDR_MAINFRAME names a string, a menu, an accelerator table, a toolbar and an icon; each goes
    // in through its own Add call.
    table.AddMenu(IDR_MAINFRAME, MainMenu());
    table.AddMenu(IDR_SESSIONFRAME, SessionMenu());
    table.AddMenu(IDR_POPUP_EDIT, EditPopup());
    table.AddMenu(IDR_POPUP_EVENTS, EventsPopup());
    table.AddAccelerators(IDR_MAINFRAME, MainAccelerators());
    table.AddAccelerators(IDR_SESSIONFRAME, SessionAccelerators());
    table.AddToolbar(IDR_MAINFRAME, MainToolbar());
    table.AddIcon(IDR_MAINFRAME, QStringLiteral(":/icons/kovelo.svg"));
    table.AddIcon(IDR_SESSIONFRAME, QStringLiteral(":/icons/session.svg"));
}
