/*
 * Shows a logbook as a table of records with an entry line for the next QSO, and menus and buttons
 * that act on the log. Most actions go through run(), which performs the operation, restores a
 * view filter that was lost with a reopened table, and then has the views refreshed fully or only
 * in part. Typed text goes straight into ops_.entry, and showEntry() copies that back into the
 * boxes. Two flags break the loops this could cause: showing_ between boxes and entry line,
 * syncing_ between the grid's current row and the table's record.
 */
#include "log/gui/TFormLog.h"

#include "core/CallHistory.h"
#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "log/LogCopies.h"
#include "log/LogSession.h"
#include "log/gui/AdifMenus.h"
#include "log/gui/LogGridModel.h"
#include "log/gui/LogToolMenus.h"
#include "log/gui/TFormCabrillo.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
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
#include <QSaveFile>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>

namespace {

// For a combo box this is its inner line edit, which is where the typing and clicking happen, so
// limits, signals and event filters belong there. A widget of neither kind gives null.
QLineEdit* editOf(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(w);
}

QString textOf(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    return static_cast<QLineEdit*>(w)->text();
}

// Setting a different text makes the edit emit textChanged, which bindText() listens to; callers
// that only display a value therefore raise showing_ first. A combo shows the text even if its
// list lacks it.
void setTextOf(QWidget* w, const QByteArray& text)
{
    const QString t = QString::fromLatin1(text);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setEditText(t);
    else
        static_cast<QLineEdit*>(w)->setText(t);
}

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items, int maxLength)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->addItems(items);
    // Filling an empty combo selects its first item; index -1 undoes that, so the box starts
    // blank.
    c->setCurrentIndex(-1);
    // Enter appends a text the list does not hold yet. For the satellites, saveSatellites() later
    // writes the longer list to disk.
    c->setInsertPolicy(QComboBox::InsertAtBottom);
    // Zero keeps the line edit's default limit, as for the satellite box.
    if (maxLength > 0)
        c->lineEdit()->setMaxLength(maxLength);
    return c;
}

QStringList toStrings(const QList<QByteArray>& list)
{
    QStringList out;
    for (const QByteArray& b : list)
        out << QString::fromLatin1(b);
    return out;
}

// Grid column widths of every field but COMMENTS, which takes the rest.
constexpr int kColumnWidths[] = { 70, 35, 40, 80, 25, 25, 45, 50, 18, 18 };
// Limit in pixels for dragging a column wider; a column whose texts need more gets what
// neededColumnWidth() says.
constexpr int kWidestColumn = 120;

} // namespace

// The menus can be built before the grid and the boxes because their handlers touch those only
// once triggered. The hooks and the session's signals are attached last, when the widgets they
// update exist.
TFormLog::TFormLog(Station& station, LogSession& session, const CallHistory& logCalls, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , session_(&session)
    , logCalls_(logCalls)
    , ops_(session.operations())
{
    setObjectName(QStringLiteral("TFormLog"));
    setWindowTitle(session_->book().caption());
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    buildMenus(bar);
    layout->setMenuBar(bar);

    model_ = new LogGridModel(session_->book(), ops_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    setUpRecordGrid(grid_);
    QHeaderView* header = grid_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSortIndicatorShown(true);
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Wide enough for its texts, never much wider.
        const int widest = std::max(kWidestColumn, neededColumnWidth(column));
        // resizeSection() raises this signal again, but then the size equals the limit and the
        // nested call does nothing. A column that needs 90 pixels stops at 120, one that needs 150
        // stops at 150.
        if (column < logtable::Comments && size > widest)
            grid_->horizontalHeader()->resizeSection(column, widest);
    });
    connect(header, &QHeaderView::sectionClicked, this, &TFormLog::headerClicked);
    grid_->installEventFilter(this);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { gridMenu_->popup(grid_->viewport()->mapToGlobal(at)); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { gridRowChosen(current.row()); });
    // Clicking the row that is already current raises no currentRowChanged, so the table is moved
    // here too before rowClicked() works on it.
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        gridRowChosen(index.row());
        ops_.rowClicked();
    });
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        gridRowChosen(index.row());
        const QByteArray picture = ops_.rowDoubleClicked();
        // Without a picture name there is nothing to offer, and the file dialog stays closed.
        if (!picture.isEmpty())
            displayEqsl(QString::fromLatin1(picture));
    });
    layout->addWidget(grid_, 1);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("TabSet1"));
    for (const QByteArray& caption : LogOperations::defaultTabs())
        tabs_->addTab(QString::fromLatin1(caption));
    // The last default tab starts out selected because showEvent() tests for it and, if its
    // caption is blank, has tabChosen() load the operator's own tabs.
    tabs_->setCurrentIndex(tabs_->count() - 1);
    tabs_->hide();
    connect(tabs_, &QTabBar::tabBarClicked, this, &TFormLog::tabChosen);
    layout->addWidget(tabs_);

    auto* display = new QGroupBox(QStringLiteral("Display"), this);
    display->setObjectName(QStringLiteral("Display"));
    auto* displayLayout = new QHBoxLayout(display);
    displayLayout->addWidget(new QLabel(QStringLiteral("Order"), display));
    order_ = new QComboBox(display);
    order_->setObjectName(QStringLiteral("Order"));
    order_->addItems({ QStringLiteral("Calls"), QStringLiteral("Date") });
    order_->setCurrentIndex(1);
    // activated comes only from the operator's choice, so the setCurrentIndex() calls that merely
    // show the order do not run setOrder() again.
    connect(order_, &QComboBox::activated, this, [this](int i) { setOrder(i == 0); });
    displayLayout->addWidget(order_);
    displayLayout->addWidget(new QLabel(QStringLiteral("View filter"), display));
    viewFilter_ = new QComboBox(display);
    viewFilter_->setObjectName(QStringLiteral("ViewFilter"));
    viewFilter_->addItems({ QStringLiteral("All entries"), QStringLiteral("By band"),
        QStringLiteral("By mode"), QStringLiteral("By band + mode") });
    connect(viewFilter_, &QComboBox::activated, this, &TFormLog::applyViewFilter);
    displayLayout->addWidget(viewFilter_);
    filterBand_ = comboBox(display, "FilterBand", toStrings(ops_.bandFilterList()), 3);
    filterMode_ = comboBox(display, "FilterMode", toStrings(ops_.modeFilterList()), 5);
    for (QComboBox* c : { filterBand_, filterMode_ }) {
        c->hide();
        connect(c, &QComboBox::activated, this, &TFormLog::applyViewFilter);
        displayLayout->addWidget(c);
    }
    displayLayout->addStretch(1);
    layout->addWidget(display);

    buildEntryLine(layout);
    buildBottomBar(layout);
    setHelpKey(this, QStringLiteral("log-window.html"));

    // Through these hooks the operations can hide or close the window without knowing its class.
    LogOperations::Hooks& hooks = session.hooks();
    hooks.hideWindow = [this] { hide(); };
    hooks.closeWindow = [this] { close(); };
    connect(&session, &LogSession::opened, this, &TFormLog::logOpened);
    connect(&session, &LogSession::changed, this, &TFormLog::logChanged);
    connect(&session, &LogSession::rowAppended, this, &TFormLog::rowAppended);
    connect(&session, &LogSession::clockTicked, this, &TFormLog::showClock);
    // The contest window writes the entry line too: the boxes show it.
    connect(&session, &LogSession::entryChanged, this, &TFormLog::showEntry);
    connect(&session, &LogSession::currentCallChanged, this, [this](const QByteArray& call) {
        auto* box = static_cast<QComboBox*>(boxes_[Call]);
        // Clearing the list also empties the edit, and bindText() would copy that into
        // ops_.entry.call. The flag holds this back until the list is refilled and the new call is
        // shown.
        showing_ = true;
        box->clear();
        for (const QByteArray& c : logCalls_.calls())
            box->addItem(QString::fromLatin1(c));
        box->setEditText(QString::fromLatin1(call));
        showing_ = false;
        model_->recolour();
    });
}

