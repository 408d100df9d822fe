/*
 * Drives the logbook window with keys, clicks, menu actions and received terminal text, and reads
 * the outcome back from the grid model, the log book and the recorded prompts. Each test starts
 * from its own Fixture, which starts the station and then writes three QSOs, so a first new row
 * makes four. Rows reach the book from the entry line, from a connect report or straight from the
 * test, and the grid has to follow in each case. Answers for the prompter are set before the
 * action that asks, because the question is put and answered inside that call.
 */
#include "core/Station.h"
#include "log/gui/LogGridModel.h"
#include "log/gui/TFormLog.h"
#include "media/EventSounds.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "support/MainWindowFixture.h"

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
struct Fixture : MainWindowFixture {
    // The numbers of the event sounds asked for, in order; the hook set in the constructor
    // collects them here instead of playing them.
    QList<int> sounds;

    Fixture()
    {
        startUp();
        // Installed after startUp(), so sounds of the start itself are not in the list. The hook
        // captures this, so a Fixture must stay where it was built.
        core().dispatcher().hooks().playSound = [this](int i) { sounds << i; };
        addRow("2026/01/02", "K1ABC", "20", "RTTY");
        addRow("2026/02/03", "DL1XYZ", "40", "CW");
        addRow("2026/03/04", "G3AAA", "20", "RTTY");
    }
    TerminalCore& core() { return form->core(); }
    LogBook& book() { return core().log().book(); }
    TFormLog* log() { return form->logWindow(); }
    LogGridModel* grid() { return log()->model(); }
    // Writes through the book and not through the window, as another part of the program would. It
    // returns void because ASSERT_TRUE needs that; a failed write leaves only this function and
    // the test goes on.
    void addRow(const char* date, const char* call, const char* band, const char* mode)
    {
        TQsoRecord& q = book().current;
        // The current record is shared by whoever writes to the book. Clearing it first keeps
        // fields of an earlier QSO, such as a comment, out of this row.
        q = TQsoRecord {};
        q.date = date;
        q.time = "1200";
        q.call = call;
        q.band = band;
        q.mode = mode;
        ASSERT_TRUE(book().writeRow());
    }
    // Some boxes are combo boxes, whose text lives in an inner line edit, and others are line
    // edits themselves. The result is nullptr for a combo box that is not editable.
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
    // The calls as the grid shows them now, so one comparison checks the order, the filter and the
    // number of rows together.
    QStringList calls()
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r)
            out << cell(r, logtable::Call);
        return out;
    }
    // Gives -1 when the grid has no current cell.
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
    // The date does not come from the last row, which has 2026/03/04; it is the station's present
    // day.
    EXPECT_EQ(f.edit(TFormLog::Date)->text(), "2026/12/15");
}

