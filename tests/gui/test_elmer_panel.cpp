// The Elmer window: the script as a grid and the controls that drive the engine.
#include "auto/ElmerEngine.h"
#include "auto/gui/ElmerPanel.h"
#include "core/Station.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
struct PanelFixture : TemporaryStationDir, StationFixture {
    // The engine is built before the constructor body sets the station directory, so the script
    // must not be needed until it is loaded later.
    ElmerEngine engine { station };
    std::unique_ptr<ElmerPanel> panel;
    PanelFixture()
    {
        station.stationDir = dir.path();
        QDir(dir.path()).mkdir(QStringLiteral("Elmer"));
        // The columns of the file differ from those of the grid. A line holds state, next state,
        // repeat, command type, text and file, so 0,1,1,4,CQ,* is shown as 0, CQ, *, 1, 4, Yes.
        writeFile(dir.filePath(QStringLiteral("Elmer/Elmer.qso")),
            "# greeting\r\n1,2,0,0,HELLO,*\r\n0,1,1,4,CQ,*\r\n");
        panel = std::make_unique<ElmerPanel>(engine, station);
        ElmerEngine::Hooks h;
        // This hook is how the panel learns of changes in the engine. Without it a match would not
        // move the spin box.
        h.changed = [this] { panel->refresh(); };
        engine.setHooks(h);
    }
    QString cell(int row, int column) const { return panel->grid()->item(row, column)->text(); }
};
} // namespace

TEST(ElmerPanel, ShowsTheLoadedScriptAndFollowsTheEngine)
{
    PanelFixture f;
    QTableWidget* grid = f.panel->grid();
    ASSERT_EQ(f.panel->findChild<QTableWidget*>(QStringLiteral("ElmerGrid")), grid);
    QStringList header;
    for (int c = 0; c < grid->columnCount(); ++c)
        header << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(
        header, (QStringList { "State", "String to Match", "File", "Next State", "Command Type", "Repeat" }));
    // Building the panel loads nothing, although the script is already on disk.
    EXPECT_EQ(grid->rowCount(), 0);

    f.panel->loadButton()->click();
    EXPECT_TRUE(f.prompter.shown.empty());
    ASSERT_EQ(grid->rowCount(), 2);
    const QStringList rows[] = { { "1", "HELLO", "*", "2", "0", "No" }, { "0", "CQ", "*", "1", "4", "Yes" } };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            EXPECT_EQ(f.cell(r, c), rows[r][c]) << r << "," << c;
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The check boxes drive the engine and the setting; a match moves the spin box.
    QCheckBox* active = f.panel->findChild<QCheckBox*>(QStringLiteral("CheckBoxElmerActive"));
    ASSERT_NE(active, nullptr);
    active->click();
    EXPECT_TRUE(f.engine.active());
    // One click must turn the setting off, so it has to start switched on.
    f.panel->ignoreCaseBox()->click();
    EXPECT_FALSE(f.station.settings.elmerIgnoreCase);
    // One text passes through both rows: CQ leads from state 0 to 1, and HELLO, which belongs to
    // state 1, leads on to 2.
    f.engine.match("CQ CQ HELLO");
    QSpinBox* state = f.panel->findChild<QSpinBox*>(QStringLiteral("SpinEditElmerState"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->value(), 2);

    // The operator may set the state to go on from.
    state->setValue(1);
    EXPECT_EQ(f.engine.state(), 1);
    // An empty table switches Elmer off, and the box follows.
    writeFile(f.dir.filePath(QStringLiteral("Elmer/Elmer.qso")), "666\r\n");
    f.panel->loadButton()->click();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_FALSE(active->isChecked());
    EXPECT_EQ(state->value(), 0);
}