TFormLog::~TFormLog()
{
    // The session may outlive this window: its hooks must not call into it.
    if (session_) {
        LogOperations::Hooks& hooks = session_->hooks();
        hooks.hideWindow = nullptr;
        hooks.closeWindow = nullptr;
    }
}

// The key is the menu title without its ampersand, a slash and the caption to the letter, as in
// "File/HF Log" or "Find/Last date && Hide Log". An unknown key gives null.
QAction* TFormLog::action(const QString& menuAndCaption) const
{
    return actions_.value(menuAndCaption);
}

void TFormLog::buildMenus(QMenuBar* bar)
{
    auto add = [this](QMenu* menu, const char* caption, std::function<void()> f) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        connect(a, &QAction::triggered, this, std::move(f));
        actions_.insert(
            QString(menu->title()).remove(QLatin1Char('&')) + QLatin1Char('/') + QString::fromLatin1(caption),
            a);
        return a;
    };
    // The returned function keeps its own copy of kind, since it runs long after this call has
    // ended.
    auto openKind = [this](LogOperations::LogKind kind) {
        return [this, kind] { run([this, kind] { ops_.openLog(kind); }); };
    };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    hfLog_ = add(file, "HF Log", openKind(LogOperations::LogKind::Hf));
    vhfLog_ = add(file, "VHF Log", openKind(LogOperations::LogKind::Vhf));
    hfLog_->setCheckable(true);
    vhfLog_->setCheckable(true);
    add(file, "Contest Log", openKind(LogOperations::LogKind::Contest));
    add(file, "Internet Log", openKind(LogOperations::LogKind::Internet));
    file->addSeparator();
    add(file, "Select Log", [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), station_.stationDir,
            QStringLiteral("[logbooks] (*.dbf *.DBF);;Digipan (*.log);;ADIF  (*.adi);;eQSLs (*.jpg)"));
        // An empty path means that the file dialog was cancelled.
        if (!path.isEmpty())
            openLogFile(path);
    });
    add(file, "Create New Log", [this] { run([this] { ops_.createNewLog(); }); });
    add(file, "Save Logbook as", [this] {
        // Closes an open cell editor before the log is handed to a tool that works on it as a
        // whole; the export, import, extract and adjust entries below do the same.
        endEditing();
        runSaveLogbookAs(this, station_, *session_);
    });
    file->addSeparator();
    add(file, "Hide Log", [this] { hide(); });
    // A click flips the mark of a checkable entry whatever log is then open, so both marks are set
    // from the book each time the menu is about to show.
    connect(file, &QMenu::aboutToShow, this, [this] {
        vhfLog_->setChecked(session_->book().vhfFlag());
        hfLog_->setChecked(!session_->book().vhfFlag());
    });

    QMenu* find = bar->addMenu(QStringLiteral("F&ind"));
    findMenu_ = find;
    add(find, "Callsign", [this] { run([this] { ops_.searchCallsign(); }); });
    add(find, "Date", [this] { run([this] { ops_.searchDate(); }); });
    add(find, "Prefix", [this] { run([this] { ops_.searchPrefix(); }); });
    add(find, "Find call in Log", [this] { run([this] { ops_.goToNearestCall(station_.currentCall); }); });
    add(find, "Find call in Second Log", [this] { Q_EMIT findInSecondLogRequested(station_.currentCall); });
    add(find, "Look up call", [this] { Q_EMIT lookUpCallRequested(ops_.entry.call.trimmed()); });
    find->addSeparator();
    add(find, "Last date", [this] { run([this] { ops_.lastDate(); }); });
    add(find, "Last date && Hide Log", [this] {
        run([this] { ops_.lastDate(); });
        hide();
    });

    QMenu* display = bar->addMenu(QStringLiteral("&Display"));
    displayDate_ = add(display, "Date", [this] { setOrder(false); });
    displayCall_ = add(display, "Callsign", [this] { setOrder(true); });
    displayDate_->setCheckable(true);
    displayCall_->setCheckable(true);

    QMenu* qsl = bar->addMenu(QStringLiteral("&QSL"));
    add(qsl, "QSL current entry", [this] { qslCurrentEntry(); });
    add(qsl, "QSL every entry", [this] { run([this] { ops_.qslEveryEntry(); }); });
    add(qsl, "QSL received cards", [this] { run([this] { ops_.qslReceivedCards(); }); });
    // The second argument turns on run()'s wait cursor.
    add(qsl, "Mark every entry as eQSL ", [this] { run([this] { ops_.markEveryEntryAsEqsl(); }, true); });
    add(qsl, "eQSL preselected", [this] {
        endEditing();
        runEqslExport(this, station_, *session_);
    });
    add(qsl, "Display eQSL card", [this] { displayEqsl(); });

    QMenu* records = bar->addMenu(QStringLiteral("&Records"));
    add(records, "Pack", [this] { run([this] { session_->book().pack(); }, true); });
    add(records, "Clear all records", [this] { run([this] { session_->book().clearAllRecords(); }, true); });
    add(records, "Test Integrity", [this] { run([this] { session_->book().testIntegrity(); }, true); });
    records->addSeparator();
    extractSelection_ = add(records, "Extract Selection", [this] {
        endEditing();
        runExtractSelection(this, station_, *session_, ops_.selectedDate());
    });

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    add(tools, "Awards", [this] { Q_EMIT awardsRequested(); });
    add(tools, "Compute Statistics", [this] { Q_EMIT statisticsRequested(); });
    add(tools, "Plot chart", [this] { Q_EMIT chartRequested(true); });
    add(tools, "Show Chart", [this] { Q_EMIT chartRequested(false); });
    add(tools, "Second Log", [this] { Q_EMIT secondLogRequested(); });
    add(tools, "Card file", [this] { Q_EMIT cardFileRequested(); });
    add(tools, "Configure Logbooks", [this] { Q_EMIT logbookSettingsRequested(); });
    add(tools, "Adjust data elements", [this] {
        endEditing();
        runAdjustDataElements(this, station_, *session_);
    });
    importMenu_ = tools->addMenu(QStringLiteral("Import Log"));
    for (const auto& [caption, source] :
        { std::pair("ADIF", AdifSource::Adif), std::pair("Digipan", AdifSource::Digipan) }) {
        // The lambda needs its own copy under a new name, because before C++20 a structured
        // binding cannot be captured directly.
        add(importMenu_, caption, [this, source = source] {
            endEditing();
            runAdifImport(this, station_, *session_, source);
        });
    }
    for (const logcopies::ImportKind kind : tableImportKinds()) {
        const QByteArray caption = logcopies::importCaption(kind).toLatin1();
        add(importMenu_, caption.constData(), [this, kind] {
            endEditing();
            runImportLog(this, station_, *session_, kind, addCardNote);
        });
    }
    exportMenu_ = tools->addMenu(QStringLiteral("Export Log"));
    add(exportMenu_, "ADIF", [this] {
        endEditing();
        runAdifExport(this, station_, *session_);
    });
    add(exportMenu_, "Cabrillo", [this] {
        endEditing();
        runCabrilloExport(this, station_, session_->book());
    });

    // The options are settings: each goes to the station as the operator
    // chooses it (triggered, not toggled: the menu shows them without running them).
    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    auto option = [this, options, add](const char* caption, std::function<void(bool)> f) {
        // add() takes a handler without arguments, so it gets an empty one; the second connection
        // passes the new check state on to f.
        QAction* a = add(options, caption, [] {});
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, std::move(f));
        return a;
    };
    QAction* logAndHide = option("Log n' hide", [this](bool on) {
        station_.settings.logandhideoption = on;
        session_->applyEditedSettings(station_.settings);
    });
    QAction* autoClear
        = option("Auto clear entry", [this](bool on) { session_->setAutoClear(station_.settings, on); });
    QAction* showSpot
        = option("Show DX spot in log", [this](bool on) { session_->setShowDxSpot(station_.settings, on); });
    QAction* contest = option("Contest mode", [this](bool on) {
        endEditing();
        session_->switchContestMode(station_.settings, on);
    });
    options->addSeparator();
    add(options, "Change default logbooks", [this] { Q_EMIT logbookSettingsRequested(); });
    // The marks are read from the settings on each opening, so a change made elsewhere shows up
    // here as well.
    connect(options, &QMenu::aboutToShow, this, [this, logAndHide, autoClear, showSpot, contest] {
        logAndHide->setChecked(station_.settings.logandhideoption);
        autoClear->setChecked(station_.settings.autoclearLogEntry);
        showSpot->setChecked(station_.settings.showDxCallInLog);
        contest->setChecked(station_.settings.contestActive);
    });

    // The grid's menu: the searches.
    gridMenu_ = new QMenu(this);
    gridMenu_->setObjectName(QStringLiteral("GridMenu"));
    // These are the same action objects as in the Find menu, not copies, so each search has one
    // handler for both places.
    gridMenu_->addActions(findMenu_->actions());
    // From the grid's menu the extract starts at the row under the cursor.
    gridMenu_->addSeparator();
    QAction* extract = gridMenu_->addAction(QStringLiteral("Extract Selection"));
    connect(extract, &QAction::triggered, this, [this] {
        // The row is chosen first, because the action triggered next asks ops_.selectedDate() for
        // its start date. Triggering the Records entry keeps one handler for both menus.
        ops_.rowClicked();
        extractSelection_->trigger();
    });
}

