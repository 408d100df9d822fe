// "PacketCluster": the packet cluster node, the telnet cluster, the DX
// switches the spot, telnet, radio and contest windows also show, and the
// band table with its band flag commands.
#include "core/Station.h"
#include "station/BandSettings.h"
#include "station/TerminalCore.h"
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <memory>
#include <utility>

namespace {

// The band text is Latin-1 both ways: applyFlags turns the field's text back with toLatin1, so a
// band taken from the log comes back as the same bytes.
QString latin(const QByteArray& text)
{
    return QString::fromLatin1(text);
}

// Controls an action needs before the row that holds them is laid out.
struct Later {
    // Null until the box is made further down. showAutoQsy uses it without a test, so it must be
    // set before the first fill or click.
    QCheckBox* autoQsy = nullptr;
    QCheckBox* autoClear = nullptr;
    QCheckBox* dupCheck = nullptr;
    QButtonGroup* flags = nullptr;
    bool flagToggled = false; // the click that follows a toggle applied it already
};

} // namespace

// Builds the page from top to bottom in three columns; the order of the calls is the order of the
// rows. Most controls are bound to a setting by section and key, and the lambdas add what one
// setting does to other controls: they redraw from the settings on a fill and after a choice.
// These lambdas keep f by reference and run long after this function has returned, so f must
// outlive the controls.
void parameterspages::buildPacketCluster(SettingsFields& f)
{
    QWidget* page = f.page();
    Settings& s = f.settings();
    // Shared, not copied: each lambda that captures it sees pointers stored after the lambda was
    // made. A copy of the struct would keep the nulls it held at that moment. The last lambda to
    // go frees it.
    auto later = std::make_shared<Later>();

    // --- the packet cluster node and the spots' ageing ---
    f.group("PacketClusterGroup", QStringLiteral("PacketCluster"));
    // One row of a text field table. The strings are read as Latin-1, so a tip with other
    // characters would show wrongly.
    struct Text {
        const char* name;
        const char* label;
        const char* section;
        const char* key;
        const char* tip;
    };
    const Text node[] = {
        { "PacketClusterCall", "PacketCluster call", "DX Alert", "PacketCluster Call",
            "Callsign of the packet cluster node" },
        { "FirstPacketClusterCommand", "First command", "DX Alert", "First PacketCluster Command",
            "The first command sent to the cluster node" },
        { "SecondPacketClusterCommand", "Second command", "DX Alert", "Second PacketCluster Command",
            "The second command sent to the cluster node" },
        { "PacketClusterPrompt", "Prompt", "DX Alert", "PacketCluster Prompt",
            "Text that marks the cluster node's prompt" },
    };
    // Takes the array by reference with its size, so one loop serves tables of four, two and one
    // rows. The fields land in the group opened last, so each call has to stay below its own
    // f.group.
    auto texts = [&f](const auto& list) {
        for (const Text& t : list)
            f.text(t.name, QLatin1String(t.label), t.section, t.key)->setToolTip(QLatin1String(t.tip));
    };
    texts(node);
    f.spin("HotFadeTime", QStringLiteral("Hot fade time"), "DX Alert", "Hot fade time", 1, 100)
        ->setToolTip(QStringLiteral("Minutes a spot shows in the hot colour"));
    f.spin("WarmFadeTime", QStringLiteral("Warm fade time"), "DX Alert", "Warm fade time", 1, 100)
        ->setToolTip(QStringLiteral("Minutes a spot shows in the warm colour"));
    f.spin("ColdFadeTime", QStringLiteral("Cold fade time"), "DX Alert", "Cold fade time", 1, 100)
        ->setToolTip(QStringLiteral("Minutes a spot shows in the cold colour; older spots leave the table"));
    const Text spots[] = {
        { "DxAlertAutoString", "DX Alert auto string", "DX Alert", "DX alert auto string",
            "The comment of the DX spot sent after logging a QSO" },
        { "DxFilterBand", "DX filter band", "DX Alert", "DX Filter Band",
            "The MHz the spot window's frequency filter shows" },
    };
    texts(spots);
    f.check("GridSat", QStringLiteral("Grid/sat"), "DX Alert", "Grid/sat")
        ->setToolTip(QStringLiteral("The DX spot dialog adds the grid square and the propagation mode"));
    f.check("DxSpotCheckSecondLog", QStringLiteral("Check spots in 2nd log"), "My Station",
         "DX Spot check second log")
        ->setToolTip(QStringLiteral("Look each spotted call up in the second log as well"));

    // --- the telnet cluster ---
    f.group("TelnetGroup", QStringLiteral("Telnet cluster"));
    f.check("AutoConnect", QStringLiteral("Auto connect"), "Telnet", "Auto connect")
        ->setToolTip(QStringLiteral("Connect to the telnet cluster by itself"));
    const Text telnet1[] = {
        { "AutoConnectString", "Auto connect string", "Telnet", "Auto connect string",
            "What the cluster sends when it waits for the login (capitals count)" },
    };
    texts(telnet1);
    SettingsFields::FileChoice hosts;
    hosts.title = QStringLiteral("Select Hosts File ?");
    hosts.filterIndex = 13;
    // The key is the name the value is stored under, so it has to stay spelled exactly like this,
    // as does the help file's key below.
    f.file("DxClusterHosts", QStringLiteral("Cluster hosts file"), "Telnet", "DXCluser Hosts", hosts)
        ->setToolTip(QStringLiteral("The file of telnet cluster hosts"));
    // A second table only because the hosts file field sits between the two: the rows appear in
    // the order they are added.
    const Text telnet2[] = {
        { "DxAlertCall", "DX Alert Call", "Telnet", "DX Alert Call",
            "The call whose spots raise the DX alert" },
        { "ShowDxCommand", "Show DX command", "Telnet", "Show DX Command",
            "The command that asks the cluster for recent spots" },
    };
    texts(telnet2);
    SettingsFields::FileChoice help;
    help.title = QStringLiteral("Select Cluster Help File ?");
    help.filterIndex = 11;
    f.file("DxClusterHelpFile", QStringLiteral("Cluster help file"), "Telnet", "DXCluser Help file", help)
        ->setToolTip(QStringLiteral("The text file that explains the cluster's commands"));

    // --- the switches ---
    f.column();
    f.group("DxSwitches", QStringLiteral("DX switches"));
    // A port number is enough, even while the port is closed. The second test covers a radio
    // controlled without a serial port, as Hamlib is: radioPort may be 0 there while the rig is
    // active.
    auto radioPortSet = [&f] { return f.settings().radioPort > 0 || f.core().rig().active(); };
    // Redraws "Auto QSY" from the settings. The box can be used only with a radio and with a check
    // mode other than 0: port 2 with mode 0 leaves it grey, port 2 with mode 1 frees it.
    auto showAutoQsy = [&f, later, radioPortSet] {
        // setChecked would emit toggled, and a mere redraw would then pass for the user's own
        // choice.
        const QSignalBlocker quiet(later->autoQsy);
        later->autoQsy->setChecked(f.settings().automaticQsyOnDxAlert);
        later->autoQsy->setEnabled(radioPortSet() && f.settings().packetClusterPrefixMode != 0);
    };
    // The position of a caption is the stored number: "Ignore" is 0, the value this callback and
    // showAutoQsy test for. New captions belong at the end, or stored modes change their meaning.
    QButtonGroup* pxMode = f.radio("PxCheckGroup", QStringLiteral("PX Check"),
        { QStringLiteral("Ignore"), QStringLiteral("Prefix"), QStringLiteral("Worked"),
            QStringLiteral("QSL'd"), QStringLiteral("Band") },
        "DX Alert", "PacketCluster Prefix Mode", [&f, showAutoQsy] {
            // Without a check against the log nothing decides a retune.
            if (f.settings().packetClusterPrefixMode == 0)
                f.settings().automaticQsyOnDxAlert = false;
            // Needed for each mode, not just 0: going to "Ignore" must untick and grey the box,
            // and going from "Ignore" to "Prefix" must free it again.
            showAutoQsy();
        });
    for (QAbstractButton* b : pxMode->buttons())
        b->setToolTip(QStringLiteral("How a spot is checked against the log before Auto QSY tunes to it"));
    // Apart from the radio buttons of the same caption: this box holds the pxCheck setting, those
    // hold packetClusterPrefixMode, and neither changes the other here.
    QCheckBox* pxCheck = f.check("PxCheck", QStringLiteral("PX Check"), "My Station", "PX Check");
    pxCheck->setToolTip(QStringLiteral("Check each spot against the log: worked, confirmed or new"));
    // Reads the setting again without a signal, so that a value changed elsewhere shows here and
    // is not stored a second time.
    f.onChosen([&f, pxCheck] {
        const QSignalBlocker quiet(pxCheck);
        pxCheck->setChecked(f.settings().pxCheck);
    });

    f.check("DxActive", QStringLiteral("DX Active"), "My Station", "DX check")
        ->setToolTip(QStringLiteral("Capture the DX spots heard on packet into the spot table"));
    QCheckBox* autoQsy
        = f.check("AutoQsy", QStringLiteral("Auto QSY"), "Settings", "Automatic QSY on DX alert");
    // Stored before showAutoQsy is registered below; the PX Check callback above also reaches the
    // box only through this pointer.
    later->autoQsy = autoQsy;
    autoQsy->setToolTip(QStringLiteral("Tune the radio to each new DX spot"));
    f.onFill(showAutoQsy);

    // The callback goes through later because "Auto clear" does not exist yet at this point. That
    // box matters only while spots are sent on logging, so it is enabled and greyed with this one.
    QCheckBox* autoDxSpot
        = f.check("AutoDxSpot", QStringLiteral("Auto DX spot"), "Settings", "Automatic DX Alert on Logging",
            [&f, later] { later->autoClear->setEnabled(f.settings().automaticDxAlertOnLogging); });
    autoDxSpot->setToolTip(QStringLiteral("Send a DX spot for each QSO you log"));
    QCheckBox* autoClear
        = f.check("AutoClear", QStringLiteral("Auto clear"), "DX Alert", "DX alert auto clear");
    later->autoClear = autoClear;
    autoClear->setToolTip(QStringLiteral("The DX Alert auto string goes out with one spot only"));
    // The soundcard TNC model greys "Auto DX spot" but leaves its tick and the stored setting
    // alone. "Auto clear" follows the stored setting, so both states are right before the first
    // click.
    f.onFill([&f, autoDxSpot, autoClear] {
        autoDxSpot->setEnabled(f.station().tncModel != TncModel::Soundcard);
        autoClear->setEnabled(f.settings().automaticDxAlertOnLogging);
    });

    QCheckBox* autoMem = f.check("AutoMem", QStringLiteral("AutoMem"), "Radio", "DX Freq AutoMem");
    autoMem->setToolTip(QStringLiteral("Keep the frequency of each spot tuned to in the next radio memory"));
    QCheckBox* autoRttyPsk
        = f.check("AutoRttyPsk", QStringLiteral("Auto RTTY/PSK"), "DX Alert", "Flag Auto QSY digital modes");
    autoRttyPsk->setToolTip(
        QStringLiteral("Tuning to a spot also switches to RTTY or PSK31 where the spot says so"));
    QCheckBox* autoQsyRestore
        = f.check("AutoQsyRestore", QStringLiteral("Auto QSY restore"), "DX Alert", "Auto QSY Restore");
    autoQsyRestore->setToolTip(QStringLiteral("Turn Auto QSY back on after a QSO is logged"));
    // These need a radio under control.
    auto showRadio = [&f, autoMem, autoRttyPsk, autoQsyRestore, showAutoQsy] {
        const bool active = f.core().rig().active();
        for (QCheckBox* b : { autoMem, autoRttyPsk, autoQsyRestore })
            b->setEnabled(active);
        showAutoQsy();
    };
    f.onFill(showRadio);
    // autoMem is the context object: Qt drops the connection when that box is destroyed, so a
    // later signal from the rig cannot reach widgets that are gone.
    QObject::connect(&f.core().rig(), &RigControl::activeChanged, autoMem, showRadio);

    f.check("ShowSpotInLog", QStringLiteral("Show spot in log"), "DX Alert", "Show DX call in log")
        ->setToolTip(QStringLiteral("Show the spotted call in the log window"));
    f.check("Search2ndLog", QStringLiteral("Search 2nd Log"), "My Station", "DX check second log")
        ->setToolTip(QStringLiteral("The contest window looks each call up in the second log too"));
    // Copies the new value to the display-only box below, which is made later and so is reached
    // through the shared struct.
    f.check("LogAutoSearch", QStringLiteral("Log auto search"), "Contest", "Auto Dup Check", [&f, later] {
         later->dupCheck->setChecked(f.settings().autoDupCheck);
     })->setToolTip(QStringLiteral("The contest window checks each call for a duplicate as it is typed"));
    // The same setting, shown only.
    auto* dupCheck = new QCheckBox(QStringLiteral("Auto dup check"), page);
    later->dupCheck = dupCheck;
    dupCheck->setObjectName(QStringLiteral("AutoDupCheck"));
    // Disabled and connected to nothing, so it can be set without blocking signals. Its value
    // comes from the fill below and from the callback of "Log auto search".
    dupCheck->setEnabled(false);
    dupCheck->setToolTip(QStringLiteral("Shows \"Log auto search\""));
    f.wide(dupCheck, QStringLiteral("Auto dup check"));
    f.onFill([&f, dupCheck] { dupCheck->setChecked(f.settings().autoDupCheck); });
    f.check(
         "DeleteEarlierSpots", QStringLiteral("Delete earlier spots"), "My Station", "Delete earlier DX spot")
        ->setToolTip(QStringLiteral("A new spot of a call on the same MHz replaces the earlier ones"));

    // --- the band table ---
    f.column();
    f.group("BandSettingsGroup", QStringLiteral("Band settings"));
    auto* band = new QLineEdit(page);
    band->setObjectName(QStringLiteral("CurrentBand"));
    band->setMaxLength(3);
    band->setToolTip(
        QStringLiteral("The band \"Set current band\" and \"Clear current band\" act on, as 20"));
    // The log's current QSO as the log window shows it.
    auto currentBand = [&f] {
        const QByteArray entry = f.core().log().operations().entry.band.trimmed();
        return entry.isEmpty() ? QByteArray(f.core().log().book().current.band) : entry;
    };
    // Same rule for the mode. It has no field on this page, so applyFlags asks for it at the
    // moment of use.
    auto currentMode = [&f] {
        const QByteArray entry = f.core().log().operations().entry.mode.trimmed();
        return entry.isEmpty() ? QByteArray(f.core().log().book().current.mode) : entry;
    };
    // Cut to the three characters the field allows. setText does not emit returnPressed, so
    // filling the field applies no command. A band typed here is not kept: the next run puts the
    // log's band back.
    auto showBand = [band, currentBand] { band->setText(latin(currentBand()).left(3)); };
    f.onFill(showBand);
    f.onChosen(showBand);

    // The column count is fixed at four, so gridHeader and gridRows have to deliver four cells;
    // the rows are set by showGrid.
    auto* grid = new QTableWidget(0, 4, page);
    grid->setObjectName(QStringLiteral("BandGrid"));
    grid->setToolTip(QStringLiteral("To Edit, use Editor on halvix.ini file"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Room for about twelve rows. With a font height of 16 a row is 20 pixels and the minimum 20 *
    // 12 + 8 = 248. It reads the row size back from the header, so it must come after that is set.
    grid->setMinimumHeight(grid->verticalHeader()->defaultSectionSize() * 12 + 8);
    // Draws the whole table anew from the settings, headings included. The table owns its items:
    // setItem deletes the one it replaces, and a smaller row count deletes the rows cut off, so
    // repeated calls leave nothing behind.
    auto showGrid = [&f, grid] {
        grid->setHorizontalHeaderLabels(bandsettings::gridHeader(f.settings()));
        const QList<QStringList> rows = bandsettings::gridRows(f.settings());
        grid->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                auto* item = new QTableWidgetItem(rows[r][c]);
                // Column 1 is flush right and the others are centred. AlignRight covers only the
                // horizontal direction, so AlignVCenter has to be added to it.
                const Qt::Alignment align = c == 1 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter;
                item->setTextAlignment(align);
                grid->setItem(r, c, item);
            }
    };

    // Renames the buttons in place and keeps the selection. It relies on button id and item index
    // being the same number; button(i) gives null for an id the group lacks, and that item is
    // skipped.
    auto showFlagItems = [&f, later] {
        const QStringList items = bandsettings::bandFlagItems(f.settings());
        for (int i = 0; i < items.size(); ++i)
            if (QAbstractButton* b = later->flags->button(i))
                b->setText(items[i]);
    };
    // The chosen command on the band table of the spot capture and the file.
    auto applyFlags = [&f, band, currentMode, showGrid] {
        bandsettings::applyBandFlag(f.settings(), f.core().dx().capture().bands(), f.settings().setBandFlag,
            band->text().toLatin1(), currentMode());
        showGrid();
    };
    QButtonGroup* flags = f.radio("BandFlags", QStringLiteral("Band flags"), bandsettings::bandFlagItems(s),
        "DX Alert", "Set Band Flag", [applyFlags, later] {
            // Set before applying, for the idClicked handler: picking another item sends a toggle
            // and then a click, and without this mark the command would run twice.
            later->flagToggled = true;
            applyFlags();
        });
    later->flags = flags;
    for (QAbstractButton* b : flags->buttons())
        b->setToolTip(
            QStringLiteral("Which bands and sides of the mode limit Auto QSY switches the mode for"));
    // The chosen item clicked again applies it again (after a new band, say).
    QObject::connect(flags, &QButtonGroup::idClicked, band, [&f, later, applyFlags](int) {
        // The exchange stands first so that the mark is cleared even while the page is being
        // filled. With the operands swapped it would stay set and swallow a later click.
        if (std::exchange(later->flagToggled, false) || f.filling())
            return;
        applyFlags();
        if (f.hooks().settingsEdited)
            f.hooks().settingsEdited();
    });
    f.onFill(showFlagItems);
    // Showing the dialog applies nothing: with the usual "Set current band"
    // and no band yet, applying would clear every band's flags.
    f.onFill(showGrid);

    f.row(QStringLiteral("Band"), band);
    // Typing a band does nothing until Enter. With "Set current band" chosen, typing 40 and
    // pressing Enter applies that command to 40 without touching the buttons.
    QObject::connect(band, &QLineEdit::returnPressed, band, [&f, applyFlags] {
        applyFlags();
        if (f.hooks().settingsEdited)
            f.hooks().settingsEdited();
    });
    f.wide(grid, QStringLiteral("Band settings grid"));
    // Shared by both mode fields. The command is -1, which is no button's index, and band and mode
    // are empty, so no chosen command is passed on. Captions and grid are both built from the
    // settings, so both are redrawn after a new mode name.
    auto modesChanged = [&f, showFlagItems, showGrid] {
        bandsettings::applyBandFlag(f.settings(), f.core().dx().capture().bands(), -1, {}, {});
        showFlagItems();
        showGrid();
    };
    f.text(
         "ModeBelowFrequency", QStringLiteral("Mode below"), "DX Alert", "Mode below Frequency", modesChanged)
        ->setToolTip(QStringLiteral("The mode used below a band's limit, as CW"));
    f.text(
         "ModeAboveFrequency", QStringLiteral("Mode above"), "DX Alert", "Mode above Frequency", modesChanged)
        ->setToolTip(QStringLiteral("The mode used above a band's limit, as SSB"));
}
