// The award window offscreen on small logs and award tables of a station directory.
#include "awards/gui/AwardGridModel.h"
#include "awards/gui/TFormAward.h"
#include "core/gui/ColourConvert.h"
#include "log/LogSession.h"
#include "log/LogTable.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One log row for writeLog. The defaults make a call alone enough: { "K1ABC" } becomes an
// unconfirmed contact, "-", on the shared date. Whatever stands in `r` is what a claim later shows
// after the call.
struct LogRow {
    QByteArray call;
    QByteArray r = "-";
    QByteArray comments {};
    QByteArray date = "2024/01/01";
};

struct Item {
    QByteArray item;
    QByteArray descript {};
};

// Creates the log table and fills it in the order of `rows`. The ASSERT macros return from this
// function only, so a failure is recorded while the calling test carries on with its next
// statement.
void writeLog(const QString& path, const QList<LogRow>& rows)
{
    // createLogTable gets the name without its suffix, ".../hflog" for ".../hflog.dbf"; open()
    // below gets the full name.
    ASSERT_TRUE(
        logtable::createLogTable(QFileInfo(path).absolutePath() + '/' + QFileInfo(path).completeBaseName()));
    dbf::DbfTable t;
    ASSERT_TRUE(t.open(path));
    // The time is 1000 plus the row number, which keeps four digits even for the 260 rows of the
    // cancelling test, 1000 to 1259. Text order therefore equals number order, and rows that share
    // the default date still sort as given.
    int minute = 0;
    for (const LogRow& r : rows) {
        ASSERT_TRUE(t.append());
        t.setValue(logtable::Date, r.date);
        // One minute after the other: date order is the order of the rows.
        t.setValue(logtable::Time, QByteArray::number(1000 + minute++));
        t.setValue(logtable::Band, "20");
        t.setValue(logtable::Call, r.call);
        t.setValue(logtable::Mode, "CW");
        t.setValue(logtable::R, r.r);
        t.setValue(logtable::Comments, r.comments);
        ASSERT_TRUE(t.post());
    }
}

void writeAward(const QString& path, const QList<Item>& items)
{
    ASSERT_TRUE(dbf::DbfTable::create(path, awardtable::fields()));
    dbf::DbfTable t;
    ASSERT_TRUE(t.open(path));
    for (const Item& i : items) {
        ASSERT_TRUE(t.append());
        t.setValue(awardtable::Item, i.item);
        t.setValue(awardtable::Descript, i.descript);
        ASSERT_TRUE(t.post());
    }
}

// Each test gets its own station directory, session and window. The bases are built before the
// members, so directory, station, prompter and clock exist before the session and outlive it.
struct AwardWindowTest : TemporaryStationDir, StationFixture, ::testing::Test {
    std::unique_ptr<LogSession> session;
    std::unique_ptr<TFormAward> window;