// Each call builds a new menu that belongs to the caller; the context menu handler lets it delete
// itself on closing. The search actions stay with the Find menu and outlive it.
QMenu* TFormLog::createCallBoxMenu()
{
    QMenu* menu = editOf(boxes_[Call])->createStandardContextMenu();
    menu->addSeparator();
    menu->addActions(findMenu_->actions());
    return menu;
}

// Takes the larger of two widths in pixels: the sample text plus 12, or the column's heading plus
// 24. A sample of 60 and a heading of 40 give max(72, 64), so 72. The last sample is empty, which
// leaves its heading to decide, and a column outside the table gives 0.
int TFormLog::neededColumnWidth(int column) const
{
    // The longest text each field holds, in characters that are wide in it.
    static const char* const longest[logtable::FieldCount]
        = { "0000/00/00", "0000", "V/U", "DL0WWW/QRP", "599", "599", "PSK31", "1500", "M", "M", "" };
    if (column < 0 || column >= logtable::FieldCount)
        return 0;
    const QFontMetrics& fm = grid_->fontMetrics();
    const QFontMetrics headerFm(grid_->horizontalHeader()->font());
    // Cell margins, and the header's room for its sort arrow.
    const int text = fm.horizontalAdvance(QString::fromLatin1(longest[column])) + 12;
    const int head = headerFm.horizontalAdvance(QString::fromLatin1(logtable::fields().at(column).name)) + 24;
    return std::max(text, head);
}

