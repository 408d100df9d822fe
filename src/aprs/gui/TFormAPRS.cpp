/*
 * Shows the APRS station list with its sort orders, call searches and switches. The tracker's
 * hooks report a stored row, which starts a one-second timer, and its end rebuilds the grid model.
 * Sort orders chosen from the menu or a column header meet in setOrder, which selects the table's
 * tag and refreshes. Switches shown twice, in a menu and as a check box, are kept in step inside
 * quietly, so that setting one by program does not run its handler. The constructor builds the
 * menus, controls and grid before it installs the hooks and loads the settings, because those
 * steps reach into the widgets.
 */
#include "aprs/gui/TFormAPRS.h"

#include "aprs/AprsTable.h"
#include "aprs/AprsTracker.h"
#include "aprs/gui/AprsGridModel.h"
#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

// A busy frequency delivers many reports a second; the grid follows at most
// once a second so the window stays responsive.
constexpr int kRefreshDelayMs = 1000;

// One sort order: the table tag that gives it, its captions in the menu and on the control box,
// and the grid column it sorts by.
struct Order {
    const char* tag;
    const char* menuCaption;
    const char* boxCaption;
    int column;
};
// An order is known by its index here, which also selects its menu action. The first entry is the
// fallback when the table has no known tag. Tags are in capitals because currentOrder compares
// them with an upper-cased name.
const Order kOrders[] = {
    { "APRSCALL", "By APRS call", "By APRS call", aprs::AprsTable::Call },
    { "APRSLAT", "By Lat", "By Lat", aprs::AprsTable::Lat },
    { "APRSLONG", "By Long", "By Long", aprs::AprsTable::Long },
    { "APRSPACKET", "By Packet count", "By packet count", aprs::AprsTable::Packets },
    { "LASTHEARD", "By Time Last heard", "By last heard", aprs::AprsTable::Time },
};

QString latin(const QByteArray& text)
{
    return QString::fromLatin1(text);
}

} // namespace

// Runs f with the check box and edit handlers muted. The former state is put back rather than
// false, so a nested call does not end the outer one's silence.
template <typename F> void TFormAPRS::quietly(F&& f)
{
    const bool was = std::exchange(quiet_, true);
    f();
    quiet_ = was;
}

TFormAPRS::TFormAPRS(Station& station, aprs::AprsTable& table, aprs::AprsTracker& tracker, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , table_(table)
    , tracker_(tracker)
{
    setObjectName(QStringLiteral("TFormAPRS"));
    setWindowTitle(QStringLiteral("APRS Packets"));
    resize(720, 480);
    // "Stay on Top" starts checked; the flag is set before the first show.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("RefreshTimer"));
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(kRefreshDelayMs);
    connect(refreshTimer_, &QTimer::timeout, this, [this] {
        // A hidden window catches up when it is shown.
        if (isVisible())
            refresh();
    });

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    buildMenus(bar);
    layout->setMenuBar(bar);
    layout->addWidget(buildControls());

    // The calls are read afresh whenever the model asks, so a changed call needs only a repaint
    // and no new model. They are trimmed to compare with the trimmed call of a row.
    model_ = new AprsGridModel(
        table, station.settings,
        [this] {
            const Settings& s = station_.settings;
            return aprs::MarkCalls { s.myCallsign.trimmed(), tracker_.currentCall().trimmed(),
                s.buddyCall.trimmed(), s.alertCall.trimmed() };
        },
        this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    setUpRecordGrid(grid_);
    grid_->horizontalHeader()->setSortIndicatorShown(true);
    connect(
        grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { columnClicked(c); });
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& at) { pickRow(at.row()); });
    layout->addWidget(grid_, 1);

    setHelpKey(this, QStringLiteral("aprs.html"));
    // From here on the tracker can call into this window, so the widgets the hooks use must exist
    // by now.
    installTrackerHooks();
    applyOptions();
    refreshFromSettings();
}

TFormAPRS::~TFormAPRS()
{
    // These hooks capture this window and would call into a destroyed object if they stayed. The
    // colour and sound hooks are not set here and are left as they are.
    aprs::TrackerHooks& h = tracker_.hooks();
    h.ownCallHeard = {};
    h.specificCallHeard = {};
    h.rowStored = {};
    h.captionChanged = {};
}

// --- building ---

