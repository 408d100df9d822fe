// "Packet": the TNC's packet settings (mailbox call, users, beacon), the
// call directory, SAREX watching and the packet length commands.
#include "auto/SarexWatch.h"
#include "core/Station.h"
#include "station/TerminalCore.h"
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"
#include "station/gui/parameters/WidgetWatches.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Builds one settings page whose fields are stored through SettingsFields, some of them also
// sending a command to the TNC at once. Such a command is a TncScript made by the driver's current
// command set and run by the driver. The SAREX part works both ways: the radio buttons set the
// mode of the watch, and the watch reports its own changes through hooks that update the widgets
// with signals blocked. Those hooks stay in the watch, so they guard against widgets that have
// been deleted.
constexpr int kCaptureFiles = 3;
// The TNC takes the beacon text only once it is in command mode.
constexpr int kBtextDelayMs = 300;

// For the SAREX mode, which is no bound field and so has to announce its change itself. Without a
// hook nothing happens.
void edited(SettingsFields& f)
{
    if (f.hooks().settingsEdited)
        f.hooks().settingsEdited();
}

// Takes the command as a pointer to a member, so one helper serves all commands with a single
// whole number. The command set is asked for at each call, so the script suits the TNC in use at
// that moment. A command with another kind of argument, such as the mailbox call, has to be run by
// hand.
void run(SettingsFields& f, TncScript (TncCommandSet::*op)(const TncContext&, int) const, int value)
{
    TncDriver& d = f.core().tnc();
    d.run((d.commands().*op)(d.context(), value));
}

// A file box whose click opens its choice, as its "..." button does.
void clickChooses(QLineEdit* box)
{
    // The button is found by name beside the box: for "CaptureFile" it is "CaptureFileChoose". The
    // box must therefore already have its name and its parent when this is called. If no such
    // button is found, a click on the box does nothing more.
    auto* choose = box->parentWidget()->findChild<QToolButton*>(box->objectName() + QStringLiteral("Choose"));
    new PressWatch(box, [choose] {
        if (choose)
            choose->click();
    });
}

QString tncName(const SettingsFields& f)
{
    return QString::fromLatin1(f.settings().tncName);
}

void buildTncPacket(SettingsFields& f)
{
    f.group("MailboxGroup", QStringLiteral("Mailbox and users"));
    // Stored on Enter or a click, because each storing sends the call to the TNC; at each change
    // it would send one command for every letter typed.
    QLineEdit* mailbox = f.text(
        "MyMailboxCallsign", QStringLiteral("My Mailbox Callsign"), "My Station", "My Packet BBS call",
        [&f] {
            TncDriver& d = f.core().tnc();
            d.run(d.commands().ownMailboxCall(d.context(), f.settings().myPacketBbsCall));
        },
        SettingsFields::StoreOn::EnterOrClick);
    mailbox->setToolTip(QStringLiteral("The call of your TNC's mailbox; press Enter to send it to the TNC"));
    f.spin("DefaultUsers", QStringLiteral("Default users"), "My Station", "Default Users", 1, 59, 1, [&f] {
         run(f, &TncCommandSet::maxUsers, f.settings().defaultUsers);
     })->setToolTip(QStringLiteral("How many stations may connect to the TNC at once"));

    f.group("PacketBeaconGroup", QStringLiteral("Packet beacon"));
    // The arrows move in steps of 30 seconds, so from 0 they give 30, 60, 90.
    f.spin("TimeInterval", QStringLiteral("Time Interval"), "My Station", "Packet Beacon Time", 0, 100000, 30,
         [&f] { run(f, &TncCommandSet::beaconInterval, f.settings().packetBeaconTime); })
        ->setToolTip(QStringLiteral("Seconds between packet beacons; 0 sends none"));

    QGroupBox* beaconGroup = f.group("BeaconTextGroup", QStringLiteral("Beacon text"));
    // Storing and sending are separate here: the field has no callback, and only sendBeacon below
    // talks to the TNC. The label is empty because the group title already names the box.
    QLineEdit* beacon = f.text("PacketBeaconText", QString(), "My Station", "Packet beacon text");
    beacon->setToolTip(QStringLiteral("The fixed part of the TNC's beacon; click or press Enter to send it"));
    auto sendBeacon = [&f, beacon] {
        // Filling the page must not put the TNC into command mode or send it anything.
        if (f.filling())
            return;
        TncDriver& d = f.core().tnc();
        // The first of two steps: command mode now, the text once the delay is over. Sent
        // together, the text could arrive before the TNC is ready for it.
        d.run(d.commands().cmd(d.context()));
        // A copy taken now, so typing during the delay does not change what is sent.
        const QByteArray text = f.settings().packetBeaconText;
        // The box is the timer's context object: if it is deleted within the 300 ms the timer
        // never fires, and f is not used after the page has gone.
        QTimer::singleShot(kBtextDelayMs, beacon, [&f, text] {
            TncScript s;
            s.line("BTEXT " + text);
            f.core().tnc().run(s);
        });
    };
    QObject::connect(beacon, &QLineEdit::returnPressed, beacon, sendBeacon);
    new PressWatch(beacon, sendBeacon);

    QGroupBox* unpGroup = f.group("UnpTextGroup", QStringLiteral("UNP text"));
    f.text("UnpText", QString(), "My Station", "UNP Text")
        ->setToolTip(QStringLiteral("The destination and path of the packet beacon"));

    f.group("CallDirectoryGroup", QStringLiteral("Call directory"));
    QLineEdit* directory = f.file("PacketCallDirectoryFile", QStringLiteral("Packet Call directory file"),
        "My Station", "Call directory file",
        { QStringLiteral("Select Call Directory File ?"), kCaptureFiles, false, false, {} });
    directory->setToolTip(QStringLiteral("The file of the packet call directory; click to choose it"));
    // Must come after f.file, which creates the box this looks at.
    clickChooses(directory);

    // The model may change on another page while the dialog is open.
    auto followModel = [&f, mailbox, beaconGroup, unpGroup] {
        // Everything that depends on the TNC is worked out again from the present state, so a
        // change back to the former model enables the mailbox box again. It runs at each fill and
        // each time settings are applied.
        const TncModel m = f.station().tncModel;
        mailbox->setEnabled(m != TncModel::MFJ1278 && m != TncModel::TNC2 && m != TncModel::Agw);
        beaconGroup->setTitle(tncName(f) + QStringLiteral(" Beacon text"));
        unpGroup->setTitle(tncName(f) + QStringLiteral(" UNP text"));
    };
    f.onFill(followModel);
    QObject::connect(&f.core(), &TerminalCore::settingsApplied, mailbox, followModel);
}

