#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The TNC initialisation file (TncName + ".ini" in the station directory).
struct TncInitFile {
    bool found = false;
    QList<QByteArray> lines; // every line as read (blank and "#" lines kept)
    QString problem; // empty, or what was wrong with the file
};

// Reads the file. A line holding control characters or longer than 255
// characters is not a TNC command: it is left out and named in `problem`,
// so a damaged or binary file never sends garbage to the TNC.
TncInitFile readTncInitFile(const QString& path);
