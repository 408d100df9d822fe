// "Serial Ports": the TNC's line, the radio's, the PSK keying port and the
// device behind each port number. Only the TNC "Port", its "Baud rate" and
// its "Port open" box touch the TNC port: a reopened port costs the TNC its
// state, so nothing else on the page (nor showing the dialog) reopens it.
#include "core/Station.h"
#include "platform/Prompter.h"
#include "platform/TncLink.h"
#include "radio/RigctldClient.h"
#include "station/InterfaceChoice.h"
#include "station/SerialPortChoice.h"
#include "station/TerminalCore.h"
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

using serialports::PortUser;

namespace {

// The port lists and the device fields both use this count. A higher value also needs more entries
// in kNames and kKeys of buildDevicesGroup, which are indexed by port number.
constexpr int kPortCount = 9; // "0" (none) to "8"

// The index of an item is its port number. The handlers pass the index straight on as the port, so
// nothing may be put before "0".
QStringList portItems()
{
    QStringList items;
    for (int p = 0; p < kPortCount; ++p)
        items << QString::number(p);
    return items;
}

// Captions that are plain numbers, because the handlers turn the chosen text back with toInt: { 7,
// 8 } gives "7" and "8".
QStringList numbers(std::initializer_list<int> values)
{
    QStringList items;
    for (int v : values)
        items << QString::number(v);
    return items;
}

// The four rates both ports run at.
QStringList bitRateItems()
{
    // Kept in the order of kBitRates: the TNC rate handler uses the index of the chosen item to
    // look the rate up there.
    QStringList items;
    for (int rate : interfacechoice::kBitRates)
        items << QString::number(rate);
    return items;
}

// Runs the change with the widget's signals off, so a redraw does not start the handler that would
// open or close a port. The blocker restores the earlier state when it leaves scope; other widgets
// go on signalling.
template <class T> void quietly(T* widget, const std::function<void()>& change)
{
    const QSignalBlocker quiet(widget);
    change();
}

// The page's controls and what they do; owned by the page widget.
class SerialPortsPage final : public QObject {
public:
    // The page widget is the parent and deletes this object, so nobody else may. The handlers use
    // it as their context object, and their connections end with it.
    explicit SerialPortsPage(SettingsFields& fields)
        : QObject(fields.page())
        , f(fields)
    {
    }

    // Only a reference: the fields have to outlive this object and each lambda that goes through
    // it.
    SettingsFields& f;
    // What the TNC port's line was last given: the port does not tell.

    QComboBox* tncPort = nullptr;
    // The control pointers are null until the group's builder has run. Each builder makes its
    // controls before it registers the lambdas that use them.
    QComboBox* tncBitRate = nullptr;
    QComboBox* tncParity = nullptr;
    QComboBox* tncData = nullptr;
    QComboBox* tncStop = nullptr;
    QCheckBox* tncOpen = nullptr;

    QComboBox* radioType = nullptr;
    QComboBox* radioPort = nullptr;
    QComboBox* radioBitRate = nullptr;
    QComboBox* radioData = nullptr;
    QComboBox* radioStop = nullptr;
    QComboBox* radioParity = nullptr;
    QButtonGroup* rtty = nullptr;
    QCheckBox* radioOpen = nullptr;
    QGroupBox* icomGroup = nullptr;
    QLineEdit* icomAddress = nullptr;
    QLabel* icomProblem = nullptr;
    QGroupBox* hamlibGroup = nullptr;

    QComboBox* pskPort = nullptr;

    // Const applies to this object only: the settings come back writable, and the handlers change
    // them through this call.
    Settings& s() const { return f.settings(); }
    RigControl& rig() const { return f.core().rig(); }

    // The controls made by combo and box are not tied to a setting, so their handlers have to
    // report an edit themselves. The hook is optional and therefore tested first.
    void edited() const
    {
        if (f.hooks().settingsEdited)
            f.hooks().settingsEdited();
    }

    // Makes a list without tying it to a setting; the caller adds the fill and the handler. The
    // items go in before any handler is connected, because adding the first one already moves the
    // index from -1 to 0 and signals it.
    QComboBox* combo(const char* name, const QString& label, const QStringList& items, const QString& tip)
    {
        auto* box = new QComboBox(f.page());
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        box->setToolTip(tip);
        f.row(label, box);
        return box;
    }

