#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <ostream>

// trustedqsl's Cabrillo reader (the one logs sent for confirmation go
// through), loaded at run time from Debian's package: it ships the library
// without a header, so the few functions used are declared here.
struct ReadQso {
    QByteArray call, band, mode, date, time;
    bool operator==(const ReadQso&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ReadQso& q);

class TqslReader {
public:
    static TqslReader& instance();
    // Why the reader cannot be used; empty when it can.
    QString problem() const { return problem_; }

    // Every QSO of a file; an error names the line and what the reader said.
    std::optional<QList<ReadQso>> read(const QString& path, QString* error);
    // The CONTEST of a file's header, empty when the reader refuses the file.
    QByteArray contest(const QString& path);
    // Tells the reader that the call worked is field `field` of a QSO line for `contest`.
    void setCallField(const char* contest, int field, bool vhf);

private:
    struct Field {
        char name[65];
        char value[41];
    };
    TqslReader();

    QTemporaryDir home_;
    QString problem_;
    void* lib_ = nullptr;
    int (*init_)() = nullptr;
    int (*begin_)(void**, const char*) = nullptr;
    int (*end_)(void**) = nullptr;
    int (*field_)(void*, Field*, int*) = nullptr;
    int (*line_)(void*, int*) = nullptr;
    int (*recordText_)(void*, char*, int) = nullptr;
    int (*getContest_)(void*, char*, int) = nullptr;
    int (*setMap_)(const char*, int, int) = nullptr;
    const char* (*errorText_)(int) = nullptr;
    int* cabError_ = nullptr;
};
