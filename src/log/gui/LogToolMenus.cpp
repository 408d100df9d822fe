/*
 * Starts the log's long-running table jobs: saving a copy, extracting a selection, adjusting
 * fields and importing other logs. Each entry gathers the operator's choice, lets logcopies build
 * a job from it and hands that to runJob(), which works through it in slices under a progress
 * dialog. The job is gone when runJob() returns, and session.updated() then has the views read the
 * log again.
 */
#include "log/gui/LogToolMenus.h"

#include "core/Station.h"
#include "core/gui/ProgressRun.h"
#include "log/LogSession.h"
#include "log/gui/TFormExtractlogselection.h"
#include "log/gui/TFormdataelements.h"

#include <QFileDialog>

namespace {

// Runs a job to its end or the operator's Cancel; the job itself then goes,
// which ends its bulk write.
void runJob(QWidget* parent, const QString& label, std::unique_ptr<logcopies::Job> job)
{
    // runAdjustDataElements() passes the result of start() on unchecked and relies on this test.
    if (!job)
        return;
    runInSlices(
        parent, label, [&job] { return job->step(kSliceMs); },
        [&job] { return std::pair<qint64, qint64>(job->done(), job->total()); });
    // Both lambdas hold a reference to `job`, so it may go no earlier than here, after
    // runInSlices() has returned.
    job.reset();
}

} // namespace

void runSaveLogbookAs(QWidget* parent, Station&, LogSession& session)
{
    auto job = logcopies::startSaveLogbookAs(session.book());
    // Nothing was started, so the views are not refreshed either.
    if (!job)
        return;
    runJob(parent, QStringLiteral("Save Logbook as"), std::move(job));
    session.updated();
}

void runExtractSelection(QWidget* parent, Station&, LogSession& session, const QByteArray& startDate)
{
    // An empty choice ends the entry before a job is built.
    const auto choice = askExtractChoice(parent, startDate);
    if (!choice)
        return;
    auto job = logcopies::startExtractSelection(session.book(), *choice);
    if (!job)
        return;
    runJob(parent, QStringLiteral("Extract Selection"), std::move(job));
    session.updated();
}

void runAdjustDataElements(QWidget* parent, Station& station, LogSession& session)
{
    TFormdataelements::Lists lists;
    lists.bands = logcopies::adjustBandList(session.operations(), station.stationDir);
    lists.modes = logcopies::adjustModeList(session.operations(), station.stationDir);
    lists.powers = logcopies::adjustPowerList();
    TFormdataelements dialog(lists, session.book().current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const logcopies::Adjustment adjustment = dialog.adjustment();
    // Accepting the dialog with nothing to adjust starts no job.
    if (!adjustment.any())
        return;
    runJob(parent, QStringLiteral("Adjust data elements"),
        logcopies::AdjustJob::start(session.book(), adjustment));
    // The log was reopened (or left as it was after No): the views read it again.
    session.updated();
}

void runImportLog(QWidget* parent, Station& station, LogSession& session, logcopies::ImportKind kind,
    logcopies::CardNoteHook addCardNote)
{
    // A contest import begins at the contest log named in the settings, the other kinds in the
    // station directory.
    const QString start = kind == logcopies::ImportKind::HalVixContest
        ? session.book().logPath(session.book().settings().contestLog)
        : station.stationDir;
    const QString path
        = QFileDialog::getOpenFileName(parent, QString(), start, QStringLiteral("[logbooks] (*.dbf *.DBF)"));
    // Qt returns an empty path when the file dialog is cancelled.
    if (path.isEmpty())
        return;
    runImportLogFrom(parent, station, session, kind, path, std::move(addCardNote));
}

void runImportLogFrom(QWidget* parent, Station& station, LogSession& session, logcopies::ImportKind kind,
    const QString& path, logcopies::CardNoteHook addCardNote)
{
    auto job = logcopies::startImport(
        session.book(), kind, path, station.settings.secondLogY2kConversion, std::move(addCardNote));
    // The hook has been moved into startImport() by now and must not be used below.
    if (!job)
        return;
    runJob(parent, QStringLiteral("Import Log"), std::move(job));
    session.updated();
}

QList<logcopies::ImportKind> tableImportKinds()
{
    using K = logcopies::ImportKind;
    return { K::HalVixDos, K::HalVixContest, K::HalVixWindows, K::LogVrr };
}
