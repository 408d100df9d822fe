/*
 * Lists the filed DX spots in a grid that can be sorted and filtered, and acts on the chosen one.
 * The grid shows what the table yields under its order and filter: setOrder() and applyFilter()
 * change these and end in refresh(), which renews the filter, rebuilds the model and places the
 * current row. A new spot only starts a timer through spotFiled(), so a burst costs one rebuild.
 * The switches write into the station's settings and tell the other windows through hooks, which
 * may be empty. quietly() marks changes made by code, so that guarded handlers do not take them
 * for the operator's.
 */
#include "dx/gui/TFormdx.h"

#include "core/Station.h"
#include "core/gui/ColourConvert.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "dx/SpotCapture.h"
#include "dx/gui/SpotGridModel.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

using dx::SpotFilter;
using dx::SpotOrder;

namespace {

// Long enough to gather a burst of spots into one refresh, short enough to
// look immediate.
constexpr int kRefreshDelayMs = 150;

// The position of a caption becomes its button's id, which is cast to SpotFilter, so the order
// here must follow that enumeration.
const char* const kFilterCaptions[] = { "All ", "Hot", "Freq", "Warm", "Px/Hb", "Cold" };
// The position is the value stored in packetClusterPrefixMode. The last caption is only a
// stand-by, replaced as the menu opens when the contest band is known.
const char* const kPxCaptions[] = { "&Ignore", "&Prefix", "&Worked", "&QSL'd", "Current Band" };
const char* const kFreqItems[]
    = { "1", "3", "5", "7", "10", "14", "18", "21", "24", "28", "50", "70", "144", "145", "432" };

} // namespace

// Puts back the earlier value instead of false, so a call nested in another leaves the outer one
// still quiet.
template <typename F> void TFormdx::quietly(F&& f)
{
    const bool was = std::exchange(quiet_, true);
    f();
    quiet_ = was;
}

TFormdx::TFormdx(Station& station, dx::SpotTable& table, dx::SpotCapture& capture, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , table_(table)
    , capture_(capture)
{
    setObjectName(QStringLiteral("TFormdx"));
    setWindowTitle(QStringLiteral("DX Spots"));
    resize(640, 520);
    choice_.freqBox = station.settings.dxFilterBand;

    refreshTimer_ = new QTimer(this);
    // Single shot: one start gives one refresh, and the next spot starts it again.
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(kRefreshDelayMs);
    connect(refreshTimer_, &QTimer::timeout, this, [this] {
        // A hidden window catches up when it is shown.
        if (isVisible())
            refresh();
    });

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    buildMenus(bar);
    layout->setMenuBar(bar);

    auto* top = new QHBoxLayout;
    top->addWidget(buildLastSpotBox(), 1);
    auto* dxButton = new QPushButton(QStringLiteral("DX"), this);
    dxButton->setObjectName(QStringLiteral("DXButton"));
    dxButton->setToolTip(QStringLiteral("Send a DX spot"));
    connect(dxButton, &QPushButton::clicked, this, [this] {
        if (hooks.announceSpot)
            hooks.announceSpot();
    });
    top->addWidget(dxButton);
    layout->addLayout(top);

    // The model asks for the present minute through this function each time it needs it, so ages
    // are not frozen at the moment the window was made.
    model_ = new SpotGridModel(
        table, station.settings, [&capture] { return capture.nowMinute(); }, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    setUpRecordGrid(grid_);
    QHeaderView* header = grid_->horizontalHeader();
    header->setSortIndicatorShown(true);
    // Columns without an order of their own give an empty result, and a click on them changes
    // nothing.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (const auto order = dx::orderOfColumn(column))
            setOrder(*order);
    });
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this,
        [this](const QModelIndex& index) { extractCall(index.row(), index.column()); });
    buildGridMenu();
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { gridMenu_->popup(grid_->viewport()->mapToGlobal(at)); });
    layout->addWidget(grid_, 1);

    layout->addWidget(buildFilterBox());
    layout->addWidget(buildOptions());
    statusLine_ = new QLabel(this);
    statusLine_->setObjectName(QStringLiteral("StatusLine"));
    layout->addWidget(statusLine_);

    setHelpKey(this, QStringLiteral("dx-spots.html"));
    // Comes last, as it sets controls from all the builders and recolours the model.
    refreshFromSettings();
}

// --- building ---