void TFormAPRS::buildMenus(QMenuBar* bar)
{
    // Adds a menu entry and files it under "menu/caption" without accelerators or outer blanks:
    // "By Lat" in "&Display" becomes "Display/By Lat". The key is fixed now, so a caption changed
    // later is still found under its first name.
    auto add = [this](QMenu* menu, const char* caption, const char* name, auto&& slot) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        actions_.insert(
            withoutAccelerators(menu->title()) + QLatin1Char('/') + withoutAccelerators(a->text()).trimmed(),
            a);
        return a;
    };

    QMenu* display = bar->addMenu(QStringLiteral("&Display"));
    display->setObjectName(QStringLiteral("DisplayMenu"));
    auto* orders = new QActionGroup(this);
    const char* const orderNames[] = { "ByAPRSCall", "ByLat", "ByLong", "ByPacketCount", "ByTimeLastHeard" };
    // orderNames, kOrders and orderActions_ run in parallel, so a new sort order has to be added
    // to all three at the same position.
    for (int i = 0; i < int(orderActions_.size()); ++i) {
        QAction* a = add(display, kOrders[i].menuCaption, orderNames[i], [this, i] { setOrder(i); });
        a->setCheckable(true);
        orders->addAction(a);
        orderActions_[size_t(i)] = a;
    }
    // The tick follows the tag the table really has when the menu opens. With a closed table or
    // another tag the last tick stays.
    connect(display, &QMenu::aboutToShow, this, [this] {
        const int order = currentOrder();
        if (order >= 0)
            orderActions_[size_t(order)]->setChecked(true);
    });

    QMenu* find = bar->addMenu(QStringLiteral("&Find"));
    find->setObjectName(QStringLiteral("FindMenu"));
    add(find, "Call", "FindCall", [this] {
        // The current call is offered as the answer; a cancelled or blank one leaves the view
        // where it is. The call is upper-cased before the search.
        const auto answer = station_.prompter.input(
            QStringLiteral("Call Search"), QStringLiteral("Find ?"), latin(station_.currentCall));
        if (answer && !answer->trimmed().isEmpty())
            seekCall(answer->trimmed().toUpper().toLatin1(), true);
    });
    findAlert_ = add(find, "Alert Call", "FindAlertCall", [this] {
        if (!station_.settings.alertCall.trimmed().isEmpty())
            seekCall(station_.settings.alertCall.trimmed(), true);
    });
    findSpecific_ = add(find, "Specific APRS Call ", "FindSpecificCall", [this] {
        if (!station_.settings.aprsCall.trimmed().isEmpty())
            seekCall(station_.settings.aprsCall.trimmed(), true);
    });
    // Going to the own call also acknowledges it: the indicator is disabled until the call is
    // heard again.
    add(find, "My call", "FindMyCall", [this] {
        seekCall(station_.settings.myCallsign.trimmed(), false);
        myCallIndicator_->setEnabled(false);
    });
    // The two entries show the calls they will look for, read from the settings each time the menu
    // opens, or a general caption when none is set.
    connect(find, &QMenu::aboutToShow, this, [this] {
        const QByteArray specific = station_.settings.aprsCall.trimmed();
        const QByteArray alert = station_.settings.alertCall.trimmed();
        findSpecific_->setText(specific.isEmpty() ? QStringLiteral("Specific APRS call") : latin(specific));
        findAlert_->setText(alert.isEmpty() ? QStringLiteral("Alert Call") : latin(alert));
    });

    QMenu* records = bar->addMenu(QStringLiteral("&Records"));
    records->setObjectName(QStringLiteral("RecordsMenu"));
    add(records, "Clear", "RecordsClear", [this] {
        table_.clear();
        // Refreshed whatever the outcome, since the record numbers held by the model may no longer
        // fit the table.
        refresh();
    });
    add(records, "Pack", "RecordsPack", [this] {
        table_.pack();
        refresh();
    });

    QMenu* state = bar->addMenu(QStringLiteral("&State"));
    state->setObjectName(QStringLiteral("StateMenu"));
    auto* activeGroup = new QActionGroup(this);
    active_ = add(state, "Active", "StateActive", [this] { setAprsActive(true); });
    notActive_ = add(state, "Non Active", "StateNonActive", [this] { setAprsActive(false); });
    for (QAction* a : { active_, notActive_ }) {
        a->setCheckable(true);
        activeGroup->addAction(a);
    }
    state->addSeparator();
    // A checkable action changes its state before it emits triggered, so isChecked already gives
    // the new choice.
    stayOnTopAction_
        = add(state, "Stay on top", "StayOnTopItem", [this] { setStayOnTop(stayOnTopAction_->isChecked()); });
    stayOnTopAction_->setCheckable(true);
    stayOnTopAction_->setChecked(true);

    settingsAction_ = bar->addAction(QStringLiteral("Settings"));
    settingsAction_->setObjectName(QStringLiteral("Settings"));
    connect(settingsAction_, &QAction::triggered, this, [this] {
        if (hooks.openSettings)
            hooks.openSettings();
    });
    // Entries placed directly on the bar have no menu part in their key.
    actions_.insert(QStringLiteral("Settings"), settingsAction_);

    QAction* help = bar->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help"));
    connect(help, &QAction::triggered, this,
        [this] { showHelp(QStringLiteral("aprs.html"), HelpWindow::Contents, this); });
    actions_.insert(QStringLiteral("Help"), help);

    QAction* hide = bar->addAction(QStringLiteral("Hide"));
    hide->setObjectName(QStringLiteral("Hide"));
    connect(hide, &QAction::triggered, this, &QWidget::hide);
    actions_.insert(QStringLiteral("Hide"), hide);
}

