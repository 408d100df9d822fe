#pragma once
#include "radio/RadioTypes.h"

#include <QMap>
#include <QWidget>
#include <array>
#include <functional>

struct Station;
class RigControl;
class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;

// The radio window: the frequency in large figures, the mode buttons, the
// ten memory buttons, VFO or memory, scan and the tuning box. A view over
// RigControl: everything it does is one of the rig's operations.
class TFormRadio final : public QWidget {
    Q_OBJECT
public:
    // Each hook may be empty: its command then does nothing.
    struct Hooks {
        std::function<void()> showRadioMemory;
        // A memory button switched "Auto QSY" off: the DX windows' boxes follow.
        std::function<void()> switchesChanged;
        // Window > Settings: the settings dialog at its serial ports page.
        std::function<void()> openSettings;
    };

    // The tuning box's step starts at 10 Hz; it never goes below 1 Hz, and
    // stops at 1 GHz so that it cannot overflow.
    static constexpr radio::Hertz kFirstStepHz = 10;
    static constexpr radio::Hertz kLargestStepHz = 1'000'000'000;

    TFormRadio(Station& station, RigControl& rig, QWidget* parent = nullptr);

    Hooks hooks;

    radio::Hertz stepHz() const { return stepHz_; }
    // The memory button drawn as the active one (1..10), 0 for none.
    int markedMemory() const { return marked_; }
    // A menu entry by its menu and caption without accelerators, as "Tools/ID".
    QAction* action(const QString& menuAndCaption) const;

public Q_SLOTS:
    // Captions, switches and what the radio family offers, as they are now.
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildMenus(QMenuBar* bar);
    QWidget* buildFrequencyRow();
    QWidget* buildModeRow();
    QWidget* buildMemoryRow();
    QWidget* buildVfoRow();
    QWidget* buildSwitchRow();
    QWidget* buildButtonRow();
    QPushButton* button(const char* name, const char* caption, std::function<void()> run);
    QCheckBox* box(const char* name, const char* caption, std::function<void(bool)> run);

    void memoryPressed(int index, Qt::MouseButton button);
    void markMemory(int index);
    void showMode(radio::RadioMode mode);
    void showActive();
    void useVfo();
    void useMemories();
    void updateFollowing();
    void stepKey(int key);
    void showStep();
    void askFrequency();
    void askManualCommand();
    void setStayOnTop(bool on);

    Station& station_;
    RigControl& rig_;
    QLabel* frequency_ = nullptr;
    QLabel* inactive_ = nullptr;
    QLineEdit* step_ = nullptr;
    QMap<radio::RadioMode, QPushButton*> modeButtons_;
    std::array<QPushButton*, 10> memories_ {};
    QRadioButton* vfoA_ = nullptr;
    QRadioButton* vfoB_ = nullptr;
    QPushButton* vfoButton_ = nullptr;
    QPushButton* memoryButton_ = nullptr;
    QCheckBox* scan_ = nullptr;
    QCheckBox* trackVfo_ = nullptr;
    QCheckBox* autoMem_ = nullptr;
    QCheckBox* stayOnTop_ = nullptr;
    QMenu* tools_ = nullptr;
    QMap<QString, QAction*> actions_;
    radio::Hertz stepHz_ = kFirstStepHz;
    // Where the tuning box last sent the radio; a read answer replaces it.
    // Quick presses build on it rather than on a frequency not read back yet.
    radio::Hertz tunedHz_ = 0;
    int marked_ = 0;
    bool quiet_ = false; // boxes being set from the settings
    bool reshowing_ = false; // shown again after "Stay on top"
};