void TFormdx::buildMenus(QMenuBar* bar)
{
    auto add = [this](QMenu* menu, const char* caption, std::function<void()> slot) {
        return addMenuAction(menu, QString::fromUtf8(caption), this, std::move(slot), actions_);
    };

    QMenu* display = bar->addMenu(QStringLiteral("&Display"));
    auto* orders = new QActionGroup(this);
    // orderActions_ and dx::kSpotOrders run in step: the same index means the same order here and
    // in setOrder().
    for (std::size_t i = 0; i < orderActions_.size(); ++i) {
        const SpotOrder order = dx::kSpotOrders[i];
        QAction* a = add(display, dx::menuCaptionOf(order), [this, order] { setOrder(order); });
        a->setCheckable(true);
        orders->addAction(a);
        orderActions_[i] = a;
    }

    QMenu* px = bar->addMenu(QStringLiteral("P&X check"));
    auto* pxGroup = new QActionGroup(this);
    for (int mode = 0; mode < int(pxActions_.size()); ++mode) {
        QAction* a = add(px, kPxCaptions[mode], [this, mode] { setPxMode(mode); });
        a->setCheckable(true);
        pxGroup->addAction(a);
        pxActions_[size_t(mode)] = a;
    }
    // The band can change between two openings, so the caption is made anew each time. A band text
    // of "20" gives "20 M only"; an empty text or a hook that is not set gives "Current Band".
    connect(px, &QMenu::aboutToShow, this, [this] {
        const QByteArray band = hooks.contestBandText ? hooks.contestBandText().trimmed() : QByteArray();
        pxActions_[4]->setText(band.isEmpty() ? QStringLiteral("Current Band")
                                              : QString::fromLatin1(band) + QStringLiteral(" M only"));
    });

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    auto* activeGroup = new QActionGroup(this);
    active_ = add(options, "&Active", [this] { setDxActive(true); });
    notActive_ = add(options, "&Not Active", [this] { setDxActive(false); });
    for (QAction* a : { active_, notActive_ }) {
        a->setCheckable(true);
        activeGroup->addAction(a);
    }
    options->addSeparator();
    // Qt flips a checkable action before it is triggered, so isChecked() is already the state the
    // operator wants.
    stayOnTopAction_ = add(options, "&Stay on top", [this] { setStayOnTop(stayOnTopAction_->isChecked()); });
    stayOnTopAction_->setCheckable(true);
    deleteEarlier_ = add(options, "Delete earlier DX spots", [this] {
        station_.settings.deleteEarlierDxSpot = deleteEarlier_->isChecked();
        if (hooks.deleteEarlierChanged)
            hooks.deleteEarlierChanged(station_.settings.deleteEarlierDxSpot);
    });
    deleteEarlier_->setCheckable(true);
    // This entry and the "Auto DX spot" box show the same setting. Each one sets the other
    // quietly, so that the hook is called once for a change and not twice.
    autoClusterAlert_ = add(options, "Auto &Cluster Alert", [this] {
        station_.settings.automaticDxAlertOnLogging = autoClusterAlert_->isChecked();
        quietly([this] { autoDxSpot_->setChecked(station_.settings.automaticDxAlertOnLogging); });
        if (hooks.autoDxSpotChanged)
            hooks.autoDxSpotChanged(station_.settings.automaticDxAlertOnLogging);
    });
    autoClusterAlert_->setCheckable(true);
    options->addSeparator();
    add(options, "Settings", [this] {
        if (hooks.openSettings)
            hooks.openSettings();
    });

    QMenu* tableMenu = bar->addMenu(QStringLiteral("&Table"));
    add(tableMenu, "Clear", [this] { clearTable(true); });
    add(tableMenu, "Pack", [this] { packTable(); });

    QAction* help = bar->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help"));
    connect(help, &QAction::triggered, this,
        [this] { showHelp(QStringLiteral("dx-spots.html"), HelpWindow::Contents, this); });
    actions_.insert(QStringLiteral("Help"), help);
}

QGroupBox* TFormdx::buildLastSpotBox()
{
    lastSpotBox_ = new QGroupBox(QStringLiteral("Last DX Alert"), this);
    lastSpotBox_->setObjectName(QStringLiteral("LastDXAlert"));
    lastSpotBox_->setToolTip(QStringLiteral("Double click: go to the spot's frequency"));
    auto* l = new QGridLayout(lastSpotBox_);
    auto label = [this](const char* name) {
        auto* w = new QLabel(lastSpotBox_);
        w->setObjectName(QString::fromLatin1(name));
        w->setMinimumWidth(60);
        return w;
    };
    lastCall_ = label("LastCall");
    lastFreq_ = label("LastFrequency");
    lastTime_ = label("LastTime");
    state_ = label("State");
    QFont bold = lastCall_->font();
    bold.setBold(true);
    lastCall_->setFont(bold);
    l->addWidget(lastCall_, 0, 0);
    l->addWidget(lastFreq_, 0, 1);
    l->addWidget(lastTime_, 0, 2);
    l->addWidget(new QLabel(QStringLiteral("State"), lastSpotBox_), 0, 3);
    l->addWidget(state_, 0, 4);
    l->addWidget(new QLabel(QStringLiteral("DX alert call"), lastSpotBox_), 1, 0);
    alertCall_ = new QComboBox(lastSpotBox_);
    alertCall_->setObjectName(QStringLiteral("DXAlertCall"));
    alertCall_->setEditable(true);
    // Ten characters, the same limit the popup command keeps when it copies a spotted call into
    // this box.
    alertCall_->lineEdit()->setMaxLength(10);
    connect(alertCall_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Text set by code comes from the setting already, so only the operator's typing is
        // stored. Recolouring then marks the spots of the new alert call at once.
        if (quiet_)
            return;
        station_.settings.dxAlertCall = text.trimmed().toUpper().toLatin1();
        model_->recolour();
    });
    l->addWidget(alertCall_, 1, 1, 1, 2);
    // The box has no double click signal, so eventFilter() watches for it. A double click on one
    // of the plain labels inside counts as well, since a QLabel passes such mouse events on to its
    // parent.
    lastSpotBox_->installEventFilter(this);
    return lastSpotBox_;
}

