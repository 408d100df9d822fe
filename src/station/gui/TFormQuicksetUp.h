#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

struct Station;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "Halvix Quick Configure": the few settings a new station needs. Every
// control stores its setting as it changes, so there is nothing to apply;
// the callsign alone is stored by a click in its box or by "OK", and
// "Cancel" leaves a callsign typed since then unstored.
class TFormQuicksetUp final : public QDialog {
    Q_OBJECT
public:
    // What the station does when a setting here changes.
    struct Hooks {
        std::function<void()> setTncModel; // after `TncName` changed
        std::function<void()> portChanged; // the TNC port or its bit rate
        std::function<void(int)> openSettingsAtPage; // "PSK/TNC": page 10
    };

    explicit TFormQuicksetUp(Station& station, QWidget* parent = nullptr);
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Fills every control from the settings without running its action;
    // done each time the dialog is shown.
    void fill();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* radioGroup(
        const char* name, const QString& title, const QStringList& items, QButtonGroup*& group);
    void storeCallsign();
    void chooseInterface(int item);
    void choosePort(int port);
    void chooseBitRate(int index);
    void chooseStartUpMode(int mode);
    void chooseShutDown(int item);
    void storeCoordinate(bool latitude);
    void showStartUpAndShutDown();
    void showGroups();
    void rebuildShutDown();
    void okClicked();

    Station& station_;
    Hooks hooks_;
    bool filling_ = false;
    QLineEdit* callsign_;
    QLabel* callsignProblem_;
    QLineEdit* selcall_;
    QLabel* selcallProblem_;
    QLineEdit* latitude_;
    QLabel* latitudeProblem_;
    QLineEdit* longitude_;
    QLabel* longitudeProblem_;
    QButtonGroup* interface_;
    QComboBox* port_;
    QComboBox* bitRate_;
    QSpinBox* timeoutDelay_;
    QSpinBox* crDelay_;
    QGroupBox* startUpBox_;
    QButtonGroup* startUp_;
    QSpinBox* startUpSpin_;
    QGroupBox* channelBox_;
    QButtonGroup* channel_;
    QGroupBox* shutDownBox_;
    QButtonGroup* shutDown_;
};