    AwardWindowTest()
    {
        // The directory is entered in the station before the window is made from it. Awards is
        // created here because writeAward puts its tables there before the window opens one.
        station.stationDir = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("Awards"));
        session = std::make_unique<LogSession>(prompter, clock, dir.path(), LogSession::StationHooks {});
        window = std::make_unique<TFormAward>(station, *session);
    }
    // The window is built on *session, so it goes while the session is still there. The order of
    // the members gives the same result; the reset says it openly.
    ~AwardWindowTest() override { window.reset(); }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString awardPath(const char* name) const { return dir.filePath(QStringLiteral("Awards/") + name); }

    // The log window's log and the award table the window starts with, then Show.
    void show(const char* log, const QList<LogRow>& rows, const char* table, const QList<Item>& items)
    {
        // Both files must be on disk before they are opened. The setting holds the bare name,
        // "dxcc.dbf", which is looked up in the Awards folder, and it has to be set before
        // showAwards().
        writeLog(path(log), rows);
        writeAward(awardPath(table), items);
        ASSERT_TRUE(session->book().openLog(path(log)));
        station.settings.awardDatabase = QString::fromLatin1(table);
        window->showAwards();
        ASSERT_TRUE(window->isVisible());
    }

    // With the default T any widget can be asked for by name, enough for a visibility check. A
    // name that isn't found is logged as a failure and comes back as null.
    template <class T = QWidget> T* child(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* label) const { return child<QLabel>(label)->text(); }
    QString counters() const
    {
        return QStringLiteral("%1/%2/%3/%4")
            .arg(text("WorkedCount"), text("QsldCount"), text("EqsldCount"), text("TotalCount"));
    }

    static QString cell(QTableView* grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }
    // The grid row whose first-column text (or `column`) is `value`; -1 when none.
    static int rowOf(QTableView* grid, const QString& value, int column = 0)
    {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (cell(grid, r, column) == value)
                return r;
        return -1;
    }
    static QString current(QTableView* grid, int column)
    {
        return cell(grid, grid->currentIndex().row(), column);
    }
    // Every award record as ITEM=CALL/STATE, in item order.
    QStringList claims() const
    {
        // Read through the grid's own model, so order and contents are those on screen. An
        // unclaimed record has neither call nor state and ends in "=/".
        QStringList out;
        QTableView* grid = window->awardGrid();
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << cell(grid, r, awardtable::Item) + '=' + cell(grid, r, awardtable::Call) + '/'
                    + cell(grid, r, awardtable::State);
        return out;
    }

    void doubleClick(QTableView* grid, int row)
    {
        // Stops here on the -1 that rowOf gives for a missing value, before it becomes an index.
        ASSERT_GE(row, 0);
        const QModelIndex at = grid->model()->index(row, 0);
        // Scrolling first brings the row into view, so that visualRect gives a point the mouse can
        // hit. The events go to the viewport because item views receive the mouse there, not on
        // the outer frame.
        grid->scrollTo(at);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    }
    // The signal goes out before the index changes, in the order of a real click. Both are needed:
    // setCurrentIndex reports nothing when the tab is current already, while tabBarClicked is
    // emitted every time.
    void clickTab(QTabBar* strip, const QString& caption)
    {
        for (int i = 0; i < strip->count(); ++i) {
            if (strip->tabText(i) == caption) {
                // Scroll buttons may hide it: choose it as a click on it would.
                Q_EMIT strip->tabBarClicked(i);
                strip->setCurrentIndex(i);
                return;
            }
        }
        ADD_FAILURE() << "no tab " << caption.toStdString();
    }
    // Answers yes to the one question of a pass, starts it from the Tools menu and waits until
    // pass() is null again, at most ten seconds. The answer has to be in place before trigger(),
    // which asks at once.
    void runPass(const char* entry)
    {
        prompter.confirmAnswers = { true };
        QAction* a = window->action(QStringLiteral("Tools/") + entry);
        ASSERT_NE(a, nullptr) << entry;
        ASSERT_TRUE(a->isVisible()) << entry;
        a->trigger();
        EXPECT_TRUE(waitUntil([this] { return window->pass() == nullptr; }, 10000));
    }
};

} // namespace

