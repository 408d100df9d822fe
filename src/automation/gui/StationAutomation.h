#pragma once
#include "automation/StationState.h"

#include <QByteArray>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

struct ControlResult;
class TerminalCore;
class WidgetControls;
class TransmitWindow;

// The station as scripts reach it on the session bus: every window's
// controls, the open prompts, the transmit window and the station's state.
// The slots are the bus methods; they check a script's text whole before
// using any of it, and anything that may open a modal dialog runs after the
// reply, so a script is never held by the station.
class StationAutomation final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.halvix.Station1")
public:
    StationAutomation(TerminalCore& core, TransmitWindow* transmitWindow, QObject* parent = nullptr);
    ~StationAutomation() override;

    // Offers the methods on the session bus under `service`. False, with
    // *problem saying why, when there is no session bus or the name is taken.
    bool registerOnSessionBus(const QString& service, QString* problem);
    StationState& state() { return state_; }
    // Why the last call was refused (also the error reply's text on the bus).
    QString lastProblem() const { return lastProblem_; }

public Q_SLOTS:
    Q_SCRIPTABLE bool Trigger(const QString& name);
    Q_SCRIPTABLE bool SetText(const QString& objectName, const QString& text);
    Q_SCRIPTABLE QString Text(const QString& objectName);
    Q_SCRIPTABLE QStringList Windows();
    // A PNG picture of a shown window or control.
    Q_SCRIPTABLE QByteArray Picture(const QString& name);
    Q_SCRIPTABLE QStringList Prompts();
    Q_SCRIPTABLE bool Answer(const QString& button, const QString& text);
    Q_SCRIPTABLE QString State();
    Q_SCRIPTABLE bool Transmit(const QString& text);

Q_SIGNALS:
    Q_SCRIPTABLE void LineReceived(const QString& line);
    Q_SCRIPTABLE void StateChanged(const QString& json);
    Q_SCRIPTABLE void ContactLogged(const QString& adifRecord);

private:
    // A refusal: false to the caller, and on the bus an error reply saying why.
    bool refuse(const char* errorName, const QString& why);
    bool answered(const ControlResult& result, bool reasonReplies);
    void typeQueuedKeys();
    void checkState();

    TerminalCore& core_;
    QPointer<TransmitWindow> transmit_;
    WidgetControls* controls_;
    StationState state_;
    QTimer stateTimer_;
    QByteArray lastState_;
    QString lastProblem_;
    QString registeredService_;
    QByteArray typing_; // keys waiting to be typed
    bool typingNow_ = false;
};