QWidget* TFormdx::buildFilterBox()
{
    auto* box = new QGroupBox(QStringLiteral("DX spot filter"), this);
    box->setObjectName(QStringLiteral("DXSpotFilter"));
    auto* l = new QHBoxLayout(box);
    filterGroup_ = new QButtonGroup(box);
    for (int i = 0; i < int(std::size(kFilterCaptions)); ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(kFilterCaptions[i]), box);
        // The object name drops the blanks at the ends and the slash, so "All " becomes
        // "FilterAll" and "Px/Hb" becomes "FilterPxHb".
        r->setObjectName(
            QStringLiteral("Filter") + QString::fromLatin1(kFilterCaptions[i]).trimmed().remove('/'));
        filterGroup_->addButton(r, i);
        l->addWidget(r);
    }
    filterGroup_->button(0)->setChecked(true);
    // Choosing the chosen item again applies it again (ages move on).
    connect(filterGroup_, &QButtonGroup::idClicked, this, [this](int id) { applyFilter(SpotFilter(id)); });

    freqBox_ = new QComboBox(box);
    freqBox_->setObjectName(QStringLiteral("Freq"));
    freqBox_->setEditable(true);
    freqBox_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : kFreqItems)
        freqBox_->addItem(QString::fromLatin1(item));
    freqBox_->lineEdit()->setMaxLength(4);
    freqBox_->setEditText(QString::fromLatin1(station_.settings.dxFilterBand));
    // One typed digit may be the start of a longer band, as the 1 of 14, so filtering waits for
    // the second. The bands of one digit are reached by choosing them from the list. textEdited is
    // sent for typing only, so setEditText() from code does not filter.
    connect(freqBox_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.trimmed().size() >= 2)
            applyFilter(SpotFilter::Freq);
    });
    connect(freqBox_, &QComboBox::activated, this, [this] { applyFilter(SpotFilter::Freq); });
    l->addWidget(new QLabel(QStringLiteral("MHz"), box));
    l->addWidget(freqBox_);

    prefixBox_ = new QComboBox(box);
    prefixBox_->setObjectName(QStringLiteral("Prefix"));
    prefixBox_->setEditable(true);
    prefixBox_->setInsertPolicy(QComboBox::NoInsert);
    prefixBox_->lineEdit()->setMaxLength(10);
    for (const QByteArray& p : prefixes_.sorted())
        prefixBox_->addItem(QString::fromLatin1(p));
    // Adding the first item to an empty box makes it the current one. Without this the window
    // would open with a prefix nobody chose.
    prefixBox_->setCurrentIndex(-1);
    connect(prefixBox_->lineEdit(), &QLineEdit::returnPressed, this, &TFormdx::addPrefix);
    connect(prefixBox_, &QComboBox::activated, this, &TFormdx::addPrefix);
    l->addWidget(prefixBox_);
    heardBy_ = new QCheckBox(QStringLiteral("Hb"), box);
    heardBy_->setObjectName(QStringLiteral("Hb"));
    heardBy_->setToolTip(QStringLiteral("The prefix applies to the station that heard the spot"));
    // The tick changes the meaning of the prefix, so it matters at once only while the prefix
    // filter is the active one. Otherwise applyFilter() reads it the next time it runs.
    connect(heardBy_, &QCheckBox::toggled, this, [this] {
        if (choice_.filter == SpotFilter::PrefixHeard)
            applyFilter(SpotFilter::PrefixHeard);
    });
    l->addWidget(heardBy_);
    l->addStretch(1);
    return box;
}

