#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// Runs the event loop until `done` holds or `timeoutMs` passes; true if done.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// Runs the event loop for about ms milliseconds.
void pumpEvents(int ms);

// A fresh temporary directory for one test (removed by the OS's tmp cleaning
// and by the test's own QTemporaryDir where it keeps one).
// The whole file, or empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the bytes as the whole file; false when that failed.
bool writeFile(const QString& path, const QByteArray& bytes);

QString sourceDir();
QString binaryDir();

#include <ostream>
// Test failures show a QString as its text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