// boxes_ is indexed by Box, and several places rely on one order: the labels below, the values in
// showEntry() and the step to the next box in enterPressed(). A new box has to take the same
// position in all of them.
void TFormLog::buildEntryLine(QBoxLayout* layout)
{
    auto* group = new QGroupBox(QStringLiteral("Current QSO"), this);
    group->setObjectName(QStringLiteral("CurrentQso"));
    // A label above each box, the boxes on the row below.
    auto* row = new QGridLayout(group);
    auto lineEdit = [group](const char* name, int maxLength, bool readOnly) {
        auto* e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        e->setReadOnly(readOnly);
        return e;
    };
    boxes_[Date] = lineEdit("EditDate", 13, true);
    boxes_[Time] = lineEdit("EditTime", 5, true);
    boxes_[Call] = comboBox(group, "ComboBoxcall", {}, 30);
    boxes_[Band] = comboBox(group, "ComboBand", toStrings(logtable::bands()), 3);
    boxes_[Mode] = comboBox(group, "ComboMode", toStrings(logtable::filterModes()), 5);
    boxes_[Power] = lineEdit("EditPower", 6, false);
    boxes_[ReportReceived] = comboBox(group, "ComboRx", {}, 3);
    boxes_[ReportSent] = comboBox(group, "ComboTx", {}, 3);
    boxes_[QslReceived]
        = comboBox(group, "ComboQslR", { QStringLiteral("-"), QStringLiteral("R"), QStringLiteral("E") }, 1);
    boxes_[QslSent] = comboBox(group, "ComboQslS",
        { QStringLiteral("-"), QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("B"),
            QStringLiteral("X"), QStringLiteral("e"), QStringLiteral("E") },
        1);
    boxes_[Comments] = lineEdit("EditComments", 20, false);
    boxes_[Satellite] = comboBox(group, "ComboSatellite",
        { QStringLiteral("AO-51"), QStringLiteral("AO-27"), QStringLiteral("SO-50") }, 0);
    // Each box writes the entry line as it changes, so nothing typed is lost
    // when the entry line is shown again.
    bindText(Date, &LogEntryLine::date);
    bindText(Time, &LogEntryLine::time);
    bindText(Call, &LogEntryLine::call);
    bindText(Band, &LogEntryLine::band);
    bindText(Mode, &LogEntryLine::mode);
    bindText(Power, &LogEntryLine::power);
    bindText(ReportReceived, &LogEntryLine::reportReceived);
    bindText(ReportSent, &LogEntryLine::reportSent);
    bindText(QslReceived, &LogEntryLine::qslReceived);
    bindText(QslSent, &LogEntryLine::qslSent);
    bindText(Comments, &LogEntryLine::comments);
    bindText(Satellite, &LogEntryLine::satellite);
    static const char* const labels[BoxCount][2] = {
        { "Date", "UTC date (set when the QSO is logged)" },
        { "Time", "UTC time (set when the QSO is logged)" },
        { "&Call", "The other station's call; Enter checks whether it was worked before" },
        { "&Band", "Band in metres" },
        { "&Mode", "Mode" },
        { "&Power", "Transmitter power" },
        { "Rcvd", "Report received" },
        { "Sent", "Report sent" },
        { "QSL R", "QSL received: - none, R card, E eQSL" },
        { "QSL S",
            "QSL sent: - none, M manager, D direct, B bureau, X handled, e eQSL to export, E exported" },
        { "C&omments", "Comments (Q=call names the QSL manager)" },
        { "Satellite", "Satellite, added to the comments" },
    };
    for (int b = 0; b < BoxCount; ++b) {
        auto* label = new QLabel(QString::fromLatin1(labels[b][0]), group);
        // The buddy lets the letter after the ampersand move the focus to the box; the placeholder
        // repeats the label without that ampersand.
        label->setBuddy(boxes_[b]);
        row->addWidget(label, 0, b);
        row->addWidget(boxes_[b], 1, b);
        boxes_[b]->setToolTip(QString::fromLatin1(labels[b][1]));
        QLineEdit* edit = editOf(boxes_[b]);
        edit->setPlaceholderText(QString(label->text()).remove(QLatin1Char('&')));
        connect(edit, &QLineEdit::returnPressed, this, [this, b] { enterPressed(Box(b)); });
    }
    // The call and the comments get the room; a call shows whole.
    boxes_[Call]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("DL0WWW/QRP")) + 40);
    for (Box b : { Call, Comments })
        row->setColumnStretch(b, 2);
    for (Box b : { ReportReceived, ReportSent })
        editOf(boxes_[b])->installEventFilter(this);
    editOf(boxes_[Call])->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editOf(boxes_[Call]), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = createCallBoxMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(editOf(boxes_[Call])->mapToGlobal(at));
    });
    // textEdited reports only what the operator types, not setText(). Otherwise showing an entry
    // line with another band or mode would already reset the view filter.
    for (Box b : { Band, Mode })
        connect(editOf(boxes_[b]), &QLineEdit::textEdited, this, &TFormLog::bandOrModeTyped);
    for (Box b : { ReportSent, Power })
        connect(editOf(boxes_[b]), &QLineEdit::textEdited, this, &TFormLog::publishMacroValues);
    editOf(boxes_[Call])->installEventFilter(this);

    auto* logButton = new QPushButton(QStringLiteral("Log QSO"), group);
    logButton->setObjectName(QStringLiteral("ButtonLogQso"));
    connect(logButton, &QPushButton::clicked, this, &TFormLog::logQso);
    row->addWidget(logButton, 1, BoxCount);
    lastWorked_ = new QLabel(group);
    lastWorked_->setObjectName(QStringLiteral("LastWorked"));
    lastWorked_->setToolTip(QStringLiteral("Date the call was last worked"));
    row->addWidget(lastWorked_, 1, BoxCount + 1);
    layout->addWidget(group);
}