QWidget* TFormdx::buildOptions()
{
    auto* w = new QWidget(this);
    auto* l = new QGridLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    const char* const fadeNames[] = { "Hot", "Warm", "Cold" };
    // Pointers to the settings' members, in the order of the names above and of fade_. One loop
    // can so build all three boxes and each handler still writes its own setting.
    int Settings::*const fadeFields[]
        = { &Settings::hotFadeTime, &Settings::warmFadeTime, &Settings::coldFadeTime };
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(fadeNames[i]), w);
        auto* spin = new QSpinBox(w);
        spin->setObjectName(QString::fromLatin1(fadeNames[i]) + QStringLiteral("Fade"));
        // A new spin box starts at 0, so this range already moves it to 1. The handler is
        // connected afterwards, and that first change does not reach the settings.
        spin->setRange(1, 100);
        spin->setSuffix(QStringLiteral(" min"));
        caption->setBuddy(spin);
        int Settings::*field = fadeFields[i];
        connect(spin, &QSpinBox::valueChanged, this, [this, field](int minutes) {
            if (quiet_)
                return;
            station_.settings.*field = minutes;
            // The age filters and the colours follow at once.
            refresh();
        });
        fade_[size_t(i)] = spin;
        l->addWidget(caption, 0, 2 * i);
        l->addWidget(spin, 0, 2 * i + 1);
    }

    // Makes a check box whose handler is skipped while quiet_ is up. The handler is copied into
    // the connection, as the box outlives this function; those that capture s refer to the
    // station's own settings.
    auto check = [this, w](const char* caption, const char* name, auto&& handler) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), w);
        c->setObjectName(QString::fromLatin1(name));
        connect(c, &QCheckBox::toggled, this, [this, handler](bool on) {
            if (!quiet_)
                handler(on);
        });
        return c;
    };
    Settings& s = station_.settings;
    dxActive_ = check("DX Active", "DXActive", [this](bool on) { setDxActive(on); });
    stayOnTop_ = check("Stay on top", "StayOnTop", [this](bool on) { setStayOnTop(on); });
    clearAtShow_ = check("Clear at show", "ClearAtShow", [&s](bool on) { s.dxTableClear = on; });
    autoQsy_ = check("Auto QSY", "AutoQSY", [this](bool on) { setAutoQsy(on); });
    autoDxSpot_ = check("Auto DX spot", "AutoDXSpot", [this, &s](bool on) {
        s.automaticDxAlertOnLogging = on;
        quietly([this, on] { autoClusterAlert_->setChecked(on); });
        if (hooks.autoDxSpotChanged)
            hooks.autoDxSpotChanged(on);
    });
    showDxSpot_ = check("Show DX spot", "ShowDXSpot", [this, &s](bool on) {
        s.showDxCallInLog = on;
        if (hooks.showDxSpotChanged)
            hooks.showDxSpotChanged(on);
    });
    checkSecondLog_ = check("Chk 2nd Lg", "Chk2ndLg", [&s](bool on) { s.dxSpotCheckSecondLog = on; });
    checkSecondLog_->setToolTip(QStringLiteral("Look spotted calls up in the second log as well"));
    QCheckBox* const boxes[]
        = { dxActive_, stayOnTop_, clearAtShow_, autoQsy_, autoDxSpot_, showDxSpot_, checkSecondLog_ };
    // Three boxes to a row under the fade times, each two columns wide: box 4, "Auto DX spot",
    // goes to row 1 + 4 / 3 = 2 and column 2 * (4 % 3) = 2.
    for (int i = 0; i < int(std::size(boxes)); ++i)
        l->addWidget(boxes[i], 1 + i / 3, 2 * (i % 3), 1, 2);
    return w;
}