TEST(LogWindow, LogQsoFromTheEntryLineWritesARowAndTheGridFollows)
{
    Fixture f;
    f.log()->show();
    // 5 * 60 * 1000 ms are five minutes, so the entry time moves from 0930 to the 0935 expected
    // below.
    f.clock.advanceMs(5 * 60 * 1000);
    QTest::keyClicks(f.edit(TFormLog::Call), QStringLiteral("w1aw"));
    // The box still holds the 20 taken over from the last row, and typed keys would be added to
    // it.
    f.edit(TFormLog::Band)->clear();
    QTest::keyClicks(f.edit(TFormLog::Band), QStringLiteral("15"));
    QTest::keyClicks(f.edit(TFormLog::Comments), QStringLiteral("hello"));
    f.log()->findChild<QPushButton*>(QStringLiteral("ButtonLogQso"))->click();

    EXPECT_TRUE(f.prompter.shown.empty()) << f.prompter.texts().join("|").toStdString();
    ASSERT_EQ(f.grid()->rowCount(), 4);
    // Typed in lower case, stored in capitals.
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
    // Row 0 holds another call, so the model gives no colour at all and the view draws it in its
    // default.
    EXPECT_FALSE(f.grid()->data(f.grid()->index(0, logtable::Call), Qt::ForegroundRole).isValid());

    // Emptied so that the next comparison sees only the sound of the second call and not the dupe
    // before it.
    f.sounds.clear();
    f.station.settings.announceNew = true;
    // The setting was changed directly in the structure; this call lets the core take it over
    // before the key arrives.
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
    // Without a current row the index would be -1 and cell() would return an empty text, so the
    // test stops here first.
    ASSERT_GE(f.currentRow(), 0);
    EXPECT_EQ(f.cell(f.currentRow(), logtable::Call), "G3AAA");
    // The search leaves the grid in call order, which puts G3AAA on row 1 where date order had it
    // on row 2.
    EXPECT_EQ(f.calls(), (QStringList { "DL1XYZ", "G3AAA", "K1ABC" })) << "call order";

    auto* filter = f.log()->findChild<QComboBox*>(QStringLiteral("ViewFilter"));
    auto* band = f.log()->findChild<QComboBox*>(QStringLiteral("FilterBand"));
    band->setEditText(QStringLiteral("40"));
    filter->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which stands for a choice made by the user. The
    // test therefore sends the signal itself.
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
    // No such log exists in the station directory, so the menu action below runs into a failed
    // open.
    f.station.settings.vhfLogFile = QStringLiteral("missing.dbf");
    f.core().settingsChanged();
    f.log()->action(QStringLiteral("File/VHF Log"))->trigger();
    EXPECT_EQ(f.prompter.texts(), QStringList { "Opening missing.dbf" });
    EXPECT_EQ(f.book().openPath(), before);
    // The flag, the setting, the title and the rows all have to go on describing the HF log. If
    // one of them had moved on, later QSOs would be treated as VHF ones although the HF file is
    // open.
    EXPECT_FALSE(f.book().vhfFlag()) << "the flag of the HF log that stayed open";
    EXPECT_FALSE(f.station.settings.vhfLog);
    EXPECT_EQ(f.log()->windowTitle(), "Logbook: " + before);
    EXPECT_EQ(f.grid()->rowCount(), 3);
    EXPECT_EQ(f.edit(TFormLog::Time)->text(), "0930");

    // The next QSO still reaches the log that stayed open.
    f.edit(TFormLog::Call)->setText(QStringLiteral("W1AW"));
    f.log()->logQso();
    EXPECT_EQ(f.grid()->rowCount(), 4);
    // Counted in the book as well as in the grid, to show that the row was really stored and not
    // only displayed.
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
    // The arguments of rowsInserted are parent, first and last. Number 1 is the first new row,
    // which is 3 after the rows 0 to 2.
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
    // The report ends right after the blank, so there is no call to take from it.
    f.core().bytesReceived("*** CONNECTED to \r");
    EXPECT_EQ(f.grid()->rowCount(), 5);
    EXPECT_TRUE(f.prompter.shown.empty()) << f.prompter.texts().join("|").toStdString();
}

TEST(LogWindow, ARowWrittenElsewhereAppearsWhereTheOrderAndFilterPutIt)
{
    Fixture f;
    f.log()->show();
    // 15 January lies between the fixture's 2 January and 3 February, so the row belongs at index
    // 1 and not at the end.
    f.addRow("2026/01/15", "W2OLD", "20", "CW");
    EXPECT_EQ(f.calls(), (QStringList { "K1ABC", "W2OLD", "DL1XYZ", "G3AAA" })) << "date order";

    auto* filter = f.log()->findChild<QComboBox*>(QStringLiteral("ViewFilter"));
    f.log()->findChild<QComboBox*>(QStringLiteral("FilterBand"))->setEditText(QStringLiteral("40"));
    filter->setCurrentIndex(1);
    Q_EMIT filter->activated(1);
    ASSERT_EQ(f.calls(), QStringList { "DL1XYZ" });
    f.addRow("2026/04/01", "W3TWENTY", "20", "CW");
    // Dated before DL1XYZ and on the filtered band, so it has to appear above that row. W3TWENTY,
    // written just before on 20, must not take a place in the grid.
    f.addRow("2026/01/01", "W4FORTY", "40", "CW");
    EXPECT_EQ(f.calls(), (QStringList { "W4FORTY", "DL1XYZ" })) << "a row the filter hides is not shown";
}

