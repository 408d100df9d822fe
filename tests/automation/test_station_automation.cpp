// The calls of the bus object on a real main window, without the bus: what
// a script types reaches the TNC as keys would, refused text changes
// nothing, and the station's events come out as the signals.
#include "automation/ScriptText.h"
#include "automation/gui/StationAutomation.h"
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "support/MainWindowFixture.h"
#include "support/TestSupport.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {
struct Fixture : MainWindowFixture {
    std::unique_ptr<StationAutomation> automation;
    Fixture()
        : MainWindowFixture(true)
    {
        // Built in the body because it needs the form that the base constructor has made. As a
        // member of the derived struct it is destroyed before the base, so it does not outlive the
        // window it was given.
        automation = std::make_unique<StationAutomation>(form->core(), form->transmitWindow());
    }
    QPlainTextEdit* memo() const { return form->findChild<QPlainTextEdit*>("Memo1"); }
};
} // namespace

TEST(StationAutomation, TransmitTypesKeyByKeyAfterTheReplyAndRefusesBadTextWhole)
{
    Fixture f;
    // Two calls are queued before the event loop runs, to show that their texts are typed in call
    // order and join up: "second" and " line" come out as one line.
    ASSERT_TRUE(f.automation->Transmit(QString::fromLatin1("CQ de Q8DEM \xe9\r\nsecond")));
    ASSERT_TRUE(f.automation->Transmit(QStringLiteral(" line\n")));
    EXPECT_TRUE(f.link.written.isEmpty()) << "typed only once the reply is out";
    pumpEvents(20);
    // CR LF and the lone LF have each become one return, and the e-acute is still the single byte
    // 0xE9. The window below shows the same text with its own line ends.
    EXPECT_EQ(f.link.takeWritten(), "CQ de Q8DEM \xe9\rsecond line\r");
    EXPECT_EQ(f.memo()->toPlainText(), QString::fromLatin1("CQ de Q8DEM \xe9\nsecond line\n"));

    const struct {
        const char* what;
        QString text;
        const char* problem;
    } refused[] = {
        { "Ctrl-C", QStringLiteral("ok\x03"), "control character 0x03" },
        { "escape", QStringLiteral("\x1b"), "0x1B" },
        { "beyond Latin-1", QStringLiteral("ok \u20ac"), "Latin-1" },
        { "too long", QString(scripttext::kMaxLength + 1, QLatin1Char('x')), "longer" },
    };
    // A refusal covers the whole text: the "ok" before the Ctrl-C must not reach the link either.
    // The events pumped after the loop would bring out anything that had been queued by mistake.
    for (const auto& r : refused) {
        EXPECT_FALSE(f.automation->Transmit(r.text)) << r.what;
        EXPECT_TRUE(f.automation->lastProblem().contains(QString::fromLatin1(r.problem)))
            << r.what << ": " << f.automation->lastProblem().toStdString();
    }
    pumpEvents(20);
    EXPECT_TRUE(f.link.written.isEmpty()) << f.link.written.constData();

    // The longest text on one line: typed in slices, the window holding it all.
    const QString longest(scripttext::kMaxLength, QLatin1Char('x'));
    ASSERT_TRUE(f.automation->Transmit(longest));
    // Waits for the byte count, since the slices need several turns of the event loop. The text
    // typed earlier ended with a line end, so the last block of the window holds these characters
    // alone.
    ASSERT_TRUE(waitUntil([&] { return f.link.written.size() == longest.size(); }, 10000))
        << f.link.written.size();
    EXPECT_EQ(f.memo()->document()->lastBlock().text(), longest);
    // Empties the record, so that the check further down sees just what the refused SetText()
    // calls might send.
    f.link.takeWritten();

    // The transmit window only takes keys; a script cannot set its text.
    EXPECT_FALSE(f.automation->SetText(QStringLiteral("Memo1"), QStringLiteral("x")));
    EXPECT_FALSE(f.automation->SetText(QStringLiteral("ComboBoxcall"), QStringLiteral("Q1\x07")));
    pumpEvents(20);
    EXPECT_TRUE(f.link.written.isEmpty());
    EXPECT_EQ(f.automation->Text(QStringLiteral("ComboBoxcall")), QString());
}

TEST(StationAutomation, ReceivedLinesStateChangesAndLoggedContactsAreSignalled)
{
    Fixture f;
    QSignalSpy lines(f.automation.get(), &StationAutomation::LineReceived);
    QSignalSpy states(f.automation.get(), &StationAutomation::StateChanged);
    QSignalSpy contacts(f.automation.get(), &StationAutomation::ContactLogged);

    // The chunk ends inside a line. The first line is signalled once, with no extra empty line for
    // the LF after its CR, while "Gr" is held until the next chunk brings the rest and a CR.
    f.form->core().bytesReceived("*** CONNECTED to Q1ABC\r\nGr");
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.at(0).at(0).toString(), "*** CONNECTED to Q1ABC");
    f.form->core().bytesReceived("uesse aus Berlin\r");
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(lines.at(1).at(0).toString(), "Gruesse aus Berlin");
    // At least one, because the number of state signals for a connect is left open here; the first
    // must already carry the call.
    ASSERT_GE(states.count(), 1);
    EXPECT_TRUE(states.at(0).at(0).toString().contains("\"currentCall\":\"Q1ABC\""))
        << states.at(0).at(0).toString().toStdString();
    EXPECT_EQ(f.automation->State(), states.last().at(0).toString()) << "the signal carries the state";

    LogSession& log = f.form->core().log();
    // The log has to exist and be open before the row can be written; the signal is expected from
    // writeRow(), not from filling in the fields.
    log.createMissingLogs();
    ASSERT_TRUE(log.openDefaultLog());
    log.book().current.call = "Q1ABC";
    log.book().current.date = "2026/12/15";
    log.book().current.time = "0930";
    log.book().current.band = "20";
    ASSERT_TRUE(log.book().writeRow());
    ASSERT_EQ(contacts.count(), 1);
    // An ADIF record, where the number after a field name is the length of its value: the date
    // loses its slashes and has 8 characters, and band "20" becomes "20M" with 3.
    EXPECT_EQ(contacts.at(0).at(0).toString(),
        "<QSO_DATE:8>20261215 <TIME_ON:4>0930 <BAND:3>20M <CALL:5>Q1ABC <EOR>");
}
