#include "automation/gui/StationAutomation.h"

#include "automation/BusNames.h"
#include "automation/ScriptText.h"
#include "automation/gui/WidgetControls.h"
#include "core/gui/TransmitWindow.h"
#include "log/AdifRecord.h"
#include "station/TerminalCore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QWidget>

namespace {
// Often enough that a script sees a change while it matters; each check is
// a few microseconds.
constexpr int kStateCheckMs = 200;
// Keys typed in one pass of the event loop.
constexpr qsizetype kKeysPerSlice = 512;
} // namespace

StationAutomation::StationAutomation(TerminalCore& core, TransmitWindow* transmitWindow, QObject* parent)
    : QObject(parent)
    , core_(core)
    , transmit_(transmitWindow)
    , controls_(new WidgetControls(this))
    , state_(core)
{
    setObjectName(QStringLiteral("StationAutomation"));
    connect(&core_, &TerminalCore::lineDispatched, this, [this](const QByteArray& line) {
        Q_EMIT LineReceived(scripttext::fromStationBytes(line));
        checkState();
    });
    connect(&core_.log(), &LogSession::rowAppended, this, [this](qint64) {
        // The row just written is the current QSO.
        Q_EMIT ContactLogged(scripttext::fromStationBytes(adifRecordLine(core_.log().book().current)));
        checkState();
    });
    connect(&core_, &TerminalCore::statusBarChanged, this, &StationAutomation::checkState);
    connect(&core_, &TerminalCore::portStateChanged, this, &StationAutomation::checkState);
    connect(&core_, &TerminalCore::currentCallChanged, this, &StationAutomation::checkState);
    connect(&stateTimer_, &QTimer::timeout, this, &StationAutomation::checkState);
    stateTimer_.start(kStateCheckMs);
    lastState_ = state_.json();
}

StationAutomation::~StationAutomation()
{
    if (!registeredService_.isEmpty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(registeredService_);
        bus.unregisterObject(QString::fromLatin1(busnames::kObjectPath));
    }
}

bool StationAutomation::registerOnSessionBus(const QString& service, QString* problem)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *problem = QStringLiteral("no session bus (%1)").arg(bus.lastError().message());
        return false;
    }
    if (!bus.registerObject(QString::fromLatin1(busnames::kObjectPath), this,
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals)) {
        *problem = QStringLiteral("the object %1 is taken on the session bus")
                       .arg(QString::fromLatin1(busnames::kObjectPath));
        return false;
    }
    if (!bus.registerService(service)) {
        const QString why = bus.lastError().message();
        *problem = bus.interface()->isServiceRegistered(service)
            ? QStringLiteral("the name %1 is taken on the session bus").arg(service)
            : QStringLiteral("cannot take the name %1 on the session bus (%2)").arg(service, why);
        bus.unregisterObject(QString::fromLatin1(busnames::kObjectPath));
        return false;
    }
    registeredService_ = service;
    return true;
}

bool StationAutomation::refuse(const char* errorName, const QString& why)
{
    lastProblem_ = why;
    if (calledFromDBus())
        sendErrorReply(QString::fromLatin1(errorName), why);
    return false;
}

bool StationAutomation::answered(const ControlResult& result, bool reasonReplies)
{
    // A control that is not there or not enabled is a plain no (false). A
    // name that fits several controls is the script's mistake, and so is a
    // value or an answer the control does not take: the reply says why.
    if (result.ok)
        return true;
    if (result.problem.startsWith(QLatin1String("ambiguous")) || (reasonReplies && !result.noSuchControl))
        return refuse(busnames::kErrorRefused, result.problem);
    lastProblem_ = result.problem;
    return false;
}

bool StationAutomation::Trigger(const QString& name)
{
    return answered(controls_->trigger(name), false);
}

bool StationAutomation::SetText(const QString& objectName, const QString& text)
{
    if (const QString why = scripttext::problem(text, scripttext::Use::Field); !why.isEmpty())
        return refuse(busnames::kErrorRefused, why);
    return answered(controls_->setText(objectName, text), true);
}

QString StationAutomation::Text(const QString& objectName)
{
    QString why;
    const std::optional<QString> text = controls_->text(objectName, &why);
    if (!text) {
        refuse(busnames::kErrorNoSuchControl, why);
        return {};
    }
    return *text;
}

QByteArray StationAutomation::Picture(const QString& name)
{
    QString why;
    const std::optional<QByteArray> png = controls_->picture(name, &why);
    if (!png) {
        refuse(busnames::kErrorNoSuchControl, why);
        return {};
    }
    return *png;
}

QStringList StationAutomation::Windows()
{
    return controls_->windows();
}

QStringList StationAutomation::Prompts()
{
    return controls_->prompts();
}

bool StationAutomation::Answer(const QString& button, const QString& text)
{
    // A file dialog's answer is a path, not station text: any character but
    // a control character. The input dialog's own rules apply beyond that.
    if (const QString why = scripttext::problem(button, scripttext::Use::Path); !why.isEmpty())
        return refuse(busnames::kErrorRefused, QStringLiteral("button: ") + why);
    if (const QString why = scripttext::problem(text, scripttext::Use::Path); !why.isEmpty())
        return refuse(busnames::kErrorRefused, why);
    return answered(controls_->answer(button, text), true);
}

QString StationAutomation::State()
{
    return QString::fromUtf8(state_.json());
}

bool StationAutomation::Transmit(const QString& text)
{
    if (const QString why = scripttext::problem(text, scripttext::Use::Typed); !why.isEmpty())
        return refuse(busnames::kErrorRefused, why);
    if (!transmit_ || !transmit_->isEnabled())
        return refuse(busnames::kErrorRefused, QStringLiteral("the transmit window takes no keys now"));
    const bool idle = typing_.isEmpty();
    typing_ += scripttext::typedKeys(text);
    // Typed after the reply, from the event loop: the station goes on
    // receiving and answering while a long text is typed.
    if (idle)
        QTimer::singleShot(0, this, &StationAutomation::typeQueuedKeys);
    return true;
}

void StationAutomation::typeQueuedKeys()
{
    // One slice per pass of the event loop; a later call's keys join the
    // queue, so two calls never interleave. A key that waits runs the loop:
    // the guard keeps this from typing inside itself meanwhile.
    if (typingNow_ || typing_.isEmpty())
        return;
    if (!transmit_) {
        typing_.clear();
        return;
    }
    typingNow_ = true;
    const QByteArray slice = typing_.left(kKeysPerSlice);
    typing_.remove(0, slice.size());
    transmit_->typeKeys(slice);
    typingNow_ = false;
    if (!typing_.isEmpty())
        QTimer::singleShot(0, this, &StationAutomation::typeQueuedKeys);
}

void StationAutomation::checkState()
{
    QByteArray now = state_.json();
    if (now == lastState_)
        return;
    lastState_ = std::move(now);
    Q_EMIT StateChanged(QString::fromUtf8(lastState_));
}
