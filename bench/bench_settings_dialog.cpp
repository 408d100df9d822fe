// The settings dialog offscreen: how long it takes to build (at start-up,
// with the other windows), to open the first time (every control filled,
// laid out and painted), to open again, and to open at each page with the
// page's refresh. Target: opening in at most 300 ms.
//
// Also: changing settings that are not port settings, one after the other,
// never closes or opens the TNC port.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_settings_dialog [runs]
#include "station/TerminalCore.h"
#include "station/gui/parameters/TFormParameters.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double maximum(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// Shows the dialog and waits until it is laid out and painted once.
double timeToOpen(TFormParameters& dialog, int page, bool withRefresh)
{
    QElapsedTimer t;
    t.start();
    if (withRefresh)
        dialog.Openatpage(page);
    else
        dialog.showAtPage(page);
    QApplication::processEvents();
    (void)dialog.grab(); // the paint a screen would get
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    std::vector<double> build, first, again, pages;
    for (int run = 0; run < runs; ++run) {
        MainWindowFixture f;
        f.startUp();
        ParametersHooks hooks;
        QElapsedTimer t;
        t.start();
        TFormParameters dialog(f.station, f.form->core(), hooks, f.form.get());
        build.push_back(double(t.nsecsElapsed()) / 1e6);
        first.push_back(timeToOpen(dialog, TFormParameters::MyStation, true));
        dialog.hide();
        again.push_back(timeToOpen(dialog, TFormParameters::MyStation, true));
        for (int page = 0; page < TFormParameters::PageCount; ++page) {
            dialog.hide();
            pages.push_back(timeToOpen(dialog, page, true));
        }
    }
    std::printf(
        "settings dialog, %d runs (ms): build median %.1f max %.1f\n", runs, median(build), maximum(build));
    std::printf("  first opening median %.1f max %.1f; again median %.1f max %.1f\n", median(first),
        maximum(first), median(again), maximum(again));
    std::printf(
        "  opening at each page with its refresh: median %.1f max %.1f\n", median(pages), maximum(pages));

    // Non-port settings changed one after the other: the TNC port stays as it is.
    MainWindowFixture f(true);
    f.startUp();
    TFormParameters* dialog = f.form->parametersWindow();
    int portTouches = 0;
    dialog->hooks().reopenTncPort = [&] { ++portTouches; };
    dialog->hooks().closeTncPort = [&] { ++portTouches; };
    dialog->Openatpage(TFormParameters::MyStation);
    int changed = 0;
    QElapsedTimer t;
    t.start();
    for (int page = 0; page < TFormParameters::PageCount; ++page) {
        if (page == TFormParameters::SerialPorts || page == TFormParameters::TncInterface
            || page == TFormParameters::Debug)
            continue; // the port, the interface and the link states are the ones that may
        QWidget* p = dialog->fields(page).page();
        for (QCheckBox* box : p->findChildren<QCheckBox*>()) {
            if (!box->isEnabled())
                continue;
            box->toggle();
            box->toggle();
            changed += 2;
        }
        for (QSpinBox* spin : p->findChildren<QSpinBox*>()) {
            if (!spin->isEnabled() || spin->isReadOnly())
                continue;
            spin->stepBy(1);
            spin->stepBy(-1);
            changed += 2;
        }
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("  %d changes of check and spin boxes: %.2f ms each; the TNC port closed or opened %d "
                "times\n",
        changed, changed ? ms / changed : 0.0, portTouches);
    return portTouches == 0 ? 0 : 1;
}
