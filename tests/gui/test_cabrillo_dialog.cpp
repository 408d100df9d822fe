// The "Cabrillo Version 2.0" dialog driven as the operator would, through
// to the file it exports.
#include "../platform/tables/TableTestTools.h"
#include "log/LogTable.h"
#include "log/gui/TFormCabrillo.h"
#include "support/StationFixture.h"
#include "support/WidgetFinders.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Not a gtest fixture: each test makes one as a local `f`, with an open log of a single contact.
// The checks in the constructor are EXPECT because the ASSERT macros return a value, which a
// constructor does not allow.
struct CabrilloFixture : TemporaryStationDir, StationFixture {
    std::unique_ptr<LogBook> book;

    CabrilloFixture()
    {
        station.stationDir = dir.path();
        // The "/" in the call is carried into the log text but must become "_" in the proposed
        // file name.
        station.settings.myCallsign = "Q9ZZZ/P";
        EXPECT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("contest"))));
        book = std::make_unique<LogBook>(prompter, clock, dir.path());
        EXPECT_TRUE(book->openLog(dir.filePath(QStringLiteral("contest.dbf"))));
        // The contact is entered field by field in `current` and then stored by writeRow. Its
        // comment holds both serial numbers, 007 sent and 042 received, which the export test
        // finds again in the QSO line.
        book->current.date = "2010/03/07";
        book->current.time = "1405";
        book->current.band = "20";
        book->current.call = "Q1AAA";
        book->current.mode = "CW";
        book->current.reportReceived = "599";
        book->current.reportSent = "599";
        book->current.comments = "007-042-CA";
        EXPECT_TRUE(book->writeRow());
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Runs `answer` on the dialog once it is open and modal.
    static void whenOpen(std::function<void(TFormCabrillo&)> answer)
    {
        // Call this before runCabrilloExport, which blocks until the dialog is closed: the zero
        // timer fires in the dialog's own event loop. `answer` is copied into the lambda because
        // whenOpen has returned by then, and it has to close the dialog itself or the export call
        // does not come back.
        QTimer::singleShot(0, [answer] {
            auto* d = qobject_cast<TFormCabrillo*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            answer(*d);
        });
    }
};

} // namespace

TEST(CabrilloDialog, OpensWithTheStationsCallAndTheFormatFollowsTheContest)
{
    CabrilloFixture f;
    TFormCabrillo d(f.station);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Cabrillo Version 2.0");
    EXPECT_EQ(child<QLineEdit>(d, "MyCall")->text(), "Q9ZZZ/P");
    EXPECT_EQ(child<QLineEdit>(d, "CabrilloFile")->text(), "Q9ZZZ_P.log") << "no \"/\" in a file name";
    auto* contest = child<QComboBox>(d, "Contest");
    QStringList items;
    for (int i = 0; i < contest->count(); ++i)
        items << contest->itemText(i);
    QStringList sorted = items;
    sorted.sort();
    EXPECT_EQ(items, sorted);
    EXPECT_TRUE(items.contains("STEW-PERRY"));
    EXPECT_EQ(child<QSpinBox>(d, "LogFormat")->toolTip(), "Overrides log format");

    struct Case {
        const char* contest;
        int format;
    };
    for (const Case& c : { Case { "CQ-WPX-CW", 4 }, Case { "AP-SPRINT", 3 }, Case { "RSGB-IOTA", 5 },
             Case { "STEW-PERRY", 0 }, Case { "ARRL-10", 1 } }) {
        // The text is set as if typed; the format follows the contest's name each time, with no
        // list entry chosen.
        contest->setEditText(QLatin1String(c.contest));
        EXPECT_EQ(child<QSpinBox>(d, "LogFormat")->value(), c.format) << c.contest;
    }
    // ARRL-10 has just set 1, so the 5 can only come from the number field.
    child<QSpinBox>(d, "LogFormat")->setValue(5);
    EXPECT_EQ(d.settings().logFormat, 5) << "the number overrides the contest's";

    QTest::keyClicks(child<QLineEdit>(d, "Section"), "eng");
    EXPECT_EQ(d.settings().section, "ENG");
    child<QComboBox>(d, "Version")->setCurrentIndex(1);
    EXPECT_EQ(d.windowTitle(), "Cabrillo Version 3.0");
    EXPECT_EQ(d.settings().version, cabrillo::Version::V3);
}

