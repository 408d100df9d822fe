// "TNC/Interface": the interface the station works with, the options of
// each TNC model, and the PSK31 engine's settings.
#include "core/Station.h"
#include "station/InterfaceChoice.h"
#include "station/TerminalCore.h"
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

// The index in this array is also the id of the data rate button, so 63 is button 1. Reordering it
// is harmless to stored settings, because the rate itself is stored.
constexpr std::array<int, 3> kPskRates { 31, 63, 125 };
constexpr std::array<int, 4> kAsciiRates { 110, 300, 400, 1200 };
constexpr std::array<int, 5> kRttyRates { 45, 50, 57, 75, 100 };

// The page's controls; owned by the page widget.
class TncInterfacePage final : public QObject {
public:
    // Being a child of the page widget, this object is deleted with it. The handlers and fillers
    // capture it by reference or pointer and rely on it living as long as the page's controls.
    explicit TncInterfacePage(SettingsFields& fields)
        : QObject(fields.page())
        , f(fields)
    {
    }

    SettingsFields& f;
    QButtonGroup* interfaces = nullptr;
    QLabel* tncLabel = nullptr;
    QButtonGroup* kamVariant = nullptr;
    QButtonGroup* kamVhfPort = nullptr;
    QButtonGroup* mfjVhfPort = nullptr;
    QButtonGroup* mfjCwMode = nullptr;
    QButtonGroup* pk900 = nullptr;
    QCheckBox* noBattery = nullptr;
    QButtonGroup* pskRate = nullptr;
    QButtonGroup* cwIdSpeed = nullptr;

    Settings& s() const { return f.settings(); }

    void edited() const
    {
        if (f.hooks().settingsEdited)
            f.hooks().settingsEdited();
    }
    // Tells the PSK side that its settings changed. This is separate from edited(), which reports
    // that any setting changed.
    void pskChanged() const
    {
        if (f.hooks().pskSettingsChanged)
            f.hooks().pskSettingsChanged();
    }

    // Radio buttons in a box of their own, `columns` to a row; buttons are
    // named after the box with their index.
    QButtonGroup* buttons(const char* name, const QString& title, const QStringList& items,
        const QString& tip, int columns, std::function<void(int)> chosen)
    {
        auto* box = new QGroupBox(title, f.page());
        box->setObjectName(QLatin1String(name));
        box->setToolTip(tip);
        auto* grid = new QGridLayout(box);
        grid->setVerticalSpacing(2);
        // The group must stay a child of its box: showModel reaches the box through the group's
        // parent() to enable or disable it as a whole.
        auto* group = new QButtonGroup(box);
        for (int i = 0; i < items.size(); ++i) {
            auto* b = new QRadioButton(items[i], box);
            b->setObjectName(QLatin1String(name) + QString::number(i));
            b->setToolTip(tip);
            group->addButton(b, i);
            // Fills row by row. With two columns, item 3 lands in row 1, column 1.
            grid->addWidget(b, i / columns, i % columns);
        }
        f.wide(box, title);
        // A change of choice signals twice, once for the button going off and once for the one
        // going on. Acting on the second alone runs the callback once per choice.
        QObject::connect(group, &QButtonGroup::idToggled, this, [this, chosen](int id, bool on) {
            if (f.filling() || !on)
                return;
            // The callback stores the value before edited() announces it, so whoever listens finds
            // the new setting in place.
            chosen(id);
            edited();
        });
        return group;
    }

    // A number from a short list, stored as the number.
    QComboBox* numberChoice(const char* name, const QString& label, const std::vector<int>& values,
        int Settings::*field, const QString& tip)
    {
        auto* box = new QComboBox(f.page());
        box->setObjectName(QLatin1String(name));
        box->setToolTip(tip);
        for (int v : values)
            box->addItem(QString::number(v), v);
        f.row(label, box);
        // findData gives -1 for a stored number that is not in the list, which leaves the box
        // without a selection. The handler below ignores that, so the odd value stays in the
        // settings until the user picks another.
        f.onFill([this, box, field] { box->setCurrentIndex(box->findData(s().*field)); });
        QObject::connect(box, &QComboBox::currentIndexChanged, this, [this, box, field](int item) {
            if (f.filling() || item < 0)
                return;
            // Taken from the item's data rather than its position, so the list can grow or be
            // reordered without changing what stored settings mean.
            s().*field = box->itemData(item).toInt();
            edited();
        });
        return box;
    }

