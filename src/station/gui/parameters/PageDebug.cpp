// "Debug information": what the receive road and the state machines hold
// now, the switches for looking into them, and what went to the radio.
// While the page is in view a timer of its own shows the states each second.
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <functional>

namespace {

class DebugPage final : public QObject {
public:
    explicit DebugPage(SettingsFields& fields)
        : QObject(fields.page())
        , f(fields)
    {
        timer.setInterval(1000);
        connect(&timer, &QTimer::timeout, this, [this] { showStates(); });
        f.page()->installEventFilter(this);
    }

    SettingsFields& f;
    QTimer timer;
    QLineEdit* line = nullptr;
    QLineEdit* lastHeader = nullptr;
    QCheckBox* header = nullptr;
    QSpinBox* linkState = nullptr;
    QSpinBox* bbsState = nullptr;
    QSpinBox* clusterState = nullptr;
    QCheckBox* debug = nullptr;
    QCheckBox* flagRx = nullptr;
    QPlainTextEdit* dialogue = nullptr;
    QLabel* direct = nullptr;
    QLabel* indirect = nullptr;
    QLabel* hfSwitch = nullptr;
    QLabel* vhfSwitch = nullptr;

    Station& station() const { return f.station(); }

    static void show(QSpinBox* box, int value)
    {
        // A number being typed is not overwritten under the operator's hands.
        if (box->hasFocus() || box->value() == value)
            return;
        const QSignalBlocker quiet(box);
        box->setValue(value);
    }

    void showStates()
    {
        line->setText(QString::fromLatin1(f.core().receive().lastCompletedLine()));
        lastHeader->setText(QString::fromLatin1(station().lastHeader));
        header->setChecked(station().lastLineWasHeader);
        show(linkState, int(station().linkState));
        show(bbsState, f.core().bbsZapp().state());
        show(clusterState, station().clusterZappState);
        const QSignalBlocker quiet(flagRx);
        flagRx->setChecked(f.core().rig().active());
    }

    void showModelTexts()
    {
        const TncCommandSet& commands = f.core().tnc().commands();
        direct->setText(QStringLiteral("Direct String = ") + QString::fromLatin1(commands.headerMark1()));
        indirect->setText(QStringLiteral("Indirect String = ") + QString::fromLatin1(commands.headerMark2()));
        hfSwitch->setText(
            QStringLiteral("HF Stream switch character = ") + QLatin1Char(commands.hfPortSwitch()));
        vhfSwitch->setText(
            QStringLiteral("VHF Stream switch character = ") + QLatin1Char(commands.vhfPortSwitch()));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == f.page()) {
            if (event->type() == QEvent::Show) {
                showStates();
                showModelTexts();
                timer.start();
            } else if (event->type() == QEvent::Hide) {
                timer.stop();
            }
        } else if (watched == dialogue->viewport() && event->type() == QEvent::MouseButtonRelease) {
            dialogue->clear();
        } else if (watched == dialogue && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
                dialogue->clear();
        }
        return QObject::eventFilter(watched, event);
    }
};

QLineEdit* readOnlyLine(SettingsFields& f, const char* name, const QString& label, const QString& tip)
{
    auto* edit = new QLineEdit(f.page());
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setToolTip(tip);
    f.row(label, edit);
    return edit;
}

QSpinBox* stateBox(SettingsFields& f, const char* name, const QString& label, int maximum, const QString& tip,
    std::function<void(int)> set)
{
    auto* box = new QSpinBox(f.page());
    box->setObjectName(QLatin1String(name));
    box->setRange(0, maximum);
    box->setKeyboardTracking(false);
    box->setToolTip(tip);
    f.row(label, box);
    QObject::connect(box, &QSpinBox::valueChanged, box, [&f, set](int value) {
        if (!f.filling())
            set(value);
    });
    return box;
}

QCheckBox* plainBox(SettingsFields& f, const char* name, const QString& caption, const QString& tip)
{
    auto* b = new QCheckBox(caption, f.page());
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    f.wide(b, caption);
    return b;
}

} // namespace