TEST(LogWindow, PaintingTheGridLeavesTheLogCursorWhereItWas)
{
    Fixture f;
    f.log()->show();
    // The same table the grid reads from. A paint that moves its cursor and does not put it back
    // would change the record other code is working on.
    dbf::DbfTable& t = f.book().table();
    const struct {
        const char* name;
        // Puts the cursor where the case wants it. The tag is set first, since first(), last() and
        // a seek all follow the current order.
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
                // One step back from the first row, so that the beginning-of-file state has to be
                // restored and not just a record number.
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
        // Record number, both end flags and the tag in one text. The record number alone would not
        // show a lost end-of-file state or a changed order, and a text makes a failure readable.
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
                // The colour is asked for as well, because painting needs it and working it out
                // may read the row too.
                f.grid()->data(f.grid()->index(r, col), Qt::ForegroundRole);
            }
        // Renders the grid into a pixmap, so the view's own painting runs and not only the calls
        // made by this test.
        f.log()->grid()->grab();
        EXPECT_EQ(where(), before);
        // K1ABC and G3AAA are the two RTTY contacts. Without this check a grid that read nothing
        // would leave the cursor alone and pass.
        EXPECT_EQ(texts.filter(QStringLiteral("RTTY")).size(), 2) << "the rows were read";
    }
}

#include <QHeaderView>
#include <QMenu>

TEST(LogWindow, EntryFieldsAreLabelledAndColumnsFitTheirTexts)
{
    Fixture f;
    // A call and a mode longer than those of the other rows, so the columns have to fit more than
    // their usual contents.
    f.addRow("2026/04/05", "DL0WWW/QRP", "V/U", "PSK31");
    f.log()->show();
    for (int b = 0; b < TFormLog::BoxCount; ++b) {
        QWidget* box = f.log()->box(TFormLog::Box(b));
        QLabel* label = nullptr;
        // A label belongs to a box through its buddy, which also lets the label's shortcut move
        // the focus there. Its position or name is not used.
        for (QLabel* l : f.log()->findChildren<QLabel*>())
            if (l->buddy() == box)
                label = l;
        ASSERT_NE(label, nullptr) << "box " << b;
        EXPECT_FALSE(label->text().isEmpty());
        EXPECT_FALSE(f.edit(TFormLog::Box(b))->placeholderText().isEmpty()) << "box " << b;
    }

    QTableView* view = f.log()->grid();
    QHeaderView* header = view->horizontalHeader();
    const QFontMetrics fm = view->fontMetrics();
    // The Comments column is left out; only the columns before it have to fit their texts.
    for (int col = 0; col < logtable::Comments; ++col) {
        // Header and cells may use different fonts, so each text is measured with its own metrics.
        // The column needs the widest of them plus 6 pixels: a widest text of 70 asks for at least
        // 76.
        int widest
            = QFontMetrics(header->font())
                  .horizontalAdvance(f.grid()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int r = 0; r < f.grid()->rowCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(f.cell(r, col)));
        EXPECT_GE(view->columnWidth(col), widest + 6) << "column " << col;
    }
    // The operator can narrow and widen a column, up to a little more than its texts need.
    EXPECT_EQ(header->sectionResizeMode(logtable::Call), QHeaderView::Interactive);
    header->resizeSection(logtable::Call, 30);
    EXPECT_EQ(view->columnWidth(logtable::Call), 30);
    header->resizeSection(logtable::Call, 400);
    // Widening stops at the larger of 120 and the width the texts need. With texts needing 90 the
    // 400 is cut to 120, with texts needing 150 to 150.
    EXPECT_EQ(view->columnWidth(logtable::Call), std::max(120, f.log()->neededColumnWidth(logtable::Call)));
}

TEST(LogWindow, AHeaderClickOrdersByDateOrCallWhereTheTagsAllow)
{
    Fixture f;
    f.log()->show();
    QHeaderView* header = f.log()->grid()->horizontalHeader();
    // Clicks the middle of the header section. The position is taken in viewport coordinates, so
    // it also holds when the grid is scrolled sideways.
    auto click = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                header->height() / 2));
    };
    const QStringList byDate { "K1ABC", "DL1XYZ", "G3AAA" };
    const QStringList byCall { "DL1XYZ", "G3AAA", "K1ABC" };
    struct Case {
        int column;
        QStringList rows;
        int indicator;
    };
    // The rows run one after another in the same window, each starting from the order the last one
    // left. Mode expects call order only because Call was clicked before it, so a changed sequence
    // needs new expectations.
    const Case cases[] = {
        { logtable::Call, byCall, logtable::Call },
        { logtable::Mode, byCall, logtable::Call }, // no tag for it: nothing changes
        { logtable::Time, byDate, logtable::Date },
        { logtable::Band, byCall, logtable::Call },
        { logtable::Comments, byCall, logtable::Call },
        { logtable::Date, byDate, logtable::Date },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        click(c.column);
        EXPECT_EQ(f.calls(), c.rows);
        EXPECT_EQ(header->sortIndicatorSection(), c.indicator);
    }
    EXPECT_TRUE(f.prompter.shown.empty());
}

