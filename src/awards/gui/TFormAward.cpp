/*
 * Drives a window with a log grid above and an award grid below, whose menus, tab strips, filters
 * and buttons act on one shared tracker_. Most operations go through run, which refuses while a
 * pass is under way, calls the operation and then redraws grids, counters, marks and status bar
 * from the tracker's state. Opening another award table also needs awardOpened, which refreshes
 * the tabs, column widths and parts that depend on the award type. Long passes are advanced in
 * slices by a timer, and a non-null pass_ is the sign that locks out other work. Grids and
 * operations share the tables' cursors, so syncing_ keeps a cursor merely being displayed from
 * being taken for a row the user chose.
 */
#include "awards/gui/TFormAward.h"

#include "awards/SectionTable.h"
#include "awards/gui/AwardGridModel.h"
#include "awards/gui/TFormCSV.h"
#include "core/Station.h"
#include "core/WindowPlacement.h"
#include "core/gui/ColourConvert.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "log/LogSession.h"
#include "log/LogTable.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

using awards::AwardFilter;
using awards::AwardPass;
using awards::AwardType;
using awards::LogFilter;
using awards::LogOrder;
using awards::RowColour;
using awards::StateMark;

namespace {

const QString kHelpPage = QStringLiteral("awards.html");
const QString kTableFilter = QStringLiteral("Award & Log files (*.dbf *.DBF)");

// Long enough for a pass to get on, short enough for the window to keep
// painting and the Cancel button to answer at once.
constexpr int kSliceMs = 20;

const char* const kBands[]
    = { "ALL", "160", "80", "75", "60", "40", "30", "20", "17", "15", "12", "10", "6", "4", "2", "0.7" };
const char* const kModes[] = { "ALL", "SSB", "CW", "FM", "RTTY", "PSK31", "AMTR", "PCTR", "PCKT", "ASCII",
    "GTOR", "NVTX", "SSTV", "PSK63", "" };
const char* const kQslStates[] = { "ALL", "R", "-", "E" };
// In the order of awards::LogFilter and awards::AwardFilter.
const char* const kLogFilters[] = { "All entries", "QSL'd", "eQSL'd" };
const char* const kAwardFilters[] = { "All entries", "By band", "By mode", "By band + mode", "By QSL state",
    "By contacts", "By still needed" };
// Display by: in this order.
const char* const kDisplayBy[] = { "Callsign", "Date" };

// Grid column widths, and the longest text each column holds; COMMENTS
// takes the rest of the log grid, DESCRIPTION (the award grid's second
// column) what the others leave of its grid.
constexpr int kLogWidths[] = { 65, 40, 40, 75, 25, 25, 46, 56, 18, 18 };
// Ten entries, one for each width above and in the same order: setColumnWidths reads both arrays
// with one index, so a column added to one must be added to the other.
const char* const kLogSamples[]
    = { "0000/00/00", "0000", "0.7", "DL0WWW/QRP", "599", "599", "PSK31", "1500", "M", "M" };
// The 0 here and the empty sample below only hold the place of the description, so that the index
// stays equal to the column number. setColumnWidths skips that column and fitDescription sizes it.
constexpr int kAwardWidths[] = { 39, 0, 75, 65, 30, 35, 39, 38 };
const char* const kAwardSamples[] = { "VP2EXX", "", "DL0WWW/QRP", "0000/00/00", "0000", "0.7", "PSK31", "R" };
constexpr int kMinDescriptionWidth = 100;

template <std::size_t N> QStringList listOf(const char* const (&items)[N])
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromLatin1(item);
    return out;
}

QComboBox* choiceBox(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

// A text that is not among the items leaves the box as it was. Setting the index from code does
// not send activated, the signal the boxes are connected to, so showing the tracker's state never
// starts the operation behind a box.
void setChoice(QComboBox* box, const QByteArray& text)
{
    const int at = box->findText(QString::fromLatin1(text));
    if (at >= 0)
        box->setCurrentIndex(at);
}

QLabel* captionFor(QWidget* buddy, const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

// A tab strip whose tabs are as wide as its tab file asks, or as their
// captions need where that is more.
class TabStrip final : public QTabBar {
public:
    using QTabBar::QTabBar;
    void setTabWidth(int width) { width_ = width; }

protected:
    // The larger of the two widths wins: with width_ at 18, a caption needing 12 pixels gets 18
    // and one needing 30 gets 30.
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        size.setWidth(std::max(width_, size.width()));
        return size;
    }
    // The minimum equals the wanted size, so tabs are not squeezed when the strip is too narrow;
    // the scroll buttons take over instead.
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

private:
    int width_ = 0;
};

// The result is a TabStrip behind a QTabBar pointer. setItemTabs and setLogTabs cast it back
// without a check, so the log and item strips must be made here and nowhere else.
QTabBar* tabStrip(QWidget* parent, const char* name)
{
    auto* t = new TabStrip(parent);
    t->setObjectName(QLatin1String(name));
    t->setExpanding(false);
    t->setUsesScrollButtons(true);
    t->setElideMode(Qt::ElideNone);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    return t;
}

// Replaces all tabs at once. Signals are held back because removing and adding tabs changes the
// current one several times, and none of those changes is a choice by the user.
void fillTabs(QTabBar* strip, const QStringList& captions)
{
    const QSignalBlocker quiet(strip);
    while (strip->count() > 0)
        strip->removeTab(strip->count() - 1);
    for (const QString& c : captions)
        strip->addTab(c);
    // A hidden strip does not tell its layout that it has grown.
    strip->updateGeometry();
}

QString fileNameOf(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

} // namespace

// The order of building matters. The models come first because each half of the window hands its
// model to its grid, and buildGridMenus comes after both halves and the menu bar because it needs
// the grids, the strips and searchMenu_. Menu actions may mention widgets that do not exist yet,
// since their lambdas read the members only when triggered.
TFormAward::TFormAward(Station& station, LogSession& session, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , session_(&session)
    , tracker_(station)
{
    setObjectName(QStringLiteral("TFormAward"));
    setWindowTitle(QStringLiteral("Awards"));
    resize(940, 780);

    logModel_ = new AwardGridModel(
        tracker_.log(),
        [this] {
            QList<AwardGridModel::Column> columns;
            dbf::DbfTable& log = tracker_.log();
            // A closed log still yields a column for each field, with the index -1, so the grid
            // keeps its headings. The columns follow the field order, which lets showLog use a
            // field's enumerator as a section number.
            for (const dbf::FieldDesc& f : logtable::fields())
                columns.append({ log.isOpen() ? log.fieldIndex(f.name) : -1, QString::fromLatin1(f.name) });
            return columns;
        },
        [this](const dbf::RecordView& row) {
            AwardGridModel::Look look;
            const RowColour colour = tracker_.logRowColour(row);
            if (const auto value = tracker_.colourValue(colour)) {
                // The worked colour is a fill (yellow by default); the got-card colour a text colour.
                if (colour == RowColour::Worked)
                    look.background = toQColor(*value);
                else
                    look.text = toQColor(*value);
            }
            return look;
        },
        this);
    awardModel_ = new AwardGridModel(
        tracker_.award().table(),
        [this] {
            QList<AwardGridModel::Column> columns;
            // Columns run in enumerator order, so awardtable::Descript is also the grid column
            // that setColumnWidths and fitDescription treat apart. Two titles differ from the
            // field names; the rest are taken over as they are.
            for (int f = 0; f < awardtable::FieldCount; ++f) {
                const auto field = awardtable::Field(f);
                QString title = QString::fromLatin1(awardtable::fields().at(f).name);
                if (field == awardtable::Descript)
                    title = QStringLiteral("DESCRIPTION");
                else if (field == awardtable::State)
                    title = QStringLiteral("QSL");
                columns.append({ tracker_.award().index(field), title });
            }
            return columns;
        },
        [this](const dbf::RecordView& row) {
            AwardGridModel::Look look;
            if (const auto value = tracker_.colourValue(tracker_.awardRowColour(row)))
                look.text = toQColor(*value);
            return look;
        },
        this);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    buildMenus(bar);
    layout->setMenuBar(bar);

    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("Split"));
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(buildLogHalf());
    splitter_->addWidget(buildAwardHalf());
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        // A height of 0 is not kept, because applySplit reads 0 as nothing to apply and the last
        // useful height would be lost.
        if (const int height = splitter_->sizes().value(0); height > 0)
            station_.settings.split = height;
    });
    layout->addWidget(splitter_, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    auto panel = [this, status](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        if (name)
            l->setObjectName(QLatin1String(name));
        status->addWidget(l);
        return l;
    };
    panel(QStringLiteral("Award"), nullptr);
    statusType_ = panel(QString(), "StatusAwardType");
    panel(QStringLiteral("Award database"), nullptr);
    statusAward_ = panel(QString(), "StatusAwardDatabase");
    panel(QStringLiteral("Logbook"), nullptr);
    statusLog_ = panel(QString(), "StatusLogbook");
    layout->addWidget(status);

    buildGridMenus();

    passTimer_ = new QTimer(this);
    // With interval 0 the timer fires each time the event loop has dealt with what is waiting, so
    // painting and clicks get their turn between two slices of a pass.
    passTimer_->setInterval(0);
    connect(passTimer_, &QTimer::timeout, this, &TFormAward::stepPass);

    setHelpKey(this, kHelpPage);

    // The log window writes rows into the log this window may show.
    auto followLog = [this] {
        // Only a visible window whose log is the very file the session has open needs to follow.
        // Comparing QFileInfo objects rather than strings lets two spellings of one path match.
        // During a pass the grid is left alone; finishPass redraws it afterwards.
        if (isVisible() && !passRunning() && session_ && tracker_.isLogOpen()
            && QFileInfo(tracker_.logPath()) == QFileInfo(session_->book().openPath()))
            showLog();
    };
    connect(&session, &LogSession::rowAppended, this, followLog);
    connect(&session, &LogSession::changed, this, followLog);

    // The window starts with the built-in log tabs; showAwards replaces them from the tab file in
    // the award folder, if there is one.
    setLogTabs(awards::builtInLogTabs());
    setItemTabs(tracker_.itemTabs());
    showAwardTabs();
    showTypeParts();
    showStatusBar();
    showCounters();
    showMarks();
}

