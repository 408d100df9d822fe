// The mailbox through the whole receive road (line assembly, dispatcher,
// message store, NC/L): stored lines per second against a target of
// 10,000 (a 1,200-baud link brings about two 60-character lines a second);
// 100 waiting messages delivered to their caller back to back on
// consecutive ticks, the hand-over at the end; and NC/L words answered in
// the dispatch of their own line, before any tick.
// Usage: bench_mailbox [stored lines, default 100000] [rounds, default 3]
#include "auto/MessageStore.h"
#include "core/LinkState.h"
#include "core/ReceiveView.h"
#include "core/Station.h"
#include "station/FileTransfer.h"
#include "station/TerminalCore.h"
#include "support/CountingReceiveView.h"
#include "support/NullTransmitView.h"
#include "support/TerminalFixture.h"
#include "support/TestSupport.h"
#include "tnc/TncDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// CPU time used by the whole process, all threads together. Only the difference between two calls
// is of use, and time spent waiting does not count in it.
double cpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A station in packet with its own directory and a TNC that takes everything.
struct Bench : TemporaryStationDir, TerminalFixture<FakeTncLink, NullTransmitView, CountingReceiveView> {
    // The station's settings are filled in before build() makes the core from them. The waiter is
    // replaced by one that returns at once, so pauses asked of it add nothing to the measured
    // times.
    Bench()
    {
        station.stationDir = dir.path();
        station.tncModel = TncModel::PK232;
        station.commMode = CommMode::PacketVhf;
        station.settings.myCallsign = "Q8DEM";
        station.settings.comPort = 1;
        build();
        core->tnc().loadModel();
        core->tnc().setWaiter([](int) {});
    }
    // One line from the port, half a second after the last: 60 characters
    // take that long at 1,200 baud.
    void receive(const QByteArray& line)
    {
        // Only the test clock moves; nothing sleeps, so the lines arrive as fast as the program
        // takes them.
        clock.advanceMs(500);
        core->bytesReceived(line + '\r');
    }
};

// A message line of 60 characters.
QByteArray messageLine(qint64 n)
{
    // The fixed text and a seven-digit number make 26 characters, and the loop fills up the other
    // 34. The filler text is 44 characters long, which is why the index is taken modulo 44.
    QByteArray l = "Line " + QByteArray::number(n).rightJustified(7, '0') + " of the news: ";
    while (l.size() < 60)
        l.append("the quick brown fox jumps over the lazy dog "[l.size() % 44]);
    return l;
}

// Lines a message holds here: 1,000 lines of 62 bytes and the R: line stay
// below the 64 KB a message may hold.
constexpr int kLinesPerMessage = 1000;
// 100 messages of 1,000 lines at 62 bytes come to about 6.2 MB, which leaves room below the
// mailbox's 10 MB.
constexpr int kMessagesPerFile = 100;

struct StoreResult {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    qint64 lines = 0;
    int messages = 0;
    int confirmed = 0;
    int refused = 0;
    qint64 fileBytes = 0;
};

// Stores the lines as one caller's messages to Q3XYZ in a fresh station. The answers pile up in
// the link during the run and are counted once at the end, so the counting is not part of the
// timing.
StoreResult storeLines(qint64 lines)
{
    Bench b;
    b.receive("*** CONNECTED to Q1ABC");
    b.link.takeWritten();
    StoreResult r;
    const QByteArray eof = ":EOF:";
    const QByteArray qsp = ":QSP: Q3XYZ";
    const double cpu0 = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const QString out = b.dir.filePath(QStringLiteral("Q3XYZ.OUT"));
    for (qint64 n = 0; n < lines; ++n) {
        // A new message starts at every 1,000th line, after the one before it is closed. With
        // 250,000 lines the file is removed at n = 100,000 and n = 200,000; with the default
        // 100,000 it is never removed, as the 100th message is the last.
        if (n % kLinesPerMessage == 0) {
            if (n > 0)
                b.receive(eof);
            // The mailbox holds 10 MB: delivered mail makes room, as a caller would.
            if (r.messages > 0 && r.messages % kMessagesPerFile == 0) {
                // The size is added before the file goes, so that fileBytes covers the whole run.
                // The file left at the end is added after the loop.
                r.fileBytes += QFileInfo(out).size();
                QFile::remove(out);
            }
            b.receive(qsp);
            ++r.messages;
        }
        b.receive(messageLine(n));
    }
    // The loop closes a message only when it opens the next, so the last one is closed here, still
    // inside the timing.
    b.receive(eof);
    r.wallSeconds = timer.nsecsElapsed() / 1e9;
    r.cpuSeconds = cpuSeconds() - cpu0;
    r.lines = lines;
    const QByteArray written = b.link.takeWritten();
    r.confirmed = int(written.count(":QSL:"));
    r.refused = int(written.count(":QNO:"));
    r.fileBytes += QFileInfo(out).size();
    return r;
}

