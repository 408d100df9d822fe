#pragma once
#include <QString>
#include <QStringList>

// The working sub-directories of the station directory, made at start-up
// when missing (existing ones are left alone).
struct WorkingDirectories {
    QString pictures; // full path, ending in '/'
    QString qsl; // full path, ending in '/'
    QStringList failed; // sub-directories that could not be made
};

WorkingDirectories createWorkingDirectories(const QString& stationDir);