TEST(LogWindow, TheSameContactLoggedTwiceWithinAMinuteIsAskedAbout)
{
    Fixture f;
    f.log()->show();
    f.edit(TFormLog::Call)->setText(QStringLiteral("W1AW"));
    auto* log = f.log()->findChild<QPushButton*>(QStringLiteral("ButtonLogQso"));
    log->click();
    // 20 seconds keep the second attempt inside the minute. The call is not typed again, so the
    // same contact is offered.
    f.clock.advanceMs(20 * 1000);
    f.prompter.confirmAnswers = { false };
    log->click();
    // Exactly one question after two clicks: the first contact was stored without asking.
    EXPECT_EQ(f.prompter.questions.size(), 1);
    EXPECT_EQ(f.grid()->rowCount(), 4) << "No: not stored again";
    f.prompter.confirmAnswers = { true };
    log->click();
    EXPECT_EQ(f.grid()->rowCount(), 5) << "Yes: stored";
}

TEST(LogWindow, OptionsContestModeShowSpotAndAutoClearChangeTheSettings)
{
    Fixture f;
    f.log()->show();
    QAction* contest = f.log()->action(QStringLiteral("Options/Contest mode"));
    ASSERT_NE(contest, nullptr);
    contest->trigger();
    EXPECT_TRUE(f.station.settings.contestActive);
    // Contest mode switches on clearing of the entry line too. The setting and the option used by
    // the log operations are checked separately, because they are two values that have to agree.
    EXPECT_TRUE(f.station.settings.autoclearLogEntry);
    EXPECT_TRUE(f.core().log().operations().options.autoClear);
    EXPECT_TRUE(f.book().openPath().endsWith("/contest.dbf")) << f.book().openPath().toStdString();
    EXPECT_EQ(f.log()->windowTitle(), "Logbook: " + f.book().openPath());
    // The contest log is a file of its own and starts empty; the three QSOs stay in the HF log and
    // are back after the second trigger.
    EXPECT_EQ(f.grid()->rowCount(), 0);
    contest->trigger();
    EXPECT_FALSE(f.station.settings.contestActive);
    EXPECT_TRUE(f.book().openPath().endsWith("/hflog.dbf"));
    EXPECT_EQ(f.grid()->rowCount(), 3);

    QAction* spot = f.log()->action(QStringLiteral("Options/Show DX spot in log"));
    ASSERT_NE(spot, nullptr);
    spot->trigger();
    EXPECT_TRUE(f.station.settings.showDxCallInLog);
    QAction* hide = f.log()->action(QStringLiteral("Options/Log n' hide"));
    hide->trigger();
    EXPECT_TRUE(f.core().log().operations().options.logAndHide) << "in force at once";

    // The menu shows the settings as they are, without running the switch again.
    f.station.settings.contestActive = true;
    const QString open = f.book().openPath();
    // Finds the menu that holds the action and sends the signal that opening it would send,
    // without a popup on the screen.
    for (QMenu* m : f.log()->findChildren<QMenu*>())
        if (m->actions().contains(contest))
            Q_EMIT m->aboutToShow();
    EXPECT_TRUE(contest->isChecked());
    // If updating the check mark ran the action, the contest log would be opened here and the path
    // would differ.
    EXPECT_EQ(f.book().openPath(), open);
}

