#include "core/Station.h"
#include "log/gui/LogGridModel.h"
#include "log/gui/TFormLog.h"
#include "media/EventSounds.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "support/FakeTncLink.h"
#include "support/StationFixture.h"

#include <QAction>
#include <QBrush>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A started station (its logs created and the HF log open) with three QSOs.
struct Fixture : TemporaryStationDir, StationFixture {
    FakeTncLink link { false };
    std::unique_ptr<TFormMain> form;
    QList<int> sounds;

    Fixture()
    {
        station.stationDir = dir.path();
        clock.setUtc(QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC));
        form = std::make_unique<TFormMain>(station, link, TFormMain::Services {});
        for (int i = 0; i < 4; ++i)
            form->lifecycle().tick();
        core().dispatcher().hooks().playSound = [this](int i) { sounds << i; };
        addRow("2026/01/02", "K1ABC", "20", "RTTY");
        addRow("2026/02/03", "DL1XYZ", "40", "CW");
        addRow("2026/03/04", "G3AAA", "20", "RTTY");
    }
    TerminalCore& core() { return form->core(); }
    LogBook& book() { return core().log().book(); }
    TFormLog* log() { return form->logWindow(); }
    LogGridModel* grid() { return log()->model(); }
    void addRow(const char* date, const char* call, const char* band, const char* mode)
    {
        TQsoRecord& q = book().current;
        q = TQsoRecord {};
        q.date = date;
        q.time = "1200";
        q.call = call;
        q.band = band;
        q.mode = mode;
        ASSERT_TRUE(book().writeRow());
    }
    QLineEdit* edit(TFormLog::Box b)
    {
        QWidget* w = log()->box(b);
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->lineEdit();
        return qobject_cast<QLineEdit*>(w);
    }
    QString cell(int row, int field)
    {
        return grid()->data(grid()->index(row, field), Qt::DisplayRole).toString();
    }
    QStringList calls()
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r)
            out << cell(r, logtable::Call);
        return out;
    }
    int currentRow() { return log()->grid()->currentIndex().row(); }
};

} // namespace

TEST(LogWindow, StartUpOpensTheDefaultLogAndTheGridShowsItsRows)
{
    Fixture f;
    EXPECT_TRUE(f.prompter.shown.empty()) << f.prompter.texts().join("|").toStdString();
    EXPECT_TRUE(f.book().openPath().endsWith("/hflog.dbf")) << f.book().openPath().toStdString();
    f.form->toolButton("Log")->trigger();
    ASSERT_TRUE(f.log()->isVisible());
    EXPECT_EQ(f.log()->windowTitle(), "Logbook: " + f.book().openPath());
    EXPECT_EQ(f.calls(), (QStringList { "K1ABC", "DL1XYZ", "G3AAA" }));
    EXPECT_EQ(f.cell(1, logtable::Date), "2026/02/03");
    EXPECT_EQ(f.cell(1, logtable::Mode), "CW");
    EXPECT_EQ(f.currentRow(), 2) << "the grid stands on the last row";
    // The entry line continues on the last row's band and mode.
    EXPECT_EQ(f.edit(TFormLog::Band)->text(), "20");
    EXPECT_EQ(f.edit(TFormLog::Date)->text(), "2026/12/15");
}

TEST(LogWindow, LogQsoFromTheEntryLineWritesARowAndTheGridFollows)
{
    Fixture f;
    f.log()->show();
    f.clock.advanceMs(5 * 60 * 1000);
    QTest::keyClicks(f.edit(TFormLog::Call), QStringLiteral("w1aw"));
    f.edit(TFormLog::Band)->clear();
    QTest::keyClicks(f.edit(TFormLog::Band), QStringLiteral("15"));
    QTest::keyClicks(f.edit(TFormLog::Comments), QStringLiteral("hello"));
    f.log()->findChild<QPushButton*>(QStringLiteral("ButtonLogQso"))->click();

    EXPECT_TRUE(f.prompter.shown.empty()) << f.prompter.texts().join("|").toStdString();
    ASSERT_EQ(f.grid()->rowCount(), 4);
    EXPECT_EQ(f.cell(3, logtable::Call), "W1AW");
    EXPECT_EQ(f.cell(3, logtable::Band), "15");
    EXPECT_EQ(f.cell(3, logtable::Time), "0935");
    EXPECT_EQ(f.cell(3, logtable::Comments), "hello");
    EXPECT_EQ(f.currentRow(), 3);

    // An empty call box writes nothing and says why.
    f.edit(TFormLog::Call)->clear();
    f.log()->logQso();
    EXPECT_EQ(f.prompter.texts(), QStringList { "No callsign entered" });
    EXPECT_EQ(f.grid()->rowCount(), 4);
}

