/*
 * Carries the log's ADIF exports and imports from the operator's choice to the closing message. An
 * export checks that a log is open, asks for confirmation, writes the file in one go under a busy
 * cursor and reports the result. An import runs as a job in time slices under a progress dialog.
 * Where rows of the log may have changed, session.updated() comes before the closing message.
 */
#include "log/gui/AdifMenus.h"

#include "core/Station.h"
#include "core/gui/ProgressRun.h"
#include "log/AdifExport.h"
#include "log/LogSession.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

#include <QFileDialog>
#include <QGuiApplication>

namespace {

// The busy cursor while a file is written.
class BusyCursor {
public:
    // Qt stacks override cursors, so each set needs exactly one restore; the destructor gives it
    // on every way out of the scope.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

void runAdifExport(QWidget*, Station& station, LogSession& session)
{
    LogBook& book = session.book();
    // The log check comes first, so nothing is asked when it says no.
    if (!adif::logIsOpen(book, station.prompter)
        || !station.prompter.confirm(QStringLiteral("Are you sure ?")))
        return;
    const QString path = adif::exportPath(book.openPath());
    adif::ExportResult result;
    {
        // The inner scope ends before the report, whose message then appears under the normal
        // cursor.
        BusyCursor busy;
        result = adif::writeLog(path, &book.table(), station.settings.myCallsign, station.clock.utcNow());
    }
    adif::reportLogExport(result, path, station.prompter);
}

void runEqslExport(QWidget*, Station& station, LogSession& session)
{
    LogBook& book = session.book();
    if (!adif::logIsOpen(book, station.prompter)
        || !station.prompter.confirm(QStringLiteral("Are you sure ?")))
        return;
    const QString path = adif::eqslPath(book.openPath());
    adif::ExportResult result;
    {
        BusyCursor busy;
        result = adif::writeEqsl(path, &book.table(), station.settings.myCallsign, station.clock.utcNow());
    }
    // The rows written now read "E".
    if (result.records > 0)
        session.updated();
    adif::reportEqslExport(result, path, station.prompter);
}

void runAdifImport(QWidget* parent, Station& station, LogSession& session, AdifSource source)
{
    QFileDialog dialog(parent, QStringLiteral("File to Import ?"), station.stationDir,
        source == AdifSource::Adif ? QStringLiteral("ADIF  (*.adi *.ADI)")
                                   : QStringLiteral("Digipan (*.log *.LOG)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    runAdifImportFrom(parent, station, session, source, dialog.selectedFiles().first());
}

void runAdifImportFrom(QWidget* parent, Station&, LogSession& session, AdifSource source, const QString& path)
{
    // Without a job there is nothing to end and no view to refresh.
    auto job = adif::ImportJob::start(session.book(), source, path);
    if (!job)
        return;
    // Comes back after the last step or a Cancel. The calls below run in both cases, so rows taken
    // in before a Cancel are shown too.
    runInSlices(
        parent, QStringLiteral("Import Log"), [&job] { return job->step(kSliceMs); },
        [&job] { return std::pair<qint64, qint64>(job->done(), job->total()); });
    // The views show the rows before the closing message.
    job->endWrites();
    session.updated();
    job->finish();
}