TEST(LogWindow, EnterWalksTheGridAndAClickedReportJoinsTheList)
{
    Fixture f;
    f.log()->show();
    QTableView* view = f.log()->grid();
    view->setCurrentIndex(f.grid()->index(0, logtable::R));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->currentIndex(), f.grid()->index(0, logtable::Comments));
    QTest::keyClick(view, Qt::Key_Enter);
    EXPECT_EQ(view->currentIndex(), f.grid()->index(1, 0)) << "from the last column to the next row";

    for (TFormLog::Box b : { TFormLog::ReportReceived, TFormLog::ReportSent }) {
        auto* box = static_cast<QComboBox*>(f.log()->box(b));
        // Sets the text only and leaves the list as it is, so the value can be found below only if
        // the click has added it.
        box->setEditText(QStringLiteral("579"));
        QTest::mouseClick(f.edit(b), Qt::LeftButton);
        EXPECT_GE(box->findText(QStringLiteral("579")), 0);
        // Taken after the first click; the second click on the same value must leave the number
        // unchanged.
        const int items = box->count();
        QTest::mouseClick(f.edit(b), Qt::LeftButton);
        EXPECT_EQ(box->count(), items) << "once";
        box->setEditText(QStringLiteral("449"));
        QTest::keyClick(f.edit(b), Qt::Key_Return);
        EXPECT_GE(box->findText(QStringLiteral("449")), 0);
    }
}

TEST(LogWindow, NavigatorEditsPostsCancelsAndDeletes)
{
    Fixture f;
    f.log()->show();
    QTableView* view = f.log()->grid();
    auto nav
        = [&](const char* name) { f.log()->findChild<QPushButton*>(QString::fromLatin1(name))->click(); };

    // Edit the middle row's call; the log changes only on Post.
    view->setCurrentIndex(f.grid()->index(1, logtable::Call));
    nav("NavEdit");
    // Only the row under edit may be typed into. Row 1 is open here while row 0 stays read-only.
    ASSERT_TRUE(f.grid()->flags(f.grid()->index(1, logtable::Call)) & Qt::ItemIsEditable);
    EXPECT_FALSE(f.grid()->flags(f.grid()->index(0, logtable::Call)) & Qt::ItemIsEditable);
    QWidget* editor = view->indexWidget(view->currentIndex());
    ASSERT_NE(editor, nullptr) << "the cell opens for typing";
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    line->setText(QStringLiteral("dl2new"));
    EXPECT_EQ(f.calls(), (QStringList { "K1ABC", "DL1XYZ", "G3AAA" }));
    nav("NavPost");
    // Post first takes the text from the cell editor that is still open, then stores it in
    // capitals: dl2new becomes DL2NEW.
    EXPECT_EQ(f.calls(), (QStringList { "K1ABC", "DL2NEW", "G3AAA" }));
    EXPECT_EQ(view->currentIndex(), f.grid()->index(1, 0)) << "the focus goes to the first column";
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);

    nav("NavEdit");
    // Changes the cell through the model, without an editor. The grid shows the pending 80 at
    // once, and Cancel has to bring back the 40 that is still in the log.
    ASSERT_TRUE(f.grid()->setData(f.grid()->index(1, logtable::Band), QStringLiteral("80")));
    EXPECT_EQ(f.cell(1, logtable::Band), "80");
    nav("NavCancel");
    EXPECT_EQ(f.cell(1, logtable::Band), "40");

    f.prompter.confirmAnswers = { true };
    nav("NavDelete");
    EXPECT_EQ(f.prompter.questions, QStringList { "Delete record?" });
    // The navigator acts on the current row, still row 1 after the cancel, so DL2NEW goes and its
    // neighbours stay.
    EXPECT_EQ(f.calls(), (QStringList { "K1ABC", "G3AAA" }));
    EXPECT_EQ(f.book().rowCount(), 2);
}

TEST(LogWindow, TheGridAndTheCallBoxOfferTheSearches)
{
    Fixture f;
    f.log()->show();
    // The caller owns this menu and has to delete it, while the grid menu is only borrowed from
    // the window.
    std::unique_ptr<QMenu> callMenu(f.log()->createCallBoxMenu());
    for (QMenu* menu : { f.log()->gridMenu(), callMenu.get() }) {
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << a->text();
        for (const char* entry : { "Callsign", "Date", "Prefix", "Find call in Log", "Last date" })
            EXPECT_TRUE(texts.contains(QString::fromLatin1(entry)))
                << entry << " in " << texts.join('|').toStdString();
    }
    EXPECT_GT(callMenu->actions().size(), f.log()->gridMenu()->actions().size()) << "with the edit entries";
    for (QAction* a : f.log()->gridMenu()->actions())
        if (a->text() == "Prefix") {
            // A lower-case prefix has to find the call stored in capitals, here g for G3AAA.
            f.prompter.inputAnswers = { QStringLiteral("g") };
            a->trigger();
        }
    EXPECT_EQ(f.cell(f.currentRow(), logtable::Call), "G3AAA");
}