void buildSarex(SettingsFields& f)
{
    // The watch belongs to the core, not to the page. The lambdas below hold it by reference.
    SarexWatch& sarex = f.core().sarex();
    f.group("SarexGroup", QStringLiteral("SAREX"));

    // Not bound: the watch stores the mode itself and acts only on a real change.
    auto* modeBox = new QGroupBox(QStringLiteral("SAREX Mode"), f.page());
    modeBox->setObjectName(QStringLiteral("SarexMode"));
    modeBox->setToolTip(QStringLiteral("What the station does when the SAREX call is heard"));
    // The buttons get the mode numbers as their ids, so the group's signal delivers the mode
    // itself and no table is needed to translate it.
    auto* modes = new QButtonGroup(modeBox);
    auto* modeLayout = new QVBoxLayout(modeBox);
    modeLayout->setSpacing(2);
    // Relies on the modes being consecutive numbers from Quiescent to CqAndConnect. A mode added
    // between them needs its own entry in kTips at the same place, or the index runs past the end.
    for (int i = SarexWatch::Quiescent; i <= SarexWatch::CqAndConnect; ++i) {
        auto* b = new QRadioButton(SarexWatch::modeName(i), modeBox);
        b->setObjectName(QStringLiteral("SarexMode%1").arg(i));
        static const char* const kTips[]
            = { "Only watch for the SAREX call", "Send a CQ beacon when it is heard",
                  "Try to connect when it is heard", "Beacon and try to connect when it is heard" };
        b->setToolTip(QLatin1String(kTips[i - SarexWatch::Quiescent]));
        modes->addButton(b, i);
        modeLayout->addWidget(b);
    }
    f.wide(modeBox, QStringLiteral("SAREX Mode"));

    auto* goForIt = new QCheckBox(QStringLiteral("Go for it"), f.page());
    goForIt->setObjectName(QStringLiteral("GoForIt"));
    goForIt->setToolTip(QStringLiteral("Try to connect to the SAREX call again"));
    f.wide(goForIt, QStringLiteral("Go for it"));
    QLabel* hits = f.note("SarexHits", QStringLiteral("Hits: 0"));
    hits->setToolTip(QStringLiteral("How often SAREX answered a connect attempt busy"));

    // Shows a mode without setting it. With both signals blocked, a change reported by the watch
    // is not sent back to it as if the user had clicked.
    auto showMode = [&sarex, modes, goForIt](int mode) {
        const QSignalBlocker quietModes(modes);
        const QSignalBlocker quietGo(goForIt);
        // Looks the button up by id; null means that no button stands for this mode, and then none
        // is to be checked.
        if (QAbstractButton* b = modes->button(mode)) {
            b->setChecked(true);
        } else {
            // An exclusive group does not let its checked button be cleared, so the rule is lifted
            // while all are switched off and then set again.
            modes->setExclusive(false);
            for (QAbstractButton* each : modes->buttons())
                each->setChecked(false);
            modes->setExclusive(true);
        }
        // Not taken from the mode or the settings: the watch alone holds this state, so it is
        // asked each time.
        goForIt->setChecked(sarex.goForIt());
    };
    f.onFill([&f, showMode] { showMode(f.settings().sarexMode); });
    // A change of mode emits this twice, once for the button going off and once for the one coming
    // on. Going from 1 to 2, only the signal for 2 gets through; without the test the old mode
    // would be set as well.
    QObject::connect(modes, &QButtonGroup::idToggled, modes, [&f, &sarex](int id, bool on) {
        if (f.filling() || !on)
            return;
        sarex.setMode(id);
        edited(f);
    });
    // Both directions count here, so clearing the box is passed on as well as ticking it.
    QObject::connect(goForIt, &QCheckBox::toggled, goForIt, [&f, &sarex](bool on) {
        if (!f.filling())
            sarex.setGoForIt(on);
    });
    // What the watch changes by itself (a connect in mode 3, the busy hits).
    QPointer<QLabel> hitsLabel = hits;
    // The hook remains in the watch when the page is closed. The QPointer turns null once the
    // label is deleted, and later hits are then simply not shown.
    sarex.hooks().hitsText = [hitsLabel](const QString& text) {
        if (hitsLabel)
            hitsLabel->setText(text);
    };
    QPointer<QButtonGroup> modesGuard = modes;
    // showMode holds plain pointers to the button group and to the check box, so it may run only
    // while they exist. The guard on the group stands for both, as they are made for the same
    // page.
    sarex.hooks().modeChanged = [modesGuard, showMode](int mode) {
        if (modesGuard)
            showMode(mode);
    };

    // Taken on Enter or a click, so the watch does not listen for a call that is only half typed.
    f.text("SarexCall", QStringLiteral("SAREX Call"), "SAREX", "SAREX Call", {},
         SettingsFields::StoreOn::EnterOrClick)
        ->setToolTip(
            QStringLiteral("The call of the space station or special-event station; press Enter to take it"));
    // Only switching off needs an action, closing the capture; switching on is just stored.
    f.check("CaptureToDisk", QStringLiteral("Capture to disk"), "SAREX", "SAREX Auto capture to disk", [&f] {
         if (!f.settings().sarexAutoCaptureToDisk && f.hooks().closeSarexCapture)
             f.hooks().closeSarexCapture();
     })->setToolTip(QStringLiteral("Record what the SAREX call sends in the capture file"));
    // The capture is always written in the station folder under its name
    // (see SarexWatch::captureFilePath): a chosen file is kept as that name;
    // a typed one stays as typed while it is being typed.
    auto captureBox = std::make_shared<QPointer<QLineEdit>>();
    // The callback needs the box that this very call returns, so it gets an empty holder which is
    // filled right afterwards. Until then the holder is null and the callback leaves the stored
    // name alone.
    QLineEdit* capture = f.file("CaptureFile", QStringLiteral("Capture file"), "SAREX", "SAREX Capture File",
        { QStringLiteral("Select SAREX Capture to disk File ?"), kCaptureFiles, false, false, {} },
        [&f, captureBox] {
            QString& stored = f.settings().sarexCaptureFile;
            // Tells typing from choosing: typed text is the same in the box and in the settings
            // and stays untouched. Where the two differ, a chosen "/logs/pass.txt" is cut to
            // "pass.txt".
            if (*captureBox && (*captureBox)->text() != stored)
                stored = QFileInfo(stored).fileName();
        });
    *captureBox = capture;
    capture->setToolTip(
        QStringLiteral("The SAREX capture file, written in the station folder; click to choose it"));
    clickChooses(capture);
    f.spin("SarexHeaderWaitCount", QStringLiteral("SAREX Header wait count"), "SAREX",
         "SAREX Header wait count", 0, 59)
        ->setToolTip(QStringLiteral("SAREX frames to let pass between one attempt and the next"));
    f.spin("MaxUsers", QStringLiteral("Max Users"), "SAREX", "Max Users", 1, 59)
        ->setToolTip(QStringLiteral("How many stations may connect to the TNC while SAREX connects"));
}

