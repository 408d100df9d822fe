#pragma once
#include "dx/SpotView.h"

#include <QMap>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>

struct Station;
namespace dx {
class SpotCapture;
}
class SpotGridModel;
class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QSpinBox;
class QTableView;
class QTimer;

// The DX spot window: the spot table as a grid, the last spot, the filters,
// the fade times and the DX options. A view over the SpotTable and the
// SpotCapture; what lies outside (the current call, the radio, the log
// window, the other windows' boxes) is reached through Hooks.
class TFormdx final : public QWidget {
    Q_OBJECT
public:
    // Each hook may be empty: its command then does nothing (or is hidden).
    struct Hooks {
        std::function<void(const QByteArray& call)> setCurrentCall;
        // Set only when rig control exists.
        std::function<void(double kHz)> tuneRadio;
        std::function<void(const QByteArray& mode)> switchModeForSpot;
        // The log window's band and mode boxes; the mode is empty in contest mode.
        std::function<void(const QByteArray& band, const QByteArray& mode)> setLogBandMode;
        std::function<void(const QByteArray& call)> findCallInLog;
        std::function<void(const QByteArray& call)> findCallInSecondLog;
        std::function<void(const QByteArray& call)> lookUpCall;
        std::function<void(const QByteArray& call, double kHz)> copyToRadioMemory;
        // The contest window's call box ("Last DX Alert" double click).
        std::function<void(const QByteArray& call)> setContestCall;
        std::function<void()> announceSpot; // the "DX" button
        // The other windows' boxes of the shared switches follow these.
        std::function<void(bool on)> dxActiveChanged;
        std::function<void(int mode)> pxCheckModeChanged;
        std::function<void(bool on)> autoQsyChanged;
        std::function<void(bool on)> deleteEarlierChanged;
        std::function<void(bool on)> showDxSpotChanged;
        std::function<void(bool on)> autoDxSpotChanged;
        // The contest window's band box, for the "Current Band" caption.
        std::function<QByteArray()> contestBandText;
        // Options > Settings: the settings dialog at its cluster page.
        std::function<void()> openSettings;
    };

    TFormdx(Station& station, dx::SpotTable& table, dx::SpotCapture& capture, QWidget* parent = nullptr);

    Hooks hooks;

    SpotGridModel* model() const { return model_; }
    QTableView* grid() const { return grid_; }
    QMenu* gridMenu() const { return gridMenu_; }
    QLabel* statusLine() const { return statusLine_; }
    // A menu entry by its menu and caption without accelerators, as "Display/By Call".
    QAction* action(const QString& menuAndCaption) const;

public Q_SLOTS:
    // A spot was filed: the grid is refreshed once for a burst of them. A
    // non-empty caption becomes the window's title.
    void spotFiled(const QByteArray& caption = {});
    // The "Last DX Alert" box from the capture's last spot.
    void showLastSpot();
    // The "State" label.
    void announce(const QByteArray& state);
    // The boxes and menu ticks as the settings are now.
    void refreshFromSettings();
    // The table cannot be used: an error box, and "DX Active" goes off.
    void tableProblem(const QString& message);
    // Filing a spot failed: a node caused it, so no box; the status line says it.
    void filingProblem(const QString& message);
    // The grid as the table is now (after a command, at once).
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus(QMenuBar* bar);
    QGroupBox* buildLastSpotBox();
    QWidget* buildFilterBox();
    QWidget* buildOptions();
    void buildGridMenu();
    void applyFilter(dx::SpotFilter filter);
    void reapplyFilter();
    void setOrder(dx::SpotOrder order);
    void goToLast();
    void restoreCurrent(qint64 recNo);
    int currentRow() const;
    bool positionTableOnCurrent();
    QByteArray currentCall() const;
    void gridEnterPressed();
    void extractCall(int row, int column);
    void deleteEntry();
    void clearTable(bool ask);
    void packTable();
    void goToLastSpot();
    void setDxActive(bool on);
    void setStayOnTop(bool on);
    void setPxMode(int mode);
    void setAutoQsy(bool on);
    void addPrefix();
    void showFadeColours();
    void openTableIfNeeded();
    template <typename F> void quietly(F&& f);

    Station& station_;
    dx::SpotTable& table_;
    dx::SpotCapture& capture_;
    SpotGridModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    QByteArray pendingCaption_;
    QMenu* gridMenu_ = nullptr;
    QAction* extractAction_ = nullptr;
    QGroupBox* lastSpotBox_ = nullptr;
    QLabel* lastCall_ = nullptr;
    QLabel* lastFreq_ = nullptr;
    QLabel* lastTime_ = nullptr;
    QLabel* state_ = nullptr;
    QComboBox* alertCall_ = nullptr;
    QButtonGroup* filterGroup_ = nullptr;
    QComboBox* freqBox_ = nullptr;
    QComboBox* prefixBox_ = nullptr;
    QCheckBox* heardBy_ = nullptr;
    std::array<QSpinBox*, 3> fade_ = {};
    QCheckBox* dxActive_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    QCheckBox* clearAtShow_ = nullptr;
    QCheckBox* autoQsy_ = nullptr;
    QCheckBox* autoDxSpot_ = nullptr;
    QCheckBox* showDxSpot_ = nullptr;
    QCheckBox* checkSecondLog_ = nullptr;
    QLabel* statusLine_ = nullptr;
    std::array<QAction*, 6> orderActions_ = {};
    std::array<QAction*, 5> pxActions_ = {};
    QAction* deleteEarlier_ = nullptr;
    QAction* autoClusterAlert_ = nullptr;
    QAction* active_ = nullptr;
    QAction* notActive_ = nullptr;
    QAction* stayOnTopAction_ = nullptr;
    QMap<QString, QAction*> actions_;
    dx::FilterChoice choice_;
    dx::PrefixList prefixes_;
    bool quiet_ = false; // boxes being set from the settings
    bool reshowing_ = false; // shown again after "Stay on top"
};