    // Like combo, this stores nothing: the boxes made here show whether a port is open and act on
    // it.
    QCheckBox* box(const char* name, const QString& caption, const QString& tip)
    {
        auto* b = new QCheckBox(caption, f.page());
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        f.wide(b, caption);
        return b;
    }

    // A port choice of either group: refused ports return the group to 0.
    int choosePort(QComboBox* group, PortUser user, int item)
    {
        const serialports::PortChoice c = serialports::choosePort(s(), user, item);
        if (!c.refusal.isEmpty())
            f.station().prompter.warning(c.refusal);
        // Set quietly, or the list's own handler would start again for the corrected port while
        // the first call is still running.
        if (group->currentIndex() != c.port)
            quietly(group, [&] { group->setCurrentIndex(c.port); });
        return c.port;
    }

    // The TNC port through the main window, which keeps the status bar and
    // the receive road in step with it.
    void closeTnc() const
    {
        if (f.hooks().closeTncPort)
            f.hooks().closeTncPort();
    }
    // Closed first, then opened on `COM Port`.
    void reopenTnc() const
    {
        closeTnc();
        // Without this hook the port simply stays closed. Callers redraw the box afterwards from
        // the real state and do not assume that the port opened.
        if (f.hooks().reopenTncPort)
            f.hooks().reopenTncPort();
    }
    // The tick shows what the port does, not what was asked for: if opening fails, the box is
    // unticked again. With the signals on, that correction would itself count as a click and close
    // or reopen the port.
    void showTncOpen() const
    {
        quietly(tncOpen, [&] { tncOpen->setChecked(f.core().portOpen()); });
        // The soundcard has no TNC port to open.
        tncOpen->setEnabled(!interfacechoice::isSoundcard(s()));
    }

