// The text editor on a generated 10 MB station file (offscreen): open until
// the window has been laid out and painted, a scroll to the end, and Find of
// a text on the last line. Targets: open <= 1 s, Find <= 200 ms.
#include "core/Station.h"
#include "core/gui/TFormEdit.h"
#include "support/StationFixture.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {
struct BigFile : TemporaryStationDir, StationFixture {
    QString path;
    std::unique_ptr<TFormEdit> form;
    BigFile()
    {
        station.stationDir = dir.path();
        path = dir.filePath(QStringLiteral("big.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray line;
        for (int i = 0; f.size() < 10 * 1000 * 1000; ++i) {
            line = "de W1AW line " + QByteArray::number(i) + " caf\xE9 ";
            while (line.size() < 78)
                line.append(static_cast<char>('a' + line.size() % 26));
            f.write(line + "\r\n");
        }
        f.write("last line: ZZFIRSTNEEDLE ZZSECONDNEEDLE\r\n");
        f.close();
        form = std::make_unique<TFormEdit>(station);
        form->resize(800, 600);
    }
};

BigFile& bigFile()
{
    static BigFile file;
    return file;
}

void BM_OpenTenMegabytes(benchmark::State& state)
{
    BigFile& b = bigFile();
    for (auto _ : state) {
        b.form->OpenInEditor(b.path);
        QApplication::processEvents();
        b.form->memo()->viewport()->repaint();
    }
    state.counters["bytes"] = static_cast<double>(QFile(b.path).size());
}
BENCHMARK(BM_OpenTenMegabytes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollToTheEnd(benchmark::State& state)
{
    BigFile& b = bigFile();
    b.form->OpenInEditor(b.path);
    QApplication::processEvents();
    QScrollBar* bar = b.form->memo()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() == bar->maximum() ? 0 : bar->maximum());
        b.form->memo()->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollToTheEnd)->Unit(benchmark::kMillisecond);

// Two texts on the last line, taken in turn: each is a new search from the top.
void BM_FindOnTheLastLine(benchmark::State& state)
{
    BigFile& b = bigFile();
    b.form->OpenInEditor(b.path);
    QApplication::processEvents();
    const bool matchCase = state.range(0) != 0;
    bool first = true;
    for (auto _ : state) {
        b.form->find(first ? QStringLiteral("ZZFIRSTNEEDLE") : QStringLiteral("ZZSECONDNEEDLE"), matchCase);
        first = !first;
    }
    if (!b.prompter.shown.empty())
        state.SkipWithError("a text on the last line was not found");
}
BENCHMARK(BM_FindOnTheLastLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
