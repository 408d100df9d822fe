// Replays every file of a seed corpus folder through a fuzz target.
#include <QCoreApplication>
#ifdef HALVIX_REPLAY_WIDGETS
#include <QApplication>
#endif
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
#ifdef HALVIX_REPLAY_WIDGETS
    // Set before QApplication is built, because its constructor picks the platform plugin; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    int count = 0;
    QDirIterator it(QString::fromLocal8Bit(argv[1]), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // Files that cannot be opened are skipped and do not count as replayed.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = f.readAll();
        // A target that aborts ends the whole replay at that input, so the count below is not
        // printed.
        LLVMFuzzerTestOneInput(
            reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
        ++count;
    }
    std::printf("replayed %d inputs\n", count);
    // A folder without a readable file gives exit code 1, so an empty corpus does not pass for a
    // successful replay.
    return count > 0 ? 0 : 1;
}