TEST_F(AwardWindowTest, ShowOpensBothTablesAndTheDxccPassClaimsFromTheMenu)
{
    // Each call falls under the item it begins with. "#1" and "VK" have none, and Q2 has two, an
    // unconfirmed one and a later confirmed one. The dates rise with the rows, which makes DL1XYZ
    // the last in date order.
    show("hflog.dbf",
        { { "Q2AAA", "-", {}, "2024/01/01" }, { "Q2BBB", "R", {}, "2024/01/02" },
            { "Q3AAA", "-", {}, "2024/01/03" }, { "K1ABC", "E", {}, "2024/01/04" },
            { "DL1XYZ", "-", {}, "2024/01/05" } },
        "dxcc.dbf", { { "#1" }, { "DL" }, { "K" }, { "Q2" }, { "Q3" }, { "VK" } });
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(window->windowTitle(), "Awards");
    EXPECT_EQ(text("StatusAwardType"), "DXCC");
    EXPECT_EQ(text("StatusAwardDatabase"), "dxcc.dbf");
    EXPECT_EQ(text("StatusLogbook"), "hflog.dbf");
    EXPECT_EQ(window->awardTabs()->tabText(window->awardTabs()->currentIndex()), "DXCC");
    EXPECT_EQ(child<QComboBox>("DisplayBy")->currentText(), "Date");
    EXPECT_FALSE(window->logTabs()->isVisible()) << "tabs only in callsign order";
    EXPECT_EQ(current(window->logGrid(), logtable::Call), "DL1XYZ") << "the log's last row";
    EXPECT_EQ(window->awardGrid()->model()->headerData(1, Qt::Horizontal).toString(), "DESCRIPTION");
    EXPECT_EQ(window->awardGrid()->model()->headerData(7, Qt::Horizontal).toString(), "QSL");
    // The parts of a DXCC award.
    for (const auto& [name, shown] : QList<std::pair<const char*, bool>> {
             { "Ingest", true }, { "AppendingData", true }, { "USAStates", false } })
        EXPECT_EQ(child(name)->isVisible(), shown) << name;
    EXPECT_TRUE(window->action("Tools/DXCC Auto enter contest log")->isVisible());
    EXPECT_FALSE(window->action("Tools/WAS Auto enter contest log")->isVisible());
    EXPECT_FALSE(window->action("Settings")->isEnabled()) << "until the settings page is there";

    // Declined: nothing is claimed.
    prompter.confirmAnswers = { false };
    // The question is asked inside trigger(), so a refusal shows at once: no pass object, and
    // counters still at zero.
    window->action("Tools/DXCC Auto enter contest log")->trigger();
    EXPECT_EQ(window->pass(), nullptr);
    EXPECT_EQ(counters(), "0/0/0/0");

    runPass("DXCC Auto enter contest log");
    EXPECT_EQ(prompter.questions, QStringList({ "Are you sure ?", "Are you sure ?" }));
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join('|').toStdString();
    EXPECT_EQ(
        claims(), QStringList({ "#1=/", "DL=DL1XYZ/-", "K=K1ABC/E", "Q2=Q2BBB/R", "Q3=Q3AAA/-", "VK=/" }));
    // Four records are claimed: DL and Q3 with "-", K with "E", Q2 with "R". Worked takes in K as
    // well as the eQSL count does, so the total is 3 + 1, not 3 + 1 + 1.
    EXPECT_EQ(counters(), "3/1/1/4");
    EXPECT_EQ(window->progressDialog(), nullptr);
    // A confirmed record in the got-card colour.
    const QModelIndex q2 = window->awardModel()->index(rowOf(window->awardGrid(), "Q2"), awardtable::Call);
    EXPECT_EQ(q2.data(Qt::ForegroundRole).value<QBrush>().color(), toQColor(station.settings.gotcardColour));
    // The pass walked the log in call order, and the window shows it so.
    EXPECT_EQ(child<QComboBox>("DisplayBy")->currentText(), "Callsign");
    EXPECT_TRUE(window->logTabs()->isVisible());
}