    // Checks a button without running the handler made in buttons(). It can therefore be used
    // while a user's click is being handled, when the filling flag is off. The buttons still
    // switch each other off, as only the group's signals are blocked. An id without a button
    // changes nothing.
    static void select(QButtonGroup* group, int id)
    {
        const QSignalBlocker quiet(group);
        if (QAbstractButton* b = group->button(id))
            b->setChecked(true);
    }

    // What follows the interface and the KAM variant.
    void showModel() const
    {
        tncLabel->setText(QStringLiteral("TNC: ") + QString::fromLatin1(s().tncName));
        // The button depends on both the TNC name and the KAM XL flag, so a change of either has
        // to come through here to keep the two button groups in step.
        select(interfaces, interfacechoice::settingsIndexFor(s().tncName, s().kamXl));
        select(kamVariant, s().kamXl ? 1 : 0);
        // Port 1 is button 0; any other stored value shows as port 2.
        select(kamVhfPort, s().kamVhfPort == 1 ? 0 : 1);
        // Only the KAM XL has a choice of VHF port.
        static_cast<QWidget*>(kamVhfPort->parent())->setEnabled(s().kamXl);
    }

    // Passes no model along: the hook has to find the choice in the settings, so they must be
    // stored before this is called.
    void setTncModel() const
    {
        if (f.hooks().setTncModel)
            f.hooks().setTncModel();
    }
};

void buildInterfaceGroup(TncInterfacePage& p)
{
    SettingsFields& f = p.f;
    f.group("TncGroup", QString());
    p.interfaces = p.buttons("Tnc", QStringLiteral("TNC"), interfacechoice::settingsCaptions(),
        QStringLiteral("The TNC this station works with, or the soundcard for PSK31"), 2, [&p](int id) {
            // The callback gets a button position, which interfacechoice turns into an item. A
            // position without an item leaves the settings and the display as they are.
            const std::optional<interfacechoice::InterfaceItem> item
                = interfacechoice::itemAtSettingsIndex(id);
            if (!item)
                return;
            // The order matters: the settings first, then the hook that works from them, and last
            // the display, which reads the settings again and moves the KAM buttons along.
            interfacechoice::storeInterface(p.s(), *item);
            p.setTncModel();
            p.showModel();
        });
    p.tncLabel = f.note("TncName", QString());
    p.tncLabel->setToolTip(QStringLiteral("The interface in use, as Halvix.ini names it"));
    p.numberChoice("AsciiBaudRate", QStringLiteral("Default ASCII Baud Rate"),
        { kAsciiRates.begin(), kAsciiRates.end() }, &Settings::defaultAsciiBaudRate,
        QStringLiteral("The ASCII speed the station starts with"));
    p.numberChoice("RttyBaudRate", QStringLiteral("Default RTTY Baud Rate"),
        { kRttyRates.begin(), kRttyRates.end() }, &Settings::defaultRttyBaudRate,
        QStringLiteral("The RTTY (Baudot) speed the station starts with"));
    // Only registered here. showModel uses the KAM button groups, which buildModelGroups creates
    // later, so it must not run until the whole page is built.
    f.onFill([&p] { p.showModel(); });
}