    // Hamlib reaches the radio through its daemon, so port number 0 does not stand in the way
    // there.
    bool radioNeedsPort() const { return !serialports::isHamlib(s().radio); }
    // Shows whether the rig is active. It is drawn quietly for the same reason as the TNC box: the
    // toggled handler opens and closes the port.
    void showRadioOpen() const
    {
        quietly(radioOpen, [&] { radioOpen->setChecked(rig().active()); });
    }
    // A radio that is neither Icom nor Hamlib hides both groups. Hiding changes no setting, so an
    // address is still there when the type is chosen again.
    void showRadioGroups() const
    {
        icomGroup->setVisible(serialports::isIcom(s().radio));
        hamlibGroup->setVisible(serialports::isHamlib(s().radio));
    }
    // A line setting of an open radio port is applied by opening it again.
    void applyRadioLine() const
    {
        // A closed port needs nothing now, and for Hamlib there is no serial line to set, so both
        // are left alone.
        if (rig().active() && radioNeedsPort())
            rig().OpenRadioPort();
    }
};

// Builds the TNC group. Port and rate are saved; parity, data and stop bits go to the running line
// only. Whatever opens or closes the port goes through closeTnc or reopenTnc, followed by
// showTncOpen, so the box ends on the true state.
void buildTncGroup(SerialPortsPage& p)
{
    SettingsFields& f = p.f;
    f.group("PcToTnc", QStringLiteral("PC to TNC"));
    p.tncPort = p.combo("TncPort", QStringLiteral("Port"), portItems(),
        QStringLiteral("The serial port of the TNC (0: none); choosing one opens it"));
    p.tncBitRate = p.combo("TncBaudRate", QStringLiteral("Baud rate"), bitRateItems(),
        QStringLiteral("The bit rate between the PC and the TNC; the open port takes it at once"));
    p.tncParity = p.combo("TncParity", QStringLiteral("Parity"), serialports::tncParityCaptions(),
        QStringLiteral("The parity of the TNC line; not saved, each start uses None"));
    p.tncData = p.combo("TncData", QStringLiteral("Data"), numbers({ 7, 8 }),
        QStringLiteral("Data bits of the TNC line; not saved, each start uses 8"));
    p.tncStop = p.combo("TncStopBits", QStringLiteral("Stop bits"), numbers({ 1, 2 }),
        QStringLiteral("Stop bits of the TNC line; not saved, each start uses 1"));
    p.tncOpen = p.box("TncPortOpen", QStringLiteral("Port open"),
        QStringLiteral("Ticked while the TNC port is open; tick to open it again, untick to close it"));
    // Tied to its setting by f.spin, as the CR delay below is, so neither needs a fill or a
    // handler here.
    QSpinBox* timeout = f.spin("TimeoutDelay", QStringLiteral("Timeout delay"), "My Station",
        "TNC timeout delay", 0, interfacechoice::kDelayMax, interfacechoice::kDelayStep);
    timeout->setToolTip(
        QStringLiteral("How many ticks to wait for the TNC to answer before it counts as not found"));
    QSpinBox* cr = f.spin("CrDelay", QStringLiteral("CR delay"), "Serial Port", "Terminal CR/LF delay", 0,
        interfacechoice::kDelayMax, interfacechoice::kDelayStep);
    cr->setToolTip(QStringLiteral("Milliseconds to wait after each line sent to the TNC (0: none)"));

    f.onFill([&p] {
        // A stored number that is no valid port shows as 0. Only the list changes: the setting
        // keeps its value until the user picks a port.
        p.tncPort->setCurrentIndex(interfacechoice::validTncPort(p.s().comPort) ? p.s().comPort : 0);
        // A stored rate the port does not know runs at 1200: show that.
        p.tncBitRate->setCurrentText(QString::number(normaliseBitRate(p.s().comDataBits)));
        // Read from the running line because the settings hold none of these three values.
        const TncLink::Settings& line = p.f.core().tncLine();
        // A parity the list does not know gives a negative index, which would leave the list
        // blank; the first item is shown instead.
        p.tncParity->setCurrentIndex(std::max(0, serialports::tncParityItem(line.parity)));
        p.tncData->setCurrentText(QString::number(line.dataBits));
        p.tncStop->setCurrentText(QString::number(line.stopBits));
        p.showTncOpen();
    });
    f.onChosen([&p] { p.showTncOpen(); });

    // Filling the page moves the index as well; without the first test, showing the dialog would
    // reopen the port. A negative item means that nothing is selected.
    QObject::connect(p.tncPort, &QComboBox::currentIndexChanged, &p, [&p](int item) {
        if (p.f.filling() || item < 0)
            return;
        // The port that was accepted decides, not the item clicked: a refusal that gives 0 closes
        // the TNC port and does not open another.
        const int port = p.choosePort(p.tncPort, PortUser::Tnc, item);
        // Closed in every case; a port of none stays closed.
        if (port > 0)
            p.reopenTnc();
        else
            p.closeTnc();
        p.showTncOpen();
        p.edited();
    });
    QObject::connect(p.tncBitRate, &QComboBox::currentIndexChanged, &p, [&p](int item) {
        // The upper limit protects the lookup in kBitRates below, should the list ever hold more
        // items than the table.
        if (p.f.filling() || item < 0 || item >= int(interfacechoice::kBitRates.size()))
            return;
        // Despite its name this setting holds the bit rate; the data bits are in the line settings
        // of the core.
        p.s().comDataBits = interfacechoice::kBitRates[item];
        // A closed port takes the rate when it opens.
        if (p.f.core().portOpen())
            p.reopenTnc();
        p.showTncOpen();
        p.edited();
    });
    // Each of the three lists sends all three values, since the hook takes the line as a whole. No
    // edit is reported, because nothing here is saved.
    auto lineChanged = [&p] {
        if (p.f.filling())
            return;
        if (p.f.hooks().setTncLine)
            p.f.hooks().setTncLine(p.tncData->currentText().toInt(), p.tncStop->currentText().toInt(),
                serialports::tncParityLetter(p.tncParity->currentIndex()));
    };
    for (QComboBox* c : { p.tncParity, p.tncData, p.tncStop })
        QObject::connect(c, &QComboBox::currentIndexChanged, &p, lineChanged);
    // Handles clicks only, as redraws are quiet. A network TNC may be opened with port number 0,
    // since it uses no serial port.
    QObject::connect(p.tncOpen, &QCheckBox::toggled, &p, [&p](bool on) {
        if (p.f.filling())
            return;
        if (!on)
            p.closeTnc();
        else if (p.s().comPort > 0 || p.f.core().networkTnc())
            p.reopenTnc();
        // Without a port number (or a network TNC) the box unticks itself.
        p.showTncOpen();
    });
    // The port may close or fail at any time; the interface may change on another page.
    QObject::connect(&f.core(), &TerminalCore::portStateChanged, &p, [&p] { p.showTncOpen(); });
    // Applied settings can change whether the soundcard is in use, and with it whether the box may
    // be clicked at all.
    QObject::connect(&f.core(), &TerminalCore::settingsApplied, &p, [&p] { p.showTncOpen(); });

    // An empty title: the group only gives the note a place of its own.
    f.group("PortNote", QString());
    f.note("PortClashNote",
        QStringLiteral("Note: TNC/Interface and Radio are not allowed to use the same PC Serial port"));
}

// Builds the radio group and its two extra groups. The handlers write the setting first and then
// pass it to the rig, which takes new values when its port is opened or its type selected. Many of
// them end with showRadioOpen and edited, so the box shows the rig's real state and the change is
// reported.
void buildRadioGroup(SerialPortsPage& p)
{
    SettingsFields& f = p.f;
    f.group("PcToRadio", QStringLiteral("PC to Radio"));
    p.radioType = p.combo("Radio", QStringLiteral("Radio"), serialports::radioTypes(),
        QStringLiteral("The transceiver's command set; Hamlib goes through its rigctld daemon"));
    p.radioPort = p.combo("RadioPort", QStringLiteral("Port"), portItems(),
        QStringLiteral("The serial port of the transceiver (0: none)"));
    p.radioBitRate = p.combo("RadioBaudRate", QStringLiteral("Baud rate"), bitRateItems(),
        QStringLiteral("The bit rate of the transceiver's port"));
    p.radioData = p.combo("RadioDataBits", QStringLiteral("Data bits"), numbers({ 7, 8 }),
        QStringLiteral("Data bits of the radio line"));
    p.radioStop = p.combo("RadioStopBits", QStringLiteral("Stop bits"), numbers({ 1, 2 }),
        QStringLiteral("Stop bits of the radio line"));
    p.radioParity = p.combo("RadioParity", QStringLiteral("Parity"), serialports::radioParityCaptions(),
        QStringLiteral("Parity of the radio line"));
    QSpinBox* delay = f.spin("RadioDelay", QStringLiteral("Delay"), "Radio", "Delay", 10, 1000, 10);
    delay->setToolTip(
        QStringLiteral("Milliseconds between asking the radio for its frequency and reading the answer"));

    auto* rttyBox = new QGroupBox(QStringLiteral("RTTY"), f.page());
    rttyBox->setObjectName(QStringLiteral("Rtty"));
    rttyBox->setToolTip(QStringLiteral("How an Icom radio sends RTTY: FSK keying or AFSK audio"));
    auto* rttyLayout = new QHBoxLayout(rttyBox);
    // The ids given below are the meaning: 0 is FSK and 1 is AFSK, as both the fill and the
    // idToggled handler expect.
    p.rtty = new QButtonGroup(rttyBox);
    const QStringList rttyItems { QStringLiteral("FSK"), QStringLiteral("AFSK") };
    for (int i = 0; i < rttyItems.size(); ++i) {
        auto* b = new QRadioButton(rttyItems[i], rttyBox);
        b->setObjectName(QStringLiteral("Rtty") + QString::number(i));
        b->setToolTip(rttyBox->toolTip());
        p.rtty->addButton(b, i);
        rttyLayout->addWidget(b);
    }
    f.wide(rttyBox, QStringLiteral("RTTY"));
    p.radioOpen = p.box("RadioPortOpen", QStringLiteral("Port open"),
        QStringLiteral("Ticked while the radio is under control; tick to open its port, untick to close it"));

    p.icomGroup = f.group("IcomAddressGroup", QStringLiteral("ICOM address"));
    // Holds the address and its error text together, so that both fit into the one row labelled
    // "Address".
    auto* holder = new QWidget(f.page());
    auto* v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    p.icomAddress = new QLineEdit(holder);
    p.icomAddress->setObjectName(QStringLiteral("IcomAddress"));
    p.icomAddress->setMaxLength(2);
    p.icomAddress->setToolTip(QStringLiteral("The radio's CI-V address as two hexadecimal digits, e.g. 5E"));
    p.icomProblem = new QLabel(holder);
    p.icomProblem->setObjectName(QStringLiteral("IcomAddressProblem"));
    p.icomProblem->setStyleSheet(QStringLiteral("color: #b00000"));
    p.icomProblem->setWordWrap(true);
    // Hidden from the start, so it takes no space in the row until an entry fails.
    p.icomProblem->hide();
    v->addWidget(p.icomAddress);
    v->addWidget(p.icomProblem);
    f.row(QStringLiteral("Address"), holder);

    p.hamlibGroup = f.group("HamlibGroup", QStringLiteral("Hamlib"));
    // Stored as it is typed, with a check on the text: an empty answer accepts it, any other is
    // the message. Only the verdict of parseAddress counts here; the parsed address is dropped.
    QLineEdit* rigctld = f.text("Rigctld", QStringLiteral("Rigctld"), "Radio", "Rigctld", {},
        SettingsFields::StoreOn::Change, [](const QString& text) {
            RigctldClient::Address a;
            return RigctldClient::parseAddress(text, a)
                ? QString()
                : QStringLiteral("Type host:port, e.g. localhost:4532");
        });
    rigctld->setToolTip(
        QStringLiteral("Where Hamlib's rigctld listens (host:port); used when the radio is opened"));

    // Shows the stored radio settings. The handlers see filling() and return, so none of these
    // calls writes a setting or opens a port.
    f.onFill([&p] {
        const Settings& s = p.s();
        p.radioType->setCurrentIndex(serialports::radioTypeItem(s.radio));
        p.radioPort->setCurrentIndex(interfacechoice::validTncPort(s.radioPort) ? s.radioPort : 0);
        p.radioBitRate->setCurrentText(QString::number(normaliseBitRate(s.radioBaudRate)));
        // A value other than 7 shows as 8, and below a value other than 2 shows as 1: a stored 0
        // appears as 8 data bits and 1 stop bit. The stored number itself is not corrected.
        p.radioData->setCurrentText(QString::number(s.radioDataBits == 7 ? 7 : 8));
        p.radioStop->setCurrentText(QString::number(s.radioStopBits == 2 ? 2 : 1));
        p.radioParity->setCurrentIndex(serialports::radioParityItem(s.radioParity));
        // Ticking one button unticks the other, since the group is exclusive.
        p.rtty->button(s.icomFsk ? 0 : 1)->setChecked(true);
        p.icomAddress->setText(serialports::icomAddressText(s.icomAddress));
        // setText does not emit textEdited, so a message from an earlier bad entry would otherwise
        // stay beside the stored address.
        p.icomProblem->hide();
        p.showRadioGroups();
        p.showRadioOpen();
    });

    // The new type is stored before the rig is called, since the rig gets no argument and the type
    // reaches it only through the settings.
    QObject::connect(p.radioType, &QComboBox::currentIndexChanged, &p, [&p](int item) {
        if (p.f.filling() || item < 0)
            return;
        p.s().radio = serialports::radioTypes().value(item).toLatin1();
        p.showRadioGroups();
        // A radio under control goes on under its new type.
        if (p.rig().active())
            p.rig().OpenRadioPort();
        else
            p.rig().SelectRadioType();
        p.showRadioOpen();
        p.edited();
    });
    QObject::connect(p.radioPort, &QComboBox::currentIndexChanged, &p, [&p](int item) {
        if (p.f.filling() || item < 0)
            return;
        // Read before the port is closed. Closing can emit activeChanged, which redraws the box
        // unticked, and the wish to have the port open would be lost.
        const bool wanted = p.radioOpen->isChecked();
        const int port = p.choosePort(p.radioPort, PortUser::Radio, item);
        p.rig().closeRadioPort();
        // The radio is active again only while "Port open" asks for it.
        if (wanted && (port > 0 || !p.radioNeedsPort()))
            p.rig().OpenRadioPort();
        p.showRadioOpen();
        p.edited();
    });
    // One handler for the three numeric lists; the member pointer says which setting it writes. It
    // stores the number in the caption, not the index: "7" stores 7, though its index is 0. An
    // open serial port then takes the value through applyRadioLine.
    auto numberChoice = [&p](QComboBox* box, int Settings::*field) {
        QObject::connect(box, &QComboBox::currentIndexChanged, &p, [&p, box, field](int item) {
            if (p.f.filling() || item < 0)
                return;
            p.s().*field = box->currentText().toInt();
            p.applyRadioLine();
            p.edited();
        });
    };
    numberChoice(p.radioBitRate, &Settings::radioBaudRate);
    numberChoice(p.radioData, &Settings::radioDataBits);
    numberChoice(p.radioStop, &Settings::radioStopBits);
    QObject::connect(p.radioParity, &QComboBox::currentIndexChanged, &p, [&p](int item) {
        if (p.f.filling() || item < 0)
            return;
        // Stored as text, not as a number, so it cannot share numberChoice.
        p.s().radioParity = serialports::radioParityText(item);
        p.applyRadioLine();
        p.edited();
    });
    // A change signals twice, once for the button going off and once for the one coming on. From
    // FSK to AFSK these are (0, false), which is skipped, and (1, true), which stores icomFsk as
    // false.
    QObject::connect(p.rtty, &QButtonGroup::idToggled, &p, [&p](int id, bool on) {
        if (p.f.filling() || !on)
            return;
        p.s().icomFsk = id == 0;
        p.edited();
    });
    // Runs on each keystroke, but not when the fill sets the text. An entry that gives no value
    // shows its message and returns, so the last good address stays stored and in use.
    QObject::connect(p.icomAddress, &QLineEdit::textEdited, &p, [&p](const QString& text) {
        if (p.f.filling())
            return;
        const serialports::IcomAddress a = serialports::parseIcomAddress(text);
        p.icomProblem->setText(a.error);
        p.icomProblem->setVisible(!a.value);
        if (!a.value)
            return;
        p.s().icomAddress = *a.value;
        // The radio control takes the address with the type.
        p.rig().SelectRadioType();
        p.edited();
    });
    // Unticking closes at once. Ticking without a port number opens nothing, and the redraw below
    // takes the tick away again.
    QObject::connect(p.radioOpen, &QCheckBox::toggled, &p, [&p](bool on) {
        if (p.f.filling())
            return;
        if (!on)
            p.rig().closeRadioPort();
        else if (p.s().radioPort > 0 || !p.radioNeedsPort())
            p.rig().OpenRadioPort();
        // Hamlib's daemon answers later; its box follows the radio then.
        if (!on || p.radioNeedsPort())
            p.showRadioOpen();
    });
    // Keeps the box true when the radio starts or stops by some other way than this page. The
    // connection ends with the page object.
    QObject::connect(&f.core().rig(), &RigControl::activeChanged, &p, [&p] { p.showRadioOpen(); });
}

// The port list is handled here, while the TX control is tied to its setting by f.radio. Both end
// in the same hook, so the keying line follows either choice.
void buildPskGroup(SerialPortsPage& p)
{
    SettingsFields& f = p.f;
    f.group("SoundCardPsk", QStringLiteral("Sound Card PSK"));
    p.pskPort = p.combo("PskPort", QStringLiteral("Port"), portItems(),
        QStringLiteral("The serial port whose RTS or DTR line keys the transmitter in PSK31 (0: none)"));
    auto pttChanged = [&p] {
        if (p.f.hooks().pskPortChanged)
            p.f.hooks().pskPortChanged();
    };
    QButtonGroup* control = f.radio("TxControl", QStringLiteral("TX Control"),
        { QStringLiteral("None"), QStringLiteral("RTS"), QStringLiteral("DTR"),
            QStringLiteral("RTS and DTR") },
        "PSK31 Settings", "Control", pttChanged);
    // The cast is not checked: it relies on f.radio giving the button group a widget as its
    // parent.
    static_cast<QWidget*>(control->parent())
        ->setToolTip(QStringLiteral("Which line of the keying port keys the transmitter"));
    for (QAbstractButton* b : control->buttons())
        b->setToolTip(QStringLiteral("Which line of the keying port keys the transmitter"));

    f.onFill([&p] {
        const int port = p.s().pskComPort;
        p.pskPort->setCurrentIndex(interfacechoice::validTncPort(port) ? port : 0);
    });
    QObject::connect(p.pskPort, &QComboBox::currentIndexChanged, &p, [&p, pttChanged](int item) {
        if (p.f.filling() || item < 0)
            return;
        // Runs before the hook, so that the choice, or its refusal, is settled when the keying
        // port is told. The returned port is not needed, as the hook takes no argument.
        p.choosePort(p.pskPort, PortUser::PskKeying, item);
        pttChanged();
        p.edited();
    });
}

// A soundcard TNC program's network interface: a change reaches it at once
// while it is the TNC in use.
void buildAgwGroup(SerialPortsPage& p)
{
    SettingsFields& f = p.f;
    f.group("AgwGroup", QStringLiteral("AGW (network)"));
    // Reopening drops the connection, so it is done only while the network TNC is the one in use;
    // otherwise the new value is just stored.
    auto reconnect = [&p] {
        if (p.f.core().networkTnc())
            p.reopenTnc();
    };
    // Stored on Enter or a click and not on each letter, as each store reconnects and a half-typed
    // name would be tried. Only the test for empty text trims, so " localhost" with a leading
    // blank is refused too.
    f.text("AgwHost", QStringLiteral("Host"), "AGW", "Host", reconnect, SettingsFields::StoreOn::EnterOrClick,
         [](const QString& text) {
             return text.trimmed().isEmpty() || text.contains(QLatin1Char(' '))
                 ? QStringLiteral("A host name or address, such as localhost")
                 : QString();
         })
        ->setToolTip(QStringLiteral("Where the soundcard TNC program runs (press Enter to connect to it)"));
    // Limited to valid TCP port numbers, leaving out 0. Each new value goes through the same
    // reconnect as the host.
    f.spin("AgwPort", QStringLiteral("Port"), "AGW", "Port", 1, 65535, 1, reconnect)
        ->setToolTip(QStringLiteral("Its AGW port (8000 unless set otherwise there)"));
}

// Needs only the fields, not the page object: each device line is a plain stored text without a
// handler, which is why a change does not disturb an open port.
void buildDevicesGroup(SettingsFields& f)
{
    f.group("SerialDevices", QStringLiteral("Serial devices"));
    f.note("SerialDevicesNote",
        QStringLiteral("The device of each port number; a port takes a change when it opens"));
    // Starts at 1 because port 0 means none and has no device.
    for (int n = 1; n < kPortCount; ++n) {
        // The empty first entry makes the index equal to the port number. These are the names of
        // the controls; kKeys holds the label, which is also the key in the settings.
        static const char* const kNames[]
            = { "", "Com1", "Com2", "Com3", "Com4", "Com5", "Com6", "Com7", "Com8" };
        static const char* const kKeys[]
            = { "", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8" };
        QLineEdit* device = f.text(kNames[n], QLatin1String(kKeys[n]), "Serial devices", kKeys[n]);
        // Port numbers count from 1 and the sample devices from 0: port 3 gives /dev/ttyUSB2.
        device->setToolTip(QStringLiteral("The device of port %1, e.g. /dev/ttyUSB%2").arg(n).arg(n - 1));
    }
}

} // namespace

// Lays out three columns: the TNC, the radio, and then PSK, network and devices. The page object
// is not deleted here, since it belongs to the page widget and must live on for the lambdas that
// refer to it.
void parameterspages::buildSerialPorts(SettingsFields& f)
{
    auto* page = new SerialPortsPage(f);
    buildTncGroup(*page);
    f.column();
    buildRadioGroup(*page);
    f.column();
    buildPskGroup(*page);
    buildAgwGroup(*page);
    buildDevicesGroup(f);
}