// The widgets are deleted by hand because QWidget's own destructor would remove the children only
// after the members, tracker_ among them, are gone, while both models hold references to its
// tables. The pass goes first, then the splitter with the grids, and the models last, so no grid
// is left with a deleted model.
TFormAward::~TFormAward()
{
    passTimer_->stop();
    pass_.reset();
    // The grids go while the tables they show are still there, and tell
    // nothing on their way out.
    for (QTableView* grid : { logGrid_, awardGrid_ }) {
        // The selection models are silenced as well, since a change of current row during deletion
        // would reach gridRowChosen and move a table's cursor.
        grid->blockSignals(true);
        if (grid->selectionModel())
            grid->selectionModel()->blockSignals(true);
    }
    delete splitter_;
    delete logModel_;
    delete awardModel_;
}

// Looks an action up by the key it was stored under, such as "Award/CSV Export" or plain
// "Settings". An unknown key gives a null pointer, so callers have to check.
QAction* TFormAward::action(const QString& menuAndCaption) const
{
    return actions_.value(menuAndCaption);
}

// ---------------------------------------------------------------- building

void TFormAward::buildMenus(QMenuBar* bar)
{
    auto add = [this](QMenu* menu, const char* caption, const char* name, std::function<void()> f) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(f));
        // The key is the menu's title without its ampersand, a slash and the caption: "&Log" with
        // "Open Logbook" becomes "Log/Open Logbook", and an entry of the submenu becomes
        // "Search/Find Date". Two equal captions in one menu would overwrite each other.
        actions_.insert(
            QString(menu->title()).remove(QLatin1Char('&')) + QLatin1Char('/') + QString::fromLatin1(caption),
            a);
        return a;
    };
    // Makes the handler for one award type. awardOpened follows run because run redraws the
    // contents only and leaves the tabs, column widths and type-dependent parts as they were.
    auto openType = [this](AwardType type) {
        return [this, type] {
            run([this, type] { tracker_.openConfigured(type); });
            awardOpened();
        };
    };

    QMenu* award = bar->addMenu(QStringLiteral("&Award"));
    add(award, "Open DXCC database", "OpenDXCCDatabase", openType(AwardType::Dxcc));
    add(award, "Open IOTA database", "OpenIOTADatabase", openType(AwardType::Iota));
    add(award, "Open WAS database", "OpenWASDatabase", openType(AwardType::Was));
    add(award, "Open WAZ database", "OpenWAZDatabase", openType(AwardType::Waz));
    add(award, "Open DoK database", "OpenDoKDatabase", openType(AwardType::Dok));
    add(award, "Open JCC database", "OpenJCCDatabase", openType(AwardType::Jcc));
    award->addSeparator();
    add(award, "Open Award database", "OpenAwardDatabase", [this] {
        const QString path = askFile(QStringLiteral("Select Award database"), kTableFilter, false);
        if (!path.isEmpty())
            openAwardFile(path, AwardType::Other);
    });
    add(award, "Close Award database", "CloseAwardDatabase", [this] {
        run([this] { tracker_.closeAwardTable(); });
        awardOpened();
    });
    award->addSeparator();
    add(award, "New Award database", "NewAwardDatabase", [this] { newAwardTable(); });
    add(award, "Rename Award database", "RenameAwardDatabase", [this] { renameAwardTable(); });
    add(award, "Delete Award database", "DeleteAwardDatabase", [this] { deleteAwardTable(); });
    add(award, "Pack Award database", "PackAwardDatabase", [this] {
        if (passRunning())
            return;
        // This changes the table directly and not inside run, so the check for a running pass is
        // made here and afterTableChange does the redrawing. The entries for erasing and clearing
        // below work the same way.
        tracker_.award().pack();
        afterTableChange(false);
    });
    award->addSeparator();
    add(award, "Erase all Award records", "EraseAllAwardRecords", [this] {
        if (passRunning())
            return;
        // The result of eraseAll decides whether the counters are computed again: on false the
        // table is only shown afresh.
        afterTableChange(tracker_.award().eraseAll());
    });
    add(award, "Clear Award data", "ClearAwardData", [this] {
        if (passRunning())
            return;
        afterTableChange(tracker_.award().clearAwardData());
    });
    award->addSeparator();
    add(award, "Load Award items (txt)", "LoadAwardItemsTxt", [this] { loadItemsFromText(); });
    add(award, "Load Award items (csv)", "LoadAwardItemsCsv", [this] { loadItemsFromCsv(); });
    add(award, "CSV Export", "CsvExport", [this] {
        if (passRunning())
            return;
        exportTableAsCsv(this, tracker_.award().table(), awards::FieldSet::Award, tracker_.folder().path(),
            station_.prompter);
        showAwardTable();
    });
    award->addSeparator();
    add(award, "Save configuration", "SaveConfiguration", [this] { saveConfiguration(); });
    add(award, "Load new configuration", "LoadNewConfiguration", [this] { loadConfiguration(); });
    award->addSeparator();
    add(award, "Close", "CloseWindow", [this] { close(); });

    QMenu* log = bar->addMenu(QStringLiteral("&Log"));
    add(log, "Open Logbook", "OpenLogbook", [this] { openLogbook(); });
    add(log, "Export Logbook", "ExportLogbook", [this] {
        if (passRunning())
            return;
        exportTableAsCsv(
            this, tracker_.log(), awards::FieldSet::Log, tracker_.folder().path(), station_.prompter);
        showLog();
    });
    log->addSeparator();
    searchMenu_ = log->addMenu(QStringLiteral("Search"));
    add(searchMenu_, "Find Callsign", "FindCallsign", [this] { run([this] { tracker_.findCallsign(); }); });
    add(searchMenu_, "Find Date", "FindDate", [this] { run([this] { tracker_.findDate(); }); });
    add(searchMenu_, "Find Prefix", "FindPrefix", [this] { run([this] { tracker_.findPrefix(); }); });
    // Kept in a member because showLog shows this entry only while the log is ordered by call,
    // together with the strip it fills.
    loadTabSet_ = add(log, "Load tab set", "LoadTabSet", [this] { loadTabsFromFile(logTabs_); });

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    auto pass = [this](AwardPass::Kind kind, const char* caption) {
        return [this, kind, caption] { startPass(kind, QString::fromLatin1(caption)); };
    };
    // The pass entries are gathered by award type so that showTypeParts can show those of the
    // current type and hide the rest. The WAS and WAZ contest entries start the same kind of pass;
    // only the caption in the progress dialog differs.
    dxccTools_ << add(tools, "DXCC Auto enter contest log", "DxccAutoEnter",
        pass(AwardPass::Kind::Dxcc, "DXCC Auto enter contest log"));
    wasTools_ << add(tools, "WAS Auto enter contest log", "WasAutoEnter",
        pass(AwardPass::Kind::Contest, "WAS Auto enter contest log"));
    wasTools_ << add(tools, "WAS Auto enter Sweepstakes  log", "WasSweepstakesAutoEnter",
        pass(AwardPass::Kind::Sweepstakes, "WAS Auto enter Sweepstakes  log"));
    wazTools_ << add(tools, "WAZ Autoenter contest log", "WazAutoEnter",
        pass(AwardPass::Kind::Contest, "WAZ Autoenter contest log"));

    settingsAction_ = bar->addAction(QStringLiteral("Settings"));
    settingsAction_->setObjectName(QStringLiteral("Settings"));
    // Stays disabled until setSettingsHandler supplies something to call.
    settingsAction_->setEnabled(false);
    connect(settingsAction_, &QAction::triggered, this, [this] {
        if (openSettings_)
            openSettings_();
    });
    actions_.insert(QStringLiteral("Settings"), settingsAction_);
    QAction* help = bar->addAction(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help"));
    connect(help, &QAction::triggered, this, [this] { showHelp(kHelpPage, HelpWindow::Contents, this); });
    actions_.insert(QStringLiteral("Help"), help);
}