TEST(LogWindow, EnterInTheCallBoxChecksWorkedBeforeAndColoursTheRows)
{
    Fixture f;
    f.log()->show();
    // Keys go to the box as the operator's keyboard focus would send them.
    QTest::keyClicks(f.log()->box(TFormLog::Call), QStringLiteral("dl1xyz"));
    QTest::keyClick(f.log()->box(TFormLog::Call), Qt::Key_Return);
    EXPECT_EQ(f.station.currentCall, "DL1XYZ");
    EXPECT_EQ(f.sounds, QList<int> { SoundDupe });
    EXPECT_EQ(f.log()->findChild<QLabel*>(QStringLiteral("LastWorked"))->text(), "2026/02/03");
    // Worked on 40 while the entry continues on 20: drawn green; others plain.
    const QVariant colour = f.grid()->data(f.grid()->index(1, logtable::Call), Qt::ForegroundRole);
    EXPECT_EQ(colour.value<QBrush>().color(), QColor(Qt::darkGreen));
    EXPECT_FALSE(f.grid()->data(f.grid()->index(0, logtable::Call), Qt::ForegroundRole).isValid());

    f.sounds.clear();
    f.station.settings.announceNew = true;
    f.core().settingsChanged();
    f.edit(TFormLog::Call)->setText(QStringLiteral("n0new"));
    QTest::keyClick(f.log()->box(TFormLog::Call), Qt::Key_Return);
    EXPECT_EQ(f.sounds, QList<int> { SoundDxNew });
    EXPECT_TRUE(f.log()->findChild<QLabel*>(QStringLiteral("LastWorked"))->text().isEmpty());
}

TEST(LogWindow, CallSearchPositionsTheGridAndTheBandFilterNarrowsIt)
{
    Fixture f;
    f.log()->show();
    f.prompter.inputAnswers = { QStringLiteral("g3aaa") };
    f.log()->action(QStringLiteral("Find/Callsign"))->trigger();
    EXPECT_EQ(f.prompter.questions, QStringList { "Find ?" });
    EXPECT_EQ(f.station.currentCall, "G3AAA");
    ASSERT_GE(f.currentRow(), 0);
    EXPECT_EQ(f.cell(f.currentRow(), logtable::Call), "G3AAA");
    EXPECT_EQ(f.calls(), (QStringList { "DL1XYZ", "G3AAA", "K1ABC" })) << "call order";

    auto* filter = f.log()->findChild<QComboBox*>(QStringLiteral("ViewFilter"));
    auto* band = f.log()->findChild<QComboBox*>(QStringLiteral("FilterBand"));
    band->setEditText(QStringLiteral("40"));
    filter->setCurrentIndex(1);
    Q_EMIT filter->activated(1);
    EXPECT_TRUE(band->isVisibleTo(f.log()));
    EXPECT_EQ(f.calls(), QStringList { "DL1XYZ" });
    EXPECT_EQ(f.edit(TFormLog::Band)->text(), "20") << "the entry line keeps its band";

    // A key in the entry line's band box shows every row again.
    QTest::keyClicks(f.edit(TFormLog::Band), QStringLiteral("0"));
    EXPECT_EQ(filter->currentText(), "All entries");
    EXPECT_EQ(f.grid()->rowCount(), 3);
}

TEST(LogWindow, AFailedOpenKeepsTheOpenLogAndSaysSo)
{
    Fixture f;
    f.log()->show();
    const QString before = f.book().openPath();
    f.station.settings.vhfLogFile = QStringLiteral("missing.dbf");
    f.core().settingsChanged();
    f.log()->action(QStringLiteral("File/VHF Log"))->trigger();
    EXPECT_EQ(f.prompter.texts(), QStringList { "Opening missing.dbf" });
    EXPECT_EQ(f.book().openPath(), before);
    EXPECT_FALSE(f.book().vhfFlag()) << "the flag of the HF log that stayed open";
    EXPECT_FALSE(f.station.settings.vhfLog);
    EXPECT_EQ(f.log()->windowTitle(), "Logbook: " + before);
    EXPECT_EQ(f.grid()->rowCount(), 3);
    EXPECT_EQ(f.edit(TFormLog::Time)->text(), "0930");

    // The next QSO still reaches the log that stayed open.
    f.edit(TFormLog::Call)->setText(QStringLiteral("W1AW"));
    f.log()->logQso();
    EXPECT_EQ(f.grid()->rowCount(), 4);
    EXPECT_EQ(f.book().rowCount(), 4);
}

