// "Elmer": the QSO machine's script and switches, with the loaded script as
// a grid (the Elmer window's panel, embedded).
#include "auto/ElmerEngine.h"
#include "auto/gui/ElmerPanel.h"
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
constexpr int kElmerFiles = 14;
} // namespace

void parameterspages::buildElmer(SettingsFields& f)
{
    ElmerEngine& elmer = f.core().elmer();

    f.group("ElmerGroup", QStringLiteral("ELMER (QSO Machine)"));
    // The same setting as the Files page's box: here it is what "Load" reads.
    f.file("ElmerPageFile", QStringLiteral("Elmer File"), "My Station", "Elmer Configuration File",
         { QStringLiteral("Select Elmer File ?"), kElmerFiles, false, false, {} })
        ->setToolTip(QStringLiteral("The Elmer script; Load reads it"));
    // A script line of command type 1 starts a program only with this on:
    // what starts it is another station's text.
    f.check(
         "ElmerStartPrograms", QStringLiteral("Elmer Start Programs"), "My Station", "Elmer Start Programs")
        ->setToolTip(QStringLiteral("Let the script start programs when another station's text matches"));

    // "ELMER Active" is the engine's own switch (the menu's Active item
    // follows it); "Ignore Case" its setting; "Load" ElmerLoad.
    auto* panel = new ElmerPanel(elmer, f.station(), f.page());
    panel->setObjectName(QStringLiteral("ElmerPagePanel"));
    // Enter in another box of the dialog must not load the script.
    panel->loadButton()->setAutoDefault(false);
    panel->activeBox()->setToolTip(QStringLiteral(
        "Answer received lines from the script; switched on with nothing loaded, it loads first"));
    panel->ignoreCaseBox()->setToolTip(QStringLiteral("Match the script's strings in any case"));
    QHeaderView* header = panel->grid()->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    panel->grid()->setToolTip(QStringLiteral("The loaded script, one row per line; Load reads it again"));
    panel->grid()->setMinimumHeight(260);
    f.wide(panel, QStringLiteral("ELMER Active"));
    QObject::connect(&f.core(), &TerminalCore::elmerChanged, panel, &ElmerPanel::refresh);

    f.onFill([panel] { panel->refresh(); });
    f.onChosen([&elmer, panel] {
        elmer.load(ElmerEngine::Asker::Operator);
        panel->refresh();
    });
}