void TFormdx::buildGridMenu()
{
    gridMenu_ = new QMenu(this);
    gridMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](const char* caption, auto&& slot) {
        QAction* a = gridMenu_->addAction(QString::fromUtf8(caption));
        connect(a, &QAction::triggered, this, slot);
        // The key is taken from the caption once, here. Changing an entry's text later, as is done
        // for "Extract call", leaves its key as it was.
        actions_.insert(QStringLiteral("Popup/") + withoutAccelerators(a->text()), a);
        return a;
    };
    extractAction_
        = add("Extract call", [this] { extractCall(currentRow(), grid_->currentIndex().column()); });
    add("Find call in log", [this] {
        if (hooks.findCallInLog && !currentCall().isEmpty())
            hooks.findCallInLog(currentCall());
    });
    add("Find call in second log", [this] {
        if (hooks.findCallInSecondLog && !currentCall().isEmpty())
            hooks.findCallInSecondLog(currentCall());
    });
    add("Delete entry", [this] { deleteEntry(); });
    add("Look up call", [this] {
        if (hooks.lookUpCall && !currentCall().isEmpty())
            hooks.lookUpCall(currentCall());
    });
    add("Copy DX to Radiomemory", [this] {
        const int row = currentRow();
        if (hooks.copyToRadioMemory && row >= 0)
            hooks.copyToRadioMemory(currentCall(), model_->kHzAt(row));
    });
    add("Copy DX call to DX alert call", [this] {
        const QByteArray call = currentCall();
        if (call.isEmpty())
            return;
        // Cut to the length the box accepts, so that the setting and the box hold the same text.
        // The box is set quietly, because its handler would store the text again.
        station_.settings.dxAlertCall = call.left(10);
        quietly([this] { alertCall_->setEditText(QString::fromLatin1(station_.settings.dxAlertCall)); });
        model_->recolour();
    });
    gridMenu_->addSeparator();
    add("Clear", [this] { clearTable(false); });
    // Hooks are set after the window is made, so what can be offered is found out each time the
    // menu opens. The doubled ampersand in the caption shows as a single one.
    connect(gridMenu_, &QMenu::aboutToShow, this, [this] {
        // With rig control the radio goes to the spot as well.
        extractAction_->setText(
            hooks.tuneRadio ? QStringLiteral("Extract call && frequency") : QStringLiteral("Extract call"));
        // A command whose hook is not set has nothing to do here.
        const std::pair<const char*, bool> wired[] = {
            { "Popup/Find call in log", bool(hooks.findCallInLog) },
            { "Popup/Find call in second log", bool(hooks.findCallInSecondLog) },
            { "Popup/Look up call", bool(hooks.lookUpCall) },
            { "Popup/Copy DX to Radiomemory", bool(hooks.copyToRadioMemory) },
        };
        // The names must match the captions given above, since the action found is used without a
        // null test.
        for (const auto& [name, on] : wired)
            actions_.value(QString::fromLatin1(name))->setVisible(on);
    });
}

// --- public ---

QAction* TFormdx::action(const QString& menuAndCaption) const
{
    return actions_.value(menuAndCaption);
}

// Notes that a spot was filed and leaves the work to the timer. A running timer is not started
// again, so a steady stream cannot put the refresh off: spots at 0, 50 and 140 ms give one refresh
// at about 150 ms. Of several captions the last one that is not empty becomes the title.
void TFormdx::spotFiled(const QByteArray& caption)
{
    if (!caption.isEmpty())
        pendingCaption_ = caption;
    if (!refreshTimer_->isActive())
        refreshTimer_->start();
}

// Brings the grid up to date with the table while keeping the operator's place. The order of steps
// matters: the current record is noted first, then the filter is renewed, and only then is the
// model rebuilt from what passes it.
void TFormdx::refresh()
{
    // This refresh covers the spots the timer was waiting for, so a second one would be wasted.
    refreshTimer_->stop();
    if (!pendingCaption_.isEmpty())
        setWindowTitle(QString::fromLatin1(std::exchange(pendingCaption_, {})));
    // The record number is kept and not the row, because rows move when spots are added, removed
    // or filtered out.
    const qint64 current = model_->recNoAt(currentRow());
    reapplyFilter();
    model_->rebuild();
    // In the two time orders the newest spots are the ones to watch, so the grid goes to the last
    // row. In other orders it stays on the record that was current, unless there was none.
    const QByteArray tag = table_.table().isOpen() ? table_.table().currentTag().toUpper() : QByteArray();
    if (current == 0 || tag == "AGE" || tag == "TIME")
        goToLast();
    else
        restoreCurrent(current);
}

void TFormdx::showLastSpot()
{
    const dx::LastSpot& last = capture_.lastSpot();
    lastCall_->setText(QString::fromLatin1(last.call));
    lastFreq_->setText(QString::fromLatin1(last.frequencyText));
    lastTime_->setText(QString::fromLatin1(last.time));
    // The PX check looked this prefix up; it is shown unless the box holds a spotter.
    if (!heardBy_->isChecked() && !last.status.isEmpty())
        prefixBox_->setEditText(
            QString::fromLatin1(dx::spotPrefix(last.call, station_.settings.contestActive)));
}

void TFormdx::announce(const QByteArray& state)
{
    // The state is cut to ten characters to suit its small label.
    state_->setText(QString::fromLatin1(state.left(10)));
}