// Each round has its own station and directory, so no round starts with mail from another. The
// median keeps one slow round from deciding the result; with an even number of rounds it is the
// upper of the two middle rates.
void reportStoring(qint64 lines, int rounds)
{
    std::vector<double> rates;
    for (int round = 0; round < rounds; ++round) {
        const StoreResult r = storeLines(lines);
        const double perLine = r.cpuSeconds / double(r.lines);
        rates.push_back(double(r.lines) / r.wallSeconds);
        // 1,200 baud carries 120 characters a second: a 62-byte line in 0.52 s.
        const double linesAt1200 = 120.0 / 62.0;
        std::printf("store: %lld lines in %d messages, %.3f s wall, %.3f s CPU: %.0f lines/s, %.1f us CPU a "
                    "line (%.4f %% of one core at 1,200 baud); %d :QSL:, %d :QNO:, stored %lld bytes\n",
            static_cast<long long>(r.lines), r.messages, r.wallSeconds, r.cpuSeconds, rates.back(),
            perLine * 1e6, perLine * linesAt1200 * 100.0, r.confirmed, r.refused,
            static_cast<long long>(r.fileBytes));
        // The sample R: line serves only for its length: 30 characters and a line end make 32
        // bytes a message. 100 messages with 100,000 lines must give at least 3,200 + 6,200,000 =
        // 6,203,200 bytes.
        const qint64 expected
            = r.messages * (qint64(QByteArray("R:DAY 2601010000 Q3XYZ < Q1ABC").size()) + 2) + r.lines * 62;
        if (r.confirmed != r.messages || r.refused != 0 || r.fileBytes < expected)
            std::printf("store: FAILED: not every message was stored (expected at least %lld bytes)\n",
                static_cast<long long>(expected));
    }
    std::sort(rates.begin(), rates.end());
    std::printf("store: median %.0f lines/s (target 10,000): %s\n", rates[rates.size() / 2],
        rates[rates.size() / 2] >= 10000 ? "met" : "MISSED");
}

// Stores 100 messages as Q1ABC, then connects as Q3XYZ and steps the clock second by second until
// the transfer is over. What the link got is compared with the message file as it was before the
// delivery.
void reportDelivery(int linesPerSecond)
{
    Bench b;
    constexpr int kMessages = 100;
    constexpr int kLines = 5;
    b.receive("*** CONNECTED to Q1ABC");
    for (int m = 1; m <= kMessages; ++m) {
        b.receive(":QSP: Q3XYZ");
        for (int l = 1; l <= kLines; ++l)
            b.receive("Message " + QByteArray::number(m).rightJustified(3, '0') + " line "
                + QByteArray::number(l) + ": sked tomorrow on 145.550 at 1000 UTC, 73");
        b.receive(":EOF:");
    }
    b.receive("*** DISCONNECTED");
    const QString out = b.dir.filePath(QStringLiteral("Q3XYZ.OUT"));
    // Read before the delivery, since the file is expected to be gone after it. Its lines are
    // rebuilt with a bare CR, the line end used on the link, and the empty piece after the last
    // newline is dropped.
    const QList<QByteArray> fileLines = readFile(out).split('\n');
    QByteArray expected;
    for (const QByteArray& l : fileLines)
        if (!l.isEmpty())
            expected += l.chopped(l.endsWith('\r') ? 1 : 0) + '\r';
    const int messagesInFile = int(expected.count("R:DAY"));

    // Set before the caller connects, because the connect line itself starts the delivery.
    b.core->transfer().setLinesPerSecond(linesPerSecond);
    b.link.takeWritten();
    const double cpu0 = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    b.receive("*** CONNECTED to Q3XYZ");
    // Kept apart from the ticks, so that perTick counts only what perSecond() caused.
    const QByteArray onConnect = b.link.takeWritten();
    QList<int> perTick;
    QByteArray sent;
    int ticks = 0;
    // The limit of 100,000 ticks ends the loop if the transfer never does.
    while (b.core->transfer().kind() != FileTransfer::Kind::None && ticks < 100000) {
        b.clock.advanceMs(1000);
        b.core->perSecond();
        ++ticks;
        const QByteArray w = b.link.takeWritten();
        perTick << int(w.count('\r'));
        sent += w;
    }
    const double wall = timer.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    // One more tick after the end shows whether anything is still written once the transfer is
    // over.
    b.clock.advanceMs(1000);
    b.core->perSecond();
    const QByteArray afterwards = b.link.takeWritten();

    // The file's lines follow the line end that opens the send, in order.
    const QByteArray whole = onConnect + sent;
    // Finds the file's text as one unbroken block, so a missing, repeated or foreign line within
    // it makes the search fail.
    const qsizetype start = whole.indexOf(expected);
    bool inOrder = start >= 0;
    qsizetype at = 0;
    for (int m = 1; m <= kMessages && inOrder; ++m) {
        const qsizetype next
            = whole.indexOf("Message " + QByteArray::number(m).rightJustified(3, '0') + " line 1", at);
        // indexOf() gives -1 for a text not found, which is below at, so this one test catches
        // both a missing message and one out of order.
        inOrder = next >= at;
        at = next;
    }
    // Whatever follows the file's last line. It stays empty if the block was not found, and the
    // report then says there was no hand-over.
    const QByteArray handOver = start >= 0 ? whole.mid(start + expected.size()) : QByteArray();
    int full = 0;
    bool noGap = true;
    for (int i = 0; i < perTick.size(); ++i) {
        full += perTick[i] == linesPerSecond + 1;
        // Every tick but the last must write exactly linesPerSecond + 1 lines; the last may write
        // fewer, but not none. At 50 lines a second, ticks of 51, 51 and 20 pass, while 51, 20 and
        // 51 count as a gap.
        if (perTick[i] == 0 || (i + 1 < perTick.size() && perTick[i] != linesPerSecond + 1))
            noGap = false;
    }
    const int fileLineCount = int(expected.count('\r'));
    std::printf(
        "deliver at %d line(s) a second: %d messages (%d lines) in %d ticks, %d ticks of %d lines, last "
        "tick %d lines; %s, %s; hand-over \"%s\"; %s; Q3XYZ.OUT %s, Q3XYZ.OLD %s; %.1f ms wall, %.1f ms "
        "CPU; written after the end: %lld bytes\n",
        linesPerSecond, messagesInFile, fileLineCount, ticks, full, linesPerSecond + 1,
        perTick.isEmpty() ? 0 : perTick.last(), inOrder ? "all in order" : "NOT IN ORDER",
        noGap ? "no gap" : "A GAP", handOver.toPercentEncoding(" :").constData(),
        handOver.contains("Q3XYZ DE Q8DEM") && handOver.endsWith("\x1a\r") ? "hand-over at the end"
                                                                           : "NO HAND-OVER AT THE END",
        QFileInfo::exists(out) ? "still there" : "gone",
        QFileInfo::exists(b.dir.filePath(QStringLiteral("Q3XYZ.OLD"))) ? "kept" : "MISSING", wall * 1e3,
        cpu * 1e3, static_cast<long long>(afterwards.size()));
}

