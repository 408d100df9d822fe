// The station mailbox between two real stations on one simulated radio
// channel: Q1ABC links to Q2BBB and types the NC/L words as its operator
// would; Q2BBB answers, keeps the message and hands it to Q3XYZ, a bare TNC
// on the same channel that the test types into itself.
#include "support/LiveStation.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray iniFor(const char* call)
{
    return QByteArray("[My Station]\nMycallsign=") + call
        + "\nTNC=PK232\nShut down delay=0\n"
          "[Serial Port]\nCOM Port=1\nTerminal CR/LF delay=0\n";
}

// What B's Files folder offers.
const char kInfo[] = "Q2BBB station information\r\nQTH on the hill, 10 W and a vertical\r\n";

std::string shown(const QByteArray& bytes)
{
    return bytes.toStdString();
}

std::string seen(const CtlWatch& watch)
{
    return watch.lines().join(QLatin1Char('\n')).toStdString();
}

// A bare TNC on a channel that has just been started joins it a moment
// later: a connect that nobody heard is tried again.
bool connectTo(ChannelTnc& tnc, const QByteArray& call)
{
    const QByteArray connected = "*** CONNECTED to " + call + "\r\n";
    for (int attempt = 0; attempt < 5; ++attempt) {
        tnc.clear();
        if (!tnc.write("\x03"
                       "C "
                + call + '\r'))
            return false;
        const bool answered = waitUntil(
            [&] {
                const QByteArray got = tnc.received();
                return got.contains(connected) || got.contains("retry count exceeded");
            },
            10000);
        if (!answered)
            return false;
        if (tnc.received().contains(connected))
            return true;
    }
    return false;
}

// Q1ABC (A) linked to Q2BBB (B), each station with its own directory,
// simulator and bus name, both simulators on one channel.
class MailboxByScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(air_.isValid());
        channel_ = air_.filePath(QStringLiteral("air"));
        LiveStation::Options b = optionsFor("Q2BBB");
        b.files.insert(QStringLiteral("Files/info.txt"), kInfo);
        a_ = std::make_unique<LiveStation>(optionsFor("Q1ABC"));
        b_ = std::make_unique<LiveStation>(b);
        ASSERT_TRUE(a_->start()) << a_->failure().toStdString();
        ASSERT_TRUE(b_->start()) << b_->failure().toStdString();
        watchA_ = a_->watch();
        ASSERT_TRUE(watchA_) << a_->failure().toStdString();
        watchB_ = b_->watch();
        ASSERT_TRUE(watchB_) << b_->failure().toStdString();

        // A's operator calls B from the Call menu.
        ASSERT_EQ(a_->ctl({ QStringLiteral("trigger"), QStringLiteral("AttemptQSO1") }).exitCode, 0);
        ASSERT_TRUE(waitForPrompt(*a_, QStringLiteral("Which Station ?")));
        ASSERT_EQ(
            a_->ctl({ QStringLiteral("answer"), QStringLiteral("OK"), QStringLiteral("Q2BBB") }).exitCode, 0);
        ASSERT_FALSE(
            watchA_->waitForLine(QStringLiteral("LineReceived\t*** CONNECTED to Q2BBB"), {}, 10000).isEmpty())
            << seen(*watchA_) << "\nA sent: " << shown(a_->transcript());
        ASSERT_FALSE(watchB_
                         ->waitForLine(QStringLiteral("LineReceived\t"),
                             QStringLiteral("*** CONNECTED to Q1ABC"), 10000)
                         .isEmpty())
            << seen(*watchB_);
    }

    LiveStation::Options optionsFor(const char* call) const;

    static bool waitForPrompt(LiveStation& station, const QString& text)
    {
        const bool shown
            = waitUntil([&] { return station.ctl({ QStringLiteral("prompts") }).out.contains(text); }, 5000);
        EXPECT_TRUE(shown) << station.ctl({ QStringLiteral("prompts") }).out.toStdString();
        return shown;
    }

    static bool type(LiveStation& station, const QString& text)
    {
        const CtlResult r = station.ctl({ QStringLiteral("transmit"), text });
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.exitCode == 0;
    }

    // What A received since the watch was last cleared, a line each.
    QStringList receivedByA() const
    {
        QStringList lines;
        for (const QString& l : watchA_->lines())
            if (l.startsWith(QStringLiteral("LineReceived\t")))
                lines << l.mid(13);
        return lines;
    }

    void stopBoth()
    {
        EXPECT_TRUE(a_->stop()) << a_->stationErr().toStdString();
        EXPECT_TRUE(b_->stop()) << b_->stationErr().toStdString();
    }

    QTemporaryDir air_;
    QString channel_;
    std::unique_ptr<LiveStation> a_;
    std::unique_ptr<LiveStation> b_;
    std::unique_ptr<CtlWatch> watchA_;
    std::unique_ptr<CtlWatch> watchB_;
};