void TFormAward::buildGridMenus()
{
    logGridMenu_ = new QMenu(this);
    logGridMenu_->setObjectName(QStringLiteral("LogGridMenu"));
    // The context menu shows the very same action objects as the Search submenu, so handlers and
    // enabled state are shared and need no second connection. The submenu still owns them.
    logGridMenu_->addActions(searchMenu_->actions());
    logGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(logGrid_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { logGridMenu_->popup(logGrid_->viewport()->mapToGlobal(at)); });

    awardGridMenu_ = new QMenu(this);
    awardGridMenu_->setObjectName(QStringLiteral("AwardGridMenu"));
    QMenu* sync = awardGridMenu_->addMenu(QStringLiteral("Sync database"));
    const struct {
        const char* caption;
        const char* name;
        AwardType type;
    } syncs[] = { { "DXCC", "SyncDXCC", AwardType::Dxcc }, { "IOTA", "SyncIOTA", AwardType::Iota },
        { "WAS", "SyncWAS", AwardType::Was }, { "WAZ", "SyncWAZ", AwardType::Waz },
        { "DARC DOK", "SyncDOK", AwardType::Dok }, { "JARL JCC", "SyncJCC", AwardType::Jcc },
        { "Other", "SyncOther", AwardType::Other } };
    for (const auto& s : syncs) {
        QAction* a = sync->addAction(QString::fromLatin1(s.caption));
        a->setObjectName(QLatin1String(s.name));
        const AwardType type = s.type;
        connect(a, &QAction::triggered, this, [this, type] {
            // run does not touch the item tabs or the parts that depend on the award type, so both
            // are refreshed after it. The award tabs and column widths are left as they are.
            run([this, type] { tracker_.syncDatabase(type); });
            setItemTabs(tracker_.itemTabs());
            showTypeParts();
            showStatusBar();
        });
        actions_.insert(QStringLiteral("Sync database/") + QString::fromLatin1(s.caption), a);
    }
    QAction* clear = awardGridMenu_->addAction(QStringLiteral("Clear data fields"));
    clear->setObjectName(QStringLiteral("ClearDataFields"));
    connect(clear, &QAction::triggered, this, &TFormAward::clearDataFields);
    actions_.insert(QStringLiteral("Clear data fields"), clear);
    awardGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(awardGrid_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { awardGridMenu_->popup(awardGrid_->viewport()->mapToGlobal(at)); });

    // "Load tabs from file" on either tab strip.
    for (QTabBar* strip : { logTabs_, itemTabs_ }) {
        auto* menu = new QMenu(strip);
        QAction* load = menu->addAction(QStringLiteral("Load tabs from file"));
        load->setObjectName(
            strip == logTabs_ ? QStringLiteral("LoadLogTabs") : QStringLiteral("LoadItemTabs"));
        // One handler serves both strips; the captured strip tells loadTabsFromFile which of them
        // to fill.
        connect(load, &QAction::triggered, this, [this, strip] { loadTabsFromFile(strip); });
        connect(strip, &QWidget::customContextMenuRequested, this,
            [strip, menu](const QPoint& at) { menu->popup(strip->mapToGlobal(at)); });
        actions_.insert((strip == logTabs_ ? QStringLiteral("Log tabs/") : QStringLiteral("Item tabs/"))
                + QStringLiteral("Load tabs from file"),
            load);
    }
}

// Builds the row of cursor buttons for one grid. The buttons keep a reference to the table and
// pointers to grid and model, so all three have to live as long as the buttons do. A move goes to
// the table's cursor first and syncGridCursor then brings the grid after it, not the other way
// round.
QWidget* TFormAward::navigator(
    const char* name, QTableView* grid, AwardGridModel* model, dbf::DbfTable& table)
{
    auto* box = new QWidget(this);
    box->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const struct {
        const char* caption;
        const char* tip;
        bool (dbf::DbfTable::*move)();
    } buttons[] = { { "First", "First record", &dbf::DbfTable::first },
        { "Prior", "Prior record", &dbf::DbfTable::prior }, { "Next", "Next record", &dbf::DbfTable::next },
        { "Last", "Last record", &dbf::DbfTable::last }, { "Refresh", "Refresh data", nullptr } };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(box);
        button->setText(QString::fromLatin1(b.caption));
        button->setToolTip(QString::fromLatin1(b.tip));
        button->setObjectName(QLatin1String(name) + QString::fromLatin1(b.caption));
        const auto move = b.move;
        connect(button, &QToolButton::clicked, this, [this, grid, model, &table, move] {
            if (passRunning() || !table.isOpen())
                return;
            // A null member pointer stands for Refresh. Next on the last row leaves the rows, so
            // last() brings the cursor back; Prior on the first row is answered with first(). In a
            // table that shows no rows neither finds one, and syncGridCursor then clears the
            // selection.
            if (move) {
                (table.*move)();
                // Past either end the cursor stays on the row it came from.
                if (!table.onRow())
                    move == &dbf::DbfTable::next ? table.last() : table.first();
            } else {
                model->rebuild();
            }
            syncGridCursor(grid, model, table);
            // syncGridCursor sets syncing_, which makes gridRowChosen return early, so the item
            // and descriptor fields would keep the previous record's texts. showAwardTable fills
            // them again.
            if (grid == awardGrid_)
                showAwardTable();
        });
        row->addWidget(button);
    }
    return box;
}

QWidget* TFormAward::buildLogHalf()
{
    auto* group = new QGroupBox(QStringLiteral("Log"), this);
    group->setObjectName(QStringLiteral("Log"));
    auto* layout = new QVBoxLayout(group);

    logGrid_ = new QTableView(group);
    logGrid_->setObjectName(QStringLiteral("LogGrid"));
    logGrid_->setModel(logModel_);
    setUpRecordGrid(logGrid_);
    logGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Connected after setModel, because a view gets a new selection model with each model it is
    // given. A model set later would leave this connection behind on the old one.
    connect(logGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { gridRowChosen(logGrid_, current.row()); });
    connect(logGrid_, &QTableView::doubleClicked, this,
        [this](const QModelIndex& index) { logRowDoubleClicked(index.row()); });
    layout->addWidget(logGrid_, 1);

    logTabs_ = tabStrip(group, "LogTabs");
    logTabs_->hide();
    // Listens to clicks and not to changes of the current tab, so a second click on the same tab
    // seeks again. The index is -1 when the click lands beside the tabs.
    connect(logTabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0)
            return;
        const QString caption = logTabs_->tabText(index);
        run([this, caption] { tracker_.seekLogTab(caption); });
    });
    layout->addWidget(logTabs_);

    auto* controls = new QHBoxLayout;
    controls->addWidget(navigator("LogNavigator", logGrid_, logModel_, tracker_.log()));
    logFilter_ = choiceBox(group, "LogViewFilter", listOf(kLogFilters));
    connect(logFilter_, &QComboBox::activated, this, &TFormAward::logFilterChosen);
    controls->addWidget(captionFor(logFilter_, QStringLiteral("View filter"), group));
    controls->addWidget(logFilter_);
    displayBy_ = choiceBox(group, "DisplayBy", listOf(kDisplayBy));
    // Index 1 is "Date" in kDisplayBy. The handler below and showLog rely on the same order: 0 for
    // the call, 1 for the date.
    displayBy_->setCurrentIndex(1);
    connect(displayBy_, &QComboBox::activated, this,
        [this](int index) { setLogOrder(index == 0 ? LogOrder::Call : LogOrder::Date); });
    controls->addWidget(captionFor(displayBy_, QStringLiteral("Display by"), group));
    controls->addWidget(displayBy_);

    ingestGroup_ = new QGroupBox(QStringLiteral("Ingest"), group);
    ingestGroup_->setObjectName(QStringLiteral("Ingest"));
    auto* ingest = new QHBoxLayout(ingestGroup_);
    ingestBands_ = choiceBox(ingestGroup_, "IngestBands", listOf(kBands));
    ingestModes_ = choiceBox(ingestGroup_, "IngestModes", listOf(kModes));
    ingest->addWidget(captionFor(ingestBands_, QStringLiteral("Bands"), ingestGroup_));
    ingest->addWidget(ingestBands_);
    ingest->addWidget(captionFor(ingestModes_, QStringLiteral("Modes"), ingestGroup_));
    ingest->addWidget(ingestModes_);
    for (QComboBox* box : { ingestBands_, ingestModes_ })
        connect(box, &QComboBox::activated, this, &TFormAward::ingestChosen);
    controls->addWidget(ingestGroup_);
    controls->addStretch(1);
    layout->addLayout(controls);
    return group;
}