void buildModelGroups(TncInterfacePage& p)
{
    SettingsFields& f = p.f;
    f.group("Kantronics", QStringLiteral("Kantronics"));
    p.kamVariant = p.buttons("KantronicsTnc", QStringLiteral("TNC"),
        { QStringLiteral("KAM"), QStringLiteral("KAM XL") }, QStringLiteral("Which Kantronics TNC this is"),
        2, [&p](int id) {
            // Stored even when another TNC is in use. The station's running model, not the
            // settings, decides below whether the change is applied at once.
            p.s().kamXl = id == 1;
            // A KAM in use takes its variant's commands and menu item at once.
            if (p.f.station().tncModel == TncModel::KAM)
                p.setTncModel();
            // The variant also decides which interface button is checked and whether the VHF port
            // box can be used, so both are shown anew.
            p.showModel();
        });
    // Button ids start at 0 and ports at 1, hence the added one: the second button stores port 2.
    p.kamVhfPort = p.buttons("KantronicsVhfPort", QStringLiteral("VHF Port"),
        { QStringLiteral("1"), QStringLiteral("2") },
        QStringLiteral("The KAM XL port that works VHF packet; HF is the other one"), 2,
        [&p](int id) { p.s().kamVhfPort = id + 1; });

    f.group("Mfj1278", QStringLiteral("MFJ1278"));
    p.mfjVhfPort
        = p.buttons("MfjVhfPort", QStringLiteral("VHF Port"), { QStringLiteral("1"), QStringLiteral("2") },
            QStringLiteral("The MFJ-1278 radio port that works VHF packet; HF is the other one"), 2,
            [&p](int id) {
                p.s().mfjVhfRadioPort = id + 1;
                // The port is kept twice, as a number and as the first character of this string,
                // and both are changed together. An empty string has no first character to replace
                // and stays empty.
                if (!p.s().variousParameters.isEmpty())
                    p.s().variousParameters[0] = id == 0 ? '1' : '2';
            });
    // The button id is stored as it is, 0 for CW and 1 for MCW. The PK-900 group below keeps the
    // same choice as a bool.
    p.mfjCwMode
        = p.buttons("MfjCwMode", QStringLiteral("CW Mode"), { QStringLiteral("CW"), QStringLiteral("MCW") },
            QStringLiteral("How the MFJ-1278 keys Morse: CW, or MCW (tone)"), 2,
            [&p](int id) { p.s().mfjCwMode = id; });

    f.group("Pk900", QStringLiteral("PK900"));
    p.pk900
        = p.buttons("Pk900Mcw", QStringLiteral("CW keying"), { QStringLiteral("CW"), QStringLiteral("MCW") },
            QStringLiteral("How the PK-900 keys Morse: CW, or MCW (tone, the radio in LSB)"), 2,
            [&p](int id) { p.s().pk900Mcw = id == 1; });

    f.group("Pk232", QStringLiteral("PK232"));
    p.noBattery = new QCheckBox(QStringLiteral("No Battery"), f.page());
    p.noBattery->setObjectName(QStringLiteral("NoBattery"));
    p.noBattery->setToolTip(QStringLiteral("The PK-232 has no battery: it is woken up at every start"));
    f.wide(p.noBattery, QStringLiteral("No Battery"));
    // Wired by hand, so it needs its own filling check and its own call of edited(), which
    // buttons() supplies for the radio groups.
    QObject::connect(p.noBattery, &QCheckBox::toggled, &p, [&p](bool on) {
        if (p.f.filling())
            return;
        p.s().pk232NoBattery = on;
        p.edited();
    });

    // Each choice has one value that selects the second button; anything else, an unexpected
    // number included, shows as the first. Showing it that way does not change the stored value.
    f.onFill([&p] {
        const Settings& s = p.s();
        TncInterfacePage::select(p.mfjVhfPort, s.mfjVhfRadioPort == 2 ? 1 : 0);
        TncInterfacePage::select(p.mfjCwMode, s.mfjCwMode == 1 ? 1 : 0);
        TncInterfacePage::select(p.pk900, s.pk900Mcw ? 1 : 0);
        const QSignalBlocker quiet(p.noBattery);
        p.noBattery->setChecked(s.pk232NoBattery);
    });
}

// Returns an empty string when the text is acceptable and the message to show otherwise. Both
// limits are included: " 1500 " passes, while "99", "1500.5" and an empty field are refused.
QString centreProblem(const QString& text)
{
    bool ok = false;
    const int hz = text.trimmed().toInt(&ok);
    return ok && hz >= 100 && hz <= 3500 ? QString()
                                         : QStringLiteral("A whole number of hertz from 100 to 3500");
}