LiveStation::Options MailboxByScript::optionsFor(const char* call) const
{
    LiveStation::Options o(iniFor(call));
    o.channel = channel_;
    o.call = QString::fromLatin1(call);
    // The TNC echoes what the station sends, as real TNCs do by default:
    // the station must not take its own words for the other station's.
    return o;
}

} // namespace

TEST_F(MailboxByScript, AMessageForAThirdCallIsKeptAndHandedOverWhenThatCallConnects)
{
    const QDir dirB(b_->stationDir());
    const QString out = dirB.filePath(QStringLiteral("Q3XYZ.OUT"));
    const QString old = dirB.filePath(QStringLiteral("Q3XYZ.OLD"));

    // NC/L > QSP Send Message asks for whom; B opens the message for that call.
    ASSERT_EQ(a_->ctl({ QStringLiteral("trigger"), QStringLiteral("QSP1") }).exitCode, 0);
    ASSERT_TRUE(waitForPrompt(*a_, QStringLiteral("Send :QSP: for ?")));
    ASSERT_EQ(
        a_->ctl({ QStringLiteral("answer"), QStringLiteral("OK"), QStringLiteral("Q3XYZ") }).exitCode, 0);
    ASSERT_FALSE(watchA_->waitForLine(QStringLiteral("LineReceived\t:QRV: Q3XYZ ")).isEmpty())
        << seen(*watchA_);
    ASSERT_TRUE(type(*a_, QStringLiteral("first line\rsecond line\r:EOF:\r")));
    ASSERT_FALSE(watchA_->waitForLine(QStringLiteral("LineReceived\t:QSL: ")).isEmpty()) << seen(*watchA_);

    // The R: line names the day, the addressee and the sender; the text
    // follows as it was typed, without the end marker.
    const QByteArray stored = readFile(out);
    const qsizetype headerEnd = stored.indexOf("\r\n");
    ASSERT_GT(headerEnd, 0) << shown(stored);
    const QString header = QString::fromLatin1(stored.left(headerEnd));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^R:DAY \\d{10} Q3XYZ < Q1ABC$")).match(header).hasMatch())
        << header.toStdString();
    EXPECT_EQ(shown(stored.mid(headerEnd + 2)), "first line\r\nsecond line\r\n");
    EXPECT_TRUE(QDir(a_->stationDir()).entryList({ QStringLiteral("*.OUT") }, QDir::Files).isEmpty())
        << "the sender keeps no message of its own";

    ASSERT_EQ(a_->ctl({ QStringLiteral("trigger"), QStringLiteral("Disc") }).exitCode, 0);
    ASSERT_FALSE(
        watchB_->waitForLine(QStringLiteral("LineReceived\t"), QStringLiteral("*** DISCONNECTED"), 10000)
            .isEmpty())
        << seen(*watchB_);
    // Without a link B's beacon names the call that has mail waiting.
    EXPECT_TRUE(b_->waitForTranscript("BTEXT HAL-VIX 4.01 :QTC: Q3XYZ\r")) << shown(b_->transcript());

    ChannelTnc third(channel_, QStringLiteral("Q3XYZ"));
    ASSERT_TRUE(third.start()) << third.failure().toStdString();
    ASSERT_TRUE(connectTo(third, "Q2BBB")) << shown(third.received());
    // The message goes out a few lines each second, then the link is handed back.
    ASSERT_TRUE(third.waitFor(" Q3XYZ DE Q2BBB", 20000)) << shown(third.received());
    const QByteArray got = third.received();
    const qsizetype greeting = got.indexOf("[HVX]4.01R>\r\n");
    const qsizetype message = got.indexOf(stored);
    EXPECT_GE(greeting, 0) << shown(got);
    EXPECT_GT(message, greeting) << "the message as it was kept, after the greeting: " << shown(got);
    EXPECT_GT(got.indexOf(" Q3XYZ DE Q2BBB"), message) << shown(got);

    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(old); }, 10000)) << "delivered mail is kept as .OLD";
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(shown(readFile(old)), shown(stored));

    watchB_->clear();
    third.write("\x03"
                "D\r");
    EXPECT_FALSE(
        watchB_->waitForLine(QStringLiteral("LineReceived\t"), QStringLiteral("*** DISCONNECTED"), 10000)
            .isEmpty());
    stopBoth();
}

