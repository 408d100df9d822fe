// The uuencoder and uudecoder on a 64 MB random file: in memory, and through
// files in a temporary directory (reading, writing and the final rename).
#include "auto/UuCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// 64 << 20 is 67,108,864 bytes, a multiple of 8, so the fill loop in main leaves no uninitialized
// tail.
constexpr qsizetype kSize = 64 << 20;

// Runs f once and returns elapsed wall-clock time; the callers' lambdas store their results by
// reference, so checking them stays outside the measurement.
template <typename F> double seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The rate always counts kSize in units of 10^6 bytes, whatever the text's size: 0.5 s prints as
// 500.0 ms and 134 MB/s.
void report(const char* what, double s)
{
    std::printf("%-28s %8.1f ms %8.0f MB/s\n", what, s * 1e3, kSize / 1e6 / s);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QByteArray data(kSize, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so timings compare like with like.
    std::mt19937_64 random(1);
    for (qsizetype i = 0; i + 8 <= kSize; i += 8) {
        const quint64 v = random();
        std::memcpy(data.data() + i, &v, 8);
    }
    std::printf("%lld bytes of random data; MB/s of the decoded size\n", (long long)kSize);

    QByteArray text;
    report("encode in memory", seconds([&] { text = uuEncode(data, QStringLiteral("random.bin")); }));
    UuDecoded back;
    report("decode in memory", seconds([&] { back = uuDecode(text); }));
    if (!back.ok || back.data != data) {
        std::fprintf(stderr, "in-memory round trip failed: %s\n", qPrintable(back.message));
        return 1;
    }

    // Deleted with its contents when main returns; result, declared later, is destroyed and closed
    // before that.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("random.bin"));
    {
        // The inner scope closes the file, flushing buffered data to it before uuEncodeFile reads
        // it.
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
            return 1;
        }
    }
    UuResult encoded;
    report("encode file to file", seconds([&] { encoded = uuEncodeFile(source); }));
    UuResult decoded;
    const QString out = dir.filePath(QStringLiteral("out"));
    report("decode file to file", seconds([&] { decoded = uuDecodeFile(encoded.path, out); }));
    QFile result(decoded.path);
    // Short-circuiting means the output is opened and read only if both steps succeeded.
    if (!encoded.ok || !decoded.ok || !result.open(QIODevice::ReadOnly) || result.readAll() != data) {
        std::fprintf(stderr, "file round trip failed: %s%s\n", qPrintable(encoded.message),
            qPrintable(decoded.message));
        return 1;
    }
    std::printf("temporary directory: %s\n", qPrintable(QDir::toNativeSeparators(dir.path())));
    return 0;
}