void TFormLog::buildBottomBar(QBoxLayout* layout)
{
    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const char* caption, const char* name, std::function<void()> f) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, std::move(f));
        bar->addWidget(b);
        return b;
    };
    // Takes a member function of the table and looks the table up at each click, so the buttons
    // act on whichever table the session's book then has.
    auto step = [this](bool (dbf::DbfTable::*move)()) {
        return [this, move] { run([this, move] { (session_->book().table().*move)(); }); };
    };
    button("|<", "NavFirst", step(&dbf::DbfTable::first));
    button("<", "NavPrior", step(&dbf::DbfTable::prior));
    button(">", "NavNext", step(&dbf::DbfTable::next));
    button(">|", "NavLast", step(&dbf::DbfTable::last));
    button("Delete", "NavDelete", [this] {
        navigatorDelete();
    })->setToolTip(QStringLiteral("Delete the row"));
    button("Edit", "NavEdit", [this] { navigatorEdit(); })->setToolTip(QStringLiteral("Edit the row"));
    button("Post", "NavPost", [this] { navigatorPost(); })->setToolTip(QStringLiteral("Store the edit"));
    button("Cancel", "NavCancel", [this] { navigatorCancel(); })->setToolTip(QStringLiteral("Drop the edit"));
    button("Refresh", "NavRefresh", [this] { run([this] { session_->book().table().refresh(); }); });

    stayOnTop_ = new QCheckBox(QStringLiteral("Stay on Top"), this);
    stayOnTop_->setObjectName(QStringLiteral("StayOnTop"));
    connect(stayOnTop_, &QCheckBox::toggled, this, [this](bool on) {
        // Qt hides a window whose flags change, so it has to be shown again. That runs
        // showEvent(), which puts the display back to date order.
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        show();
    });
    bar->addWidget(stayOnTop_);
    qslCurrent_ = new QCheckBox(QStringLiteral("QSL Current Entry"), this);
    qslCurrent_->setObjectName(QStringLiteral("QslCurrentEntry"));
    qslCurrent_->setChecked(true);
    qslCurrent_->setToolTip(QStringLiteral("QSL current entry"));
    connect(qslCurrent_, &QCheckBox::toggled, this, [this](bool on) {
        qslCurrent_->setToolTip(
            on ? QStringLiteral("QSL current entry") : QStringLiteral("Find call and QSL"));
    });
    bar->addWidget(qslCurrent_);
    button("Last date", "ButtonLastDate", [this] { run([this] { ops_.lastDate(); }); });
    button("Last date", "ButtonLastDateHide", [this] {
        run([this] { ops_.lastDate(); });
        hide();
    });
    button("QSL", "ButtonQsl", [this] { qslCurrentEntry(); });
    button("eQSLs", "ButtonEqsls", [this] { displayEqsl(); });
    bar->addStretch(1);
    layout->addLayout(bar);
}

// The pointer to member lets one lambda serve each box: for Band it writes ops_.entry.band.
// textChanged is used because it also reports a choice from the list; as it reports texts set by
// the program too, those are kept out by showing_.
void TFormLog::bindText(Box b, QByteArray LogEntryLine::*field)
{
    QLineEdit* edit = editOf(boxes_[b]);
    connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
        if (!showing_)
            ops_.entry.*field = text.toLatin1();
    });
}

void TFormLog::showEntry()
{
    const LogEntryLine& e = ops_.entry;
    const QByteArray* values[BoxCount] = { &e.date, &e.time, &e.call, &e.band, &e.mode, &e.power,
        &e.reportReceived, &e.reportSent, &e.qslReceived, &e.qslSent, &e.comments, &e.satellite };
    showing_ = true;
    for (int b = 0; b < BoxCount; ++b) {
        // A text that already matches is left alone, since setting it again would move the text
        // cursor to the end while the operator is typing.
        if (textOf(boxes_[b]) != QString::fromLatin1(*values[b]))
            setTextOf(boxes_[b], *values[b]);
    }
    showing_ = false;
    lastWorked_->setText(QString::fromLatin1(ops_.lastWorkedDate()));
}

// Sets just the two read-only boxes, so a clock tick does not disturb a box the operator is typing
// in.
void TFormLog::showClock()
{
    showing_ = true;
    setTextOf(boxes_[Date], ops_.entry.date);
    setTextOf(boxes_[Time], ops_.entry.time);
    showing_ = false;
}

void TFormLog::refresh()
{
    LogBook& book = session_->book();
    setWindowTitle(book.caption());
    // The model is rebuilt before syncGridCursor(), which asks it for the row of the table's
    // record; an older row list could point the cursor at the wrong record.
    model_->rebuild();
    showEntry();
    syncGridCursor();
    displayDate_->setChecked(book.order() == LogBook::Order::Date);
    displayCall_->setChecked(book.order() == LogBook::Order::Call);
    showSortIndicator();
}