TEST_F(MailboxByScript, AFileIsServedFromTheFilesFolderOnly)
{
    const QDir dirB(b_->stationDir());
    const QString iniB = dirB.filePath(QStringLiteral("Halvix.ini"));
    ASSERT_TRUE(QFile::link(iniB, dirB.filePath(QStringLiteral("Files/link.txt"))));
    const QByteArray configuration = readFile(iniB);
    ASSERT_TRUE(configuration.contains("Mycallsign=Q2BBB"));

    const QStringList info = QString::fromLatin1(kInfo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const struct {
        const char* name;
        bool served;
        const char* why;
    } requests[] = {
        { "info.txt", true, "in the Files folder" },
        { "INFO.TXT", true, "in upper case, as the NC/L menu asks" },
        { "../Halvix.ini", false, "the configuration, beside the folder" },
        { "Halvix.ini", false, "in the station directory, not in Files" },
        { "/etc/hostname", false, "a path of the host" },
        { "link.txt", false, "in Files, but a link out of it" },
        { "nosuch.txt", false, "not there at all" },
        // A send that a refusal had started would hold the sender: this
        // one would be refused.
        { "info.txt", true, "still served after the refusals" },
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(std::string(r.name) + ": " + r.why);
        watchA_->clear();
        ASSERT_TRUE(type(*a_, QStringLiteral(":QBM: %1\r").arg(QString::fromLatin1(r.name))));
        // Every answer ends with the link handed back to A.
        const QString handOver = watchA_->waitForLine(
            QStringLiteral("LineReceived\t"), QStringLiteral(" Q1ABC DE Q2BBB"), 15000);
        ASSERT_FALSE(handOver.isEmpty()) << seen(*watchA_);
        const QStringList got = receivedByA();
        const QString refusal = QString::fromLatin1(r.name)
            + QStringLiteral(" :QNO: Requested ASCII file/message does not exist. ");
        if (r.served) {
            const qsizetype first = got.indexOf(info.at(0));
            EXPECT_GE(first, 0) << seen(*watchA_);
            EXPECT_EQ(got.indexOf(info.at(1)), first + 1) << seen(*watchA_);
            EXPECT_FALSE(handOver.contains(QStringLiteral(":QNO:"))) << handOver.toStdString();
        } else {
            EXPECT_TRUE(handOver.mid(13).startsWith(refusal)) << handOver.toStdString();
            EXPECT_FALSE(got.contains(info.at(0))) << seen(*watchA_);
        }
        EXPECT_TRUE(b_->ctl({ QStringLiteral("prompts") }).out.isEmpty()) << "a remote request opens no box";
    }

    EXPECT_EQ(shown(readFile(iniB)), shown(configuration));
    EXPECT_FALSE(b_->transcript().contains("Mycallsign=")) << shown(b_->transcript());
    stopBoth();
}