QWidget* TFormAPRS::buildControls()
{
    sortBox_ = new QGroupBox(QLatin1String(kOrders[0].boxCaption), this);
    sortBox_->setObjectName(QStringLiteral("SortBox"));
    auto* l = new QGridLayout(sortBox_);
    auto check = [this](const char* caption, const char* name, auto&& slot) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), sortBox_);
        box->setObjectName(QString::fromLatin1(name));
        // toggled also fires when a program sets the box, unlike an action's triggered, hence the
        // test of quiet_.
        connect(box, &QCheckBox::toggled, this, [this, slot](bool on) {
            if (!quiet_)
                slot(on);
        });
        return box;
    };
    direct_ = check("Direct", "Direct", [this](bool) { applyOptions(); });
    relayed_ = check("Relayed", "Relayed", [this](bool) { applyOptions(); });
    stayOnTop_ = check("Stay on Top", "StayOnTop", [this](bool on) { setStayOnTop(on); });
    aprsActive_ = check("APRS Active", "APRSActive", [this](bool on) { setAprsActive(on); });
    // Without the silence, ticking Direct would run applyOptions while Relayed is still unticked,
    // and so overwrite the tracker's relayed option before the next line reads it.
    quietly([this] {
        direct_->setChecked(tracker_.options().direct);
        relayed_->setChecked(tracker_.options().relayed);
        stayOnTop_->setChecked(true);
    });
    l->addWidget(direct_, 0, 0);
    l->addWidget(relayed_, 0, 1);
    l->addWidget(stayOnTop_, 0, 2);
    l->addWidget(aprsActive_, 0, 3);

    myCallIndicator_ = new QPushButton(QStringLiteral("My call"), sortBox_);
    myCallIndicator_->setObjectName(QStringLiteral("MyCallIndicator"));
    myCallIndicator_->hide();
    // The button takes the same path as the menu entry, so both search and then disable the
    // indicator.
    connect(
        myCallIndicator_, &QPushButton::clicked, this, [this] { actions_.value("Find/My call")->trigger(); });
    aprsCallIndicator_ = new QPushButton(QStringLiteral("APRS call"), sortBox_);
    aprsCallIndicator_->setObjectName(QStringLiteral("APRSCallIndicator"));
    aprsCallIndicator_->setToolTip(QStringLiteral("The specific APRS call was heard; click to clear"));
    aprsCallIndicator_->hide();
    // A click acknowledges the call. The button stays visible but disabled while a specific call
    // is set, and disappears when there is none.
    connect(aprsCallIndicator_, &QPushButton::clicked, this, [this] {
        aprsCallIndicator_->setEnabled(false);
        if (station_.settings.aprsCall.trimmed().isEmpty())
            aprsCallIndicator_->hide();
    });
    auto* callLabel = new QLabel(QStringLiteral("Specific APRS call"), sortBox_);
    aprsCall_ = new QLineEdit(sortBox_);
    aprsCall_->setObjectName(QStringLiteral("APRSCall"));
    aprsCall_->setMaxLength(10);
    callLabel->setBuddy(aprsCall_);
    keepUpperCase(aprsCall_);
    connect(aprsCall_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!quiet_)
            setSpecificCall(text);
    });
    l->addWidget(myCallIndicator_, 1, 0);
    l->addWidget(aprsCallIndicator_, 1, 1);
    l->addWidget(callLabel, 1, 2);
    l->addWidget(aprsCall_, 1, 3);
    return sortBox_;
}

