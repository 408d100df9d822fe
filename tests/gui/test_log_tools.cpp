// The log window's copy, extract, adjust and import tools through their dialogs.
#include "log/LogSession.h"
#include "log/gui/LogToolMenus.h"
#include "log/gui/TFormExtractlogselection.h"
#include "log/gui/TFormdataelements.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetFinders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The entries of the drop-down list, which need not include the text shown in the box: a box can
// show "20" while its list is empty.
QStringList itemsOf(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

struct ToolsFixture : TemporaryStationDir, StationFixture, ModalAnswers {
    std::unique_ptr<LogSession> session;
    bool viewsUpdated = false;

    ToolsFixture()
    {
        // With the platform's own dialogs the QFileDialog would not be shown as a Qt widget, and
        // the import test could not find and answer it.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        station.stationDir = dir.path();
        session = std::make_unique<LogSession>(prompter, clock, dir.path(), LogSession::StationHooks {});
        // The station directory starts without logs, so they are created before the default one,
        // hflog.dbf, can be opened.
        session->createMissingLogs();
        EXPECT_TRUE(session->openDefaultLog());
        QObject::connect(session.get(), &LogSession::changed, [this] { viewsUpdated = true; });
    }
    LogBook& book() { return session->book(); }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // Writes one row into the open log. The ASSERT in here ends this helper but not the test that
    // called it; the failure is recorded and the test goes on.
    void log(const char* date, const char* call, const char* mode)
    {
        // Starts from an empty record, so that no field of the row before slips into this one.
        book().current = TQsoRecord {};
        book().current.date = date;
        book().current.call = call;
        book().current.band = "20";
        book().current.mode = mode;
        book().current.power = "100";
        ASSERT_TRUE(book().writeRow());
    }
    QStringList calls()
    {
        QStringList out;
        auto& t = book().table();
        // Walks the table itself and so moves its current row. With no first row the loop is
        // skipped and the list stays empty.
        for (bool more = t.first(); more; more = t.next())
            out << QString::fromLatin1(t.value(logtable::Call));
        return out;
    }
};

} // namespace

TEST(LogTools, ExtractSelectionTakesItsRangeFromTheDialog)
{
    ToolsFixture f;
    f.log("2008/12/31", "K1OLD", "CW");
    f.log("2009/03/01", "K1MAR", "CW");
    f.log("2010/01/01", "K1NEW", "CW");

    // The answer is laid down before the tool runs, because the tool does not return until its
    // dialog has been closed.
    f.whenOpen<TFormExtractlogselection>([](TFormExtractlogselection& d) {
        EXPECT_EQ(d.windowTitle(), "Select extract");
        auto* start = child<QLineEdit>(d, "StartDate");
        auto* end = child<QLineEdit>(d, "EndDate");
        EXPECT_EQ(start->text(), "2009/01/01") << "the selected date";
        EXPECT_EQ(end->text(), "");
        EXPECT_EQ(start->toolTip(), "Date in YYYY/MM/DD format");
        EXPECT_EQ(end->toolTip(), "Date in YYYY/MM/DD format");
        EXPECT_EQ(child<QLineEdit>(d, "NewLogbook")->maxLength(), 20);
        end->setText("2009/12/31");
        child<QLineEdit>(d, "NewLogbook")->setText("y2009.DBF");
        click(d, "OK");
    });
    runExtractSelection(nullptr, f.station, *f.session, "2009/01/01");
    // The extract is left open as the current log, which is why calls() below reads the new file.
    // The name was typed with ".DBF" and the file ends in ".dbf".
    EXPECT_EQ(f.book().openPath(), f.file("y2009.dbf"));
    // The range 2009/01/01 to 2009/12/31 holds 2009/03/01. The rows of 2008/12/31 and 2010/01/01
    // lie just outside, one on either side.
    EXPECT_EQ(f.calls(), QStringList { "K1MAR" });
    EXPECT_TRUE(f.viewsUpdated);
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join('|').toStdString();

    // Cancel creates nothing, whatever the boxes hold.
    f.viewsUpdated = false;
    f.whenOpen<TFormExtractlogselection>([](TFormExtractlogselection& d) {
        child<QLineEdit>(d, "NewLogbook")->setText("never");
        click(d, "Cancel");
    });
    runExtractSelection(nullptr, f.station, *f.session, "2009/01/01");
    // The name typed was "never", so a dialog that ignored Cancel would have left this file.
    EXPECT_FALSE(QFileInfo::exists(f.file("never.dbf")));
    EXPECT_FALSE(f.viewsUpdated);
}

