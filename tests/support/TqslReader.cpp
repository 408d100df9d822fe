/*
 * Reads Cabrillo files through trustedqsl's library, opened at run time with its functions looked
 * up by name. The constructor, run by the first instance() call, does this once and leaves a text
 * in problem_ when a step fails; read(), contest() and setCallField() check it before they call
 * into the library. read() gathers the fields of a file one by one into a ReadQso until the
 * library reports the end of the record.
 */
#include "support/TqslReader.h"

#include <QFile>
#include <dlfcn.h>
#include <type_traits>

namespace {

// Numbers as the library answers them.
constexpr int kCabrilloEof = 1;
constexpr int kCabrilloEndOfRecord = 6;
constexpr int kCabrilloHf = 0;
constexpr int kCabrilloVhf = 1;
constexpr const char* kTqslLibrary = "/usr/lib/trustedqsl/libtqsllib.so";

} // namespace

std::ostream& operator<<(std::ostream& os, const ReadQso& q)
{
    return os << q.call.constData() << ' ' << q.band.constData() << ' ' << q.mode.constData() << ' '
              << q.date.constData() << ' ' << q.time.constData();
}

TqslReader& TqslReader::instance()
{
    static TqslReader reader;
    return reader;
}

// error must not be null: a failure writes to it, success leaves it alone.
std::optional<QList<ReadQso>> TqslReader::read(const QString& path, QString* error)
{
    if (!problem_.isEmpty()) {
        *error = problem_;
        return std::nullopt;
    }
    void* cab = nullptr;
    if (begin_(&cab, QFile::encodeName(path).constData()) != 0) {
        *error = QStringLiteral("not accepted: ") + QString::fromLatin1(errorText_(*cabError_));
        return std::nullopt;
    }
    QList<ReadQso> qsos;
    ReadQso q;
    // Bounds the walk, so that a reader that never reports the end cannot hang the test.
    for (int guard = 0; guard < 100000; ++guard) {
        Field f {};
        int status = 0;
        if (field_(cab, &f, &status) != 0) {
            // Line, text and error are fetched while the handle is still open; end_() closes it.
            int line = 0;
            line_(cab, &line);
            char text[200] = {};
            recordText_(cab, text, sizeof text);
            *error = QStringLiteral("line %1 (%2): %3")
                         .arg(line)
                         .arg(QString::fromLatin1(text), QString::fromLatin1(errorText_(*cabError_)));
            end_(&cab);
            return std::nullopt;
        }
        if (status == kCabrilloEof)
            break;
        const QByteArray name(f.name);
        const QByteArray value(f.value);
        if (name == "CALL")
            q.call = value;
        else if (name == "BAND")
            q.band = value;
        else if (name == "MODE")
            q.mode = value;
        else if (name == "QSO_DATE")
            q.date = value;
        else if (name == "TIME_ON")
            q.time = value;
        // This status comes with the record's last field, so that field is stored above first; the
        // fresh q keeps a value from carrying over into a record that lacks it.
        if (status == kCabrilloEndOfRecord) {
            qsos << q;
            q = ReadQso {};
        }
    }
    end_(&cab);
    return qsos;
}

QByteArray TqslReader::contest(const QString& path)
{
    // Empty here means an unusable library, below a refused file; problem() tells the two apart.
    if (!problem_.isEmpty())
        return {};
    void* cab = nullptr;
    if (begin_(&cab, QFile::encodeName(path).constData()) != 0)
        return {};
    char buf[100] = {};
    getContest_(cab, buf, sizeof buf);
    end_(&cab);
    return buf;
}

void TqslReader::setCallField(const char* contest, int field, bool vhf)
{
    // Without a usable library setMap_ may be null, so the call does nothing.
    if (problem_.isEmpty())
        setMap_(contest, field, vhf ? kCabrilloVhf : kCabrilloHf);
}

TqslReader::TqslReader()
{
    // The library keeps its own files in TQSLDIR: a directory of ours.
    qputenv("TQSLDIR", QFile::encodeName(home_.path()));
    lib_ = dlopen(kTqslLibrary, RTLD_NOW);
    if (!lib_) {
        problem_ = QStringLiteral("%1 cannot be loaded (%2): install the Debian package trustedqsl "
                                  "(scripts/install-deps.sh does)")
                       .arg(QLatin1String(kTqslLibrary), QString::fromLocal8Bit(dlerror()));
        return;
    }
    bool all = true;
    // dlsym returns an untyped address, so nothing checks the member's declared signature against
    // the library; one missing name leaves all false for good.
    auto find = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib_, name));
        all = all && fn;
    };
    find(init_, "tqsl_init");
    find(begin_, "tqsl_beginCabrillo");
    find(end_, "tqsl_endCabrillo");
    find(field_, "tqsl_getCabrilloField");
    find(line_, "tqsl_getCabrilloLine");
    find(recordText_, "tqsl_getCabrilloRecordText");
    find(getContest_, "tqsl_getCabrilloContest");
    find(setMap_, "tqsl_setCabrilloMapEntry");
    find(errorText_, "tqsl_cabrilloGetError");
    // The address of a variable, not a function: reading through it later gives the library's
    // current error number.
    cabError_ = static_cast<int*>(dlsym(lib_, "tQSL_Cabrillo_Error"));
    if (!all || !cabError_) {
        problem_ = QStringLiteral("%1 lacks its Cabrillo functions: reinstall the package trustedqsl")
                       .arg(QLatin1String(kTqslLibrary));
        return;
    }
    if (init_() != 0)
        problem_ = QStringLiteral("trustedqsl's tqsl_init failed");
}