void TFormAPRS::installTrackerHooks()
{
    // The hooks are changed in place, one by one, so those filled in by others survive.
    aprs::TrackerHooks& h = tracker_.hooks();
    h.ownCallHeard = [this] {
        myCallIndicator_->show();
        myCallIndicator_->setEnabled(true);
    };
    h.specificCallHeard = [this] { showSpecificIndicator(true); };
    h.rowStored = [this](const aprs::Report&, const aprs::StoredRow&) { rowStored(); };
    h.captionChanged = [this](const QString& caption) { setWindowTitle(caption); };
}

// --- public ---

QAction* TFormAPRS::action(const QString& menuAndCaption) const
{
    return actions_.value(menuAndCaption);
}

void TFormAPRS::rowStored()
{
    // A running timer is not restarted, or a steady stream of reports would put the refresh off
    // for ever. Reports at 0 and 400 ms give one refresh, at about 1000 ms.
    if (!refreshTimer_->isActive())
        refreshTimer_->start();
}

void TFormAPRS::refresh()
{
    // This refresh covers what a pending one would have shown.
    refreshTimer_->stop();
    // The record number is noted before the rebuild, because the model reset drops the grid's
    // current index and the row may stand elsewhere afterwards.
    const qint64 current = model_->recNoAt(grid_->currentIndex().row());
    model_->rebuild();
    const int row = model_->rowOf(current);
    // After the reset the current column is -1, which max turns into column 0. A record that is
    // gone leaves nothing selected.
    if (row >= 0)
        grid_->setCurrentIndex(model_->index(row, std::max(0, grid_->currentIndex().column())));
}

void TFormAPRS::refreshFromSettings()
{
    const Settings& s = station_.settings;
    // Muted because these widgets write to the settings being read here: the edit would store the
    // call again and the check box would announce a switch change.
    quietly([&] {
        aprsActive_->setChecked(s.aprsActive);
        active_->setChecked(s.aprsActive);
        notActive_->setChecked(!s.aprsActive);
        aprsCall_->setText(latin(s.aprsCall.trimmed()));
    });
    myCallIndicator_->setToolTip(QStringLiteral("goto ") + latin(s.myCallsign.trimmed()));
    aprsCallIndicator_->setVisible(!s.aprsCall.trimmed().isEmpty());
    settingsAction_->setEnabled(bool(hooks.openSettings));
    model_->recolour();
}

void TFormAPRS::pickRow(int row)
{
    // Empty for a row that is out of range or cannot be read; such a pick changes nothing.
    const QByteArray call = model_->callAt(row);
    if (call.isEmpty())
        return;
    if (hooks.setCurrentCall)
        hooks.setCurrentCall(call);
    // Setting the text runs setSpecificCall only if the text differs. The direct call after it
    // covers picking the same station again.
    aprsCall_->setText(latin(call.left(10)));
    setSpecificCall(aprsCall_->text());
}

// Selects the tag first and refreshes last, since the rebuild collects rows in whatever order the
// table has then. An index outside kOrders is ignored.
void TFormAPRS::setOrder(int order)
{
    if (order < 0 || order >= int(std::size(kOrders)))
        return;
    const Order& o = kOrders[order];
    if (table_.isOpen())
        table_.table().setTag(o.tag);
    orderActions_[size_t(order)]->setChecked(true);
    sortBox_->setTitle(QLatin1String(o.boxCaption));
    // A click on the header flips its arrow by itself, so a second click on the same column would
    // point it down; it is set back to ascending.
    grid_->horizontalHeader()->setSortIndicator(o.column, Qt::AscendingOrder);
    refresh();
}

// --- events ---

void TFormAPRS::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A show with reshowing_ set is the same window coming back, so the reload is skipped. The
    // flag is cleared here, and the next show is a full one.
    if (std::exchange(reshowing_, false))
        return;
    // Opened before currentOrder, which reads the tag from the open table.
    openTableIfNeeded();
    refreshFromSettings();
    const int order = currentOrder();
    // Keeps the table's order, or falls back to the order by call. Its refresh also brings in the
    // reports stored while the window was hidden.
    setOrder(order < 0 ? 0 : order);
    if (table_.isOpen())
        setWindowTitle(table_.caption());
}

// --- grid and table ---