void TFormLog::showSortIndicator()
{
    // The arrow has two possible places: the call column in call order and the date column
    // otherwise.
    const int column = session_->book().order() == LogBook::Order::Call ? logtable::Call : logtable::Date;
    grid_->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
}

// A column that stands for no order gives an empty optional, and canOrder() can still refuse one
// that does. In both cases the log stays as it is, though the header has already moved its own
// arrow.
void TFormLog::headerClicked(int column)
{
    const std::optional<LogBook::Order> order = LogOperations::orderForColumn(column);
    if (order && ops_.canOrder(*order))
        setOrder(*order == LogBook::Order::Call);
    // The header shows the order the log has, whatever was clicked.
    showSortIndicator();
}

void TFormLog::gridEnterPressed()
{
    moveToNextCell(grid_);
}

// The grid accepts edits only after beginEdit() has agreed; endEditing() takes the triggers away
// again. The current cell opens at once, so the operator need not press a key first.
void TFormLog::navigatorEdit()
{
    if (!ops_.beginEdit())
        return;
    grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
        | QAbstractItemView::SelectedClicked);
    model_->reread();
    const QModelIndex at = grid_->currentIndex();
    if (at.isValid())
        grid_->edit(at);
}

// Stores the edit and puts the cursor back on the same record. It remembers the record number and
// not the row, because storing a changed date or call can move the record: number 57 may stand in
// row 3 before and in row 8 after. Without an edit in progress it only moves the cursor to the
// first column.
void TFormLog::navigatorPost()
{
    const QModelIndex at = grid_->currentIndex();
    qint64 recNo = model_->recNoAt(at.row());
    if (ops_.editing()) {
        // A cell still open in its editor is taken as typed.
        if (QWidget* editor = at.isValid() ? grid_->indexWidget(at) : nullptr)
            grid_->itemDelegate()->setModelData(editor, model_, at);
        // The grid's current row need not be the record being edited, so the number comes from the
        // edit itself. It is read before postEdit(), which ends that edit.
        recNo = ops_.editedRecNo();
        run([this] { ops_.postEdit(); });
        endEditing();
    }
    // The focus goes to the first column of the row just stored.
    const int row = model_->rowOf(recNo);
    // A negative row means that the view does not show the record, for instance because the filter
    // now leaves it out; the cursor then stays where run() put it.
    if (row >= 0)
        grid_->setCurrentIndex(model_->index(row, 0));
    grid_->setFocus();
}

void TFormLog::navigatorCancel()
{
    ops_.cancelEdit();
    endEditing();
    // The empty operation is there for what run() does afterwards: it makes the views refresh.
    run([] {});
}

void TFormLog::navigatorDelete()
{
    endEditing();
    run([this] { ops_.deleteRow(); });
}

// Locks the grid against editing and closes an open cell editor. It neither posts nor cancels the
// edit held by ops_; that takes a call of its own.
void TFormLog::endEditing()
{
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (!ops_.editing())
        return;
    const QModelIndex at = grid_->currentIndex();
    // Closing hands no text to the model, which is why navigatorPost() calls setModelData() itself
    // before it posts. NoHint keeps the view from opening a neighbouring cell.
    if (QWidget* editor = at.isValid() ? grid_->indexWidget(at) : nullptr)
        Q_EMIT grid_->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Makes a typed report available in the box's list. With "589" in the box, the first call appends
// it and the next finds it and does nothing; blank text is not added.
void TFormLog::addReport(Box b)
{
    auto* box = static_cast<QComboBox*>(boxes_[b]);
    const QString text = box->currentText().trimmed();
    if (!text.isEmpty() && box->findText(text) < 0) {
        // Adding the first item to an empty combo can select it and alter the edit, so the text is
        // set again, and none of this may reach ops_.entry.
        showing_ = true;
        box->addItem(text);
        box->setEditText(text);
        showing_ = false;
    }
}

void TFormLog::syncGridCursor()
{
    auto& t = session_->book().table();
    // The row is -1 if the table stands on no record or the view does not show that record; the
    // grid then loses its current cell and its selection.
    const int row = t.onRow() ? model_->rowOf(t.recNo()) : -1;
    // Without the flag, the new current row would come back through gridRowChosen() and move the
    // table in turn. The column is kept, and without a current cell its -1 is raised to 0.
    syncing_ = true;
    if (row >= 0) {
        const QModelIndex at = model_->index(row, std::max(0, grid_->currentIndex().column()));
        grid_->setCurrentIndex(at);
        grid_->scrollTo(at);
    } else {
        grid_->clearSelection();
        grid_->setCurrentIndex(QModelIndex());
    }
    syncing_ = false;
}

void TFormLog::gridRowChosen(int row)
{
    if (syncing_)
        return;
    const qint64 rec = model_->recNoAt(row);
    // Only a positive record number moves the table; with anything else it stays on its record.
    if (rec > 0)
        session_->book().table().goTo(rec);
}

void TFormLog::logOpened()
{
    // This has to come before cancelEdit(), because the cell editor is closed only while
    // ops_.editing() still holds.
    endEditing();
    ops_.cancelEdit();
    // Open log goes back to date order; the view filter stays and applies to
    // the table just opened.
    order_->setCurrentIndex(1);
    tabs_->hide();
    reapplyFilter();
}

// A table that was just opened or reopened carries no filter, so the chosen one is set again with
// the band and mode now in the filter boxes, and the table goes to its last record. With all
// entries chosen there is nothing to restore.
void TFormLog::reapplyFilter()
{
    if (ops_.viewFilter() == LogOperations::ViewFilter::AllEntries)
        return;
    ops_.setViewFilter(
        ops_.viewFilter(), filterBand_->currentText().toLatin1(), filterMode_->currentText().toLatin1());
    session_->book().table().last();
}

void TFormLog::logChanged()
{
    // A hidden window skips the work, since showEvent() ends with a full refresh.
    if (isVisible())
        refresh();
}

// Performs an operation on the log and brings the views up to date. Rebuild goes through the
// session's signal and so reaches its other listeners as well. RowsAppended relies on
// rowAppended() having told the model about each new row, and updates only the entry line and the
// cursor, which spares rebuilding the whole model for one QSO.
void TFormLog::run(const std::function<void()>& operation, bool busy, Outcome outcome)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // Has to be read beforehand; after the operation nobody could tell whether the table once had
    // a filter.
    const bool filtered = session_->book().table().hasFilter();
    operation();
    // Pack and clear reopen the table without its filter.
    if (filtered && !session_->book().table().hasFilter())
        reapplyFilter();
    if (busy)
        QApplication::restoreOverrideCursor();
    if (outcome == Outcome::Rebuild) {
        session_->updated(); // the views refresh on its signal
        return;
    }
    session_->followVhfFlag();
    if (isVisible()) {
        showEntry();
        syncGridCursor();
    }
}