TEST(LogTools, DataAdjustStartsFromTheCurrentQsoAndChangesTheLog)
{
    ToolsFixture f;
    f.log("2009/01/01", "K1A", "AMTR");
    // In small letters on purpose: the adjustment compares exactly, so this row must come out
    // unchanged.
    f.log("2009/01/02", "K1B", "amtr");
    f.log("2009/01/03", "K1C", "AMTR");
    // The dialog fills its boxes from these fields of the current record.
    f.book().current.band = "20";
    f.book().current.mode = "AMTR";
    f.book().current.power = "100";

    // One answer for one question: the tool asks before it changes the log for good.
    f.prompter.confirmAnswers = { true };
    f.whenOpen<TFormdataelements>([](TFormdataelements& d) {
        EXPECT_EQ(d.windowTitle(), "Data adjust");
        for (const char* box : { "CurrentBand", "NewBand" })
            EXPECT_EQ(child<QComboBox>(d, box)->currentText(), "20") << box;
        for (const char* box : { "CurrentMode", "NewMode" })
            EXPECT_EQ(child<QComboBox>(d, box)->currentText(), "AMTR") << box;
        for (const char* box : { "CurrentPower", "NewPower" })
            EXPECT_EQ(child<QComboBox>(d, box)->currentText(), "100") << box;
        EXPECT_EQ(itemsOf(child<QComboBox>(d, "CurrentBand")), QStringList {}) << "no logfilterband.sys";
        EXPECT_EQ(itemsOf(child<QComboBox>(d, "CurrentPower")), QStringList({ "1000", "100", "10" }));
        EXPECT_TRUE(itemsOf(child<QComboBox>(d, "NewMode")).contains("SSTV"));

        auto* newMode = child<QComboBox>(d, "NewMode");
        EXPECT_FALSE(newMode->isEnabled()) << "until Mode is checked";
        // Each data element has its own check box. Ticking Mode frees the new mode and leaves the
        // new band locked.
        child<QCheckBox>(d, "SelectMode")->setChecked(true);
        EXPECT_TRUE(newMode->isEnabled());
        EXPECT_FALSE(child<QComboBox>(d, "NewBand")->isEnabled());
        newMode->lineEdit()->clear();
        // Typed through key events, as the operator would, into a box emptied of its preset
        // "AMTR"; the capitals come from the box.
        QTest::keyClicks(newMode->lineEdit(), "amtor");
        EXPECT_EQ(newMode->currentText(), "AMTOR") << "typed in capitals";
        click(d, "OK");
    });
    runAdjustDataElements(nullptr, f.station, *f.session);
    EXPECT_EQ(f.prompter.questions,
        QStringList { "Are you sure, this action changes logbook entries permanently?" });
    // Two of the three rows hold "AMTR" exactly, so the count agrees with the list of modes read
    // back below.
    EXPECT_EQ(f.prompter.texts(), QStringList { "2 Records adjusted" });
    QStringList modes;
    auto& t = f.book().table();
    for (bool more = t.first(); more; more = t.next())
        modes << QString::fromLatin1(t.value(logtable::Mode));
    EXPECT_EQ(modes, QStringList({ "AMTOR", "amtr", "AMTOR" }));
    // The table must be back in shared mode once the adjustment is over.
    EXPECT_EQ(t.mode(), dbf::DbfTable::Mode::Shared);
    EXPECT_TRUE(f.viewsUpdated);
}

TEST(LogTools, ContestImportStartsAtTheContestLog)
{
    ToolsFixture f;
    f.log("2009/01/01", "K1OWN", "CW");
    {
        // A block of its own, so that this log book is gone before the import reads the same file.
        LogBook contest(f.prompter, f.clock, f.dir.path());
        ASSERT_TRUE(contest.openLog(f.file("contest.dbf")));
        contest.current.date = "2009/11/28";
        contest.current.call = "PY2TST";
        ASSERT_TRUE(contest.writeRow());
    }
    QString proposed;
    QStringList filters;
    f.whenOpen<QFileDialog>([&](QFileDialog& d) {
        // The dialog is gone when the tool returns, so its proposal and its filters are copied out
        // while it is open.
        proposed = d.selectedFiles().value(0);
        filters = d.nameFilters();
        // accept() is protected in QFileDialog and public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog&>(d).accept();
    });
    runImportLog(nullptr, f.station, *f.session, logcopies::ImportKind::HalVixContest, {});
    EXPECT_EQ(proposed, f.file("contest.dbf"));
    EXPECT_EQ(filters, QStringList { "[logbooks] (*.dbf *.DBF)" });
    EXPECT_EQ(f.book().openPath(), f.file("hflog.dbf")) << "the open log takes the rows";
    // The open log keeps its own row and the imported one comes after it.
    EXPECT_EQ(f.calls(), QStringList({ "K1OWN", "PY2TST" }));
    EXPECT_TRUE(f.viewsUpdated);
    EXPECT_TRUE(f.prompter.texts().isEmpty()) << f.prompter.texts().join('|').toStdString();
}