void parameterspages::buildDebug(SettingsFields& f)
{
    auto* p = new DebugPage(f);

    f.group("DebugWarning", QString());
    QLabel* warning = f.note("DebugWarningText",
        QStringLiteral("Do NOT change any items on this panel when connected to another station"));
    warning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));

    f.group("Received", QStringLiteral("Receive"));
    p->line
        = readOnlyLine(f, "ReceiveLine", QStringLiteral("Line"), QStringLiteral("The last line received"));
    p->lastHeader = readOnlyLine(
        f, "LastHeader", QStringLiteral("Last header"), QStringLiteral("The last monitored packet header"));
    p->header = plainBox(
        f, "Header", QStringLiteral("Header"), QStringLiteral("Ticked when the last line was a header"));
    // Shown, not changed.
    p->header->setAttribute(Qt::WA_TransparentForMouseEvents);
    p->header->setFocusPolicy(Qt::NoFocus);

    f.group("States", QStringLiteral("States"));
    p->linkState = stateBox(f, "Connect", QStringLiteral("Connect"), 99,
        QStringLiteral("The link state; setting it makes the station act as if it were in it"),
        [p](int v) { p->station().linkState = unsigned(v); });
    p->bbsState = stateBox(f, "Bbs", QStringLiteral("BBS"), 100, QStringLiteral("The BBS zapp's step"),
        [p](int v) { p->f.core().bbsZapp().setState(v); });
    p->clusterState = stateBox(f, "Cluster", QStringLiteral("Cluster"), 99,
        QStringLiteral("The PacketCluster zapp's step"), [p](int v) { p->station().clusterZappState = v; });

    f.column();
    f.group("Switches", QStringLiteral("Switches"));
    f.check("ScrollContol", QStringLiteral("Scroll contol"), "My Station", "Scroll control")
        ->setToolTip(QStringLiteral("The receive window scrolls with what arrives"));
    f.check("SaveStatusOnQrt", QStringLiteral("Save status on QRT"), "My Station", "Save status on QRT")
        ->setToolTip(QStringLiteral("Save the settings when Halvix ends"));
    p->debug = plainBox(f, "Debug", QStringLiteral("Debug"),
        QStringLiteral("Exports lay out their columns for checking; not saved"));
    // Qt draws every window through a back buffer: the receive window never
    // flickers, so the box shows that and cannot be changed.
    QCheckBox* flicker = plainBox(f, "TerminalFlicker", QStringLiteral("Terminal Flicker"),
        QStringLiteral("The receive window is always drawn double-buffered, without flicker"));
    flicker->setChecked(true);
    flicker->setEnabled(false);
    p->flagRx = plainBox(f, "FlagRx", QStringLiteral("Flag_RX"),
        QStringLiteral("Ticked while the radio is under control; tick to open its port, untick to close it"));
    f.onFill([p] {
        p->debug->setChecked(p->station().debug);
        p->showStates();
        p->showModelTexts();
    });
    f.onChosen([p] { p->showModelTexts(); });
    QObject::connect(p->debug, &QCheckBox::toggled, p, [p](bool on) {
        if (!p->f.filling())
            p->station().debug = on;
    });
    QObject::connect(p->flagRx, &QCheckBox::toggled, p, [p](bool on) {
        if (p->f.filling())
            return;
        RigControl& rig = p->f.core().rig();
        if (on)
            rig.OpenRadioPort();
        else
            rig.closeRadioPort();
        p->showStates();
    });
    QObject::connect(&f.core().rig(), &RigControl::activeChanged, p, [p](bool active) {
        const QSignalBlocker quiet(p->flagRx);
        p->flagRx->setChecked(active);
    });

    f.group("Strings", QStringLiteral("Header strings"));
    p->direct = f.note("DirectString", QString());
    p->indirect = f.note("IndirectString", QString());
    p->hfSwitch = f.note("HfStreamSwitch", QString());
    p->vhfSwitch = f.note("VhfStreamSwitch", QString());
    for (QLabel* l : { p->direct, p->indirect, p->hfSwitch, p->vhfSwitch })
        l->setWordWrap(false);

    f.column();
    f.group("RadioDialogueGroup", QStringLiteral("Radio Dialogue"));
    p->dialogue = new QPlainTextEdit(f.page());
    p->dialogue->setObjectName(QStringLiteral("RadioDialogue"));
    p->dialogue->setReadOnly(true);
    p->dialogue->setMaximumBlockCount(500);
    p->dialogue->setMinimumHeight(240);
    p->dialogue->setToolTip(QStringLiteral("Every command sent to the radio; click (or Delete) to clear"));
    p->dialogue->viewport()->installEventFilter(p);
    p->dialogue->installEventFilter(p);
    f.wide(p->dialogue, QStringLiteral("Radio Dialogue"));
    QObject::connect(&f.core().rig(), &RigControl::dialogue, p->dialogue, &QPlainTextEdit::appendPlainText);
}