// Sets the controls from the settings without running the guarded handlers, so nothing is written
// back and no hook is called. Use it after settings were changed elsewhere.
void TFormdx::refreshFromSettings()
{
    const Settings& s = station_.settings;
    quietly([&] {
        dxActive_->setChecked(s.dxCheck);
        active_->setChecked(s.dxCheck);
        notActive_->setChecked(!s.dxCheck);
        clearAtShow_->setChecked(s.dxTableClear);
        autoQsy_->setChecked(s.automaticQsyOnDxAlert);
        autoQsy_->setEnabled(s.packetClusterPrefixMode != 0);
        autoDxSpot_->setChecked(s.automaticDxAlertOnLogging);
        autoDxSpot_->setEnabled(station_.tncModel != TncModel::Soundcard);
        autoClusterAlert_->setChecked(s.automaticDxAlertOnLogging);
        showDxSpot_->setChecked(s.showDxCallInLog);
        checkSecondLog_->setChecked(s.dxSpotCheckSecondLog);
        deleteEarlier_->setChecked(s.deleteEarlierDxSpot);
        const int mode = s.packetClusterPrefixMode;
        // A mode outside the menu's range leaves the ticks as they are; using it as an index would
        // read past the array.
        if (mode >= 0 && mode < int(pxActions_.size()))
            pxActions_[size_t(mode)]->setChecked(true);
        // The spin boxes hold 1 to 100, so a setting of 0 is shown as 1. As this happens quietly,
        // the setting itself keeps its value.
        fade_[0]->setValue(s.hotFadeTime);
        fade_[1]->setValue(s.warmFadeTime);
        fade_[2]->setValue(s.coldFadeTime);
        alertCall_->setEditText(QString::fromLatin1(s.dxAlertCall));
    });
    showFadeColours();
    model_->recolour();
}

void TFormdx::tableProblem(const QString& message)
{
    // DX is switched off before the message, so the setting, the boxes and the other windows
    // already agree while the operator reads it.
    setDxActive(false);
    station_.prompter.error(message);
}

void TFormdx::filingProblem(const QString& message)
{
    // Goes to the status line and not to a dialog, so trouble with a single spot does not
    // interrupt the operator.
    statusLine_->setText(message);
}

// --- events ---

void TFormdx::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Changing "Stay on top" shows the window again. Stopping here keeps that from clearing the
    // table, when "Clear at show" is ticked, and from going back to time order.
    if (std::exchange(reshowing_, false))
        return;
    // Comes first, because the clearing and the ordering below work only on an open table. A
    // failure switches DX off before refreshFromSettings() reads the settings.
    openTableIfNeeded();
    refreshFromSettings();
    if (auto* dxButton = findChild<QPushButton*>(QStringLiteral("DXButton")))
        dxButton->setEnabled(bool(hooks.announceSpot));
    if (table_.isOpen() && clearAtShow_->isChecked())
        clearTable(false);
    quietly([this] { freqBox_->setEditText(QString::fromLatin1(station_.settings.dxFilterBand)); });
    // Each real opening starts in time order. The refresh inside also brings in the spots that
    // were filed while the window was hidden, when the timer does nothing.
    setOrder(SpotOrder::Time);
}

