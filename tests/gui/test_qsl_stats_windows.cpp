// The QSL label window, the statistics window and the rate chart offscreen
// over a small log; labels are printed to PDF and read back with pdftotext.
#include "log/LogSession.h"
#include "log/LogTable.h"
#include "log/QslLabel.h"
#include "log/gui/TFormLogStats.h"
#include "log/gui/TFormQSL.h"
#include "log/gui/TFormchart.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetFinders.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedBarSeries>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// One log entry as a test spells it out, filled with designated initializers so that a test names
// just the fields it cares about. A "-" in s or r is the default for no QSL sent or received; the
// date and the report are not here because add() gives every row the same ones.
struct Row {
    QByteArray call;
    QByteArray time = "1405";
    QByteArray band = "20";
    QByteArray mode = "RTTY";
    QByteArray s = "-";
    QByteArray r = "-";
    QByteArray comments {};
};

// A station in a temporary directory with a log session on top. The session is a member, so it is
// destroyed before the bases that supply the prompter, the clock and the directory it was built
// with.
struct LogFixture : TemporaryStationDir, StationFixture {
    std::unique_ptr<LogSession> session;

    // Makes two empty logs and opens hflog; vhflog stays closed until a test switches to it. The
    // checks are EXPECT because gtest's ASSERT macros return from the function, which a
    // constructor does not allow.
    LogFixture()
    {
        station.stationDir = dir.path();
        station.settings.myCallsign = "Q9ZZZ";
        // The table is created under the bare name, while openLog below is given the name with
        // .dbf.
        EXPECT_TRUE(logtable::createLogTable(path("hflog")));
        EXPECT_TRUE(logtable::createLogTable(path("vhflog")));
        LogSession::StationHooks hooks;
        hooks.logModeName = [] { return QByteArray("RTTY"); };
        session = std::make_unique<LogSession>(prompter, clock, dir.path(), hooks);
        EXPECT_TRUE(book().openLog(path("hflog.dbf")));
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    LogBook& book() { return session->book(); }

    // Writes through book().current, the same record the session works on, so whatever a test had
    // loaded there is gone afterwards. A failed ASSERT leaves add() but not the calling test.
    void add(const Row& row)
    {
        TQsoRecord& q = book().current;
        // Starts from an empty record, else fields that Row does not carry would keep the values
        // of the row before.
        q = TQsoRecord {};
        q.date = "2010/03/07";
        q.time = row.time;
        q.call = row.call;
        q.band = row.band;
        q.mode = row.mode;
        q.reportSent = "599";
        q.qslSent = row.s;
        q.qslReceived = row.r;
        q.comments = row.comments;
        ASSERT_TRUE(book().writeRow());
    }
};

// The text of a PDF as another program reads it; empty without pdftotext.
// Laid out as printed, a line keeps its gaps but labels side by side share
// lines; in reading order labels come one after the other, but a wide gap
// inside a line splits it.
enum class PdfText { Layout, ReadingOrder };
QString pdfText(const QString& pdf, PdfText mode = PdfText::Layout)
{
    // The "-" in place of an output file sends the text to standard output, where it is read
    // below. Options have to stand before the file names, hence prepend for -layout.
    QStringList args { pdf, QStringLiteral("-") };
    if (mode == PdfText::Layout)
        args.prepend(QStringLiteral("-layout"));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // False also when the program never started, so a missing pdftotext, a run past 30 seconds and
    // an error exit all give the same empty string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Asked before a test reads a PDF back, since the empty text of a missing tool would otherwise
// look like a blank print.
bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The window's printer becomes a PDF file; no dialog.
void printToPdf(TFormQSL& w, const QString& pdf, int* asked)
{
    // The lambda runs later, at print time: it holds its own copy of the file name but just a
    // pointer to the counter, so the counter must outlive the printing. Returning true stands for
    // the operator's OK. Each job writes to the same file and replaces the one before.
    w.setPrintConfirm([pdf, asked](QPrinter& printer) {
        ++*asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
}

// The lines with text, each with its runs of blanks made one (the layout
// gives gaps as near as it can).
QStringList nonEmptyLines(const QString& text)
{
    QStringList out;
    // simplified() also drops the \r of the label file and the form feed that pdftotext puts
    // before the first line of a new page. Without that, startsWith() would miss a label at the
    // top of a page.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            out << line.simplified();
    return out;
}

} // namespace

TEST(QslLabelWindow, ShowsTheLabelAndTheManagerBoxChangesOnlyTheAddressee)
{
    LogFixture f;
    TFormQSL w(f.station, *f.session);
    EXPECT_EQ(w.windowTitle(), "QSL Label");
    TQsoRecord q;
    q.call = "Q1AAA";
    q.comments = "Q=Q2BBB";
    q.mode = "RTTY";
    q.date = "2010/03/07";
    q.time = "1405";
    q.band = "20";
    q.reportSent = "599";
    q.qslSent = "B";
    q.qslReceived = "-";
    w.updateLabel(q);
    // The expected text comes from composeLabel itself, so this checks that the window shows that
    // label unchanged, not how the label is worded.
    EXPECT_EQ(w.labelLines(), qsl::composeLabel(q, "Q9ZZZ"));
    EXPECT_EQ(w.managerBox()->text(), "Q2BBB");
    EXPECT_EQ(w.memo()->font().pointSize(), 10);

    // The operator corrects a line, then names another manager.
    QStringList edited = w.labelLines();
    // Index 4 is the fifth line, with band and report; 599 becomes 579 so that a label composed
    // anew from the record would show up as a lost correction.
    edited[4] = QStringLiteral("Band 20 M. Ur RPT RST 579");
    w.memo()->setPlainText(edited.join('\n'));
    // Emptied first, or the typed call would be added to Q2BBB. keyClicks sends one key at a time,
    // so the box handles its text after every letter, as with a real operator.
    w.managerBox()->clear();
    QTest::keyClicks(w.managerBox(), "w1xyz");
    EXPECT_EQ(w.managerBox()->text(), "W1XYZ");
    EXPECT_EQ(w.labelLines()[1], "TO Radio:- Q1AAA    Via W1XYZ");
    EXPECT_EQ(w.labelLines()[4], "Band 20 M. Ur RPT RST 579") << "the correction stays";
}

TEST(QslLabelWindow, QslCurrentEntryPrintsTheLabelAsShown)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    LogFixture f;
    f.add({ .call = "Q1AAA", .s = "D", .r = "R", .comments = "Q=Q2BBB" });
    TFormQSL w(f.station, *f.session);
    const QString pdf = f.path("label.pdf");
    int asked = 0;
    printToPdf(w, pdf, &asked);

    // As the log window's "QSL current entry" hands the row over.
    f.book().table().last();
    // last() moves to the row and loadRow() brings it into book().current, which is what the hook
    // is handed next.
    f.book().loadRow();
    // The fixture sets no addQslLabel hook, so this checks that there is one once the window
    // exists, before it is called.
    ASSERT_TRUE(bool(f.session->hooks().addQslLabel));
    f.session->hooks().addQslLabel(f.book().current);
    // The test never calls show(): handing over a label has to bring the window up by itself.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(asked, 1);
    // Both sides pass through nonEmptyLines, since the gaps in the PDF text are not exactly those
    // of the memo.
    EXPECT_EQ(nonEmptyLines(pdfText(pdf)), nonEmptyLines(w.labelLines().join('\n')));
    EXPECT_TRUE(pdfText(pdf).contains("73, TNX QSL Direct"));

    // Edits in the memo are printed as they stand.
    QStringList lines = w.labelLines();
    lines[6] = QStringLiteral("Thanks for the sked on 20 m");
    w.memo()->setPlainText(lines.join('\n'));
    // Prints to the same path again, so the text read next is that of the second job.
    ASSERT_TRUE(w.printLabel());
    EXPECT_TRUE(pdfText(pdf).contains("Thanks for the sked on 20 m"));
}

TEST(QslLabelWindow, AutoQslPrintsTheLabelsOfThePassAsOneJob)
{
    const struct {
        const char* what;
        bool toFile;
    } cases[] = { { "printer", false }, { "Print to File", true } };
    for (const auto& c : cases) {
        // Skips the printer case alone; the file case needs no pdftotext and still runs.
        if (!c.toFile && !havePdfToText())
            continue;
        // A new fixture for each case, so the rows and the label file of one do not reach the
        // next.
        LogFixture f;
        // More labels than a page holds; logged out of call order, Q02AA's
        // card received.
        constexpr int kRows = 20;
        QStringList addressees, routes;
        for (int i = 1; i <= kRows; ++i) {
            // Padded to two digits, Q01AA to Q20AA, so that sorting as text equals counting order;
            // unpadded, Q10AA would come before Q2AA.
            const QByteArray call = "Q" + QByteArray::number(i).rightJustified(2, '0') + "AA";
            addressees << "TO Radio:- " + call;
            routes << (i == 2 ? "73, TNX QSL Via Bureau" : "73, PSE QSL Via Bureau");
        }
        // Written from Q20AA down to Q01AA, so labels printed in the order of logging would fail
        // the comparison with addressees.
        for (int i = kRows; i >= 1; --i)
            f.add({ .call = "Q" + QByteArray::number(i).rightJustified(2, '0') + "AA",
                .r = i == 2 ? "R" : "-" });
        // Set before the window is built, because the check box is expected to show it from the
        // start.
        f.station.settings.qslToFile = c.toFile;
        ASSERT_TRUE(writeFile(f.path("QSL.TXT"), "earlier label\r\n\r\n"));
        TFormQSL w(f.station, *f.session);
        EXPECT_EQ(child<QCheckBox>(w, "PrintToFile")->isChecked(), c.toFile);
        const QString pdf = f.path("pass.pdf");
        int asked = 0;
        printToPdf(w, pdf, &asked);

        // The pass asks the operator a question, so the answer has to be queued before it starts.
        // The lower-case "b" must lead to "Via Bureau" on every label.
        f.prompter.inputAnswers = { QString("b") };
        ASSERT_TRUE(f.session->operations().qslEveryEntry()) << c.what;
        // Reading order for the PDF: in the laid-out text, labels side by side share a line, and
        // startsWith() below would see just the leftmost.
        const QString text = c.toFile ? QString::fromLatin1(readFile(f.path("QSL.TXT")))
                                      : pdfText(pdf, PdfText::ReadingOrder);
        EXPECT_EQ(asked, c.toFile ? 0 : 1) << c.what << ": one print job for the pass";
        QStringList printedAddressees, printedRoutes;
        for (const QString& line : nonEmptyLines(text)) {
            if (line.startsWith("TO Radio:- "))
                printedAddressees << line;
            if (line.startsWith("73, "))
                printedRoutes << line;
        }
        EXPECT_EQ(printedAddressees, addressees) << c.what << ": call order";
        EXPECT_EQ(printedRoutes, routes) << c.what;
        if (!c.toFile) {
            // pdftotext ends each page with a form feed, so a count above one means at least two
            // pages.
            EXPECT_GT(text.count(QLatin1Char('\f')), 1) << "pages";
        }
        if (c.toFile) {
            // The earlier text ends in two line ends; the third is the empty first line of the new
            // label, whose addressee stands at index 1.
            EXPECT_TRUE(text.startsWith("earlier label\r\n\r\n\r\nTO Radio:- Q01AA\r\n")) << "appended";
            EXPECT_TRUE(
                text.contains("\r\n\r\n\r\nTO Radio:- Q02AA\r\nConfirming 2X RTTY QSO with Q9ZZZ\r\n"))
                << "eight lines and an empty one per label";
            EXPECT_TRUE(text.endsWith("Label printed by Halvix\r\n\r\n\r\n"));
        }
        EXPECT_EQ(w.labelLines()[1], "TO Radio:- Q20AA") << "the window shows the pass's last label";
    }
}

TEST(QslLabelWindow, LabelFileThatCannotBeWrittenSaysSo)
{
    LogFixture f;
    f.station.settings.qslToFile = true;
    f.station.settings.qslFile = QStringLiteral("Labels");
    // A directory that bears the label file's name makes opening it for writing fail, whatever
    // rights the user running the test has.
    ASSERT_TRUE(QDir(f.dir.path()).mkdir("Labels"));
    TFormQSL w(f.station, *f.session);
    TQsoRecord q;
    q.call = "Q1AAA";
    w.updateLabel(q);
    EXPECT_FALSE(w.printLabel());
    // Comparing the whole list also shows that the operator is told once, and with the full path
    // although the setting holds a bare name.
    EXPECT_EQ(f.prompter.texts(), QStringList({ "Writing to " + f.path("Labels") }));
    EXPECT_EQ(w.labelLines()[1], "TO Radio:- Q1AAA") << "the label stays on screen";
}

TEST(StatisticsWindow, CountsTheLogInSlicesAndShowsTheCounts)
{
    LogFixture f;
    // Picked so that some rows fit a line of the grids and some do not: U/V has no band line and
    // QPSK no mode line, so both must land in "Other". Q4DDD has a blank instead of "-" as its
    // sent mark.
    const Row rows[] = {
        { .call = "Q1AAA", .band = "20", .mode = "PSK31", .s = "B", .r = "R" },
        { .call = "Q2BBB", .band = "20", .mode = "QPSK", .s = "D", .r = "-" },
        { .call = "Q3CCC", .band = "U/V", .mode = "CW", .s = "E", .r = "E" },
        { .call = "Q4DDD", .band = "0.7", .mode = "CW", .s = " ", .r = "R" },
    };
    for (const Row& r : rows)
        f.add(r);
    TFormLogStats w(f.station, *f.session);
    EXPECT_EQ(w.windowTitle(), "Log Statistics");
    // Both spies must exist before computeStatistics(), as computingStarted is expected to have
    // been sent by the time that call returns.
    QSignalSpy started(&w, &TFormLogStats::computingStarted);
    QSignalSpy finished(&w, &TFormLogStats::computingFinished);

    w.computeStatistics();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Contacts in Log: 4");
    EXPECT_EQ(started.size(), 1);
    // The count goes on after computeStatistics() has returned, so the grids may be read only once
    // computing() is false.
    ASSERT_TRUE(waitUntil([&] { return !w.computing(); }));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(w.gauge()->value(), w.gauge()->maximum());

    // Looks a row up by its caption rather than its position, so the order of the rows may change.
    // A caption that is not there returns "no row ..." and fails the comparison with a readable
    // text instead of a crash.
    const auto countOf = [&](TFormLogStats::Grid g, const QString& row) {
        QTableWidget* grid = w.grid(g);
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == row)
                return grid->item(r, 1)->text();
        return QStringLiteral("no row ") + row;
    };
    // Worked out from the four rows: band 20 twice; cards received 2, from Q1AAA and Q4DDD; eQSLs
    // 1 each way, from Q3CCC. The blank mark of Q4DDD counts as "-", giving "-     R" its 1. Lines
    // without contacts stay in the grid with 0. The blanks inside the captions are part of the
    // match.
    const struct {
        TFormLogStats::Grid grid;
        const char* row;
        const char* count;
    } expected[] = {
        { TFormLogStats::Bands, "20", "2" },
        { TFormLogStats::Bands, "0.7", "1" },
        { TFormLogStats::Bands, "Other", "1" },
        { TFormLogStats::Bands, "160", "0" },
        { TFormLogStats::Modes, "CW", "2" },
        { TFormLogStats::Modes, "PSK31", "1" },
        { TFormLogStats::Modes, "Other", "1" },
        { TFormLogStats::QslStatus, "B   R", "1" },
        { TFormLogStats::QslStatus, "-     R", "1" },
        { TFormLogStats::QslStatus, "E   E", "1" },
        { TFormLogStats::QslStatus, "Cards S", "1" },
        { TFormLogStats::QslStatus, "Cards R", "2" },
        { TFormLogStats::QslStatus, "eQSLs S", "1" },
        { TFormLogStats::QslStatus, "eQSLs R", "1" },
        { TFormLogStats::QslStatus, "B    -", "0" },
    };
    for (const auto& e : expected)
        EXPECT_EQ(countOf(e.grid, e.row), e.count) << e.row;
    EXPECT_EQ(w.grid(TFormLogStats::Bands)->horizontalHeaderItem(1)->text(), "QSOs");

    // The chart shows the same counts.
    w.showChartOf(TFormLogStats::Modes);
    const auto series = w.chart()->series();
    ASSERT_EQ(series.size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(series.first());
    ASSERT_NE(bars, nullptr);
    const QBarSet* set = bars->barSets().first();
    QTableWidget* modes = w.grid(TFormLogStats::Modes);
    ASSERT_EQ(set->count(), modes->rowCount());
    // Bar r must belong to grid row r. The bar values are floating point, but QString::number
    // writes 2.0 as "2", so the texts can be compared.
    for (int r = 0; r < modes->rowCount(); ++r)
        EXPECT_EQ(QString::number(set->at(r)), modes->item(r, 1)->text())
            << modes->item(r, 0)->text().toStdString();

    // Another log opened before the count ends: the count is of that log.
    ASSERT_TRUE(f.book().openLog(f.path("vhflog.dbf")));
    f.add({ .call = "Q5EEE", .band = "2", .mode = "FM" });
    ASSERT_TRUE(f.book().openLog(f.path("hflog.dbf")));
    // Starts on the four rows of hflog and switches logs at once, without waiting in between, so
    // the count cannot have been waited out when the log changes under it.
    w.computeStatistics();
    ASSERT_TRUE(f.book().openLog(f.path("vhflog.dbf")));
    ASSERT_TRUE(waitUntil([&] { return !w.computing(); }));
    EXPECT_EQ(w.windowTitle(), "Contacts in Log: 1");
    EXPECT_EQ(countOf(TFormLogStats::Bands, "2"), "1");
    // The two contacts on 20 are in hflog; a 0 here shows that nothing counted there is left in
    // the result.
    EXPECT_EQ(countOf(TFormLogStats::Bands, "20"), "0");
    // Two starts for the two calls of computeStatistics(); the switch of logs in the middle of a
    // count adds none.
    EXPECT_EQ(started.size(), 2) << "a restart is no new start";
}

TEST(RateChart, CountsTheHoursAndSavesThePicture)
{
    LogFixture f;
    // 0000 and 0005 fall in hour 0, 2359 in 23, 1405 in 14, and " 905" in 9 in spite of its
    // leading blank. "ab12" has no hour, so the total is 5 out of six rows.
    for (const char* time : { "0000", "0005", "2359", "1405", "ab12", " 905" })
        f.add({ .call = "Q1AAA", .time = time });
    TFormchart w(f.station, *f.session);
    w.plotChart();
    EXPECT_TRUE(w.isVisible());

    QTableWidget* grid = w.grid();
    // 24 hours and the "Total" row.
    ASSERT_EQ(grid->rowCount(), 25);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Hour");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "QSO's");
    const struct {
        int row;
        const char* hour;
        const char* count;
    } rows[] = { { 0, "0", "2" }, { 9, "9", "1" }, { 14, "14", "1" }, { 23, "23", "1" }, { 12, "12", "0" },
        { 24, "Total", "5" } };
    for (const auto& r : rows) {
        EXPECT_EQ(grid->item(r.row, 0)->text(), r.hour);
        EXPECT_EQ(grid->item(r.row, 1)->text(), r.count) << r.hour;
    }
    auto* unreadable = child<QLabel>(w, "Unreadable");
    EXPECT_TRUE(unreadable->isVisible());
    EXPECT_TRUE(unreadable->text().startsWith("1 ")) << "the row with hour \"ab\"";

    QChart* chart = w.chart();
    EXPECT_EQ(chart->title(), "Hourly QSO rate");
    // value(0) gives a null pointer on an empty list, where first() would not be allowed, so a
    // chart without a series fails at the ASSERT.
    auto* bars = qobject_cast<QStackedBarSeries*>(chart->series().value(0));
    ASSERT_NE(bars, nullptr);
    // One set for each hour, not one set of 24 values, which lets each hour have its own colour.
    ASSERT_EQ(bars->count(), 24);
    auto* hours = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->titleText(), "Hour in the day (UTC)");
    EXPECT_EQ(hours->categories().first(), "0");
    EXPECT_EQ(hours->categories().last(), "23");
    EXPECT_EQ(chart->axes(Qt::Vertical).value(0)->titleText(), "Contacts");
    for (int h = 0; h < 24; ++h) {
        const QBarSet* set = bars->barSets().at(h);
        EXPECT_EQ(set->at(h), grid->item(h, 1)->text().toDouble()) << "hour " << h;
        // Set h has its count at place h and nothing elsewhere: set 9 holds 1 at place 9. Were
        // other places filled, the stacking would pile them onto the columns of other hours.
        EXPECT_EQ(set->sum(), set->at(h)) << "hour " << h << " only in its own column";
    }
    EXPECT_EQ(bars->barSets().first()->color(), QColor(Qt::red));
    EXPECT_EQ(bars->barSets().at(7)->color(), QColor(0x00, 0x00, 0x80)) << "navy";
    EXPECT_EQ(bars->barSets().last()->color(), QColor(0xC0, 0xDC, 0xC0)) << "money green";

    for (const char* name : { "rate.png", "rate.bmp" }) {
        ASSERT_TRUE(w.saveChart(f.path(name))) << name;
        QImageReader reader(f.path(name));
        // The file's format has to match the ending asked for: the last three letters of
        // "rate.png" are "png".
        EXPECT_EQ(reader.format(), QByteArray(name).right(3)) << name;
        EXPECT_FALSE(reader.read().isNull()) << name;
    }
    ASSERT_TRUE(writeFile(f.path("old.bmp"), "keep"));
    EXPECT_FALSE(w.saveChart(f.path("old.bmp")));
    // The list covers the two saves above as well, so those must have gone through without a
    // message.
    EXPECT_EQ(f.prompter.texts(), QStringList({ f.path("old.bmp") + " exists" }));
    EXPECT_EQ(readFile(f.path("old.bmp")), "keep");
    // The patterns match names with something added after the ending, such as rate.png.x, but not
    // the pictures themselves.
    EXPECT_EQ(QDir(f.dir.path()).entryList({ "*.bmp.*", "*.png.*" }, QDir::Files), QStringList())
        << "no temporary file left behind";
}