QWidget* TFormAward::buildAwardHalf()
{
    auto* group = new QGroupBox(QStringLiteral("Award records"), this);
    group->setObjectName(QStringLiteral("AwardRecords"));
    auto* outer = new QHBoxLayout(group);
    auto* left = new QVBoxLayout;

    awardTabs_ = tabStrip(group, "AwardTabs");
    // The caption goes along without a type, which tells openAwardFile that it is a tab's name and
    // not a path.
    connect(awardTabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            openAwardFile(awardTabs_->tabText(index), std::nullopt);
    });
    left->addWidget(awardTabs_);

    awardGrid_ = new QTableView(group);
    awardGrid_->setObjectName(QStringLiteral("AwardGrid"));
    awardGrid_->setModel(awardModel_);
    setUpRecordGrid(awardGrid_);
    awardGrid_->horizontalHeader()->setStretchLastSection(false);
    awardGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The viewport is watched rather than the grid, because its width also changes when a scroll
    // bar comes or goes, and the description column has to follow that too.
    awardGrid_->viewport()->installEventFilter(this);
    connect(awardGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { gridRowChosen(awardGrid_, current.row()); });
    connect(awardGrid_, &QTableView::doubleClicked, this,
        [this](const QModelIndex& index) { awardRowDoubleClicked(index.row()); });
    left->addWidget(awardGrid_, 1);

    itemTabs_ = tabStrip(group, "ItemTabs");
    connect(itemTabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0)
            return;
        const QString caption = itemTabs_->tabText(index);
        run([this, caption] { tracker_.seekItemTab(caption); });
    });
    left->addWidget(itemTabs_);

    auto* controls = new QHBoxLayout;
    controls->addWidget(buildAwardControls());
    controls->addWidget(buildStatistics());
    controls->addWidget(buildAppendingData());
    controls->addStretch(1);
    left->addLayout(controls);
    outer->addLayout(left, 1);
    outer->addWidget(buildStatesPanel());
    return group;
}