bool TFormdx::eventFilter(QObject* watched, QEvent* e)
{
    // Return and Enter are taken from the grid and move to the next cell instead of getting the
    // view's own treatment.
    if (watched == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            gridEnterPressed();
            return true;
        }
    }
    if (watched == lastSpotBox_ && e->type() == QEvent::MouseButtonDblClick) {
        goToLastSpot();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// --- grid and table ---

int TFormdx::currentRow() const
{
    const QModelIndex at = grid_->currentIndex();
    return at.isValid() ? at.row() : -1;
}

QByteArray TFormdx::currentCall() const
{
    const int row = currentRow();
    // An empty call means that no row is current; the popup commands test for it before they call
    // their hooks.
    return row >= 0 ? model_->factsAt(row).call : QByteArray();
}

void TFormdx::goToLast()
{
    const int rows = model_->rowCount();
    if (rows == 0)
        return;
    // Without a current cell the column is -1, which would make an invalid index, so the first
    // column is used then. Otherwise the operator's column is kept.
    const QModelIndex at = model_->index(rows - 1, std::max(0, grid_->currentIndex().column()));
    grid_->setCurrentIndex(at);
    grid_->scrollTo(at);
}

void TFormdx::restoreCurrent(qint64 recNo)
{
    const int row = model_->rowOf(recNo);
    // The record may have been deleted or may no longer pass the filter; the last row is the
    // fallback.
    if (row < 0) {
        goToLast();
        return;
    }
    grid_->setCurrentIndex(model_->index(row, std::max(0, grid_->currentIndex().column())));
}

// The grid's current row and the table's current record are separate things. This moves the table
// to the row's record and answers false if no row is current or the record cannot be reached.
bool TFormdx::positionTableOnCurrent()
{
    const qint64 recNo = model_->recNoAt(currentRow());
    return recNo > 0 && table_.table().goTo(recNo);
}

void TFormdx::gridEnterPressed()
{
    moveToNextCell(grid_);
}

void TFormdx::reapplyFilter()
{
    if (!table_.isOpen())
        return;
    const Settings& s = station_.settings;
    // The age filters are measured from now, so they are set again each time.
    choice_.nowMinute = capture_.nowMinute();
    choice_.fade = { s.hotFadeTime, s.warmFadeTime, s.coldFadeTime };
    table_.table().setFilter(dx::SpotTable::filterFor(choice_));
}

// Takes the filter values from the controls, stores them in choice_ and shows the result.
// refresh() uses choice_ again later, so text typed afterwards has no effect until this runs
// again.
void TFormdx::applyFilter(SpotFilter filter)
{
    choice_.filter = filter;
    choice_.freqBox = freqBox_->currentText().trimmed().toLatin1();
    choice_.prefix = prefixBox_->currentText().trimmed().toUpper().toLatin1();
    choice_.heardBy = heardBy_->isChecked();
    // Only a band really used for filtering is remembered, and an empty box does not wipe out the
    // stored one.
    if (filter == SpotFilter::Freq && !choice_.freqBox.isEmpty())
        station_.settings.dxFilterBand = choice_.freqBox.left(4);
    // Needed when the filter was started from the band or prefix box. Checking a button by code
    // sends no idClicked, so this does not come back here.
    if (QAbstractButton* b = filterGroup_->button(int(filter)))
        b->setChecked(true);
    refresh();
    // refresh() may have kept the old record; after a new choice of filter the grid goes to the
    // last row in every order.
    goToLast();
}

void TFormdx::addPrefix()
{
    const QByteArray text = prefixBox_->currentText().trimmed().toUpper().toLatin1();
    if (prefixes_.add(text, station_.settings.maxCallsInCallsignList)) {
        // The list is filled again from prefixes_ to keep its sorted order, and the typed text is
        // put back, as applyFilter() reads the prefix from the box just below.
        quietly([this, text] {
            prefixBox_->clear();
            for (const QByteArray& p : prefixes_.sorted())
                prefixBox_->addItem(QString::fromLatin1(p));
            prefixBox_->setEditText(QString::fromLatin1(text));
        });
    }
    // Runs whether or not the prefix was new to the list, so choosing a known one filters as well.
    applyFilter(SpotFilter::PrefixHeard);
}

void TFormdx::setOrder(SpotOrder order)
{
    // The sorting is done by the table's index tag; the header arrow only shows it. With no open
    // table the menu tick and the arrow are still set.
    if (table_.isOpen())
        table_.table().setTag(dx::tagOf(order));
    for (std::size_t i = 0; i < orderActions_.size(); ++i)
        orderActions_[i]->setChecked(dx::kSpotOrders[i] == order);
    for (int c = 0; c < dx::SpotColumnCount; ++c) {
        if (dx::orderOfColumn(c) == order)
            grid_->horizontalHeader()->setSortIndicator(c, Qt::AscendingOrder);
    }
    refresh();
    goToLast();
}

// Takes the call, and with rig control the frequency, from a spot into the log and the radio. The
// clicked column goes to pickSpot() together with the spotted call and the spotter, and an empty
// result ends the matter before anything is changed.
void TFormdx::extractCall(int row, int column)
{
    if (row < 0)
        return;
    const dx::SpotFacts facts = model_->factsAt(row);
    const bool contest = station_.settings.contestActive;
    const dx::SpotPick pick
        = dx::pickSpot(column, facts.call, facts.spotter, model_->kHzAt(row), capture_.bands(), contest);
    if (pick.call.isEmpty())
        return;
    if (hooks.setCurrentCall)
        hooks.setCurrentCall(pick.call);
    // The operator chose a spot: later spots must not take the radio away.
    setAutoQsy(false);
    if (hooks.tuneRadio)
        hooks.tuneRadio(pick.kHz);
    if (!pick.band.isEmpty() && hooks.setLogBandMode)
        hooks.setLogBandMode(pick.band, pick.mode);
    // During a contest the mode is not switched here, though the band and mode for the log have
    // been handed on above.
    if (!contest && !pick.mode.isEmpty() && hooks.switchModeForSpot)
        hooks.switchModeForSpot(pick.mode);
}

void TFormdx::deleteEntry()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QByteArray call = model_->factsAt(row).call;
    // The question is an input box already filled with the call. Cancel ends here, and whatever
    // text is confirmed is what goes to the table's deleteEntry().
    const auto answer = station_.prompter.input(QStringLiteral("Confirm please"),
        QStringLiteral("Are you sure you want to delete"), QString::fromLatin1(call));
    if (!answer)
        return;
    // Puts the table on the record the operator sees as current, since the rebuild of the grid may
    // have left it elsewhere.
    positionTableOnCurrent();
    table_.deleteEntry(answer->toLatin1());
    refresh();
}

// The Table menu asks first; the popup's "Clear" and clearing at show do not. The capture's ring
// is emptied along with the table, and the grid is rebuilt even after an error, so that it shows
// what the table really holds.
void TFormdx::clearTable(bool ask)
{
    if (ask && !station_.prompter.confirm(QStringLiteral("Are you sure ?")))
        return;
    if (!table_.clear())
        station_.prompter.error(QStringLiteral("Error clearing: ") + table_.path());
    capture_.clearRing();
    refresh();
}