TEST_F(AwardWindowTest, TheWasPassColoursTheStatesByTheirClaims)
{
    // These numbers hold red in the lowest byte: 0x00FFFF is full red and full green, hence
    // yellow. toQColor turns them into Qt's order for the comparisons below.
    station.settings.workedColour = 0x00FFFF; // yellow
    station.settings.qsledColour = 0x008000; // green
    // The state is the last part of the comment, after a hyphen or a space: "001-59-CA" gives CA,
    // "002 599 CT" gives CT. "ONT" matches no item, so VE3AAA claims nothing although it is
    // confirmed.
    show("contest.dbf",
        { { "W6AAA", "-", "001-59-CA" }, { "W1AAA", "R", "002 599 CT" }, { "W2AAA", "-", "003 NY" },
            { "W2BBB", "R", "004 NY" }, { "W6BBB", "-", "005 CA" }, { "VE3AAA", "R", "006 ONT" } },
        "was.dbf",
        { { "CA", "California" }, { "CT", "Connecticut" }, { "NY", "New York" }, { "TX", "Texas" } });
    EXPECT_EQ(text("StatusAwardType"), "WAS");
    for (const auto& [name, shown] : QList<std::pair<const char*, bool>> {
             { "Ingest", true }, { "AppendingData", false }, { "USAStates", true } })
        EXPECT_EQ(child(name)->isVisible(), shown) << name;

    runPass("WAS Auto enter contest log");
    EXPECT_EQ(claims(), QStringList({ "CA=W6BBB/-", "CT=W1AAA/R", "NY=W2BBB/R", "TX=/" }));
    EXPECT_EQ(counters(), "1/2/0/3");

    // TX has a record without a claim and AK has no record at all; both labels must keep the plain
    // window colour.
    const QColor none = QApplication::palette().color(QPalette::Window);
    for (const auto& [code, colour] : QList<std::pair<QByteArray, QColor>> { { "CA", toQColor(0x00FFFF) },
             { "CT", toQColor(0x008000) }, { "NY", toQColor(0x008000) }, { "TX", none }, { "AK", none } }) {
        QPushButton* label = window->stateLabel(code);
        ASSERT_NE(label, nullptr) << code.constData();
        EXPECT_EQ(label->palette().color(label->backgroundRole()).name(), colour.name()) << code.constData();
    }

    // A click on a label goes to its record.
    window->stateLabel("TX")->click();
    EXPECT_EQ(current(window->awardGrid(), awardtable::Item), "TX");
    EXPECT_EQ(current(window->awardGrid(), awardtable::Descript), "Texas");
}

TEST_F(AwardWindowTest, DoubleClicksTransferAndLocateAndInsertFindsTheCall)
{
    show("hflog.dbf", { { "DL1ABC", "R" }, { "K1XYZ", "-" }, { "G3AAA", "-" } }, "dxcc.dbf",
        { { "DL", "Germany" }, { "G", "England" }, { "K", "USA" } });

    // A log row double-clicked claims the award record chosen.
    window->awardGrid()->setCurrentIndex(window->awardModel()->index(rowOf(window->awardGrid(), "K"), 0));
    doubleClick(window->logGrid(), rowOf(window->logGrid(), "K1XYZ", logtable::Call));
    EXPECT_EQ(claims(), QStringList({ "DL=/", "G=/", "K=K1XYZ/-" }));
    EXPECT_EQ(counters(), "1/0/0/1");
    EXPECT_EQ(current(window->awardGrid(), awardtable::Item), "K") << "the record stays chosen";

    // An award record double-clicked: the log in call order at its item.
    doubleClick(window->awardGrid(), rowOf(window->awardGrid(), "G"));
    EXPECT_EQ(child<QComboBox>("DisplayBy")->currentText(), "Callsign");
    EXPECT_EQ(current(window->logGrid(), logtable::Call), "G3AAA");

    // "Callsign to insert" colours the rows it begins and Insert claims the call found.
    auto* insertCall = child<QLineEdit>("CallsignToInsert");
    QTest::keyClicks(insertCall, QStringLiteral("dl1"));
    const QModelIndex dl = window->logModel()->index(rowOf(window->logGrid(), "DL1ABC", logtable::Call), 0);
    EXPECT_EQ(dl.data(Qt::ForegroundRole).value<QBrush>().color(), toQColor(station.settings.gotcardColour));
    const QModelIndex g = window->logModel()->index(rowOf(window->logGrid(), "G3AAA", logtable::Call), 0);
    EXPECT_FALSE(g.data(Qt::ForegroundRole).isValid());
    window->awardGrid()->setCurrentIndex(window->awardModel()->index(rowOf(window->awardGrid(), "DL"), 0));
    child<QPushButton>("Insert")->click();
    EXPECT_EQ(claims(), QStringList({ "DL=DL1ABC/R", "G=/", "K=K1XYZ/-" }));
    EXPECT_EQ(counters(), "1/1/0/2");
    EXPECT_TRUE(child<QLineEdit>("ItemEdit")->isReadOnly());
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join('|').toStdString();

    // New appends a record whose item and description are typed in.
    child<QPushButton>("New")->click();
    auto* item = child<QLineEdit>("ItemEdit");
    ASSERT_FALSE(item->isReadOnly());
    EXPECT_TRUE(insertCall->text().isEmpty());
    item->setText(QStringLiteral("VK"));
    child<QLineEdit>("DescriptorEdit")->setText(QStringLiteral("Australia"));
    // setText does not emit editingFinished, so the signal is sent by hand; with it the window
    // stores the typed fields.
    Q_EMIT child<QLineEdit>("DescriptorEdit")->editingFinished();
    EXPECT_EQ(claims(), QStringList({ "DL=DL1ABC/R", "G=/", "K=K1XYZ/-", "VK=/" }));
    EXPECT_EQ(current(window->awardGrid(), awardtable::Descript), "Australia");
}

