/*
 * Runs a long job on the GUI thread by calling step from a timer inside a local event loop, so the
 * progress dialog can repaint and take Cancel between steps. The result is true only when step
 * reports no more work; after a cancel, the steps already done stay done.
 */
#include "core/gui/ProgressRun.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

bool runInSlices(QWidget* parent, const QString& label, const std::function<bool()>& step,
    const std::function<std::pair<qint64, qint64>()>& progress)
{
    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("Progress"));
    dialog.setWindowTitle(label);
    dialog.setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would close or reset at its maximum while step may still have work.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    QEventLoop loop;
    bool finished = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
        if (dialog.wasCanceled()) {
            timer.stop();
            loop.quit();
            return;
        }
        const bool more = step();
        const auto [done, whole] = progress();
        // The bar counts in thousandths, so a whole beyond int's range still shows.
        if (whole > 0) {
            dialog.setMaximum(1000);
            // With 750 million of 3000 million done, the bar stands at 250.
            dialog.setValue(int(std::min<qint64>(1000, done * 1000 / whole)));
        }
        if (!more) {
            finished = true;
            timer.stop();
            loop.quit();
        }
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    dialog.show();
    timer.start();
    loop.exec();
    timer.stop();
    return finished;
}
