#pragma once
#include <QMap>
#include <QWidget>
#include <array>
#include <functional>

struct Station;
namespace aprs {
class AprsTable;
class AprsTracker;
} // namespace aprs
class AprsGridModel;
class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableView;
class QTimer;

// The APRS window: the stations heard with a position, sorted by a chosen
// column and coloured for the own, buddy, alert and just-heard calls. It
// fills the tracker's window hooks itself; what lies outside (the current
// call, the settings dialog) is reached through Hooks.
class TFormAPRS final : public QWidget {
    Q_OBJECT
public:
    // Each hook may be empty: its command then does nothing (or is disabled).
    struct Hooks {
        std::function<void(const QByteArray& call)> setCurrentCall;
        // The settings dialog at its APRS page.
        std::function<void()> openSettings;
        // The settings dialog's "APRS Active" box follows this.
        std::function<void(bool on)> aprsActiveChanged;
    };

    TFormAPRS(
        Station& station, aprs::AprsTable& table, aprs::AprsTracker& tracker, QWidget* parent = nullptr);
    // The tracker outlives the window: its window hooks are emptied.
    ~TFormAPRS() override;

    Hooks hooks;

    AprsGridModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }
    // A menu entry by its menu and caption without accelerators, as "Display/By Lat".
    QAction* action(const QString& menuAndCaption) const;

public Q_SLOTS:
    // A row was stored: the grid follows once for a burst of them.
    void rowStored();
    // The grid as the table is now (after a command, at once).
    void refresh();
    // The boxes, menu ticks and the specific call as the settings are now.
    void refreshFromSettings();
    // A double click on a grid row: the current call and the specific APRS call.
    void pickRow(int row);
    // Sorts by the n-th index tag (APRSCALL, APRSLAT, APRSLONG, APRSPACKET, LASTHEARD).
    void setOrder(int order);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildMenus(QMenuBar* bar);
    QWidget* buildControls();
    void installTrackerHooks();
    void columnClicked(int column);
    int currentOrder() const;
    void seekCall(const QByteArray& call, bool exactFirst);
    void setSpecificCall(const QString& text);
    void showSpecificIndicator(bool heard);
    void setAprsActive(bool on);
    void setStayOnTop(bool on);
    void applyOptions();
    void openTableIfNeeded();
    template <typename F> void quietly(F&& f);

    Station& station_;
    aprs::AprsTable& table_;
    aprs::AprsTracker& tracker_;
    AprsGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    QGroupBox* sortBox_ = nullptr;
    QCheckBox* direct_ = nullptr;
    QCheckBox* relayed_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    QCheckBox* aprsActive_ = nullptr;
    QPushButton* myCallIndicator_ = nullptr;
    QPushButton* aprsCallIndicator_ = nullptr;
    QLineEdit* aprsCall_ = nullptr;
    std::array<QAction*, 5> orderActions_ = {};
    QAction* findAlert_ = nullptr;
    QAction* findSpecific_ = nullptr;
    QAction* active_ = nullptr;
    QAction* notActive_ = nullptr;
    QAction* stayOnTopAction_ = nullptr;
    QAction* settingsAction_ = nullptr;
    QMap<QString, QAction*> actions_;
    bool quiet_ = false; // boxes being set from the settings
    bool reshowing_ = false; // shown again after "Stay on top"
};