TEST_F(AwardWindowTest, CancellingALongPassKeepsItsClaimsAndCountersTogether)
{
    QList<LogRow> rows;
    QList<Item> items;
    // 26 letters times 10 digits give 260 items, "AA0" to "AZ9", each with exactly one call such
    // as "AA0XYZ". No call fits a second item, so a finished pass claims 260.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        for (char area = '0'; area <= '9'; ++area) {
            const QByteArray prefix = QByteArray("A") + letter + area;
            items.append({ prefix });
            rows.append({ prefix + "XYZ" });
        }
    }
    show("hflog.dbf", rows, "dxcc.dbf", items);
    // One item each time round the event loop.
    window->setPassSliceItems(1);
    prompter.confirmAnswers = { true };
    window->action("Tools/DXCC Auto enter contest log")->trigger();
    ASSERT_NE(window->pass(), nullptr);
    // Runs the event loop by hand until five items are done. The limit of 1000 rounds keeps a
    // stalled pass from hanging the test, and the assertion after the loop catches a pass that has
    // ended early.
    for (int i = 0; i < 1000 && window->pass() && window->pass()->progress() < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_NE(window->pass(), nullptr);
    QProgressDialog* progress = window->progressDialog();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
    progress->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
    ASSERT_TRUE(waitUntil([this] { return window->pass() == nullptr; }));
    EXPECT_EQ(window->progressDialog(), nullptr);

    int claimed = 0;
    for (const QString& c : claims())
        claimed += c.endsWith("XYZ/-") ? 1 : 0;
    // Only a count strictly between 0 and 260 shows that the pass was broken off on its way; the
    // exact number depends on when the click takes effect.
    EXPECT_GT(claimed, 0);
    EXPECT_LT(claimed, items.size()) << "cancelled before the end";
    // arg() replaces both %1 at once. All contacts are unconfirmed, so worked and total must both
    // equal the number of claims counted in the grid.
    EXPECT_EQ(counters(), QStringLiteral("%1/0/0/%1").arg(claimed));

    // The window goes on: a new pass claims the rest.
    window->setPassSliceItems(0);
    runPass("DXCC Auto enter contest log");
    EXPECT_EQ(counters(), QStringLiteral("%1/0/0/%1").arg(items.size()));
}

