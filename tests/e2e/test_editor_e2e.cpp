// The text editor on the real station, worked as the operator works it
// through halvix-ctl: files opened from the File menu and the Notes button,
// changed, saved and printed; the bytes on disk and the printed text checked.
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Drives one live station per test through helpers that each run halvix-ctl, then judges the
// result by the bytes on disk or by the text pdftotext reads out of a PDF. The station acts on a
// command in its own time, so each step waits for its visible effect before the next begins: the
// prompt before the answer, the file's text before the change, the changed text before Save, Print
// or Exit. An ASSERT inside a helper leaves just that helper, so the tests call such helpers
// through ASSERT_NO_FATAL_FAILURE to stop as well.
const char kIni[] = "[My Station]\nMycallsign=Q8DEM\nTNC=PK232\nShut down delay=0\n"
                    "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n";

// Both streams are joined for failure messages, so a listing that failed shows its error even when
// it printed nothing.
QString lines(const CtlResult& r)
{
    return r.out + r.err;
}

// Runs halvix-ctl and expects it to succeed.
void run(LiveStation& station, const QStringList& args)
{
    // A refused command is recorded with its arguments but does not end the test; the wait that
    // follows shows what came of it.
    const CtlResult r = station.ctl(args);
    EXPECT_EQ(r.exitCode, 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << r.err.toStdString();
}

bool waitForListing(LiveStation& station, const QString& command, const QString& text)
{
    // The command is run anew at each poll, for up to 5 seconds, and `text` may stand anywhere in
    // its output.
    return waitUntil([&] { return station.ctl({ command }).out.contains(text); }, 5000);
}

QString memoText(LiveStation& station)
{
    return station.ctl({ QStringLiteral("text"), QStringLiteral("TFormEdit>Memo1") }).out;
}

// halvix-ctl ends a control's text with a line end where it has none; the
// file's bytes tell the two apart.
bool waitForMemo(LiveStation& station, const QString& text)
{
    // The comparison is exact once the line end is evened out: "still none" is awaited as "still
    // none\n", and an empty text as a lone "\n". Whether the text really ends its last line is
    // therefore settled by the bytes on disk, not here.
    const QString shown = text.endsWith(QLatin1Char('\n')) ? text : text + QLatin1Char('\n');
    return waitUntil([&] { return memoText(station) == shown; }, 5000);
}

// Whether a prompt titled `title` is open.
bool promptOpen(LiveStation& station, const QString& title)
{
    const QStringList open = station.ctl({ QStringLiteral("prompts") }).out.split(QLatin1Char('\n'));
    // The tab after the title belongs to the match: "Print\t" finds the print dialog but not a
    // prompt whose title merely begins with "Print".
    return std::any_of(open.begin(), open.end(),
        [&title](const QString& l) { return l.startsWith(title + QLatin1Char('\t')); });
}

// Answers the file dialog titled `title` with `path`.
void answerFileDialog(LiveStation& station, const QString& title, const QString& path)
{
    // The dialog comes up some time after the command that asks for it, and an answer sent earlier
    // would find no prompt to go to.
    ASSERT_TRUE(waitUntil([&] { return promptOpen(station, title); }))
        << lines(station.ctl({ QStringLiteral("prompts") })).toStdString();
    run(station, { QStringLiteral("answer"), QStringLiteral("Open"), path });
}

// File > Edit > "Text Files [*.TXT]", then the file in "File to Edit ?".
void openFromFileMenu(LiveStation& station, const QString& path)
{
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormMain>File>Edit>Text Files [*.TXT]") });
    ASSERT_NO_FATAL_FAILURE(answerFileDialog(station, QStringLiteral("File to Edit ?"), path));
    // For a path ending in LATIN1.TXT this looks for "TFormEdit\tLATIN1.TXT". The file name has to
    // be part of it, since an editor window may still be listed from the file before.
    ASSERT_TRUE(waitForListing(
        station, QStringLiteral("windows"), QStringLiteral("TFormEdit\t") + QFileInfo(path).fileName()))
        << lines(station.ctl({ QStringLiteral("windows") })).toStdString();
}

bool editorOpen(LiveStation& station)
{
    // Matches on the class and the tab alone, so the editor counts as open whatever its title
    // says.
    return station.ctl({ QStringLiteral("windows") }).out.contains(QStringLiteral("TFormEdit\t"));
}

// The text pdftotext finds in the file; empty while it is no PDF (yet).
QString pdfText(const QString& path)
{
    QProcess p;
    // The "-" sends the text to standard output, and the fixed encoding is what lets fromUtf8
    // below read it back whatever the locale.
    p.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-") });
    // A program that did not start or finish, a crash and an error code all give the empty text,
    // so a caller can poll while the PDF is still being written. The exit code is looked at last
    // because it means something only after a normal exit.
    if (!p.waitForFinished(15000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Answers Qt's own print dialog (the station never uses the desktop's) by
// the names its form gives the printer list and the output file's box.
void printToPdf(LiveStation& station, const QString& pdf)
{
    ASSERT_TRUE(waitUntil([&] { return promptOpen(station, QStringLiteral("Print")); }))
        << lines(station.ctl({ QStringLiteral("prompts") })).toStdString();
    // The printer is chosen before the file name is set, because Qt's dialog uses a file name only
    // with a print-to-file entry selected. "Print" comes last, as it closes the dialog.
    run(station,
        { QStringLiteral("set"), QStringLiteral("printers"), QStringLiteral("Print to File (PDF)") });
    run(station, { QStringLiteral("set"), QStringLiteral("filename"), pdf });
    run(station, { QStringLiteral("answer"), QStringLiteral("Print") });
}

} // namespace

// Takes three files through open, change and save in a single station. The rows differ in
// encoding, in line ends and in whether the last line is ended, and each must come back in its own
// form.
TEST(EditorByScript, AnEditedFileIsSavedInItsOwnEncodingAndLineEnds)
{
    // "Grüße aus Köln" in each encoding: ü, ß and ö are one byte in Latin-1
    // and two in UTF-8.
    const struct {
        const char* file;
        // The literals are broken after \xdf because a hex escape swallows the hex digits that
        // follow: "\xdfe" would be read as one number too large for a char.
        QByteArray before;
        // Line ends show as a plain "\n" here, whether the file has CR LF or LF.
        QString shown; // what the editor shows of it
        QString typed; // the new text, as set
        // The same typed text gives different bytes: Æ becomes C6 in LATIN1.TXT but C3 86 in
        // utf8crlf.txt, and both get CR LF from a typed "\n". The third row gains neither a CR nor
        // a final line end.
        QByteArray after;
    } cases[] = {
        { "LATIN1.TXT",
            "Gr\xfc\xdf"
            "e aus K\xf6ln\r\n",
            QStringLiteral("Grüße aus Köln\n"), QStringLiteral("Grüße aus Köln\n73 de Q8DEM, Ærø\n"),
            "Gr\xfc\xdf"
            "e aus K\xf6ln\r\n73 de Q8DEM, \xc6r\xf8\r\n" },
        { "utf8crlf.txt",
            "Gr\xc3\xbc\xc3\x9f"
            "e aus K\xc3\xb6ln\r\n",
            QStringLiteral("Grüße aus Köln\n"), QStringLiteral("Grüße aus Köln\n73 de Q8DEM, Ærø\n"),
            "Gr\xc3\xbc\xc3\x9f"
            "e aus K\xc3\xb6ln\r\n73 de Q8DEM, \xc3\x86r\xc3\xb8\r\n" },
        { "utf8lf.txt",
            "Gr\xc3\xbc\xc3\x9f"
            "e aus K\xc3\xb6ln\nno line end at the end",
            QStringLiteral("Grüße aus Köln\nno line end at the end"), QStringLiteral("Köln\n\nstill none"),
            "K\xc3\xb6ln\n\nstill none" },
    };
    LiveStation::Options options(kIni);
    for (const auto& c : cases)
        options.files.insert(QString::fromLatin1(c.file), c.before);
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QDir(station.stationDir()).filePath(QString::fromLatin1(c.file));
        ASSERT_NO_FATAL_FAILURE(openFromFileMenu(station, path));
        // The file's text must be showing before it is replaced, so that the change is made to
        // this file and the loading itself is checked.
        ASSERT_TRUE(waitForMemo(station, c.shown)) << memoText(station).toStdString();
        run(station, { QStringLiteral("set"), QStringLiteral("TFormEdit>Memo1"), c.typed });
        ASSERT_TRUE(waitForMemo(station, c.typed)) << memoText(station).toStdString();
        run(station, { QStringLiteral("trigger"), QStringLiteral("TFormEdit>File>Save") });
        // The trigger's success does not prove that the file is written, so the bytes are polled.
        // A mismatch is printed in hex, where line ends and encodings can be told apart.
        EXPECT_TRUE(waitUntil([&] { return readFile(path) == c.after; }, 5000))
            << readFile(path).toHex(' ').constData();
    }

    // Looked at once after the three rows: a question raised by any of the saves and left
    // unanswered would still be listed.
    EXPECT_TRUE(station.ctl({ QStringLiteral("prompts") }).out.isEmpty()) << "saved without a question";
    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
}

TEST(EditorByScript, TextBeyondLatin1InAUtf8FileOutlivesAReplace)
{
    // A script types Latin-1 only; Replace all changes a part of the text
    // and leaves the Cyrillic around it as the file held it.
    const QByteArray before = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 de Q8DEM\n73 \xe2\x82\xac\n";
    LiveStation::Options options(kIni);
    options.files.insert(QStringLiteral("cyrillic.txt"), before);
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    const QString path = QDir(station.stationDir()).filePath(QStringLiteral("cyrillic.txt"));

    ASSERT_NO_FATAL_FAILURE(openFromFileMenu(station, path));
    // The expected text is decoded from the file's own bytes, so the Cyrillic word and the euro
    // sign must both have survived loading before anything is replaced.
    ASSERT_TRUE(waitForMemo(station, QString::fromUtf8(before))) << memoText(station).toStdString();
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormEdit>Search>Replace") });
    // The search window has to exist before its fields can be filled; the three names used next
    // belong to it.
    ASSERT_TRUE(waitForListing(station, QStringLiteral("windows"), QStringLiteral("EditSearch\t")))
        << lines(station.ctl({ QStringLiteral("windows") })).toStdString();
    run(station, { QStringLiteral("set"), QStringLiteral("FindText"), QStringLiteral("Q8DEM") });
    run(station, { QStringLiteral("set"), QStringLiteral("ReplaceText"), QStringLiteral("Q8DÉM") });
    run(station, { QStringLiteral("trigger"), QStringLiteral("ReplaceAll") });
    ASSERT_TRUE(waitForMemo(
        station, QString::fromUtf8(before).replace(QStringLiteral("Q8DEM"), QStringLiteral("Q8DÉM"))))
        << memoText(station).toStdString();
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormEdit>File>Save") });

    // É is C3 89 in UTF-8, two bytes for the one of E, so the file grows from 29 bytes to 30 and
    // nothing else in it may move.
    const QByteArray after = QByteArray(before).replace("Q8DEM", "Q8D\xc3\x89M");
    EXPECT_TRUE(waitUntil([&] { return readFile(path) == after; }, 5000))
        << readFile(path).toHex(' ').constData();
    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
}

// Each row changes the notebook, leaves it by New or Exit and answers the question. "No" must keep
// the old bytes, "Yes" must write the new ones, and New must leave an empty, untitled editor
// behind.
TEST(EditorByScript, AChangedTextIsAskedAboutBeforeItIsLeft)
{
    const QByteArray notebook = "Q1ABC on 20 m, Sam\r\n";
    LiveStation::Options options(kIni);
    options.files.insert(QStringLiteral("hal-vix.txt"), notebook);
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    const QString path = QDir(station.stationDir()).filePath(QStringLiteral("hal-vix.txt"));
    // The question carries the full path as the station was given it, not just the file name.
    const QString question = path + QStringLiteral(" has changed. Save?");

    const struct {
        const char* command;
        const char* answer;
        // Whether the changed text is expected on disk after the answer.
        bool saved;
        // Whether the editor window stays up: New empties it, Exit closes it.
        bool stillOpen;
    } cases[] = {
        { "TFormEdit>File>New", "No", false, true },
        { "TFormEdit>File>Exit", "No", false, false },
        { "TFormEdit>File>Exit", "Yes", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + ", " + c.answer);
        // The notebook is written afresh while no editor is open, so the rows do not depend on
        // what an earlier one saved.
        ASSERT_TRUE(writeFile(path, notebook));
        run(station, { QStringLiteral("trigger"), QStringLiteral("TFormMain>Notes") });
        ASSERT_TRUE(waitForMemo(station, QStringLiteral("Q1ABC on 20 m, Sam\n")))
            << memoText(station).toStdString();
        run(station,
            { QStringLiteral("set"), QStringLiteral("TFormEdit>Memo1"),
                QStringLiteral("Q1ABC on 20 m, Sam, Ulm\n") });
        // Without a change that has arrived there would be nothing to ask about, and the wait for
        // the question would run out.
        ASSERT_TRUE(waitForMemo(station, QStringLiteral("Q1ABC on 20 m, Sam, Ulm\n")));

        run(station, { QStringLiteral("trigger"), QString::fromLatin1(c.command) });
        ASSERT_TRUE(waitForListing(station, QStringLiteral("prompts"), question))
            << lines(station.ctl({ QStringLiteral("prompts") })).toStdString();
        run(station, { QStringLiteral("answer"), QString::fromLatin1(c.answer) });
        ASSERT_TRUE(waitUntil([&] { return station.ctl({ QStringLiteral("prompts") }).out.isEmpty(); }));

        // Closing may lag behind the answer, so this is polled. After New the window is there from
        // the start; the empty text below is what shows that New went through.
        EXPECT_TRUE(waitUntil([&] { return editorOpen(station) == c.stillOpen; }))
            << lines(station.ctl({ QStringLiteral("windows") })).toStdString();
        if (c.stillOpen) {
            EXPECT_TRUE(waitForMemo(station, QString())) << memoText(station).toStdString();
            EXPECT_TRUE(station.ctl({ QStringLiteral("windows") })
                            .out.contains(QStringLiteral("TFormEdit\t [Untitled] ")));
            // Given up: left for the next file without another question.
            run(station, { QStringLiteral("trigger"), QStringLiteral("TFormEdit>File>Exit") });
            // A question would hold the window open, so its closing proves that none was asked;
            // the prompts are printed in case one was.
            EXPECT_TRUE(waitUntil([&] { return !editorOpen(station); }))
                << lines(station.ctl({ QStringLiteral("prompts") })).toStdString();
        }
        // The text was set with "\n", yet the saved file is expected with the CR LF it had before.
        const QByteArray expected = c.saved ? QByteArray("Q1ABC on 20 m, Sam, Ulm\r\n") : notebook;
        // The wait is for the "Yes" row, where the write may come late; after "No" the file simply
        // still holds the notebook.
        EXPECT_TRUE(waitUntil([&] { return readFile(path) == expected; })) << readFile(path).constData();
    }
    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
}

// Prints the same file twice, first from disk through the main window, then from the editor after
// an unsaved change, into two PDFs so that neither result can stand in for the other.
TEST(EditorByScript, APrintedFileReadsBackFromItsPdf)
{
    const QByteArray file = "Gr\xfc\xdf"
                            "e aus K\xf6ln\r\nThe quick brown fox 73\r\n";
    LiveStation::Options options(kIni);
    options.files.insert(QStringLiteral("PRINTME.TXT"), file);
    LiveStation station(options);
    ASSERT_TRUE(station.start()) << station.failure().toStdString();
    const QDir dir(station.stationDir());
    const QString path = dir.filePath(QStringLiteral("PRINTME.TXT"));

    // File > Print in the main window prints the file as it is on disk.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (Debian poppler-utils) reads the printed text";
    const QString filePdf = dir.filePath(QStringLiteral("file.pdf"));
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormMain>File>Print") });
    ASSERT_NO_FATAL_FAILURE(answerFileDialog(station, QStringLiteral("File to Print ?"), path));
    ASSERT_NO_FATAL_FAILURE(printToPdf(station, filePdf));
    QString printed;
    // The assignment inside the condition keeps the text of the last poll for the checks and
    // messages below.
    EXPECT_TRUE(waitUntil([&] { return !(printed = pdfText(filePdf)).isEmpty(); }, 10000));
    EXPECT_TRUE(printed.contains(QStringLiteral("Grüße aus Köln"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("The quick brown fox 73"))) << printed.toStdString();

    // The editor's own Print prints the text being edited, not the file.
    const QString memoPdf = dir.filePath(QStringLiteral("memo.pdf"));
    // The editor needs the file open first, so that its text and the file's can differ when it
    // prints.
    ASSERT_NO_FATAL_FAILURE(openFromFileMenu(station, path));
    run(station,
        { QStringLiteral("set"), QStringLiteral("TFormEdit>Memo1"),
            QStringLiteral("Edited, not saved: Ærø\n") });
    ASSERT_TRUE(waitForMemo(station, QStringLiteral("Edited, not saved: Ærø\n")));
    run(station, { QStringLiteral("trigger"), QStringLiteral("TFormEdit>File>Print") });
    ASSERT_NO_FATAL_FAILURE(printToPdf(station, memoPdf));
    // Each poll overwrites `printed`, so nothing of the first PDF is left to satisfy the checks
    // that follow.
    EXPECT_TRUE(waitUntil([&] { return !(printed = pdfText(memoPdf)).isEmpty(); }, 10000));
    EXPECT_TRUE(printed.contains(QStringLiteral("Edited, not saved: Ærø"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("quick brown fox"))) << printed.toStdString();
    // Compared after the print is complete, so a save made on the way to printing would show.
    EXPECT_EQ(readFile(path), file) << "printing saves nothing";

    EXPECT_TRUE(station.stop()) << station.stationErr().toStdString();
    EXPECT_EQ(station.exitCode(), 0);
}
