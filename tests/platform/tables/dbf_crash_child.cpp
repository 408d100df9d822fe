// Appends rows to a table until killed, saying "n" on standard output after
// each row that post() reported written. The crash test kills it at random.
#include "platform/tables/DbfTable.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    dbf::DbfTable t;
    if (!t.open(QString::fromLocal8Bit(argv[1]), dbf::DbfTable::Mode::Shared, { { "CALL", { "CALL" } } })) {
        std::fprintf(stderr, "%s\n", qPrintable(t.errorString()));
        return 1;
    }
    const QByteArray prefix(argv[2]);
    for (int i = 0;; ++i) {
        const QByteArray call = prefix + QByteArray::number(i);
        if (!t.append() || !t.setValue("CALL", call) || !t.setValue("NOTE", QByteArray(i % 17, 'n'))
            || !t.post()) {
            std::fprintf(stderr, "%s\n", qPrintable(t.errorString()));
            return 1;
        }
        std::printf("%s\n", call.constData());
        std::fflush(stdout);
    }
}
