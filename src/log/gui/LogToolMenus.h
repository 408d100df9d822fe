#pragma once
#include "log/LogCopies.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct Station;
class LogSession;
class QWidget;

// The log window's tools that write many rows, each run under a progress
// dialog with Cancel (rows written before a Cancel stay in the log). Every
// message goes through the station's prompter; afterwards the log's views
// read it again.

// "File", "Save Logbook as".
void runSaveLogbookAs(QWidget* parent, Station& station, LogSession& session);
// "Records", "Extract Selection" (also the grid's and the call box's menu):
// the "Select extract" dialog with `startDate` as its start date.
void runExtractSelection(QWidget* parent, Station& station, LogSession& session, const QByteArray& startDate);
// "Tools", "Adjust data elements": the "Data adjust" dialog.
void runAdjustDataElements(QWidget* parent, Station& station, LogSession& session);

// "Tools", "Import Log": the file dialog ("Hal-Vix Contest" starts at the
// contest log), then the import.
void runImportLog(QWidget* parent, Station& station, LogSession& session, logcopies::ImportKind kind,
    logcopies::CardNoteHook addCardNote);
// The import of a chosen file.
void runImportLogFrom(QWidget* parent, Station& station, LogSession& session, logcopies::ImportKind kind,
    const QString& path, logcopies::CardNoteHook addCardNote);
// The "Import Log" entries this file runs, in menu order ("Hal-Vix DOS",
// "Hal-Vix Contest", "Hal-Vix Windows", "LogVRR"); captions by
// logcopies::importCaption.
QList<logcopies::ImportKind> tableImportKinds();