void TFormLog::rowAppended(qint64 recNo)
{
    // The model takes the row even while the window is hidden, so that its rows keep in step with
    // the table; the widgets can wait until it is shown.
    model_->rowAppended(recNo);
    if (isVisible()) {
        showEntry();
        syncGridCursor();
    }
}

// The row count tells whether a QSO was really stored: 120 before and 121 after sends
// loggedByHand, while 120 both times does not. A closed table counts as 0 beforehand and sends
// nothing afterwards.
void TFormLog::logQso()
{
    const qint64 before = session_->book().table().isOpen() ? session_->book().table().rowCount() : 0;
    run([this] { ops_.logQso(); }, false, Outcome::RowsAppended);
    if (session_->book().table().isOpen() && session_->book().table().rowCount() > before)
        Q_EMIT loggedByHand();
}

void TFormLog::openLogFile(const QString& path)
{
    // Capturing the path by reference is fine here, because run() calls the operation before it
    // returns.
    run([this, &path] { ops_.selectLog(path); });
}

// Enter does what its box calls for and then moves the focus one box on, for example from the call
// to the band. From the comments onward the focus stays.
void TFormLog::enterPressed(Box b)
{
    if (b == Call) {
        session_->setCurrentCall(textOf(boxes_[Call]).toLatin1());
        ops_.workedBefore();
        lastWorked_->setText(QString::fromLatin1(ops_.lastWorkedDate()));
        model_->recolour();
    } else if (b == Band) {
        // Typing changes only the entry line; Enter makes the band the book's current one, and the
        // rows are recoloured after that.
        session_->book().current.band = ops_.entry.band;
        model_->recolour();
    } else if (b == ReportReceived || b == ReportSent) {
        addReport(b);
    }
    // Enter walks the entry line up to the comments.
    if (b < Comments)
        boxes_[b + 1]->setFocus();
}

bool TFormLog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            gridEnterPressed();
            // Returning true consumes the key, so the grid's own handling of Enter does not run on
            // top of the move to the next cell.
            return true;
        }
    }
    // The press is only observed: a report typed without Enter gets into the list, and the event
    // still goes on to the box.
    if (e->type() == QEvent::MouseButtonPress) {
        for (Box b : { ReportReceived, ReportSent })
            if (watched == editOf(boxes_[b]))
                addReport(b);
    }
    // A double click looks the call up just as Enter does, but leaves the focus in the box.
    if (watched == editOf(boxes_[Call]) && e->type() == QEvent::MouseButtonDblClick) {
        session_->setCurrentCall(textOf(boxes_[Call]).toLatin1());
        ops_.workedBefore();
        lastWorked_->setText(QString::fromLatin1(ops_.lastWorkedDate()));
        model_->recolour();
    }
    return QWidget::eventFilter(watched, e);
}

// Switches the log between call order, with the tabs shown, and date order, with the tabs hidden.
// Menu, combo and header all end up here, so the combo is set to match whichever was used, and
// updated() then makes the views follow.
void TFormLog::setOrder(bool calls)
{
    if (calls) {
        const QByteArray caption = ops_.showCallOrder();
        order_->setCurrentIndex(0);
        // Selects the tab whose caption showCallOrder() returned. An empty or unmatched caption
        // leaves the tabs as they are, and selecting one here starts no search because tabChosen()
        // listens only to clicks.
        for (int i = 0; i < tabs_->count(); ++i) {
            if (!caption.isEmpty() && tabs_->tabText(i) == QString::fromLatin1(caption)) {
                tabs_->setCurrentIndex(i);
                break;
            }
        }
        tabs_->show();
    } else {
        ops_.showDateOrder();
        order_->setCurrentIndex(1);
        tabs_->hide();
    }
    session_->updated();
}

void TFormLog::tabChosen(int index)
{
    if (index < 0)
        return;
    const QString caption = tabs_->tabText(index);
    if (caption.isEmpty()) {
        // The blank tab loads the operator's own tabs from the tab file.
        QFile file(resolveStationFile(station_.stationDir, station_.settings.logbookTabHeadings));
        if (!file.open(QIODevice::ReadOnly))
            return;
        QStringList captions;
        // At most 65,536 bytes are read and 100 captions kept. Blank lines are skipped, so the new
        // tabs hold no blank one and the file is not loaded a second time.
        for (const QByteArray& line : file.read(1 << 16).split('\n'))
            if (!line.trimmed().isEmpty() && captions.size() < 100)
                captions << QString::fromLatin1(line.trimmed());
        if (captions.isEmpty())
            return;
        // The old tabs go only after the file has given at least one caption; if it is missing or
        // empty, they remain. Loading starts no search, so the operator clicks a new tab to go
        // somewhere.
        while (tabs_->count() > 0)
            tabs_->removeTab(0);
        for (const QString& c : captions)
            tabs_->addTab(c);
        return;
    }
    // A tab leads to a place among the calls, so in date order the choice has no effect on the
    // table.
    if (session_->book().order() == LogBook::Order::Call)
        run([this, caption] { ops_.chooseTab(caption.toLatin1()); });
}