// NC/L words, each answered in the dispatch of its own line: the answer is
// in what was written when bytesReceived returns, with no tick between.
void reportWords(int words)
{
    Bench b;
    b.receive("*** CONNECTED to Q1ABC");
    b.link.takeWritten();
    struct Word {
        const char* name;
        QList<QByteArray> lines; // the last one is timed
        QByteArray answer;
    };
    // The answer is a part of the text that must appear in what the timed line causes to be
    // written.
    const Word kinds[] = {
        { ":QTR:", { ":QTR:" }, " UTC " },
        { ":QIC:", { ":QIC:" }, ":QNO: QRT" },
        { ":QSP: (opens the file)", { ":QSP: Q3XYZ" }, ":QRV: Q3XYZ" },
        { ":EOF: (closes it)", { ":QSP: Q3XYZ", "one line", ":EOF:" }, ":QSL:" },
        { ":QZZ: (not a word)", { ":QZZ:" }, "Non valid NC/L word" },
    };
    for (const Word& w : kinds) {
        std::vector<double> us;
        int answered = 0;
        for (int i = 0; i < words; ++i) {
            // The lines that lead up to the timed one, such as the :QSP: and the text that :EOF:
            // needs before it, are sent untimed.
            for (qsizetype l = 0; l + 1 < w.lines.size(); ++l)
                b.receive(w.lines[l]);
            // Throws away the answers to the lead-up lines, so that the check below sees only the
            // answer to the timed line.
            b.link.takeWritten();
            b.clock.advanceMs(1000);
            QElapsedTimer timer;
            timer.start();
            // Called directly and not through receive(), which would put the moving of the clock
            // inside the timing.
            b.core->bytesReceived(w.lines.last() + '\r');
            us.push_back(timer.nsecsElapsed() / 1e3);
            const QByteArray written = b.link.takeWritten();
            answered += written.contains(w.answer) && written.contains("Q1ABC DE Q8DEM");
            // The timed :QSP: has left a message open. It is closed here so that the next round
            // can open one again.
            if (w.answer == ":QRV: Q3XYZ")
                b.receive(":EOF:");
        }
        std::sort(us.begin(), us.end());
        std::printf(
            "word %-24s %d of %d answered in their own dispatch; median %.1f us, p99 %.1f us, max %.1f us\n",
            w.name, answered, words, us[us.size() / 2], us[us.size() * 99 / 100], us.back());
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoll() gives 0 for text that is not a number, so such input ends up at the minimum of 1,000
    // lines. Rounds are at least 1, because the median needs a rate to read.
    const qint64 lines = argc > 1 ? std::max(1000LL, std::atoll(argv[1])) : 100000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    reportStoring(lines, rounds);
    reportDelivery(1);
    reportDelivery(50);
    reportWords(1000);
    return 0;
}
