/*
 * Runs outside programs and moves whole files for the table tests. runPerl() builds on runTool(),
 * and callers ask perlXBaseAvailable() first, so that a machine without the module skips those
 * checks.
 */
#pragma once
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

// Runs another dBase tool and gives its standard output; nullopt when the tool
// is not installed.
struct ToolRun {
    // Stays -1 when the program did not start or ran longer than 30 seconds, so a check against 0
    // fails.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline bool perlXBaseAvailable()
{
    if (QStandardPaths::findExecutable(QStringLiteral("perl")).isEmpty())
        return false;
    // Finding perl is not enough: the script 1 run with -MXBase exits with 0 only if the module
    // loads.
    QProcess p;
    p.start(QStringLiteral("perl"), { QStringLiteral("-MXBase"), QStringLiteral("-e"), QStringLiteral("1") });
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline ToolRun runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline ToolRun runPerl(const QString& script, const QStringList& args)
{
    return runTool(QStringLiteral("perl"),
        QStringList { QStringLiteral("-MXBase"), QStringLiteral("-e"), script } + args);
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}
