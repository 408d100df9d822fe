// The table reader on arbitrary file contents: it must refuse or read, never
// crash, hang or allocate beyond the file.
#include "platform/tables/DbfTable.h"

#include <QDir>
#include <QFile>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/fuzz_dbf_%1.dbf").arg(::getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    dbf::DbfTable t;
    // Ask for a tag on the first two fields whatever they are called: the
    // header is parsed first, so learn the names from a plain open.
    if (t.open(path, dbf::DbfTable::Mode::ReadOnly)) {
        QList<QByteArray> names;
        for (const auto& f : t.header().fields)
            if (f.type != dbf::FieldType::Memo && names.size() < 2)
                names << f.name;
        t.close();
        QList<dbf::TagDesc> tags;
        if (!names.isEmpty())
            tags << dbf::TagDesc { "FUZZ", names };
        if (t.open(path, dbf::DbfTable::Mode::ReadOnly, tags)) {
            const int n = int(t.header().fields.size());
            for (bool ok = t.first(); ok; ok = t.next())
                for (int i = 0; i < n; ++i) {
                    t.value(i);
                    t.number(i);
                    t.date(i);
                }
            if (t.setTag("fuzz")) {
                t.seekNearest("M");
                t.seekExact("");
                for (bool ok = t.last(); ok; ok = t.prior()) { }
            }
            t.rowCount();
        }
    }
    t.close();
    QFile::remove(path);
    return 0;
}