void TFormdx::packTable()
{
    if (!station_.prompter.confirm(QStringLiteral("Are you sure ?")))
        return;
    if (table_.pack())
        station_.prompter.information(QStringLiteral("Packing Complete"));
    else
        station_.prompter.error(QStringLiteral("Unknown BDE error"));
    refresh();
}

// Finds the last spot in the grid, or the nearest place for it, and makes that row current.
// Frequency order is set first, since the fallback relies on rows with rising frequencies.
void TFormdx::goToLastSpot()
{
    const dx::LastSpot& last = capture_.lastSpot();
    if (last.call.isEmpty())
        return;
    setOrder(SpotOrder::Frequency);
    // The last spot itself, else the first spot at or above its frequency.
    int found = -1;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const double kHz = model_->kHzAt(row);
        // With rows at 14020, 14025 under another call and 14025 under the spot's call, the second
        // row is taken as the fallback and the third then replaces it. The search goes on past the
        // fallback for this reason.
        if (kHz == last.kHz && model_->factsAt(row).call == last.call) {
            found = row;
            break;
        }
        if (found < 0 && kHz >= last.kHz)
            found = row;
    }
    // Reached when each row shown lies below the spot's frequency or when the grid is empty.
    if (found < 0) {
        station_.prompter.error(QStringLiteral("Going to frequency"));
        return;
    }
    const QModelIndex at = model_->index(found, 0);
    grid_->setCurrentIndex(at);
    grid_->scrollTo(at);
    if (hooks.setContestCall)
        hooks.setContestCall(last.call);
}

// --- switches ---

void TFormdx::setDxActive(bool on)
{
    station_.settings.dxCheck = on;
    // The box and the two menu entries show one setting, so all three are set here, whichever of
    // them was used. Quietly, or the box would call this method again.
    quietly([this, on] {
        dxActive_->setChecked(on);
        active_->setChecked(on);
        notActive_->setChecked(!on);
    });
    if (hooks.dxActiveChanged)
        hooks.dxActiveChanged(on);
}

void TFormdx::setStayOnTop(bool on)
{
    quietly([this, on] {
        stayOnTop_->setChecked(on);
        stayOnTopAction_->setChecked(on);
    });
    setStaysOnTop(this, on, reshowing_);
}

void TFormdx::setPxMode(int mode)
{
    station_.settings.packetClusterPrefixMode = mode;
    // The mode is used as an index without a test, so callers must pass one of the menu's
    // positions.
    pxActions_[size_t(mode)]->setChecked(true);
    // Auto QSY goes with a PX check mode: with "Ignore" it is turned off and its box is disabled,
    // as refreshFromSettings() does for mode 0.
    if (mode == 0)
        setAutoQsy(false);
    autoQsy_->setEnabled(mode != 0);
    if (hooks.pxCheckModeChanged)
        hooks.pxCheckModeChanged(mode);
}

void TFormdx::setAutoQsy(bool on)
{
    // extractCall() turns this off at every pick. Comparing with the old value keeps the hook for
    // real changes, so the other windows are not told the same thing again and again.
    const bool changed = station_.settings.automaticQsyOnDxAlert != on;
    station_.settings.automaticQsyOnDxAlert = on;
    quietly([this, on] { autoQsy_->setChecked(on); });
    if (changed && hooks.autoQsyChanged)
        hooks.autoQsyChanged(on);
}

void TFormdx::showFadeColours()
{
    const Settings& s = station_.settings;
    // In the order of fade_: hot, warm, cold. Each box shows its minutes in the colour that
    // belongs to its age.
    const ColourValue colours[] = { s.dxHotFade, s.dxWarmFade, s.dxColdFade };
    for (std::size_t i = 0; i < fade_.size(); ++i) {
        QPalette p = fade_[i]->palette();
        p.setColor(QPalette::Text, toQColor(colours[i]));
        fade_[i]->setPalette(p);
    }
}

void TFormdx::openTableIfNeeded()
{
    if (table_.isOpen())
        return;
    // A path the table already has is tried again; only a table without one gets cluster.dbf in
    // the station's directory.
    const QString path = table_.path().isEmpty()
        ? QDir(station_.stationDir).filePath(QStringLiteral("cluster.dbf"))
        : table_.path();
    if (table_.open(path))
        return;
    // Tells a missing file from one that is there but could not be opened, for which the table's
    // own error text says more.
    if (!QFileInfo::exists(table_.path()))
        tableProblem(table_.path() + QStringLiteral(" does not exist"));
    else
        tableProblem(table_.errorString());
}