void buildPacketLengths(SettingsFields& f)
{
    f.group("PacketLengthGroup", QStringLiteral("Packet length"));
    struct Line {
        const char* name;
        const char* key;
        const char* tip;
    };
    const Line lines[] = {
        { "HfPaclen", "HF_Paclen", "The TNC command that sets the packet length on HF" },
        { "HfMaxframe", "HF_Maxframe", "The TNC command that sets the frames outstanding on HF" },
        { "VhfPaclen", "VHF_Paclen", "The TNC command that sets the packet length on VHF" },
        { "VhfMaxframe", "VHF_Maxframe", "The TNC command that sets the frames outstanding on VHF" },
    };
    // These boxes only store the text of the commands; nothing is sent to the TNC from here. The
    // key is also the label. The minimum width allows 17 average characters, one more than the
    // longest command, so its end is not cut off.
    for (const Line& l : lines) {
        QLineEdit* box = f.text(l.name, QLatin1String(l.key), "Packet", l.key);
        box->setToolTip(QLatin1String(l.tip));
        // The whole command in view (16 characters at most).
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 17);
    }
}

} // namespace

void parameterspages::buildPacket(SettingsFields& f)
{
    // The parts are independent of one another; each one that needs the TNC or the watch gets it
    // from f.
    buildTncPacket(f);
    f.column();
    buildSarex(f);
    f.column();
    buildPacketLengths(f);
}