void TFormLog::applyViewFilter()
{
    // The combo's index serves directly as the enum value, so the items and the enum must keep the
    // same order. An index of -1 is raised to 0, the first filter.
    const auto filter = LogOperations::ViewFilter(std::max(0, viewFilter_->currentIndex()));
    filterBand_->setVisible(
        filter == LogOperations::ViewFilter::ByBand || filter == LogOperations::ViewFilter::ByBandMode);
    filterMode_->setVisible(
        filter == LogOperations::ViewFilter::ByMode || filter == LogOperations::ViewFilter::ByBandMode);
    ops_.setViewFilter(filter, filterBand_->currentText().toLatin1(), filterMode_->currentText().toLatin1());
    refresh();
}

void TFormLog::bandOrModeTyped()
{
    if (ops_.viewFilter() == LogOperations::ViewFilter::AllEntries)
        return;
    // Setting the index does not raise activated, so the filter has to be applied by hand.
    viewFilter_->setCurrentIndex(0);
    applyViewFilter();
}

void TFormLog::publishMacroValues()
{
    // The cuts match the length limits of the two boxes, because the entry line can also be filled
    // without passing through them.
    session_->publishMacroValues(ops_.entry.reportSent.left(3), ops_.entry.power.left(6));
}

// With the box checked, the label is for the record the table is on; unchecked, a call is searched
// first, and an unsuccessful search ends it. The returns leave only the lambda, so run() updates
// the views in each case.
void TFormLog::qslCurrentEntry()
{
    run([this] {
        if (!qslCurrent_->isChecked() && !ops_.searchCallsign())
            return;
        LogBook& book = session_->book();
        if (!book.table().onRow())
            return;
        // The hook receives book.current, so the row has to be loaded into it first.
        book.loadRow();
        if (session_->hooks().addQslLabel)
            session_->hooks().addQslLabel(book.current);
    });
}

void TFormLog::displayEqsl(const QString& fileName)
{
    const QString folder = resolveStationFile(station_.stationDir, QStringLiteral("QSL"));
    // A given name is proposed in the dialog; an empty one leaves the path ending in the slash,
    // which opens the folder. The operator still has to confirm the file.
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("QSL card to Display ?"),
        folder + QLatin1Char('/') + fileName, QStringLiteral("eQSLs (*.jpg)"));
    if (!chosen.isEmpty())
        run([this, &chosen] { ops_.showEqslCard(chosen); });
}

void TFormLog::readSatellites()
{
    // If the file cannot be opened, the list stays as it is, at first the three names set in
    // buildEntryLine(). Otherwise up to 1,000 names from its first 65,536 bytes replace it.
    QFile file(resolveStationFile(station_.stationDir, QStringLiteral("sats.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QStringList names;
    for (const QByteArray& line : file.read(1 << 16).split('\n'))
        if (!line.trimmed().isEmpty() && names.size() < 1000)
            names << QString::fromLatin1(line.trimmed());
    auto* box = static_cast<QComboBox*>(boxes_[Satellite]);
    showing_ = true;
    // clear() empties the edit along with the list, so the text is put back from the entry line,
    // which showing_ protects meanwhile.
    box->clear();
    box->addItems(names);
    box->setEditText(QString::fromLatin1(ops_.entry.satellite));
    showing_ = false;
}

void TFormLog::saveSatellites()
{
    auto* box = static_cast<QComboBox*>(boxes_[Satellite]);
    // An empty list is not written, so it cannot wipe the names on disk.
    if (box->count() == 0)
        return;
    QByteArray text;
    for (int i = 0; i < box->count(); ++i)
        text += box->itemText(i).toLatin1() + "\r\n";
    QSaveFile file(resolveStationFile(station_.stationDir, QStringLiteral("sats.txt")));
    // The steps stop at the first failure. QSaveFile replaces the old file only in commit(), so
    // after a failed write the earlier list is still there.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        station_.prompter.error(QStringLiteral("Writing to ") + file.fileName());
}

void TFormLog::setColumnWidths()
{
    QHeaderView* header = grid_->horizontalHeader();
    // Covers the ten columns before the comments. A column set to 70 that needs 84 gets 84. The
    // largest fixed width is 80, below the drag limit of 120, so the resize handler does not trim
    // these.
    for (int i = 0; i < int(std::size(kColumnWidths)); ++i)
        header->resizeSection(i, std::max(kColumnWidths[i], neededColumnWidth(i)));
}

// Each showing starts with the order box on date and the tabs hidden. The refresh comes last
// because changes to the log were skipped while the window was hidden.
void TFormLog::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ops_.showWindow(session_->logModeName());
    order_->setCurrentIndex(1);
    tabs_->hide();
    const QString band = QString::fromLatin1(session_->book().current.band.text());
    const QString mode = QString::fromLatin1(session_->book().current.mode.text());
    // Proposes the book's current band, and below its mode, while no list item is selected; an
    // earlier choice is kept. A value missing from the list gives -1 and selects nothing.
    if (filterBand_->currentIndex() < 0)
        filterBand_->setCurrentIndex(filterBand_->findText(band));
    if (filterMode_->currentIndex() < 0)
        filterMode_->setCurrentIndex(filterMode_->findText(mode));
    // On the first showing this reaches the blank default tab and loads the operator's tabs.
    if (tabs_->currentIndex() == tabs_->count() - 1)
        tabChosen(tabs_->currentIndex());
    setColumnWidths();
    readSatellites();
    refresh();
}

// Closing takes the view back to all entries and saves the satellite list. Hiding the window does
// not pass through here, so it keeps the filter and leaves the file alone.
void TFormLog::closeEvent(QCloseEvent* e)
{
    if (ops_.viewFilter() != LogOperations::ViewFilter::AllEntries) {
        viewFilter_->setCurrentIndex(0);
        applyViewFilter();
    }
    saveSatellites();
    QWidget::closeEvent(e);
}
