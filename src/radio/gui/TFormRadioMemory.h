#pragma once
#include "radio/RadioMemory.h"

#include <QMap>
#include <QWidget>
#include <functional>

struct Station;
class RadioMemoryGridModel;
class QAction;
class QCheckBox;
class QTableView;

// The radio memory window: a narrow grid of calls and frequencies to go
// back to with a double click. A view over the RadioMemory; the spots, the
// log, the current call and the radio are reached through Hooks.
class TFormRadioMemory final : public QWidget {
    Q_OBJECT
public:
    // Each hook may be empty: its command then does nothing.
    struct Hooks {
        // The spot table's rows, for "Import DX".
        std::function<QList<radio::MemorySpot>()> spots;
        std::function<bool(const QByteArray& call)> inLog;
        std::function<QByteArray()> currentCall;
        // The radio's frequency; 0 when there is no radio.
        std::function<radio::Hertz()> radioFrequencyHz;
        // A double click on a row: go back to that station.
        std::function<void(const QByteArray& call, double kHz)> goTo;
    };

    TFormRadioMemory(Station& station, radio::RadioMemory& memory, QWidget* parent = nullptr);

    Hooks hooks;

    RadioMemoryGridModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }
    // A menu entry by its menu and caption without accelerators, as "Sort/Callsign".
    QAction* action(const QString& menuAndCaption) const;

public Q_SLOTS:
    // The grid as the table is now, on the table's current row.
    void refresh();
    // The current call changed: its rows are drawn in the alert colour.
    void currentCallChanged();
    // "Mark as logged": the current call's rows (else the selected row's)
    // become worked when the log has the call.
    void markLogged();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildMenus();
    QAction* addAction(QMenu* menu, const QString& path, const char* caption, std::function<void()> slot);
    void setOrder(radio::RadioMemory::Order order);
    void setStayOnTop(bool on);
    void setClearAtShow(bool on);
    void importSpots(radio::ImportFilter filter);
    void clearTable();
    void packTable();
    void goToRow(int row);
    void openTableIfNeeded();

    Station& station_;
    radio::RadioMemory& memory_;
    RadioMemoryGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    QCheckBox* clearAtShow_ = nullptr;
    QAction* stayOnTopAction_ = nullptr;
    QAction* clearAtShowAction_ = nullptr;
    QAction* deletePreQsy_ = nullptr;
    QAction* byFrequency_ = nullptr;
    QAction* byCall_ = nullptr;
    QMap<QString, QAction*> actions_;
    bool reshowing_ = false; // shown again after "Stay on top"
};
