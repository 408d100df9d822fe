#pragma once
#include <QWidget>

struct Station;
class ElmerEngine;
class QCheckBox;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "ELMER (QSO Machine)": the loaded script as a grid, the current state, the
// active and ignore-case switches and the operator's Load. A window of its
// own or a page of a settings dialog.
class ElmerPanel final : public QWidget {
    Q_OBJECT
public:
    ElmerPanel(ElmerEngine& engine, Station& station, QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    QSpinBox* stateBox() const { return state_; }
    QCheckBox* activeBox() const { return active_; }
    QCheckBox* ignoreCaseBox() const { return ignoreCase_; }
    QPushButton* loadButton() const { return load_; }

public Q_SLOTS:
    // Shows the engine as it stands: connect it to the engine's `changed`.
    void refresh();

private:
    void fillGrid();

    ElmerEngine& engine_;
    Station& station_;
    QTableWidget* grid_;
    QSpinBox* state_;
    QCheckBox* active_;
    QCheckBox* ignoreCase_;
    QPushButton* load_;
};
