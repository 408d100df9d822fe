/*
 * Drives the main window through its menus, toolbar and macro window, and checks which file the
 * text editor ends up with. The tests run on fresh Files fixtures, whose file chooser is a lambda
 * that records the question and returns a preset answer, so no dialog holds up a run. Triggering
 * an action runs the window's handler before trigger() returns, so the editor's title, text,
 * colour and visibility can be read straight after. An answer has to be set before the action that
 * asks for it, because the lambda returns what it holds at that moment.
 */
#include "auto/gui/TFormMacro.h"
#include "core/EditorFiles.h"
#include "core/Station.h"
#include "core/gui/TFormEdit.h"
#include "station/TerminalCore.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {
struct Files : MainWindowFixture {
    QList<TFormEdit::FileQuestion> asked;
    QString answer;
    Files()
    {
        form->editor()->setFileChooser([this](const TFormEdit::FileQuestion& q) {
            asked << q;
            return answer;
        });
    }
    QMenu* fileMenu() const { return form->menuBar()->actions().first()->menu(); }
    // Compares the whole caption, ampersand included, so "&Edit" finds the File menu's submenu and
    // "Edit" an entry inside a type submenu. No match gives nullptr, so callers that chain
    // ->menu() or ->trigger() need the entry to exist.
    QAction* item(QMenu* menu, const QString& caption) const
    {
        for (QAction* a : menu->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    TFormEdit& editor() const { return *form->editor(); }
};
} // namespace

TEST(MainWindowFiles, FileMenuHoldsTheEditAndPrintEntries)
{
    Files f;
    QMenu* file = f.fileMenu();
    ASSERT_EQ(file->title(), "&File");
    EXPECT_EQ(file->actions().last()->objectName(), "Exit1");
    QAction* edit = f.item(file, QStringLiteral("&Edit"));
    ASSERT_NE(edit, nullptr);
    QStringList captions;
    for (QAction* a : edit->menu()->actions())
        captions << a->text();
    // The count and both end captions pin the size and the ends of the list without spelling out
    // all 18 entries.
    EXPECT_EQ(captions.size(), 18);
    EXPECT_EQ(captions.first(), "All Files [*.*]");
    EXPECT_EQ(captions.last(), "Award tab Files [*.TAB]");
    ASSERT_NE(f.item(file, QStringLiteral("&Print")), nullptr);
    for (const EditorMenuItem& type : kFileTypeSubmenus) {
        QAction* sub = f.item(file, QString::fromLatin1(type.caption));
        ASSERT_NE(sub, nullptr) << type.caption;
        ASSERT_NE(sub->menu(), nullptr);
        QStringList items;
        for (QAction* a : sub->menu()->actions())
            items << a->text();
        // Sending and playing back add their items after these.
        EXPECT_EQ(items.mid(0, 2), (QStringList { "Edit", "Print" })) << type.caption;
        // Works out what may follow "Edit" and "Print": "Bragtapes" has "Send", "Capture Files"
        // and "Demo Files" have "Playback", other types have nothing. mid(2) of a two-item list is
        // empty, which then equals the empty QStringList.
        const QString caption = QString::fromLatin1(type.caption);
        const QString more = caption == "Bragtapes"                 ? QStringLiteral("Send")
            : caption == "Capture Files" || caption == "Demo Files" ? QStringLiteral("Playback")
                                                                    : QString();
        EXPECT_EQ(items.mid(2), more.isEmpty() ? QStringList() : QStringList { more }) << type.caption;
    }

    // "Elmer files [*.QSO]" asks for an Elmer file in the station directory.
    f.answer = f.path("W1AW.QSO");
    f.item(edit->menu(), QStringLiteral("Elmer files [*.QSO]"))->trigger();
    ASSERT_EQ(f.asked.size(), 1);
    EXPECT_EQ(f.asked[0].title, "File to Edit ?");
    EXPECT_EQ(f.asked[0].folder, f.dir.path());
    EXPECT_EQ(f.asked[0].selectedFilter, editorFileFilter(14));
    // The test does not create W1AW.QSO, so the window has to appear for a name with no file
    // behind it as well.
    EXPECT_TRUE(f.editor().isVisible());
    // The Capture Files submenu prints capture files.
    f.answer.clear();
    // asked keeps growing over the test, so this question lands at index 1.
    f.item(f.item(file, QStringLiteral("Capture Files"))->menu(), QStringLiteral("Print"))->trigger();
    ASSERT_EQ(f.asked.size(), 2);
    EXPECT_EQ(f.asked[1].title, "File to Print ?");
    EXPECT_EQ(f.asked[1].selectedFilter, editorFileFilter(3));
}

TEST(MainWindowFiles, NotesAndTheNotebookMenuOpenTheNotebookOnYellow)
{
    Files f;
    ASSERT_TRUE(writeFile(f.path("hal-vix.txt"), "sked with DL1ABC\r\n"));
    QAction* notes = f.form->toolButton("Notes");
    ASSERT_TRUE(notes->isEnabled());
    notes->trigger();
    EXPECT_TRUE(f.editor().isVisible());
    // The memo holds plain "\n" line ends whatever the file has; the CR LF on disk is not visible
    // here.
    EXPECT_EQ(f.editor().memo()->toPlainText(), "sked with DL1ABC\n");
    EXPECT_EQ(f.editor().memo()->palette().color(QPalette::Base), QColor(Qt::yellow));
    // Hidden first, so that the next visibility check proves the menu entry opened the window
    // again.
    f.editor().hide();
    f.item(f.item(f.fileMenu(), QStringLiteral("Notebook"))->menu(), QStringLiteral("Edit"))->trigger();
    EXPECT_TRUE(f.editor().isVisible());
    EXPECT_EQ(f.editor().windowTitle(), "hal-vix.txt");
}

TEST(MainWindowFiles, EditedCallListIsTakenInOnceSaved)
{
    Files f;
    f.station.settings.saveLoadCallsigns = true;
    ASSERT_TRUE(writeFile(f.path("Callsigns.sys"), "W1AW\r\n"));
    f.form->loadCallsigns();
    // Index 1 is the second menu of the menu bar, so a menu put in before it breaks this lookup.
    QAction* edit = f.item(f.form->menuBar()->actions().at(1)->menu(), QStringLiteral("Edit Callsigns"));
    ASSERT_NE(edit, nullptr);
    edit->trigger();
    EXPECT_EQ(f.editor().windowTitle(), "Callsigns.sys");
    // textCursor() returns a copy, yet inserting through it still edits the memo's document. The
    // text lands behind the last line end and so forms a line of its own.
    QTextCursor c = f.editor().memo()->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("DL1ABC\n"));
    f.editor().save();
    EXPECT_EQ(readFile(f.path("Callsigns.sys")), "W1AW\r\nDL1ABC\r\n");
    EXPECT_TRUE(f.form->core().callLists().main.calls().contains("DL1ABC"));
    // One call from the first load plus the new one: a count of 3 would mean that saving had added
    // W1AW a second time.
    EXPECT_EQ(f.form->callBox()->count(), 2);
}

