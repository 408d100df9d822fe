/*
 * Covers the text editor's logic without a window: searching and replacing, the file kinds with
 * their dialog filters, and the session that opens, saves and asks about unsaved changes. A
 * session talks to the user through a prompter with scripted answers and a chooseSaveName
 * callback, so the tests set these first, then call it and compare the file's bytes on disk. Line
 * ends and encoding are remembered from opening and applied again on saving.
 */
#include "core/EditorFiles.h"
#include "core/FindInText.h"
#include "core/TextEditorSession.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(EditorSearch, ReplaceAllGoesOnAfterEachReplacement)
{
    struct Case {
        const char* what;
        const char* text;
        const char* needle;
        const char* replacement;
        bool matchCase;
        const char* result;
        int count;
    };
    // In "a-a" the search resumes behind each inserted "aa"; starting again inside it would match
    // the new letters without end. The count is of replacements made, hence 2.
    const Case cases[] = {
        { "any case", "CQ cq Cq de W1AW", "cq", "QRZ", false, "QRZ QRZ QRZ de W1AW", 3 },
        { "match case", "CQ cq Cq de W1AW", "cq", "QRZ", true, "CQ QRZ Cq de W1AW", 1 },
        { "replacement holding the needle", "a-a", "a", "aa", true, "aa-aa", 2 },
        { "replaced by nothing", "73 73 73", " ", "", true, "737373", 2 },
        { "across lines", "de\nDL1ABC\nde", "DE", "from", false, "from\nDL1ABC\nfrom", 2 },
        { "nothing found", "CQ", "QRZ", "x", false, "CQ", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text = QString::fromLatin1(c.text);
        // The text is changed in place, so the result is read from the same variable afterwards.
        EXPECT_EQ(FindInText::replaceAll(
                      text, QString::fromLatin1(c.needle), QString::fromLatin1(c.replacement), c.matchCase),
            c.count);
        EXPECT_EQ(text, QString::fromLatin1(c.result));
    }
}

TEST(EditorSearch, AfterAReplacementTheSearchGoesOnBehindIt)
{
    // The object remembers where the last match was, so the same call repeated walks through the
    // text.
    FindInText f;
    QString text = QStringLiteral("cq cq cq");
    const QString needle = QStringLiteral("CQ");
    int at = f.findNext(text, needle, false);
    ASSERT_EQ(at, 0);
    // Confirms that the match is still at this position under the given case rule, which is needed
    // before text there is overwritten.
    EXPECT_TRUE(FindInText::holdsAt(text, at, needle, false));
    EXPECT_FALSE(FindInText::holdsAt(text, at, needle, true));
    // "cq" becomes "cq cq": the search must not find the new one.
    text.replace(at, 2, QStringLiteral("cq cq"));
    // The text is now "cq cq cq cq". Skipping 5 characters from 0 passes over the inserted match
    // at 3, so the next ones are at 6 and 9.
    f.continueAfter(at, 5);
    EXPECT_EQ(f.findNext(text, needle, false), 6);
    EXPECT_EQ(f.findNext(text, needle, false), 9);
    EXPECT_EQ(f.findNext(text, needle, false), -1);
}

TEST(EditorFiles, FiltersOfTheFileKinds)
{
    EXPECT_EQ(editorFileFilter(1), "All files  (*)");
    EXPECT_EQ(editorFileFilter(2), "Brag tapes  (*.BRG *.brg)");
    EXPECT_EQ(editorFileFilter(12), "Configuration Files - SYS (*.SYS *.sys)");
    EXPECT_EQ(editorFileFilter(21), "Award Tab Files (*.TAB *.tab)");
    // An unknown kind gets the filter for all files.
    EXPECT_EQ(editorFileFilter(99), editorFileFilter(1));
    EXPECT_EQ(editorOpenFilters().size(), 21);
    // Saving offers the first 13 of the 21 open filters, in the same order.
    EXPECT_EQ(editorSaveFilters(), editorOpenFilters().mid(0, 13));
    // Every menu item names a kind whose pattern its caption shows.
    for (const auto& items : { std::vector<EditorMenuItem>(kEditMenuItems.begin(), kEditMenuItems.end()),
             std::vector<EditorMenuItem>(kFileTypeSubmenus.begin(), kFileTypeSubmenus.end()) }) {
        for (const EditorMenuItem& item : items) {
            // Kinds count from 1 and index the table as kind - 1, so the range is asserted before
            // the lookup below.
            ASSERT_GE(item.kind, 1);
            ASSERT_LE(item.kind, 21);
            const QString caption = QString::fromLatin1(item.caption);
            // Captions without a bracket show no pattern and have nothing to compare.
            if (caption.contains(QLatin1Char('['))) {
                // mid(2) drops the first two characters of the pattern; the rest must occur in the
                // caption in either case.
                EXPECT_TRUE(caption.contains(
                    QString::fromLatin1(kEditorFileKinds[item.kind - 1].pattern).mid(2), Qt::CaseInsensitive))
                    << item.caption;
            }
        }
    }
    // The name is compared without regard to case and as a whole, so a further ending such as .bak
    // does not count.
    EXPECT_TRUE(isNotebookFile(QStringLiteral("/station/HAL-VIX.TXT")));
    EXPECT_FALSE(isNotebookFile(QStringLiteral("/station/hal-vix.txt.bak")));
}

namespace {
// Each session has its own temporary directory, deleted with it. The prompter precedes the session
// that is built on it.
struct Session {
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    TextEditorSession session { prompter };
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};
} // namespace

TEST(TextEditorSession, UnsavedChangesAreAskedAboutAndYesSaves)
{
    struct Case {
        const char* what;
        bool modified;
        std::deque<bool> answers;
        bool mayGoOn;
        QByteArray fileAfter;
        int questions;
    };
    // Answering No still lets the caller go on: the changes are dropped and the file stays as it
    // was. Yes turns "new\n" into "new\r\n", because the file was opened with CR LF line ends.
    const Case cases[] = {
        { "unmodified: no question", false, {}, true, "old\r\n", 0 },
        { "No: given up", true, { false }, true, "old\r\n", 1 },
        { "Yes: saved in the file's own form", true, { true }, true, "new\r\n", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        const QString path = s.path("notes.txt");
        ASSERT_TRUE(writeFile(path, "old\r\n"));
        ASSERT_TRUE(s.session.open(path).has_value());
        s.prompter.confirmAnswers = c.answers;
        EXPECT_EQ(s.session.settleChanges(c.modified, QStringLiteral("new\n")), c.mayGoOn);
        EXPECT_EQ(readFile(path), c.fileAfter);
        ASSERT_EQ(s.prompter.questions.size(), c.questions);
        // first() needs a list that is not empty.
        if (c.questions > 0) {
            EXPECT_EQ(s.prompter.questions.first(), path + " has changed. Save?");
        }
    }
}

TEST(TextEditorSession, UntitledAsksForANameAndACancelKeepsTheText)
{
    Session s;
    EXPECT_TRUE(s.session.untitled());
    EXPECT_EQ(s.session.caption(), " [Untitled] ");
    s.prompter.confirmAnswers = { true };
    // An empty name stands for a cancelled dialog. Although the question was answered Yes,
    // settleChanges must then return false, or the caller would throw the text away.
    s.session.chooseSaveName = [] { return QString(); };
    EXPECT_FALSE(s.session.settleChanges(true, QStringLiteral("CQ\n"))) << "the memo keeps its text";
    // The untitled caption brings its own blanks, hence the two before "has".
    EXPECT_EQ(s.prompter.questions.first(), " [Untitled]  has changed. Save?");

    const QString path = s.path("brag.brg");
    s.session.chooseSaveName = [&] { return path; };
    // save() asks for a name here because the cancelled attempt left the session untitled.
    EXPECT_TRUE(s.session.save(QStringLiteral("CQ\n")));
    EXPECT_EQ(readFile(path), "CQ\r\n") << "a new file is Windows text";
    EXPECT_EQ(s.session.caption(), "brag.brg");
}

TEST(TextEditorSession, SaveFailureShowsItsReason)
{
    Session s;
    const QString path = s.path("sub/brag.brg");
    ASSERT_TRUE(QDir(s.dir.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(writeFile(path, "old\n"));
    ASSERT_TRUE(s.session.open(path).has_value());
    // The folder goes away under the editor.
    ASSERT_TRUE(QDir(s.path("sub")).removeRecursively());
    // The path was valid on opening, so the failure arises in the write itself; it is reported by
    // the return value as well as by a message.
    EXPECT_FALSE(s.session.save(QStringLiteral("new\n")));
    ASSERT_EQ(s.prompter.shown.size(), 1u);
    EXPECT_EQ(s.prompter.shown[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(s.prompter.shown[0].text.startsWith("Error saving " + path + ": "))
        << s.prompter.shown[0].text.toStdString();
    // Longer than the bare prefix means that a reason follows the colon.
    EXPECT_GT(s.prompter.shown[0].text.size(), ("Error saving " + path + ": ").size()) << "with its reason";
}

TEST(TextEditorSession, Latin1FileWithANewCharacterAsksForUtf8)
{
    for (const bool yes : { true, false }) {
        SCOPED_TRACE(yes ? "saved as UTF-8" : "refused");
        Session s;
        const QString path = s.path("cq.cq");
        // The single byte E9 followed by CR is not valid UTF-8, so the file is read as Latin-1.
        ASSERT_TRUE(writeFile(path, "Caf\xE9\r\n"));
        const std::optional<QString> text = s.session.open(path);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(s.session.encoding(), TextEncoding::Latin1);
        s.prompter.confirmAnswers = { yes };
        // The euro sign has no place in Latin-1. After Yes the whole file is re-encoded, so the
        // old E9 becomes C3 A9 too; after No neither the file nor the session's encoding changes.
        EXPECT_EQ(s.session.save(*text + QString::fromUtf8("5 \xE2\x82\xAC\n")), yes);
        ASSERT_EQ(s.prompter.questions.size(), 1);
        EXPECT_TRUE(s.prompter.questions[0].contains(QString::fromUtf8("\"\xE2\x82\xAC\"")));
        EXPECT_EQ(readFile(path),
            yes ? QByteArray("Caf\xC3\xA9\r\n5 \xE2\x82\xAC\r\n") : QByteArray("Caf\xE9\r\n"));
        EXPECT_EQ(s.session.encoding(), yes ? TextEncoding::Utf8 : TextEncoding::Latin1);
    }
}

TEST(TextEditorSession, AMissingFileOpensEmptyAndSavingCreatesIt)
{
    Session s;
    const QString path = s.path("hal-vix.txt");
    const std::optional<QString> text = s.session.open(path);
    // A missing file yields an empty text rather than no value, which is how a new file can be
    // started under a given name.
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->isEmpty());
    EXPECT_TRUE(s.session.notebook());
    EXPECT_TRUE(s.session.save(QStringLiteral("first note\n")));
    EXPECT_EQ(readFile(path), "first note\r\n");
    // Neither the missing file nor its creation brought up a message.
    EXPECT_TRUE(s.prompter.shown.empty());
}