TEST(LogWindow, AConnectIsLoggedAutomaticallyWithTheModeAndZappText)
{
    Fixture f;
    f.log()->show();
    f.station.settings.automaticQsoLogging = true;
    // The grid takes the new row as it is written: no walk of the whole log.
    QSignalSpy resets(f.grid(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(f.grid(), &QAbstractItemModel::rowsInserted);
    f.core().bytesReceived("*** CONNECTED to W1AW-3\r");
    ASSERT_EQ(f.grid()->rowCount(), 4);
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(inserts.size(), 1);
    EXPECT_EQ(inserts[0][1].toInt(), 3);
    EXPECT_EQ(f.currentRow(), 3) << "the grid stands on the new row";
    EXPECT_EQ(f.cell(3, logtable::Call), "W1AW-3");
    EXPECT_EQ(f.cell(3, logtable::Mode), "PCKT");
    EXPECT_EQ(f.cell(3, logtable::Date), "2026/12/15");

    f.station.linkState = 0;
    f.station.bbsZappRunning = true;
    f.core().bytesReceived("*** CONNECTED to K2BBS\r");
    ASSERT_EQ(f.grid()->rowCount(), 5);
    EXPECT_EQ(f.cell(4, logtable::Comments), "BBS Zapp");

    // A connect report without a call logs nothing and raises no box.
    f.station.linkState = 0;
    f.core().bytesReceived("*** CONNECTED to \r");
    EXPECT_EQ(f.grid()->rowCount(), 5);
    EXPECT_TRUE(f.prompter.shown.empty()) << f.prompter.texts().join("|").toStdString();
}

TEST(LogWindow, ARowWrittenElsewhereAppearsWhereTheOrderAndFilterPutIt)
{
    Fixture f;
    f.log()->show();
    f.addRow("2026/01/15", "W2OLD", "20", "CW");
    EXPECT_EQ(f.calls(), (QStringList { "K1ABC", "W2OLD", "DL1XYZ", "G3AAA" })) << "date order";

    auto* filter = f.log()->findChild<QComboBox*>(QStringLiteral("ViewFilter"));
    f.log()->findChild<QComboBox*>(QStringLiteral("FilterBand"))->setEditText(QStringLiteral("40"));
    filter->setCurrentIndex(1);
    Q_EMIT filter->activated(1);
    ASSERT_EQ(f.calls(), QStringList { "DL1XYZ" });
    f.addRow("2026/04/01", "W3TWENTY", "20", "CW");
    f.addRow("2026/01/01", "W4FORTY", "40", "CW");
    EXPECT_EQ(f.calls(), (QStringList { "W4FORTY", "DL1XYZ" })) << "a row the filter hides is not shown";
}

TEST(LogWindow, PaintingTheGridLeavesTheLogCursorWhereItWas)
{
    Fixture f;
    f.log()->show();
    dbf::DbfTable& t = f.book().table();
    const struct {
        const char* name;
        std::function<void(dbf::DbfTable&)> place;
    } cases[] = {
        { "on a row in call order",
            [](dbf::DbfTable& t) {
                t.setTag(logtable::kCallTag);
                t.seekExact("G3AAA");
            } },
        { "before the first row",
            [](dbf::DbfTable& t) {
                t.setTag(logtable::kDateTag);
                t.first();
                t.prior();
            } },
        { "past the end",
            [](dbf::DbfTable& t) {
                t.setTag(logtable::kDateTag);
                t.last();
                t.next();
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.place(t);
        const auto where = [&t] {
            return QStringLiteral("rec %1 eof %2 bof %3 tag %4")
                .arg(t.recNo())
                .arg(t.eof())
                .arg(t.bof())
                .arg(QString::fromLatin1(t.currentTag()))
                .toStdString();
        };
        const std::string before = where();
        f.grid()->rebuild(); // every row is read afresh
        QStringList texts;
        for (int r = 0; r < f.grid()->rowCount(); ++r)
            for (int col = 0; col < f.grid()->columnCount(); ++col) {
                texts << f.cell(r, col);
                f.grid()->data(f.grid()->index(r, col), Qt::ForegroundRole);
            }
        f.log()->grid()->grab();
        EXPECT_EQ(where(), before);
        EXPECT_EQ(texts.filter(QStringLiteral("RTTY")).size(), 2) << "the rows were read";
    }
}