TEST_F(AwardWindowTest, TabsChooseRecords)
{
    writeAward(awardPath("was.dbf"), { { "CT" } });
    show("hflog.dbf", { { "AA1A" }, { "DL1ABC" }, { "G3XYZ" }, { "K1ABC" }, { "VK2ZZ" } }, "dxcc.dbf",
        { { "3A" }, { "9A" }, { "DL" }, { "G" }, { "K" }, { "VK" } });
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test sends
    // it. Entry 0 is callsign order, in which the log tabs are visible.
    child<QComboBox>("DisplayBy")->setCurrentIndex(0);
    Q_EMIT child<QComboBox>("DisplayBy")->activated(0);
    ASSERT_TRUE(window->logTabs()->isVisible());

    struct Case {
        QTabBar* strip;
        const char* caption;
        QTableView* grid;
        int column;
        const char* chosen;
    };
    // A tab without a match of its own chooses the next record in order: "H" passes over G to K,
    // "B" goes to DL1ABC, "1" to AA1A. When nothing follows, as for "Z", the last record is taken.
    for (const Case& c : {
             Case { window->itemTabs(), "D", window->awardGrid(), awardtable::Item, "DL" },
             Case { window->itemTabs(), "H", window->awardGrid(), awardtable::Item, "K" },
             Case { window->itemTabs(), "9", window->awardGrid(), awardtable::Item, "9A" },
             Case { window->itemTabs(), "Z", window->awardGrid(), awardtable::Item, "VK" },
             Case { window->logTabs(), "G", window->logGrid(), logtable::Call, "G3XYZ" },
             Case { window->logTabs(), "B", window->logGrid(), logtable::Call, "DL1ABC" },
             Case { window->logTabs(), "1", window->logGrid(), logtable::Call, "AA1A" },
         }) {
        clickTab(c.strip, QString::fromLatin1(c.caption));
        EXPECT_EQ(current(c.grid, c.column), c.chosen) << c.caption;
    }

    // An award tab opens its table from the award folder.
    clickTab(window->awardTabs(), QStringLiteral("WAS"));
    EXPECT_EQ(text("StatusAwardType"), "WAS");
    EXPECT_EQ(claims(), QStringList { "CT=/" });
    EXPECT_TRUE(child("USAStates")->isVisible());
    EXPECT_TRUE(prompter.shown.empty()) << prompter.texts().join('|').toStdString();

    // Closed: no award tab is chosen, and choosing one opens its table again.
    window->action("Award/Close Award database")->trigger();
    EXPECT_TRUE(claims().isEmpty());
    EXPECT_EQ(text("StatusAwardDatabase"), "");
    // With no table open the strip's current tab is one without a caption, and hidden. Choosing
    // DXCC afterwards is therefore a real change of index.
    EXPECT_EQ(window->awardTabs()->tabText(window->awardTabs()->currentIndex()), "");
    EXPECT_FALSE(window->awardTabs()->isTabVisible(window->awardTabs()->currentIndex()));
    clickTab(window->awardTabs(), QStringLiteral("DXCC"));
    EXPECT_EQ(text("StatusAwardDatabase"), "dxcc.dbf");
    EXPECT_EQ(window->awardTabs()->tabText(window->awardTabs()->currentIndex()), "DXCC");
}

TEST_F(AwardWindowTest, TheLogPaneHeightAndTheGeometryComeFromTheSettings)
{
    station.settings.split = 300;
    station.settings.awardsGeometry = { 1000, 860, 10, 20 };
    window->applyWindowSettings({ QRect(0, 0, 1280, 1024) });
    show("hflog.dbf", { { "K1ABC" } }, "dxcc.dbf", { { "K" } });
    auto* split = child<QSplitter>("Split");
    EXPECT_EQ(split->sizes().value(0), 300);
    EXPECT_EQ(window->size(), QSize(1000, 860));

    // The 40 pixels given to the first pane are taken from the second. The sum stays as it was, so
    // the splitter has no reason to rescale and 340 comes back exactly.
    split->setSizes({ 340, split->sizes().value(1) - 40 });
    window->storeWindowSettings();
    EXPECT_EQ(station.settings.split, 340);
    EXPECT_EQ(station.settings.awardsGeometry.width, 1000);
    EXPECT_EQ(station.settings.awardsGeometry.height, 860);
}
