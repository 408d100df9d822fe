// File sending and playback at speed: lines per tick at "Lines per second"
// 50 through a 1,000-line file (51 a tick, no drift), and the memory a
// 100 MB playback takes (the file is read a line at a time).
// Usage: bench_transfer [playback megabytes, default 100]
#include "core/ReceiveView.h"
#include "station/FileTransfer.h"
#include "station/TerminalCore.h"
#include "support/CountingReceiveView.h"
#include "support/NullTransmitView.h"
#include "support/TerminalFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// VmRSS and VmHWM of this process, in kB.
std::pair<long, long> memoryKb()
{
    // Where this file cannot be opened, as on systems without Linux's /proc, both figures stay 0.
    QFile f(QStringLiteral("/proc/self/status"));
    long rss = 0;
    long hwm = 0;
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            // Both labels are six characters long. From "VmRSS:   1234 kB" the cut and the trim
            // leave "1234 kB", and the first word is the number.
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toLong();
            if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return { rss, hwm };
}

struct Bench : TemporaryStationDir, TerminalFixture<FakeTncLink, NullTransmitView, CountingReceiveView> {
    Bench()
    {
        // The station's directory and settings are set before build() puts the core together.
        station.stationDir = dir.path();
        station.settings.rxAfterFileXmit = false;
        build();
    }
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 100;

    // Sending: 1,000 lines at 50 lines per second.
    {
        Bench b;
        QByteArray text;
        for (int i = 1; i <= 1000; ++i)
            text += "Line " + QByteArray::number(i) + " of the brag tape\r\n";
        writeFile(b.dir.filePath(QStringLiteral("brag.txt")), text);
        FileTransfer& t = b.core->transfer();
        t.setLinesPerSecond(50);
        t.StartFileSend(QStringLiteral("brag.txt"));
        // Throws away whatever starting the transfer has written, so the first tick is counted by
        // its own lines.
        b.link.takeWritten();
        QList<int> perTick;
        // The ticks are called back to back with no timer, until the transfer itself goes back to
        // None.
        while (t.kind() != FileTransfer::Kind::None) {
            t.TransferTick();
            // Each line of the text holds one carriage return, so counting them counts the lines
            // of this tick.
            perTick << int(b.link.takeWritten().count('\r'));
        }
        // Nineteen full ticks send 969 lines, which leaves 31 for the twentieth.
        int full = 0;
        for (int n : perTick)
            full += n == 51;
        std::printf(
            "send: 1000 lines at 50 lines per second took %lld ticks; %d ticks of 51 lines, last tick %d "
            "lines (1000 = 19 x 51 + 31)\n",
            static_cast<long long>(perTick.size()), full, perTick.isEmpty() ? 0 : perTick.last());
    }

    // Playback: a generated file, read a line at a time.
    {
        Bench b;
        const QString path = b.dir.filePath(QStringLiteral("big.RUN"));
        {
            // The inner scope closes the file, so its buffer is written out before playback opens
            // it.
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            const QByteArray line = QByteArray(90, 'x') + " 73 de Q8DEM\r\n";
            // Widened before multiplying, as an int would overflow from 2048 MB on.
            const qint64 want = qint64(megabytes) * 1024 * 1024;
            // Whole lines only, so the file may run over by less than one line: at 104 bytes a
            // line, 1 MB takes 10,083 lines and ends 56 bytes past the mark.
            for (qint64 n = 0; n < want; n += line.size())
                f.write(line);
        }
        // Measured after the file is generated, to keep that work out of the growth.
        const auto [rssBefore, hwmBefore] = memoryKb();
        FileTransfer& t = b.core->transfer();
        t.setLinesPerSecond(50);
        QElapsedTimer timer;
        timer.start();
        if (t.StartPlayback(path) != FileTransfer::Start::Started)
            return 1;
        qint64 ticks = 0;
        while (t.kind() != FileTransfer::Kind::None) {
            t.TransferTick();
            ++ticks;
        }
        // VmHWM is a peak and does not fall when memory is freed, so its growth also catches a
        // passing rise. A playback that stays under an earlier peak shows 0.
        const auto [rssAfter, hwmAfter] = memoryKb();
        std::printf("playback: %d MB, %lld lines in %lld ticks, %.1f s of work; VmRSS %ld -> %ld kB, peak "
                    "VmHWM %ld -> %ld kB (growth %ld kB)\n",
            megabytes, static_cast<long long>(b.rx.lines), static_cast<long long>(ticks),
            timer.elapsed() / 1000.0, rssBefore, rssAfter, hwmBefore, hwmAfter, hwmAfter - hwmBefore);
    }
    return 0;
}