void buildPskGroup(TncInterfacePage& p)
{
    SettingsFields& f = p.f;
    f.group("Psk31", QStringLiteral("PSK31"));
    QStringList rates;
    for (int r : kPskRates)
        rates << QString::number(r);
    // The id indexes kPskRates, from which the button captions were made, so captions and stored
    // rates cannot drift apart.
    p.pskRate = p.buttons("DataRate", QStringLiteral("Data rate"), rates,
        QStringLiteral("The PSK symbol rate in baud"), 3, [&p](int id) {
            p.s().pskDataRate = kPskRates[std::size_t(id)];
            p.pskChanged();
        });
    p.cwIdSpeed = p.buttons("CwIdWpm", QStringLiteral("PSK31 CW ID wpm"),
        { QStringLiteral("35.5"), QStringLiteral("18.75"), QStringLiteral("12.75"), QStringLiteral("9.375") },
        QStringLiteral("The speed of the Morse identification at the end of an over"), 2, [&p](int id) {
            // Stored counting from 1: the button 12.75 has id 2 and stores 3. The filler at the
            // end takes the one off again.
            p.s().cwidSpeed = id + 1;
            p.pskChanged();
        });
    // Handed to the controls below as their follow-up. SettingsFields runs it after the new value
    // is stored and before it reports the edit.
    auto psk = [&p] { p.pskChanged(); };
    f.spin("AfcRange", QStringLiteral("AFC range"), "PSK31 Settings", "AFCRange", 0, 500, 1, psk)
        ->setToolTip(QStringLiteral("How far in hertz the AFC may pull the receiver"));
    // Stored at each keystroke that passes the check. While 1500 is typed, "1" and "15" are
    // refused with the message under the field, then 150 is stored, and then 1500.
    f.text("CentreFrequency", QStringLiteral("Centre frequency"), "PSK31 Settings", "CenterFreq", psk,
         SettingsFields::StoreOn::Change, centreProblem)
        ->setToolTip(QStringLiteral("The audio frequency in hertz where receiving and sending start"));
    f.spin("PersistentSquelchLevel", QStringLiteral("Persistent Squelch Level"), "PSK31 Settings",
         "Persistent Squelch Level", 0, 100, 1, psk)
        ->setToolTip(QStringLiteral("The squelch the PSK window starts with; higher keeps more noise out"));
    f.check("Fft", QStringLiteral("FFT"), "PSK31 Settings", "FFT Mode", psk)
        ->setToolTip(QStringLiteral("The display's scaling, as the PSK window's FFT box"));
    f.check("Afc", QStringLiteral("AFC"), "PSK31 Settings", "Persistent AFC", psk)
        ->setToolTip(QStringLiteral("The receiver follows the signal's frequency"));
    f.check("Net", QStringLiteral("Net"), "PSK31 Settings", "Persistent Net", psk)
        ->setToolTip(QStringLiteral("Send on the frequency you receive on"));
    f.spin("WaterfallIntensity", QStringLiteral("Waterfall intensity"), "PSK31 Settings", "Intensity", 1, 100,
         1,
         [&p] {
             // Remembered before the hook runs, because the hook can change the same setting. With
             // 80 entered the slider's maximum becomes 79, and afterwards 80 is put back.
             const int value = p.s().intensity;
             if (p.f.hooks().setIntensityMaximum)
                 p.f.hooks().setIntensityMaximum(value - 1);
             // The slider stores its clamped position; the operator's value stays.
             p.s().intensity = value;
         })
        ->setToolTip(QStringLiteral("The waterfall's brightness; the PSK window's slider reaches one less"));
    f.check("AutoFft", QStringLiteral("Auto FFT"), "PSK31 Settings", "Auto FFT", psk)
        ->setToolTip(QStringLiteral("FFT scaling on for the spectrum and off for the waterfall, by itself"));

    f.onFill([&p] {
        const int rate = p.s().pskDataRate;
        const auto at = std::find(kPskRates.begin(), kPskRates.end(), rate);
        // A stored rate that is not in the list shows as the first button, 31.
        TncInterfacePage::select(p.pskRate, at == kPskRates.end() ? 0 : int(at - kPskRates.begin()));
        // Clamped before the one is taken off, so a button is always found: 0 shows as the first
        // and 7 as the fourth. The setting itself keeps its value.
        TncInterfacePage::select(p.cwIdSpeed, std::clamp(p.s().cwidSpeed, 1, 4) - 1);
    });
}

} // namespace

void parameterspages::buildTncInterface(SettingsFields& f)
{
    // Not deleted here: the constructor makes it a child of the page widget.
    auto* page = new TncInterfacePage(f);
    buildInterfaceGroup(*page);
    // Ends the current column, so the groups that follow are placed to the right of it. The order
    // of the builders is thus the order on the page.
    f.column();
    buildModelGroups(*page);
    f.column();
    buildPskGroup(*page);
    // The PSK window changes these too: shown as they are now.
    f.onChosen([&f] { f.fill(); });
}
