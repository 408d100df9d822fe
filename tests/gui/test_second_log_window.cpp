/*
 * Tests the second logbook window and the card file window over real dBase tables in a temporary
 * directory. In each fixture the table object tells the station about a grabbed call through
 * hooks, and the window is worked by keys, clicks and menu actions. The logbook tests start from a
 * small log written to disk beforehand, while the card file is made when its window is created.
 * Results are read from the grid model, from the prompter's record of messages and, for the
 * damaged file, from the bytes on disk.
 */
#include "../platform/tables/TableTestTools.h"
#include "log/CardFile.h"
#include "log/LogTable.h"
#include "log/SecondLog.h"
#include "log/gui/SecondLogGridModel.h"
#include "log/gui/TFormCardFile.h"
#include "log/gui/TformSecondlog.h"
#include "support/StationFixture.h"
#include "support/WidgetFinders.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Makes a log of three contacts and returns its full path. The table object used for writing is
// gone when the function returns, before a window opens the file.
QString hfLogIn(const QTemporaryDir& dir)
{
    EXPECT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("hflog"))));
    const QString path = dir.filePath(QStringLiteral("hflog.dbf"));
    dbf::DbfTable t;
    EXPECT_TRUE(t.open(path));
    // The values fill the first four fields in order: date, time, band and call. The rows are out
    // of order on purpose: by date they come as DL1XYZ, K1ABC, G3AAA and by call as DL1XYZ, G3AAA,
    // K1ABC, so a test can tell the two orders apart.
    const QList<QList<QByteArray>> rows = { { "2009/05/01", "1200", "20", "K1ABC" },
        { "2009/01/02", "0800", "40", "DL1XYZ" }, { "2010/03/05", "1407", "15", "G3AAA" } };
    for (const auto& row : rows) {
        // Each row is begun with append(), filled, and then finished with post().
        EXPECT_TRUE(t.append());
        for (int i = 0; i < row.size(); ++i)
            t.setValue(i, row[i]);
        EXPECT_TRUE(t.post());
    }
    return path;
}

struct SecondLogWindowTest : TemporaryStationDir, StationFixture, ::testing::Test {
    SecondLogWindowTest()
    {
        station.stationDir = dir.path();
        log.hooks.setCurrentCall = [this](const QByteArray& call) { station.currentCall = call; };
        log.hooks.setSelectedDate = [this](const QByteArray& date) { selectedDate = date; };
        // Takes the place of the file dialog: it notes the caption and returns the answer the test
        // has set. With none set, it acts as a cancelled dialog.
        form.chooseFile = [this](const QString& caption, const QString&) {
            asked << caption;
            return answer;
        };
    }
    SecondLogGridModel* model() { return form.model(); }
    QString cell(int row, int field) { return model()->index(row, field).data().toString(); }
    int currentRow() { return form.grid()->currentIndex().row(); }

    // Declared before the form, which refers to it, so that it outlives the form.
    SecondLog log { station };
    TformSecondlog form { station, log };
    QStringList asked;
    QString answer;
    QByteArray selectedDate;
};