QWidget* TFormAward::buildAwardControls()
{
    auto* group = new QGroupBox(QStringLiteral("Award controls"), this);
    group->setObjectName(QStringLiteral("AwardControls"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(
        navigator("AwardNavigator", awardGrid_, awardModel_, tracker_.award().table()), 0, 0, 1, 4);
    awardFilter_ = choiceBox(group, "AwardViewFilter", listOf(kAwardFilters));
    awardBands_ = choiceBox(group, "Bands", listOf(kBands));
    awardModes_ = choiceBox(group, "Modes", listOf(kModes));
    qslState_ = choiceBox(group, "QSLstate", listOf(kQslStates));
    grid->addWidget(captionFor(awardFilter_, QStringLiteral("View filter"), group), 1, 0);
    grid->addWidget(awardFilter_, 1, 1, 1, 3);
    grid->addWidget(captionFor(awardBands_, QStringLiteral("Bands"), group), 2, 0);
    grid->addWidget(awardBands_, 2, 1);
    grid->addWidget(captionFor(awardModes_, QStringLiteral("Modes"), group), 2, 2);
    grid->addWidget(awardModes_, 2, 3);
    grid->addWidget(captionFor(qslState_, QStringLiteral("QSLstate"), group), 3, 0);
    grid->addWidget(qslState_, 3, 1);
    // The four boxes share one handler, since an award view is made of all four values together.
    for (QComboBox* box : { awardFilter_, awardBands_, awardModes_, qslState_ })
        connect(box, &QComboBox::activated, this, &TFormAward::awardViewChosen);
    return group;
}

QWidget* TFormAward::buildStatistics()
{
    auto* group = new QGroupBox(QStringLiteral("Statistics"), this);
    group->setObjectName(QStringLiteral("StatisticsGroup"));
    auto* grid = new QGridLayout(group);
    auto counter = [this, group, grid](const char* caption, const char* name, int row) {
        auto* value = new QLabel(QStringLiteral("0"), group);
        value->setObjectName(QLatin1String(name));
        // Room for five digits is reserved, so the layout does not shift while a pass counts from
        // 9 to 10 or from 999 to 1000.
        value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")));
        grid->addWidget(new QLabel(QString::fromLatin1(caption), group), row, 0);
        grid->addWidget(value, row, 1);
        return value;
    };
    worked_ = counter("Worked", "WorkedCount", 0);
    qsld_ = counter("QSL'd", "QsldCount", 1);
    eqsld_ = counter("eQSL'd", "EqsldCount", 2);
    total_ = counter("Total", "TotalCount", 3);
    auto* statistics = new QPushButton(QStringLiteral("Statistics"), group);
    statistics->setObjectName(QStringLiteral("Statistics"));
    statistics->setToolTip(QStringLiteral("Count the worked, confirmed and eQSL'd items again"));
    connect(statistics, &QPushButton::clicked, this, &TFormAward::statisticsPressed);
    grid->addWidget(statistics, 4, 0, 1, 2);
    autocompute_ = new QCheckBox(QStringLiteral("Autocompute"), group);
    autocompute_->setObjectName(QStringLiteral("Autocompute"));
    autocompute_->setChecked(station_.settings.autocomputestats);
    // Connected to clicked and not to toggled: showAwards and applyWindowSettings set the box from
    // the settings, and that must not start a recount.
    connect(autocompute_, &QCheckBox::clicked, this, &TFormAward::autocomputeToggled);
    grid->addWidget(autocompute_, 5, 0, 1, 2);
    return group;
}

QWidget* TFormAward::buildAppendingData()
{
    appendingGroup_ = new QGroupBox(QStringLiteral("Appending data"), this);
    appendingGroup_->setObjectName(QStringLiteral("AppendingData"));
    auto* grid = new QGridLayout(appendingGroup_);
    auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(appendingGroup_);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    auto* newButton = new QPushButton(QStringLiteral("New"), appendingGroup_);
    newButton->setObjectName(QStringLiteral("New"));
    newButton->setToolTip(QStringLiteral("Add an empty award item at the end"));
    connect(newButton, &QPushButton::clicked, this, &TFormAward::newPressed);
    itemEdit_ = edit("ItemEdit", 6);
    descriptorEdit_ = edit("DescriptorEdit", 20);
    // editingFinished comes on Enter and also when the field merely loses the focus, so itemEdited
    // has to find out for itself whether anything was changed.
    for (QLineEdit* e : { itemEdit_, descriptorEdit_ })
        connect(e, &QLineEdit::editingFinished, this, &TFormAward::itemEdited);
    insertCall_ = edit("CallsignToInsert", 10);
    connect(insertCall_, &QLineEdit::textEdited, this, &TFormAward::insertCallTyped);
    connect(
        insertCall_, &QLineEdit::returnPressed, this, [this] { run([this] { tracker_.findInsertCall(); }); });
    auto* insert = new QPushButton(QStringLiteral("Insert"), appendingGroup_);
    insert->setObjectName(QStringLiteral("Insert"));
    insert->setToolTip(QStringLiteral("Find the call in the log and claim the current item with it"));
    insert->setAutoDefault(false);
    connect(insert, &QPushButton::clicked, this, &TFormAward::insertPressed);

    grid->addWidget(newButton, 0, 0);
    grid->addWidget(captionFor(itemEdit_, QStringLiteral("Item"), appendingGroup_), 0, 1);
    grid->addWidget(itemEdit_, 0, 2);
    grid->addWidget(captionFor(descriptorEdit_, QStringLiteral("Descriptor"), appendingGroup_), 1, 1);
    grid->addWidget(descriptorEdit_, 1, 2);
    grid->addWidget(
        captionFor(insertCall_, QStringLiteral("Callsign to insert"), appendingGroup_), 2, 0, 1, 2);
    grid->addWidget(insertCall_, 2, 2);
    grid->addWidget(insert, 3, 2);
    // The item fields start read-only. newPressed unlocks them for a fresh record, and inserting a
    // call or opening a table locks them again.
    setItemEditsLocked(true);
    return appendingGroup_;
}

// Lays out one row for each call area, with the area in column 0 and its state codes from column 1
// on. The buttons are stored in stateLabels_ under their code, which is the key showMarks uses to
// ask the tracker for a mark.
QWidget* TFormAward::buildStatesPanel()
{
    statesPanel_ = new QGroupBox(QStringLiteral("USA States"), this);
    statesPanel_->setObjectName(QStringLiteral("USAStates"));
    auto* grid = new QGridLayout(statesPanel_);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    int row = 0;
    for (const awards::WasCallArea& area : awards::wasCallAreas()) {
        auto* heading = new QLabel(QString::fromLatin1(area.area), statesPanel_);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        grid->addWidget(heading, row, 0);
        int column = 1;
        for (const QByteArray& code : area.codes) {
            // A label that can be clicked: a flat button, so scripts can press it too.
            auto* label = new QPushButton(QString::fromLatin1(code), statesPanel_);
            label->setObjectName(QStringLiteral("State") + QString::fromLatin1(code));
            label->setToolTip(QStringLiteral("Go to the item ") + QString::fromLatin1(code));
            label->setFlat(true);
            label->setAutoFillBackground(true);
            label->setAutoDefault(false);
            label->setFocusPolicy(Qt::NoFocus);
            label->setFixedWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 8);
            connect(label, &QPushButton::clicked, this, [this, label] { stateLabelClicked(label->text()); });
            grid->addWidget(label, row, column++);
            stateLabels_.insert(code, label);
        }
        ++row;
    }
    // After the loop row is one past the last call area, so this empty row takes up the spare
    // height and the areas stay together at the top.
    grid->setRowStretch(row, 1);
    statesPanel_->hide();
    return statesPanel_;
}

// ---------------------------------------------------------------- showing

void TFormAward::showAwards()
{
    // While a pass runs the window is only brought to the front. Otherwise tracker_.show comes
    // before everything that draws, since the tabs, grids and counters below are read from the
    // tracker. The path is empty when the session has no book open.
    if (!passRunning()) {
        const QString logPath
            = session_ && session_->book().isOpen() ? session_->book().openPath() : QString();
        autocompute_->setChecked(station_.settings.autocomputestats);
        tracker_.show(logPath);
        setLogTabs(awards::logTabs(tracker_.folder().file(QString::fromLatin1(awards::kDefaultLogTabFile))));
        awardOpened();
        showLog();
    }
    show();
    raise();
    activateWindow();
}

// Redraws what belongs to a particular award table after another one was opened or the table was
// closed. showAwardTable has to come before setColumnWidths, which reads the titles and the column
// count from the rebuilt model. It only reads the tracker's state, so calling it once too often
// costs no more than a redraw.
void TFormAward::awardOpened()
{
    setItemTabs(tracker_.itemTabs());
    showAwardTabs();
    {
        const QSignalBlocker quiet(insertCall_);
        insertCall_->setText(QString::fromLatin1(tracker_.insertCall()));
    }
    // Whatever was being entered after New belonged to the record shown before.
    setItemEditsLocked(true);
    showTypeParts();
    showAwardTable();
    setColumnWidths();
    showCounters();
    showMarks();
    showStatusBar();
}

// Brings the award grid, the view boxes and the item fields in line with the tracker. The grid is
// synchronised after the model is updated, because the cursor's record can only be found among the
// rows the model has collected.
void TFormAward::showAwardTable()
{
    dbf::DbfTable& table = tracker_.award().table();
    // The shape gathers what decides which rows are shown: path, version, filter and the three
    // choices. The bars keep the choices apart, as in "20|CW|R", so that different choices do not
    // run together into the same text.
    const ViewShape shape { tracker_.award().path(), table.isOpen() ? table.version() : 0,
        int(tracker_.awardView().filter),
        tracker_.awardView().band + '|' + tracker_.awardView().mode + '|' + tracker_.awardView().qslState };
    // Walking the whole table is needed only when the shape differs; otherwise the same rows stay
    // and just their texts and colours are read again, which also leaves the grid's place alone.
    // An empty model is rebuilt in any case.
    if (shape != awardShape_ || awardModel_->rowCount() == 0) {
        awardShape_ = shape;
        awardModel_->rebuild();
    } else {
        awardModel_->reread();
    }
    syncGridCursor(awardGrid_, awardModel_, table);

    const awards::AwardView& view = tracker_.awardView();
    awardFilter_->setCurrentIndex(int(view.filter));
    setChoice(awardBands_, view.band);
    setChoice(awardModes_, view.mode);
    setChoice(qslState_, view.qslState);

    const bool onRow = table.isOpen() && table.onRow();
    itemEdit_->setText(onRow ? QString::fromLatin1(tracker_.award().value(awardtable::Item)) : QString());
    descriptorEdit_->setText(
        onRow ? QString::fromLatin1(tracker_.award().value(awardtable::Descript)) : QString());
}

void TFormAward::showLog()
{
    dbf::DbfTable& log = tracker_.log();
    // Order and filter share one number. The filter values stay below 16, so they cannot run into
    // the order: an order of value 1 with a filter of value 2 gives 18, and no other pair does.
    // The award-only text of the shape stays empty.
    const ViewShape shape { tracker_.logPath(), log.isOpen() ? log.version() : 0,
        int(tracker_.logOrder()) * 16 + int(tracker_.logFilter()), QByteArray() };
    if (shape != logShape_ || logModel_->rowCount() == 0) {
        logShape_ = shape;
        logModel_->rebuild();
    } else {
        logModel_->reread();
    }
    syncGridCursor(logGrid_, logModel_, log);

    // The log tabs seek by call, so the strip and its menu entry are visible only in call order.
    const bool calls = tracker_.logOrder() == LogOrder::Call;
    displayBy_->setCurrentIndex(calls ? 0 : 1);
    logTabs_->setVisible(calls);
    loadTabSet_->setVisible(calls);
    logGrid_->horizontalHeader()->setSortIndicatorShown(true);
    logGrid_->horizontalHeader()->setSortIndicator(
        calls ? logtable::Call : logtable::Date, Qt::AscendingOrder);
    logFilter_->setCurrentIndex(int(tracker_.logFilter()));
    setChoice(ingestBands_, tracker_.ingest.band);
    setChoice(ingestModes_, tracker_.ingest.mode);
    showStatusBar();
}

void TFormAward::showCounters()
{
    const awards::Counters& c = tracker_.counters();
    worked_->setText(QString::number(c.worked));
    qsld_->setText(QString::number(c.qsld));
    eqsld_->setText(QString::number(c.eqsld));
    total_->setText(QString::number(c.total()));
}

// Colours the state buttons by the tracker's marks. It runs after each operation and each slice of
// a pass, so buttons whose colour has not changed are skipped, sparing a palette change and a
// repaint for each of them.
void TFormAward::showMarks()
{
    const Settings& s = station_.settings;
    for (auto it = stateLabels_.cbegin(); it != stateLabels_.cend(); ++it) {
        std::optional<QColor> colour;
        switch (tracker_.stateMark(it.key())) {
        case StateMark::None:
            break;
        case StateMark::Worked:
            colour = toQColor(s.workedColour);
            break;
        case StateMark::Confirmed:
            colour = toQColor(s.qsledColour);
            break;
        case StateMark::Cleared:
            colour = QApplication::palette().color(QPalette::Highlight);
            break;
        }
        // contains is needed beside the comparison: for a button not yet handled, value() gives an
        // empty colour, which would look the same as one already shown unmarked, and it would then
        // miss its first palette.
        if (shownColours_.contains(it.key()) && shownColours_.value(it.key()) == colour)
            continue;
        shownColours_.insert(it.key(), colour);
        // Unmarked labels in the window colour.
        QPushButton* label = it.value();
        // Starts from the application's palette and not the button's own, so nothing remains of an
        // earlier mark.
        QPalette pal = QApplication::palette(label);
        pal.setColor(label->backgroundRole(), colour ? *colour : pal.color(QPalette::Window));
        label->setPalette(pal);
    }
}

void TFormAward::showStatusBar()
{
    statusType_->setText(awards::statusBarName(tracker_.type()));
    statusAward_->setText(fileNameOf(tracker_.award().path()));
    statusLog_->setText(fileNameOf(tracker_.logPath()));
}

// Shows what fits the award type. For WAS that is its two passes, the ingest boxes and the states
// panel, without the appending group; for DXCC its pass, the ingest boxes and the appending group;
// for IOTA the appending group alone.
void TFormAward::showTypeParts()
{
    const AwardType type = tracker_.type();
    for (QAction* a : dxccTools_)
        a->setVisible(type == AwardType::Dxcc);
    for (QAction* a : wasTools_)
        a->setVisible(type == AwardType::Was);
    for (QAction* a : wazTools_)
        a->setVisible(type == AwardType::Waz);
    ingestGroup_->setVisible(type == AwardType::Dxcc || type == AwardType::Waz || type == AwardType::Was);
    appendingGroup_->setVisible(type != AwardType::Was && type != AwardType::Waz);
    statesPanel_->setVisible(type == AwardType::Was);
}

void TFormAward::showAwardTabs()
{
    int selected = -1;
    const QStringList tabs = tracker_.awardTabs(&selected);
    // The last tab is never shown: it is the one chosen while no table is
    // open, so that none of the others stands in front.
    QStringList shown;
    // Stops one short of the count to leave out the hidden last tab. With four awards the strip
    // holds five tabs and 0 to 3 are compared. On the first call the strip is empty and the loop
    // does not run, which is why a count of 0 forces the filling below even if there are no
    // awards.
    for (int i = 0; i + 1 < awardTabs_->count(); ++i)
        shown << awardTabs_->tabText(i);
    const QSignalBlocker quiet(awardTabs_);
    if (shown != tabs || awardTabs_->count() == 0) {
        fillTabs(awardTabs_, tabs + QStringList { QString() });
        awardTabs_->setTabVisible(awardTabs_->count() - 1, false);
    }
    // With four awards and no table open, selected is -1 and the hidden tab 4 becomes the current
    // one.
    awardTabs_->setCurrentIndex(selected >= 0 ? selected : awardTabs_->count() - 1);
}

void TFormAward::setItemTabs(const awards::TabSet& tabs)
{
    // The width first: the tabs are laid out as they are added.
    static_cast<TabStrip*>(itemTabs_)->setTabWidth(tabs.width);
    fillTabs(itemTabs_, tabs.captions);
}

void TFormAward::setLogTabs(const awards::TabSet& tabs)
{
    // The width first: the tabs are laid out as they are added.
    static_cast<TabStrip*>(logTabs_)->setTabWidth(tabs.width);
    fillTabs(logTabs_, tabs.captions);
}

// Shows the table's cursor in the grid, the opposite direction of gridRowChosen. A closed table, a
// cursor off the rows or a record the model does not hold leaves the grid without a current row.
void TFormAward::syncGridCursor(QTableView* grid, AwardGridModel* model, dbf::DbfTable& table)
{
    const int row = table.isOpen() && table.onRow() ? model->rowOf(table.recNo()) : -1;
    // setCurrentIndex sends currentRowChanged at once. The flag makes gridRowChosen ignore it, so
    // the cursor is not moved a second time and the item fields are not filled from here.
    syncing_ = true;
    if (row >= 0) {
        // The column the user was in is kept. Without a current cell the column is -1, and max
        // turns it into 0 so that the index is valid.
        const QModelIndex at = model->index(row, std::max(0, grid->currentIndex().column()));
        grid->setCurrentIndex(at);
        grid->scrollTo(at);
    } else {
        grid->clearSelection();
        grid->setCurrentIndex(QModelIndex());
    }
    syncing_ = false;
}

// Moves the table's cursor to the row the user chose, so that the operations, which work on the
// current record, find it there. With no current row the index gives -1, recNoAt answers 0 and the
// cursor stays. The move is made only in Browse state, and for the award grid the two item fields
// follow the cursor.
void TFormAward::gridRowChosen(QTableView* grid, int row)
{
    if (syncing_ || passRunning())
        return;
    const bool award = grid == awardGrid_;
    AwardGridModel* model = award ? awardModel_ : logModel_;
    dbf::DbfTable& table = award ? tracker_.award().table() : tracker_.log();
    const qint64 rec = model->recNoAt(row);
    if (rec > 0 && table.isOpen() && table.state() == dbf::DbfTable::State::Browse)
        table.goTo(rec);
    if (award) {
        const bool onRow = table.isOpen() && table.onRow();
        itemEdit_->setText(onRow ? QString::fromLatin1(tracker_.award().value(awardtable::Item)) : QString());
        descriptorEdit_->setText(
            onRow ? QString::fromLatin1(tracker_.award().value(awardtable::Descript)) : QString());
    }
}

void TFormAward::setColumnWidths()
{
    // The widths the window was drawn with, or what the texts need in the font shown.
    auto fit = [](QTableView* grid, int column, int width, const char* sample) {
        const QString title = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        const int head = grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 16;
        const int text = grid->fontMetrics().horizontalAdvance(QString::fromLatin1(sample)) + 12;
        // The largest of three widths counts. With a drawn width of 40, a title of 30 and a sample
        // of 24 pixels, the candidates are 40, 46 and 36, and the column gets 46.
        grid->horizontalHeader()->resizeSection(column, std::max({ width, head, text }));
    };
    for (int i = 0; i < int(std::size(kLogWidths)) && i < logModel_->columnCount(); ++i)
        fit(logGrid_, i, kLogWidths[i], kLogSamples[i]);
    for (int i = 0; i < int(std::size(kAwardWidths)) && i < awardModel_->columnCount(); ++i) {
        if (i != awardtable::Descript)
            fit(awardGrid_, i, kAwardWidths[i], kAwardSamples[i]);
    }
    // Comes last, because the description gets what the widths just set leave over.
    fitDescription();
}

// Gives the description the rest of the viewport. With the other columns at their drawn widths,
// 321 pixels in all, a viewport of 700 leaves 379; one of 400 would leave 79, so the minimum of
// 100 applies and the grid scrolls sideways.
void TFormAward::fitDescription()
{
    if (awardModel_->columnCount() <= awardtable::Descript)
        return;
    QHeaderView* header = awardGrid_->horizontalHeader();
    int others = 0;
    for (int i = 0; i < header->count(); ++i)
        others += i == awardtable::Descript ? 0 : header->sectionSize(i);
    header->resizeSection(
        awardtable::Descript, std::max(kMinDescriptionWidth, awardGrid_->viewport()->width() - others));
}

// ---------------------------------------------------------------- operations

void TFormAward::run(const std::function<void()>& operation)
{
    // While a pass holds the tables the operation is dropped without a message, so a caller that
    // must know whether it ran needs a flag of its own, as newPressed has. Otherwise it is called
    // before run returns, which is why callers may capture locals by reference. An empty operation
    // serves as a plain redraw of everything.
    if (passRunning())
        return;
    operation();
    showLog();
    showAwardTable();
    showCounters();
    showMarks();
    showStatusBar();
}

// An empty answer covers a running pass, a cancelled dialog and an empty selection alike, so
// callers need just one check. The dialog opens in the award folder unless another one is given.
QString TFormAward::askFile(const QString& title, const QString& filter, bool save, const QString& dir)
{
    if (passRunning())
        return {};
    QFileDialog dialog(this, title, dir.isEmpty() ? tracker_.folder().path() : dir);
    // With DontConfirmOverwrite the dialog accepts the name of an existing file without asking.
    // Anything to be said about that is up to the operation that receives the path.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void TFormAward::openAwardFile(const QString& pathOrCaption, std::optional<AwardType> type)
{
    // A tab's caption names a table of the award folder; a dialog's answer is a path.
    run([&] {
        if (type)
            tracker_.openAwardTable(pathOrCaption, type);
        else
            tracker_.openAwardTab(pathOrCaption);
    });
    awardOpened();
}

void TFormAward::afterTableChange(bool recount)
{
    // The table was reopened: its view filter again.
    if (tracker_.award().isOpen())
        tracker_.setAwardView(tracker_.awardView());
    if (recount)
        tracker_.computeStatistics();
    // Forgetting the shape makes showAwardTable walk the table again, even if path, version and
    // filter are the same as before the change. The empty run after it then redraws the whole
    // window.
    awardShape_ = {};
    run([] {});
}

void TFormAward::newAwardTable()
{
    const QString path = askFile(QStringLiteral("Name new Award database"), kTableFilter, true);
    if (path.isEmpty())
        return;
    run([&] {
        // Creating the file and opening it in the tracker are two steps. The second is taken only
        // when the first succeeded, and it uses the path the table itself reports.
        if (tracker_.award().create(path))
            tracker_.openAwardTable(tracker_.award().path());
    });
    awardOpened();
}

void TFormAward::renameAwardTable()
{
    if (!tracker_.award().isOpen()) {
        station_.prompter.error(QStringLiteral("Open the Award database first"));
        return;
    }
    const QString path = askFile(QStringLiteral("New name"), kTableFilter, true);
    if (path.isEmpty())
        return;
    // A failed rename can end in two ways. If the table is still open nothing more is done; if it
    // was left closed, closeAwardTable tells the tracker, so that its state matches the table's.
    run([&] {
        // The new name decides the type, as any table's name does.
        if (tracker_.award().rename(path))
            tracker_.openAwardTable(tracker_.award().path());
        else if (!tracker_.award().isOpen())
            tracker_.closeAwardTable();
    });
    awardOpened();
}

void TFormAward::deleteAwardTable()
{
    const QString path = askFile(QStringLiteral("Award database to delete"), kTableFilter, false);
    if (path.isEmpty())
        return;
    // The chosen file may or may not be the table on show, so its state is compared before and
    // after. Only when the removal closed it is the tracker told as well. askFile has already
    // turned away a running pass.
    const bool wasOpen = tracker_.award().isOpen();
    tracker_.award().remove(path);
    if (wasOpen && !tracker_.award().isOpen())
        tracker_.closeAwardTable();
    afterTableChange(false);
    awardOpened();
}

void TFormAward::loadItemsFromText()
{
    if (!tracker_.award().isOpen()) {
        station_.prompter.error(QStringLiteral("Open the Award database first"));
        return;
    }
    const QString path = askFile(
        QStringLiteral("Select list of Award items"), QStringLiteral("Text files (*.txt *.TXT)"), false);
    if (path.isEmpty())
        return;
    tracker_.award().loadItems(path);
    // The items were loaded outside run, so the filter is set again and the grid rebuilt here. The
    // counters are not computed again.
    afterTableChange(false);
}

void TFormAward::loadItemsFromCsv()
{
    if (passRunning())
        return;
    importAwardItemsFromCsv(this, tracker_.award().table(), tracker_.folder().path(), station_.prompter);
    afterTableChange(false);
}

void TFormAward::saveConfiguration()
{
    const QString path
        = askFile(QStringLiteral("Save to ?"), QStringLiteral("Configuration files (*.ini *.INI)"), true);
    if (!path.isEmpty())
        awards::saveAwardConfiguration(station_.prompter, path, station_.settings);
}

void TFormAward::loadConfiguration()
{
    const QString path = askFile(QStringLiteral("Load which configuration ?"),
        QStringLiteral("Configuration files (*.ini *.INI)"), false);
    if (path.isEmpty())
        return;
    run([&] { tracker_.loadConfiguration(path); });
    awardOpened();
}

void TFormAward::openLogbook()
{
    const QString path = askFile(QStringLiteral("Select Logbook"), kTableFilter, false);
    if (!path.isEmpty())
        run([&] { tracker_.openLog(path); });
}

// Changes only what the strip shows; the path is not stored. awardOpened sets the item tabs again
// and showAwards the log tabs, and both replace a set loaded here.
void TFormAward::loadTabsFromFile(QTabBar* strip)
{
    const QString path
        = askFile(QStringLiteral("Select Tab file"), QStringLiteral("Tab files (*.tab *.TAB)"), false);
    if (path.isEmpty())
        return;
    if (strip == logTabs_)
        setLogTabs(awards::logTabs(path));
    else
        setItemTabs(awards::itemTabs(path, station_.settings.tabs));
}

void TFormAward::setLogOrder(LogOrder order)
{
    run([this, order] { tracker_.setLogOrder(order); });
}

void TFormAward::logFilterChosen(int index)
{
    if (index >= 0 && index < int(std::size(kLogFilters)))
        run([this, index] { tracker_.setLogFilter(LogFilter(index)); });
}

// Builds a whole new view from the four boxes, whichever of them was used. A box without a choice
// has index -1, which max turns into 0, "All entries".
void TFormAward::awardViewChosen()
{
    awards::AwardView view;
    view.filter = AwardFilter(std::max(0, awardFilter_->currentIndex()));
    view.band = awardBands_->currentText().toLatin1();
    view.mode = awardModes_->currentText().toLatin1();
    view.qslState = qslState_->currentText().toLatin1();
    run([this, &view] { tracker_.setAwardView(view); });
}

// Sets values for later operations and redraws nothing, so run is not needed. showLog puts the
// same values back into the boxes.
void TFormAward::ingestChosen()
{
    tracker_.ingest.band = ingestBands_->currentText().toLatin1();
    tracker_.ingest.mode = ingestModes_->currentText().toLatin1();
}

void TFormAward::logRowDoubleClicked(int row)
{
    if (passRunning())
        return;
    // transfer is given no row and works from the tables' cursors, so the cursor is put on the
    // clicked row first. A row without a record gives 0 and leaves the cursor where it was.
    if (const qint64 rec = logModel_->recNoAt(row); rec > 0)
        tracker_.log().goTo(rec);
    run([this] { tracker_.transfer(); });
}

void TFormAward::awardRowDoubleClicked(int row)
{
    if (passRunning())
        return;
    // As in the log grid, the cursor has to stand on the clicked row before locate is called.
    if (const qint64 rec = awardModel_->recNoAt(row); rec > 0)
        tracker_.award().table().goTo(rec);
    run([this] { tracker_.locate(); });
}

void TFormAward::insertPressed()
{
    run([this] { tracker_.insert(); });
    setItemEditsLocked(true);
}

// Adds a record and opens the two item fields for typing; this is the only place that unlocks
// them. The flag stays false both when run refused and when no record was added, and in either
// case the fields remain locked.
void TFormAward::newPressed()
{
    bool added = false;
    run([this, &added] { added = tracker_.newRecord(); });
    if (!added)
        return;
    // clear does not send textEdited, so insertCallTyped is not called and the log rows are read
    // again here.
    insertCall_->clear();
    logModel_->reread();
    setItemEditsLocked(false);
    itemEdit_->setFocus();
}

// Saves both fields together once one of them is left. The fields must be unlocked and the cursor
// on a record, since the texts go into the current one.
void TFormAward::itemEdited()
{
    if (itemEdit_->isReadOnly() || passRunning())
        return;
    dbf::DbfTable& table = tracker_.award().table();
    if (!table.isOpen() || !table.onRow())
        return;
    const QByteArray item = itemEdit_->text().toLatin1();
    const QByteArray descript = descriptorEdit_->text().toLatin1();
    // Leaving a field without changing it also ends up here, and then nothing is written.
    if (item == tracker_.award().value(awardtable::Item)
        && descript == tracker_.award().value(awardtable::Descript))
        return;
    run([&] { tracker_.editCurrentRecord(item, descript); });
}

void TFormAward::setItemEditsLocked(bool locked)
{
    itemEdit_->setReadOnly(locked);
    descriptorEdit_->setReadOnly(locked);
}

// Runs on each keystroke. The set of rows stays the same, so rereading their texts and colours is
// enough and the costlier redraw by run is avoided.
void TFormAward::insertCallTyped(const QString& text)
{
    tracker_.setInsertCall(text);
    logModel_->reread();
}

void TFormAward::statisticsPressed()
{
    run([this] { tracker_.statistics(); });
}

// Switching on counts at once so that the figures are current; switching off leaves the last
// figures standing.
void TFormAward::autocomputeToggled(bool on)
{
    station_.settings.autocomputestats = on;
    if (on)
        run([this] { tracker_.computeStatistics(); });
}

// The button's text is the state code, which the tracker seeks as an item. The call field is
// cleared afterwards without a textEdited signal, hence the separate reread.
void TFormAward::stateLabelClicked(const QString& caption)
{
    run([this, &caption] { tracker_.seekStateLabel(caption); });
    insertCall_->clear();
    logModel_->reread();
}

void TFormAward::clearDataFields()
{
    run([this] { tracker_.clearDataFields(); });
}

// An empty function is allowed and disables the entry again.
void TFormAward::setSettingsHandler(std::function<void()> open)
{
    openSettings_ = std::move(open);
    settingsAction_->setEnabled(bool(openSettings_));
}

// ---------------------------------------------------------------- passes

QProgressDialog* TFormAward::progressDialog() const
{
    return progress_;
}

bool TFormAward::passRunning() const
{
    // Also true for a pass that has ended but has not been cleared away yet; finishPass is what
    // sets it back.
    return pass_ != nullptr;
}

void TFormAward::startPass(AwardPass::Kind kind, const QString& caption)
{
    if (passRunning())
        return;
    std::unique_ptr<AwardPass> pass = tracker_.startPass(kind);
    if (!pass) {
        // The tracker gave no pass. The window is redrawn all the same, so that anything changed
        // during the attempt is shown.
        run([] {});
        return;
    }
    pass_ = std::move(pass);
    // A pass with nothing left to do is finished here, without a dialog flashing up and without
    // the timer.
    if (!pass_->running()) {
        finishPass();
        return;
    }
    setCursor(Qt::BusyCursor);
    auto* dialog = new QProgressDialog(this);
    dialog->setObjectName(QStringLiteral("PassProgress"));
    dialog->setWindowTitle(QStringLiteral("Awards"));
    dialog->setLabelText(caption);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setToolTip(QStringLiteral("Stop the pass; the items claimed so far stay claimed"));
    dialog->setCancelButton(cancel);
    dialog->setWindowModality(Qt::WindowModal);
    // Automatic closing and resetting are both off, so reaching the maximum does not hide the
    // dialog or set it back. finishPass alone takes it away, once the pass has really ended.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    // The dialog counts in int while the pass counts in 64 bits: a total of 3000000000 is cut to
    // 2147483647 and does not turn negative. stepPass cuts the progress at the same maximum.
    dialog->setRange(0, int(std::min<qint64>(pass_->total(), std::numeric_limits<int>::max())));
    // Cancel, Escape or the dialog's close button: the pass ends with what it claimed.
    auto cancelPass = [this] {
        // One press may arrive through both signals, and a late one may come when the pass is
        // already gone. Cancelling here only marks the pass; stepPass notices it and does the
        // clearing up.
        if (pass_)
            pass_->cancel();
    };
    connect(dialog, &QProgressDialog::canceled, this, cancelPass);
    connect(dialog, &QDialog::rejected, this, cancelPass);
    progress_ = dialog;
    dialog->show();
    passTimer_->start();
}

// Does one slice of the pass, shows how far it is and ends it when there is no more. A positive
// sliceItems_ sets the size of a slice in items; otherwise the slice is measured in time.
void TFormAward::stepPass()
{
    // Events let through by the progress dialog can include this very timer. Without stepping_ a
    // second slice would start inside the first.
    if (!pass_ || stepping_)
        return;
    stepping_ = true;
    const bool more = sliceItems_ > 0 ? pass_->step(sliceItems_) : pass_->stepFor(kSliceMs);
    // A modal progress dialog lets events through here: Cancel among them.
    if (progress_ && pass_)
        progress_->setValue(int(std::min<qint64>(pass_->progress(), progress_->maximum())));
    stepping_ = false;
    // The window may have been closed during those events, and closeEvent then finished the pass.
    // Nothing of it may be touched after that.
    if (!pass_)
        return;
    showCounters();
    showMarks();
    awardModel_->reread();
    // running is asked as well because Cancel may have come after more was set, while the dialog
    // was handling events.
    if (!more || !pass_->running())
        finishPass();
}

// Ends a pass, whether complete, cancelled or cut short by closing the window. pass_ has to be
// reset before the final run, which would otherwise refuse to redraw. Clearing both shapes makes
// the two grids collect their rows afresh.
void TFormAward::finishPass()
{
    passTimer_->stop();
    if (QProgressDialog* dialog = progress_) {
        // The member is cleared first, so nothing called from here on reaches a dialog on its way
        // out. It is deleted later and not at once, because the call may come from inside its own
        // setValue.
        progress_ = nullptr;
        dialog->hide();
        dialog->deleteLater();
    }
    pass_.reset();
    unsetCursor();
    logShape_ = {};
    awardShape_ = {};
    run([] {});
}

// ---------------------------------------------------------------- window

void TFormAward::applyWindowSettings(const QList<QRect>& screens)
{
    // A geometry never stored leaves the size set in the constructor. When no screens are handed
    // in, the available areas of all present ones are used, so that a place stored for a screen
    // since removed can be corrected.
    const WindowGeometry& g = station_.settings.awardsGeometry;
    if (g.isSet()) {
        QList<QRect> available = screens;
        if (available.isEmpty()) {
            for (const QScreen* screen : QGuiApplication::screens())
                available.append(screen->availableGeometry());
        }
        const QRect placed = placeOnScreen(QRect(g.left, g.top, g.width, g.height), available);
        resize(placed.size());
        move(placed.topLeft());
    }
    placed_ = true;
    autocompute_->setChecked(station_.settings.autocomputestats);
    // The splitter has no real sizes before the window is shown, so the height waits here for
    // showEvent. A window already visible takes it over straight away.
    pendingSplit_ = station_.settings.split;
    if (isVisible())
        applySplit();
}

// Divides the present height between the halves: with 600 in all, a stored 350 gives 350 and 250.
// A stored height of 600 or more would leave the award half nothing and is passed over.
void TFormAward::applySplit()
{
    // Taken out and set to 0 in one step, so it is applied once and a later show does not undo
    // what the user has dragged since.
    const int height = std::exchange(pendingSplit_, 0);
    if (height <= 0)
        return;
    const QList<int> sizes = splitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total > height)
        splitter_->setSizes({ height, total - height });
}

void TFormAward::storeWindowSettings()
{
    // A window never shown nor placed has no geometry of its own yet.
    if (!testAttribute(Qt::WA_WState_Created) && !testAttribute(Qt::WA_Moved))
        return;
    Settings& s = station_.settings;
    // x and y include the window frame while width and height do not. That matches move and resize
    // in applyWindowSettings, so storing and restoring does not make the window creep.
    s.awardsGeometry.left = x();
    s.awardsGeometry.top = y();
    s.awardsGeometry.width = width();
    s.awardsGeometry.height = height();
    // Before the window is created the splitter's sizes say nothing about what the user wants, so
    // the stored split is kept.
    if (const int height = splitter_->sizes().value(0); height > 0 && testAttribute(Qt::WA_WState_Created))
        s.split = height;
}

// Places the window on first showing if nobody has done so before. The split and the column widths
// follow the base class's handling, because both are worked out from sizes the widgets have only
// once they are laid out.
void TFormAward::showEvent(QShowEvent* e)
{
    if (!placed_)
        applyWindowSettings();
    QWidget::showEvent(e);
    applySplit();
    setColumnWidths();
}

void TFormAward::closeEvent(QCloseEvent* e)
{
    // Closing only hides the window; a pass under way ends with what it claimed.
    if (pass_) {
        // Cancelled and finished on the spot, without waiting for the timer, so the dialog and the
        // pass are gone before the log is released.
        pass_->cancel();
        finishPass();
    }
    tracker_.releaseLog();
    // Called directly and not through run, since only the log has changed. It lets the grid and
    // status bar show the log's state after the release.
    showLog();
    QWidget::closeEvent(e);
}

// Only watches: the event is passed on, and the base class's answer lets the viewport handle its
// own resize.
bool TFormAward::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == awardGrid_->viewport() && e->type() == QEvent::Resize)
        fitDescription();
    return QWidget::eventFilter(watched, e);
}