TEST(MainWindowFiles, MacroFilesOpenFromTheMacrosButtonAndTheMacroWindow)
{
    struct Case {
        const char* what;
        bool contest;
        const char* expected;
    };
    const Case cases[] = {
        { "the macro file", false, "usual.mac" },
        { "the contest macro file in contest mode", true, "contest.mac" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files f;
        // The settings change after the window is built, so the handler has to read them at the
        // click and not at construction.
        f.station.settings.macroFile = QStringLiteral("usual.mac");
        f.station.settings.contestMacroFile = QStringLiteral("contest.mac");
        f.station.settings.contestActive = c.contest;
        auto* bar = f.form->findChild<QToolBar*>(QStringLiteral("ToolBar2"));
        // The context-menu signal belongs to the button widget that the toolbar made for the
        // action, not to the action itself.
        QWidget* button = bar->widgetForAction(f.form->toolButton("Macros"));
        // Qt sends customContextMenuRequested on a right click under this policy alone. Without
        // the check, the signal emitted by hand would pass even for a button that ignores the
        // mouse.
        ASSERT_EQ(button->contextMenuPolicy(), Qt::CustomContextMenu);
        emit button->customContextMenuRequested(QPoint(2, 2));
        EXPECT_EQ(f.editor().windowTitle(), c.expected);
    }

    // The macro window's own entry edits the file in use.
    Files f;
    ASSERT_TRUE(writeFile(f.path("usual.mac"), ""));
    f.station.settings.macroFile = QStringLiteral("usual.mac");
    QAction* edit = nullptr;
    // The action is looked up by its text among all the window's descendants; with several matches
    // the last one would win.
    for (QAction* a : f.form->macroWindow()->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Edit macro file"))
            edit = a;
    ASSERT_NE(edit, nullptr);
    edit->trigger();
    EXPECT_EQ(f.editor().windowTitle(), "usual.mac");
}
