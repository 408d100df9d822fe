/*
 * Checks the text editor window by itself: loading and saving, captions and colour, file
 * questions, search, the question about unsaved changes, and printing. The tests build an Editor,
 * which opens a TFormEdit on a temporary station directory and puts lambdas in place of the file
 * and print dialogs, steered through `answer` and `printConfirmed`. Actions are triggered by
 * object name, text goes in through a cursor on the memo, and results are read from the memo, the
 * disk, the prompter or a PDF. The print test needs pdftotext on the path to turn that PDF back
 * into text.
 */
#include "core/EditorFiles.h"
#include "core/Station.h"
#include "core/gui/TFormEdit.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {
struct Editor : TemporaryStationDir, StationFixture {
    std::unique_ptr<TFormEdit> form;
    QList<TFormEdit::FileQuestion> asked;
    QString answer; // the path every file dialog gives
    bool printConfirmed = true;
    QString pdf;

    Editor()
    {
        station.stationDir = dir.path();
        form = std::make_unique<TFormEdit>(station);
        form->setFileChooser([this](const TFormEdit::FileQuestion& q) {
            asked << q;
            return answer;
        });
        // The output is set up before the answer is given, even for a cancelled dialog, so a print
        // that ignored the "no" would leave a PDF for the test to find. `pdf` is read at the time
        // of the call, which is why it can be filled in further down.
        form->setPrintConfirm([this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return printConfirmed;
        });
        pdf = dir.filePath(QStringLiteral("out.pdf"));
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void trigger(const char* action)
    {
        auto* a = form->findChild<QAction*>(QString::fromLatin1(action));
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Appends at the end of the document through a cursor, as an edit that marks the memo modified
    // and can be undone.
    void type(const QString& text)
    {
        QTextCursor c = form->memo()->textCursor();
        c.movePosition(QTextCursor::End);
        c.insertText(text);
    }
    // Qt gives line breaks in selectedText() as U+2029 and not "\n", so compare selections within
    // one line only.
    QString selection() const { return form->memo()->textCursor().selectedText(); }
};

// Has pdftotext write to standard output and returns that text. A missing tool is recorded as a
// failure and the result is then empty, so the caller's own checks fail too.
QString pdfText(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(tool.isEmpty()) << "pdftotext (poppler-utils) checks the printed text";
    QProcess p;
    p.start(tool, { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

TEST(TextEditorWindow, EditedFilesAreSavedInTheirOwnEncodingAndLineEnds)
{
    // `before` and `after` are the raw bytes on disk; `typed` is UTF-8 because it is decoded into
    // the memo's Unicode text first.
    struct Case {
        const char* what;
        QByteArray before;
        const char* typed; // UTF-8
        QByteArray after;
    };
    // Literals are split where a hex digit follows an escape: "\xA0" next to "73" would be read as
    // one number. The first file cannot be UTF-8, as E9 opens a three-byte sequence and just one
    // continuation byte follows. The typed C3 BC and C3 9F therefore have to be saved as the
    // single bytes FC and DF, and "\n" as CR LF.
    const Case cases[] = {
        // A no-break space (0xA0) is what a plain-text copy of the memo would lose.
        { "Latin-1, CR LF",
            "Caf\xE9\xA0"
            "73\r\nde DL1ABC\r\n",
            "Gr\xC3\xBC\xC3\x9F"
            "e\n",
            "Caf\xE9\xA0"
            "73\r\nde DL1ABC\r\nGr\xFC\xDF"
            "e\r\n" },
        { "UTF-8, LF", "\xE2\x82\xAC 5\n", "\xC3\xA9t\xC3\xA9\n", "\xE2\x82\xAC 5\n\xC3\xA9t\xC3\xA9\n" },
        { "no line end after the last line", "CQ", "", "CQ" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        const QString file = e.path("station.txt");
        ASSERT_TRUE(writeFile(file, c.before));
        e.form->OpenInEditor(file);
        EXPECT_TRUE(e.form->isVisible());
        EXPECT_EQ(e.form->windowTitle(), "station.txt");
        // Saved untouched, the file stays byte for byte.
        e.trigger("Save1");
        EXPECT_EQ(readFile(file), c.before);
        // In the last case this adds nothing, and the second save still must not put a line end
        // after "CQ".
        e.type(QString::fromUtf8(c.typed));
        e.trigger("Save1");
        EXPECT_EQ(readFile(file), c.after);
        EXPECT_FALSE(e.form->memo()->document()->isModified());
        EXPECT_TRUE(e.prompter.shown.empty());
    }
}

TEST(TextEditorWindow, NamesCaptionsAndTheNotebookColour)
{
    Editor e;
    EXPECT_EQ(e.form->windowTitle(), " [Untitled] ");
    EXPECT_TRUE(e.form->windowFlags() & Qt::WindowStaysOnTopHint);
    // Taken before a notebook is opened, to compare with once the yellow has to be gone again.
    const QColor plain = e.form->memo()->palette().color(QPalette::Base);
    // A relative name is found in the station directory whatever its case.
    ASSERT_TRUE(writeFile(e.path("HAL-VIX.TXT"), "note\r\n"));
    e.form->OpenInEditor(QStringLiteral("hal-vix.txt"));
    EXPECT_EQ(e.form->memo()->toPlainText(), "note\n");
    // The caption carries the name as spelled on disk, not as it was asked for.
    EXPECT_EQ(e.form->windowTitle(), "HAL-VIX.TXT");
    EXPECT_EQ(e.form->memo()->palette().color(QPalette::Base), QColor(Qt::yellow));
    // A name that does not exist opens empty, in the window colour.
    e.form->OpenInEditor(e.path("new.brg"));
    EXPECT_TRUE(e.form->memo()->toPlainText().isEmpty());
    EXPECT_EQ(e.form->memo()->palette().color(QPalette::Base), plain);
    // Opening a new name must not create the file; that is left to a save.
    EXPECT_FALSE(QFile::exists(e.path("new.brg")));
}

TEST(TextEditorWindow, EditFileOfKindAsksInTheStationDirectoryWithTheKindsFilter)
{
    Editor e;
    e.answer = e.path("W1AW.QSO");
    ASSERT_TRUE(writeFile(e.answer, "hello\n"));
    e.form->EditFileOfKind(14);
    ASSERT_EQ(e.asked.size(), 1);
    EXPECT_EQ(e.asked[0].title, "File to Edit ?");
    EXPECT_EQ(e.asked[0].mode, TFormEdit::FileQuestion::Open);
    EXPECT_EQ(e.asked[0].folder, e.dir.path());
    EXPECT_EQ(e.asked[0].filters, editorOpenFilters());
    EXPECT_EQ(e.asked[0].selectedFilter, editorFileFilter(14));
    EXPECT_EQ(e.form->memo()->toPlainText(), "hello\n");

    // Save As offers the first 13 kinds only.
    e.answer = e.path("copy.txt");
    e.trigger("SaveAs1");
    ASSERT_EQ(e.asked.size(), 2);
    EXPECT_EQ(e.asked[1].mode, TFormEdit::FileQuestion::Save);
    EXPECT_EQ(e.asked[1].filters, editorSaveFilters());
    // The copy keeps the LF line end of the file it came from, and the caption below moves on to
    // the new name.
    EXPECT_EQ(readFile(e.answer), "hello\n");
    EXPECT_EQ(e.form->windowTitle(), "copy.txt");
}

TEST(TextEditorWindow, FindAndReplaceInTheMemo)
{
    Editor e;
    e.form->OpenInEditor(e.path("cq.cq"));
    e.type(QStringLiteral("CQ CQ de W1AW\ncq dx\n"));
    // The text is "CQ CQ de W1AW\ncq dx\n", with hits at 0, 3 and 14. Asking again for the same
    // text goes on to the next hit, so the first two searches give 0 and 3. With match case on,
    // the lower-case "cq" at 14 is the one hit left.
    e.form->find(QStringLiteral("cq"), false);
    EXPECT_EQ(e.selection(), "CQ");
    EXPECT_EQ(e.form->memo()->textCursor().selectionStart(), 0);
    e.form->find(QStringLiteral("cq"), false);
    EXPECT_EQ(e.form->memo()->textCursor().selectionStart(), 3);
    e.form->find(QStringLiteral("cq"), true);
    EXPECT_EQ(e.form->memo()->textCursor().selectionStart(), 14) << "match case starts a new search";

    e.form->find(QStringLiteral("QRZ"), false);
    EXPECT_EQ(e.prompter.texts(), QStringList { "\"QRZ\" not found" });
    EXPECT_EQ(e.form->memo()->textCursor().selectionStart(), 14) << "selection unchanged";

    // Replace takes the selected hit and goes on to the next.
    e.prompter.shown.clear();
    e.form->find(QStringLiteral("CQ"), true);
    // The hit at 0 becomes "CQ CQ", which puts upper-case hits at 0, 3 and 6. The search goes on
    // behind the inserted text and selects 6; starting at 3 would find the replacement itself, and
    // repeated replacing would not get past it.
    e.form->replace(QStringLiteral("CQ"), QStringLiteral("CQ CQ"), true);
    EXPECT_EQ(e.form->memo()->toPlainText(), "CQ CQ CQ de W1AW\ncq dx\n");
    EXPECT_EQ(e.form->memo()->textCursor().selectionStart(), 6) << "after the replacement";
    // Without match case the three upper-case hits and the "cq" on the second line make 4.
    EXPECT_EQ(e.form->replaceAll(QStringLiteral("cq"), QStringLiteral("QRZ"), false), 4);
    EXPECT_EQ(e.form->memo()->toPlainText(), "QRZ QRZ QRZ de W1AW\nQRZ dx\n");
    EXPECT_TRUE(e.prompter.shown.empty());
    e.form->memo()->undo();
    // The four replacements have to form one edit block, or a single undo would bring back just
    // one of them.
    EXPECT_EQ(e.form->memo()->toPlainText(), "CQ CQ CQ de W1AW\ncq dx\n") << "one undo";
}

TEST(TextEditorWindow, UnsavedChangesAreAskedAboutBeforeTheyAreLost)
{
    Editor e;
    const QString file = e.path("brag.brg");
    ASSERT_TRUE(writeFile(file, "old\r\n"));
    e.form->OpenInEditor(file);
    e.type(QStringLiteral("new\n"));
    // Closing: No gives the changes up.
    e.prompter.confirmAnswers = { false };
    // True means that the window accepted the close; with the answer No, the file keeps its old
    // text.
    EXPECT_TRUE(e.form->close());
    EXPECT_EQ(e.prompter.questions, QStringList { file + " has changed. Save?" });
    EXPECT_EQ(readFile(file), "old\r\n");
    // New after a change: Yes saves first.
    e.form->OpenInEditor(file);
    // Closing does not destroy the form, so it can be used again. The file is loaded afresh with
    // "old", which is why "new" ends up in it once and not twice.
    e.type(QStringLiteral("new\n"));
    e.prompter.confirmAnswers = { true };
    e.trigger("New1");
    EXPECT_EQ(readFile(file), "old\r\nnew\r\n");
    EXPECT_EQ(e.form->windowTitle(), " [Untitled] ");
    EXPECT_TRUE(e.form->memo()->toPlainText().isEmpty());
}

TEST(TextEditorWindow, PrintedFilesHoldTheirText)
{
    Editor e;
    const QString file = e.path("brag.brg");
    // Latin-1 on disk: the lone E9 has to come out of the PDF as C3 A9 in UTF-8, so printing must
    // decode the file as opening does.
    ASSERT_TRUE(writeFile(file, "Station W1AW\r\nRig: 100 W into a dipole\r\nCaf\xE9 73\r\n"));
    // notes.txt does not exist, so the memo starts empty and its only text is the unsaved line.
    // Printing another file has to leave that line alone.
    e.form->OpenInEditor(e.path("notes.txt"));
    e.type(QStringLiteral("unsaved words stay\n"));
    e.answer = file;
    e.form->PrintFileOfKind(2);
    ASSERT_EQ(e.asked.size(), 1);
    EXPECT_EQ(e.asked[0].title, "File to Print ?");
    EXPECT_EQ(e.asked[0].selectedFilter, editorFileFilter(2));
    const QString printed = pdfText(e.pdf);
    for (const char* line : { "Station W1AW", "Rig: 100 W into a dipole", "Caf\xC3\xA9 73" })
        EXPECT_TRUE(printed.contains(QString::fromUtf8(line))) << line << "\n" << printed.toStdString();
    EXPECT_EQ(e.form->memo()->toPlainText(), "unsaved words stay\n") << "the memo is not given up";

    // The memo itself, from File > Print.
    ASSERT_TRUE(QFile::remove(e.pdf));
    e.trigger("Print1");
    EXPECT_TRUE(pdfText(e.pdf).contains(QStringLiteral("unsaved words stay")));

    // Cancelled print dialog, missing file: nothing printed.
    ASSERT_TRUE(QFile::remove(e.pdf));
    e.printConfirmed = false;
    e.form->PrintFileOfKind(2);
    e.answer = e.path("gone.brg");
    e.form->PrintFileOfKind(2);
    EXPECT_FALSE(QFile::exists(e.pdf));
    // One message for two attempts: the missing file is reported, while the cancelled dialog adds
    // nothing.
    EXPECT_EQ(e.prompter.texts(), QStringList { e.answer + " does not exist" });
}