int TFormAPRS::currentOrder() const
{
    // -1 means that there is no known order, either because the table is closed or because its tag
    // is not in kOrders.
    if (!table_.isOpen())
        return -1;
    const QByteArray tag = table_.table().currentTag().toUpper();
    for (int i = 0; i < int(std::size(kOrders)); ++i)
        if (tag == kOrders[i].tag)
            return i;
    return -1;
}

// Only columns listed in kOrders can be sorted. Time selects LASTHEARD, while Symbol or Distance
// finds no entry and gets the message.
void TFormAPRS::columnClicked(int column)
{
    for (int i = 0; i < int(std::size(kOrders)); ++i) {
        if (kOrders[i].column == column) {
            setOrder(i);
            return;
        }
    }
    station_.prompter.information(QStringLiteral("Sorry, data are not indexed by this column"));
    // The header's own indicator stays on the column the rows are sorted by.
    const int order = currentOrder();
    if (order >= 0)
        grid_->horizontalHeader()->setSortIndicator(kOrders[order].column, Qt::AscendingOrder);
}

// Moves the grid to a station. With exactFirst an exact match is preferred and the nearest key is
// the second choice; otherwise the nearest key is taken directly.
void TFormAPRS::seekCall(const QByteArray& call, bool exactFirst)
{
    if (!table_.isOpen() || call.isEmpty())
        return;
    dbf::DbfTable& t = table_.table();
    qint64 found = 0;
    {
        // Look-ups go by call; the view keeps its own order.
        dbf::CursorGuard keep(t, dbf::CursorGuard::Tag | dbf::CursorGuard::Filter);
        t.clearFilter();
        if (t.setTag("APRSCALL") && ((exactFirst && t.seekExact(call)) || t.seekNearest(call)) && t.onRow())
            found = t.recNo();
    }
    // A differing count means rows were stored since the last rebuild, and the one found may not
    // be in the model yet. This stands after the guarded block, so the refresh reads the view's
    // own order again.
    if (model_->rowCount() != int(t.rowCount()))
        refresh();
    // found is still 0 when the search failed, and no row has that number, so the grid stays put.
    const int row = model_->rowOf(found);
    if (row < 0)
        return;
    const QModelIndex at = model_->index(row, 0);
    grid_->setCurrentIndex(at);
    grid_->scrollTo(at);
}

// Stores at most 10 characters, the same limit as the edit. A new call does not count as heard, so
// the indicator is only shown or hidden here.
void TFormAPRS::setSpecificCall(const QString& text)
{
    station_.settings.aprsCall = text.trimmed().toUpper().toLatin1().left(10);
    showSpecificIndicator(false);
}

// The indicator is visible while a specific call is set or has just been heard. Only hearing it
// enables the button; otherwise its enabled state is left alone.
void TFormAPRS::showSpecificIndicator(bool heard)
{
    const bool set = !station_.settings.aprsCall.trimmed().isEmpty();
    aprsCallIndicator_->setVisible(set || heard);
    if (heard)
        aprsCallIndicator_->setEnabled(true);
}

// --- switches ---

void TFormAPRS::setAprsActive(bool on)
{
    // The setting is written first, because the tracker reads it for each line and the hook may
    // look at it too.
    station_.settings.aprsActive = on;
    // The check box and the two menu entries show the same switch, so whichever was used, the
    // others follow without calling back.
    quietly([this, on] {
        aprsActive_->setChecked(on);
        active_->setChecked(on);
        notActive_->setChecked(!on);
    });
    if (hooks.aprsActiveChanged)
        hooks.aprsActiveChanged(on);
}

// Qt hides a window whose flags change, so it has to be shown again; reshowing_ goes along for
// showEvent to tell that show from a real one.
void TFormAPRS::setStayOnTop(bool on)
{
    quietly([this, on] {
        stayOnTop_->setChecked(on);
        stayOnTopAction_->setChecked(on);
    });
    setStaysOnTop(this, on, reshowing_);
}

// Passes both boxes together in the order direct, relayed, so both must exist before this is
// called.
void TFormAPRS::applyOptions()
{
    tracker_.setOptions({ direct_->isChecked(), relayed_->isChecked() });
}

void TFormAPRS::openTableIfNeeded()
{
    if (table_.isOpen())
        return;
    // A path the table already has is used again; otherwise the file is looked for in the
    // station's directory.
    const QString path = table_.path().isEmpty()
        ? QDir(station_.stationDir).filePath(aprs::AprsTable::fileName())
        : table_.path();
    table_.open(path); // a table that cannot be opened is reported by the table
}
