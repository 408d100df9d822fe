#pragma once
#include "log/AdifImport.h"

#include <QString>

struct Station;
class LogSession;
class QWidget;

// The log window's ADIF entries. Messages go through the station's
// prompter; afterwards the log's views read it again.

// "Tools", "Export Log", "ADIF": the whole log to its ".adi" file.
void runAdifExport(QWidget* parent, Station& station, LogSession& session);
// "QSL", "eQSL preselected": the rows marked "e" to the log's "_eqsl.adi".
void runEqslExport(QWidget* parent, Station& station, LogSession& session);
// "Tools", "Import Log", "ADIF" or "Digipan": the file dialog "File to
// Import ?", then the import under a progress dialog with Cancel.
void runAdifImport(QWidget* parent, Station& station, LogSession& session, AdifSource source);
// The import of a chosen file.
void runAdifImportFrom(
    QWidget* parent, Station& station, LogSession& session, AdifSource source, const QString& path);