TEST(CabrilloDialog, ShowsTheStoredValues)
{
    CabrilloFixture f;
    // The category is one string whose words are sorted into the boxes: SINGLE-OP to Operator, LOW
    // to Power, CW to Mode. No word names a band, so that box stays empty. No log format is
    // stored, and the 1 expected below follows from ARRL-DX-CW.
    writeAll(f.path("Cabrillo.ini"),
        "[My Station]\r\nCATEGORY=SINGLE-OP LOW CW\r\nNAME=Ann\r\n[Contest]\r\nCONTEST=ARRL-DX-CW\r\n"
        "Cabrillo file=dx.log\r\nCabrillo version=3.0\r\n");
    writeAll(f.path("soapbox.txt"), "Fun\r\nAgain\r\n");
    TFormCabrillo d(f.station);
    EXPECT_EQ(child<QLineEdit>(d, "Name")->text(), "Ann");
    EXPECT_EQ(child<QLineEdit>(d, "CabrilloFile")->text(), "dx.log");
    EXPECT_EQ(child<QComboBox>(d, "Operator")->currentText(), "SINGLE-OP");
    EXPECT_EQ(child<QComboBox>(d, "Band")->currentText(), "");
    EXPECT_EQ(child<QComboBox>(d, "Power")->currentText(), "LOW");
    EXPECT_EQ(child<QComboBox>(d, "Mode")->currentText(), "CW");
    EXPECT_EQ(child<QSpinBox>(d, "LogFormat")->value(), 1);
    // The line ends become "\n" and the one after the last line is dropped, so the box has no
    // empty third line.
    EXPECT_EQ(child<QPlainTextEdit>(d, "Soapbox")->toPlainText(), "Fun\nAgain");
    EXPECT_EQ(d.windowTitle(), "Cabrillo Version 3.0");
    EXPECT_TRUE(f.prompter.shown.empty());
}

TEST(CabrilloDialog, OkStoresTheValuesAndExportsTheOpenLog)
{
    CabrilloFixture f;
    f.station.debug = true;
    CabrilloFixture::whenOpen([](TFormCabrillo& d) {
        child<QComboBox>(d, "Contest")->setEditText("CQ-WPX-CW");
        child<QLineEdit>(d, "Name")->setText("Ann Operator");
        child<QLineEdit>(d, "Address")->setText("1 High St, Town");
        child<QComboBox>(d, "Operator")->setCurrentText("SINGLE-OP");
        child<QComboBox>(d, "Power")->setCurrentText("HIGH");
        child<QPlainTextEdit>(d, "Soapbox")->setPlainText("Fine\nconditions");
        click(d, "OK");
    });
    EXPECT_TRUE(runCabrilloExport(nullptr, f.station, *f.book));
    EXPECT_EQ(f.prompter.texts(), QStringList({ "Export Complete" }));

    const QByteArray file = readAll(f.path("Q9ZZZ_P.log"));
    // Each string is looked for as a whole, so those with several lines also check their order. In
    // the QSO line band 20 has become 14000, the slashes of the date are hyphens, the calls are
    // padded to 13 characters and the serials sit right-aligned.
    for (const char* line : { "START-OF-LOG: 2.0\r\n", "CONTEST: CQ-WPX-CW\r\nCALLSIGN: Q9ZZZ/P\r\n",
             "CATEGORY: SINGLE-OP HIGH\r\n", "ADDRESS: 1 High St\r\nADDRESS: Town\r\n",
             "SOAPBOX: Fine\r\nSOAPBOX: conditions\r\n",
             "QSO: 14000|CW|2010-03-07|1405|Q9ZZZ/P      |599|   007|Q1AAA        |599|   042 "
             "\r\nEND-OF-LOG:\r\n" })
        EXPECT_TRUE(file.contains(line)) << line;
    const QByteArray ini = readAll(f.path("Cabrillo.ini"));
    for (const char* line : { "CONTEST=CQ-WPX-CW", "NAME=Ann Operator", "CATEGORY=SINGLE-OP HIGH",
             "Cabrillo file=Q9ZZZ_P.log", "CREATED-BY=HAL-VIX 4.01" })
        EXPECT_TRUE(ini.contains(line)) << line;
    EXPECT_EQ(readAll(f.path("soapbox.txt")), "Fine\r\nconditions\r\n");
}

TEST(CabrilloDialog, AnExistingFileKeepsTheDialogOpenForAnotherName)
{
    CabrilloFixture f;
    writeAll(f.path("Q9ZZZ_P.log"), "last year's");
    bool stayedOpen = false;
    CabrilloFixture::whenOpen([&](TFormCabrillo& d) {
        // The first OK meets the existing file and leaves the dialog open, so the same callback
        // can go on; "second", given without a suffix, ends up as second.log.
        click(d, "OK");
        stayedOpen = d.isVisible();
        child<QLineEdit>(d, "CabrilloFile")->setText("second");
        click(d, "OK");
    });
    EXPECT_TRUE(runCabrilloExport(nullptr, f.station, *f.book));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(f.prompter.texts(), QStringList({ f.path("Q9ZZZ_P.log") + " exists", "Export Complete" }));
    EXPECT_EQ(readAll(f.path("Q9ZZZ_P.log")), "last year's");
    EXPECT_TRUE(readAll(f.path("second.log")).startsWith("START-OF-LOG: 2.0\r\n"));
}

TEST(CabrilloDialog, CancelWritesNothing)
{
    CabrilloFixture f;
    CabrilloFixture::whenOpen([](TFormCabrillo& d) {
        child<QLineEdit>(d, "Name")->setText("Ann");
        click(d, "Cancel");
    });
    EXPECT_FALSE(runCabrilloExport(nullptr, f.station, *f.book));
    EXPECT_FALSE(QFileInfo::exists(f.path("Q9ZZZ_P.log")));
    // Not even the typed name is kept: the settings are stored by OK alone.
    EXPECT_FALSE(QFileInfo::exists(f.path("Cabrillo.ini")));
    EXPECT_TRUE(f.prompter.shown.empty());
}