TEST_F(SecondLogWindowTest, ShowsTheRememberedLogAndSearchesFromTheCallBox)
{
    const QString path = hfLogIn(dir);
    // A bare name is looked up in the station directory; the title below shows the full path.
    station.settings.secondaryLog = QStringLiteral("hflog.dbf");
    form.show();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Second Logbook: ") + path);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(child<QCheckBox>(form, "ReadOnly")->isChecked());
    EXPECT_EQ(form.grid()->toolTip(), QStringLiteral("Log is READ ONLY! Double click to grab call"));
    EXPECT_EQ(model()->headerData(logtable::Call, Qt::Horizontal, Qt::DisplayRole).toString(),
        QStringLiteral("CALL"));
    EXPECT_EQ(cell(0, logtable::Call), QStringLiteral("DL1XYZ")) << "date order";
    EXPECT_EQ(currentRow(), 2) << "on the last row";
    // The column is 80 wide while the log is read only and 75 once it can be edited, as a later
    // test checks.
    EXPECT_EQ(form.grid()->horizontalHeader()->sectionSize(logtable::Call), 80);

    // Typed in small letters; the box itself turns them into capitals.
    QTest::keyClicks(form.callBox(), QStringLiteral("k1abc"));
    EXPECT_EQ(form.callBox()->text(), QStringLiteral("K1ABC"));
    QTest::keyClick(form.callBox(), Qt::Key_Return);
    EXPECT_EQ(prompter.texts(), QStringList { QStringLiteral("K1ABC is in the log") });
    // The search also moves the grid, from the last row to the call it found.
    EXPECT_EQ(cell(currentRow(), logtable::Call), QStringLiteral("K1ABC"));

    // The current call from SetCurrentCall: box and colours.
    station.currentCall = "G3AAA";
    form.currentCallChanged(station.currentCall);
    EXPECT_EQ(form.callBox()->text(), QStringLiteral("G3AAA"));
    // Row 2 is G3AAA in date order; the row of another call must carry no colour at all.
    EXPECT_EQ(model()->index(2, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(model()->index(0, 0).data(Qt::ForegroundRole).isValid());

    // A double click grabs the row.
    const QRect first = form.grid()->visualRect(model()->index(0, logtable::Call));
    // A mouse sends a plain click before the double click, so the test does too.
    QTest::mouseClick(form.grid()->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(form.grid()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(station.currentCall, "DL1XYZ");
    // The row's date is handed over together with its call.
    EXPECT_EQ(selectedDate, "2009/01/02");

    form.action(QStringLiteral("Display/Callsign"))->trigger();
    EXPECT_EQ(cell(0, logtable::Call), QStringLiteral("DL1XYZ"));
    // G3AAA moves from row 2 to row 1, which only the call order gives.
    EXPECT_EQ(cell(1, logtable::Call), QStringLiteral("G3AAA"));
}

TEST_F(SecondLogWindowTest, WithoutALogTheFileIsAskedFor)
{
    form.show();
    EXPECT_EQ(asked, QStringList { QStringLiteral("Select Logbook") });
    EXPECT_FALSE(log.isOpen()) << "cancelled";
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Second Logbook"));
    EXPECT_EQ(model()->rowCount(), 0);
    form.action(QStringLiteral("Find/Prefix"))->trigger(); // nothing open: no crash, nothing shown
    // Hidden first, so that the next show() is a real one and asks for the file again.
    form.hide();

    answer = hfLogIn(dir);
    form.show();
    EXPECT_TRUE(log.isOpen());
    // The chosen path is remembered in the settings, so a later show need not ask.
    EXPECT_EQ(station.settings.secondaryLog, answer);
    EXPECT_EQ(cell(2, logtable::Call), QStringLiteral("G3AAA"));
}

TEST_F(SecondLogWindowTest, FindCallShowsTheWindowOnTheCall)
{
    station.settings.secondaryLog = hfLogIn(dir);
    ASSERT_FALSE(form.isVisible());
    // The search is made on the log and not on the window, which must come up by itself. No call
    // equals G3AAB, so the result is false and the grid stands on K1ABC, the next one in call
    // order.
    EXPECT_FALSE(log.findCall("G3AAB", true));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(cell(currentRow(), logtable::Call), QStringLiteral("K1ABC")) << "the nearest call after it";
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SecondLogWindowTest, UncheckingReadOnlyLetsTheGridWrite)
{
    station.settings.secondaryLog = hfLogIn(dir);
    form.show();
    auto* readOnly = child<QCheckBox>(form, "ReadOnly");
    // The box starts ticked, so this click opens the log for writing.
    readOnly->click();
    EXPECT_FALSE(log.readOnly());
    EXPECT_TRUE(form.grid()->toolTip().isEmpty());
    EXPECT_EQ(form.grid()->horizontalHeader()->sectionSize(logtable::Call), 75);

    const QModelIndex comments = model()->index(0, logtable::Comments);
    ASSERT_TRUE(model()->flags(comments) & Qt::ItemIsEditable);
    ASSERT_TRUE(model()->setData(comments, QStringLiteral("NEW QTH")));
    // Lets whatever the write has queued run before the cell is read back.
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(0, logtable::Comments), QStringLiteral("NEW QTH"));
    EXPECT_EQ(form.grid()->horizontalHeader()->sectionSize(logtable::Call), 75) << "kept over a rebuild";

    readOnly->click();
    EXPECT_TRUE(log.readOnly());
    EXPECT_FALSE(model()->flags(comments) & Qt::ItemIsEditable);
    // The model itself has to refuse the write: setData() is called directly here and does not
    // pass through the flags a view would look at.
    EXPECT_FALSE(model()->setData(comments, QStringLiteral("LOST")));
    EXPECT_EQ(cell(0, logtable::Comments), QStringLiteral("NEW QTH"));
}

// --- the card file ---

struct CardWindowTest : TemporaryStationDir, StationFixture, ::testing::Test {
    CardWindowTest()
    {
        station.stationDir = dir.path();
        // A fixed time, so the time tag further down can be compared as exact text.
        clock.setUtc(QDateTime(QDate(2010, 3, 7), QTime(14, 5), Qt::UTC));
        cards.hooks.setCurrentCall = [this](const QByteArray& call) { station.currentCall = call; };
    }
    QString callAt(int row) { return form->model()->index(row, 0).data().toString(); }
    void choose(int row) { form->grid()->setCurrentIndex(form->model()->index(row, 0)); }

    CardFile cards { station };
    // Made by each test and not by the fixture, because creating the window opens the card file; a
    // test that needs a damaged file must write it first.
    std::unique_ptr<TFormCardFile> form;
};

TEST_F(CardWindowTest, CardsAndTheirText)
{
    form = std::make_unique<TFormCardFile>(station, cards);
    form->show();
    EXPECT_TRUE(cards.isOpen()) << "made at the window's creation";
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Card Index"));
    EXPECT_TRUE(child<QCheckBox>(*form, "StayOnTop")->isChecked());
    QStringList letters;
    for (int i = 0; i < form->letters()->count(); ++i)
        letters << form->letters()->item(i)->text();
    EXPECT_EQ(letters.join(QString()), QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"));

    // The button adds a card for the current call. W1AW goes in first but the grid is in call
    // order, so DL1XYZ, added last, is row 0.
    for (const char* call : { "W1AW", "DL1XYZ" }) {
        station.currentCall = call;
        click(*form, "ButtonAddCard");
    }
    EXPECT_EQ(callAt(0), QStringLiteral("DL1XYZ"));
    EXPECT_EQ(callAt(1), QStringLiteral("W1AW"));
    EXPECT_EQ(form->grid()->currentIndex().row(), 0) << "on the card just added";

    // What is typed is stored when another card is chosen.
    form->memo()->setPlainText(QStringLiteral("Fred, Leeds"));
    // setPlainText() leaves the document unmodified, as typing would not; without the flag the
    // text would not count as the operator's.
    form->memo()->document()->setModified(true);
    choose(1);
    // W1AW has no text yet, so the memo must be empty and not keep the other card's words.
    EXPECT_TRUE(form->memo()->toPlainText().isEmpty());
    choose(0);
    EXPECT_EQ(form->memo()->toPlainText(), QStringLiteral("Fred, Leeds"));
    EXPECT_EQ(cards.text(), "Fred, Leeds");

    form->memo()->appendPlainText(QStringLiteral("QSL via bureau"));
    // The tag goes on a line of its own and ends with a line break, ready for further typing.
    click(*form, "ButtonTimeTag");
    EXPECT_EQ(
        form->memo()->toPlainText(), QStringLiteral("Fred, Leeds\nQSL via bureau\n07-Mar-2010 14:05\n"));

    // The letters, and a double click that grabs the call.
    QListWidgetItem* w = form->letters()->findItems(QStringLiteral("W"), Qt::MatchExactly).value(0);
    // value(0) gives null when the letter is not found, which the next line catches.
    ASSERT_TRUE(w);
    const QRect at = form->letters()->visualItemRect(w);
    QTest::mouseClick(form->letters()->viewport(), Qt::LeftButton, {}, at.center());
    // Letter W moves the grid from DL1XYZ to the first call beginning with W.
    EXPECT_EQ(form->grid()->currentIndex().row(), 1);
    const QRect card = form->grid()->visualRect(form->model()->index(1, 0));
    QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {}, card.center());
    QTest::mouseDClick(form->grid()->viewport(), Qt::LeftButton, {}, card.center());
    EXPECT_EQ(station.currentCall, "W1AW");

    // A callsign typed over in the grid is stored in capitals.
    ASSERT_TRUE(form->model()->setData(form->model()->index(1, 0), QStringLiteral("w1aw/p")));
    QCoreApplication::processEvents();
    EXPECT_EQ(callAt(1), QStringLiteral("W1AW/P"));

    // Hiding keeps what was typed.
    choose(0);
    // No other card is chosen after this, so only hiding the window can store the text.
    form->memo()->appendPlainText(QStringLiteral("73"));
    form->hide();
    EXPECT_TRUE(cards.text().endsWith("73")) << cards.text().constData();
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(CardWindowTest, DamagedCardFileLeavesTheWindowUsable)
{
    const QString path = QDir(dir.path()).filePath(CardFile::fileName());
    // Written before the window exists, since its creation is what tries to open the file.
    writeAll(path, QByteArray(700, '\x03'));
    form = std::make_unique<TFormCardFile>(station, cards);
    form->show();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, Prompter::Kind::Error);
    EXPECT_FALSE(cards.isOpen());
    // Each button and menu entry is tried with no table open: none may crash, and the comparison
    // at the end shows that none wrote to the file.
    for (const char* button : { "ButtonAddCard", "ButtonTimeTag", "NavFirst", "NavLast" })
        click(*form, button);
    for (const char* entry : { "Cards/Delete Card", "Records/Clear", "Records/Pack" })
        form->action(QString::fromLatin1(entry))->trigger();
    EXPECT_FALSE(form->memo()->isEnabled());
    EXPECT_EQ(form->model()->rowCount(), 0);
    EXPECT_EQ(readAll(path), QByteArray(700, '\x03')) << "left as it was";
}

} // namespace
