/*
 * Shows the radio memory as a sortable grid, with commands to import, mark, clear and pack it.
 * Commands act on RadioMemory, whose changed signal leads to refresh(), which rebuilds the model
 * and finds the operator's row again by record number. The table's cursor and the grid's current
 * row are kept together in both directions. Check boxes and menu entries for the same switch meet
 * in one setter. What belongs to other windows, such as the current call, the spots or the log,
 * comes through hooks that are looked at when used and may be empty.
 */
#include "radio/gui/TFormRadioMemory.h"

#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "platform/Prompter.h"
#include "radio/gui/RadioMemoryGridModel.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

using radio::ImportFilter;
using Order = radio::RadioMemory::Order;

namespace {

const char* const kClearAtShowHint = "Clears table when form is opened";

} // namespace

TFormRadioMemory::TFormRadioMemory(Station& station, radio::RadioMemory& memory, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , memory_(memory)
{
    setObjectName(QStringLiteral("TFormRadioMemory"));
    setWindowTitle(QStringLiteral("Memory"));
    // Narrow, to sit beside the main window; it may be made wider.
    resize(180, 420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // Needs the layout above, since the menu bar is handed to it, and comes before the check
    // boxes, whose setters also set the menu entries.
    buildMenus();

    // The lambda looks at the hook at each call, so a hook set after construction is still used;
    // until then the current call is empty.
    model_ = new RadioMemoryGridModel(
        memory, station.settings, [this] { return hooks.currentCall ? hooks.currentCall() : QByteArray(); },
        this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    // Before the selection handler is connected below: setModel() gives the view a new selection
    // model, and a connection to the earlier one would be lost.
    grid_->setModel(model_);
    setUpRecordGrid(grid_);
    QHeaderView* header = grid_->horizontalHeader();
    header->resizeSection(RadioMemoryGridModel::ColFrequency,
        grid_->fontMetrics().horizontalAdvance(QStringLiteral("000,000.0")) + 12);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        setOrder(column == RadioMemoryGridModel::ColCall ? Order::Call : Order::Frequency);
    });
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& at) { goToRow(at.row()); });
    // The table's cursor follows the grid, so the commands that keep the
    // cursor keep the operator's row too.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& at) {
            // An invalid index becomes row -1, for which recNoAt() gives 0, and the table's cursor
            // is then left where it is.
            if (const qint64 recNo = model_->recNoAt(at.isValid() ? at.row() : -1); recNo > 0)
                memory_.table().goTo(recNo);
        });
    layout->addWidget(grid_, 1);

    auto check = [this, layout](const char* caption, const char* name, auto&& handler) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        // toggled also fires on setChecked() from code, which is why the setters behind these
        // boxes block the signals while they set them.
        connect(c, &QCheckBox::toggled, this, handler);
        layout->addWidget(c);
        return c;
    };
    stayOnTop_ = check("Stay on top", "StayOnTop", [this](bool on) { setStayOnTop(on); });
    clearAtShow_ = check("Clear at show", "ClearAtShow", [this](bool on) { setClearAtShow(on); });
    clearAtShow_->setToolTip(QString::fromLatin1(kClearAtShowHint));
    setClearAtShow(station.settings.clearRadiomemoryOnShow);

    connect(&memory, &radio::RadioMemory::changed, this, &TFormRadioMemory::refresh);
    setHelpKey(this, QStringLiteral("radio-memory.html"));
    refresh();
}

// --- building ---

QAction* TFormRadioMemory::addAction(
    QMenu* menu, const QString& path, const char* caption, std::function<void()> slot)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    // triggered comes from the operator's choice and not from setChecked(), so the setters may set
    // an action without running it again.
    connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    // The accelerator is taken out of the key: "&All" in the import menu is found as "Tools/Import
    // DX/All".
    actions_.insert(path + QLatin1Char('/') + withoutAccelerators(a->text()), a);
    return a;
}

void TFormRadioMemory::buildMenus()
{
    auto* bar = new QMenuBar(this);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(bar);

    QMenu* sort = bar->addMenu(QStringLiteral("&Sort"));
    auto* orders = new QActionGroup(this);
    byFrequency_
        = addAction(sort, QStringLiteral("Sort"), "&Frequency", [this] { setOrder(Order::Frequency); });
    byCall_ = addAction(sort, QStringLiteral("Sort"), "&Callsign", [this] { setOrder(Order::Call); });
    for (QAction* a : { byFrequency_, byCall_ }) {
        a->setCheckable(true);
        orders->addAction(a);
    }
    // The marks are read from the memory each time the menu opens, so they are right even if the
    // order was changed elsewhere.
    connect(sort, &QMenu::aboutToShow, this, [this] {
        byFrequency_->setChecked(memory_.order() == Order::Frequency);
        byCall_->setChecked(memory_.order() == Order::Call);
    });

    QMenu* records = bar->addMenu(QStringLiteral("&Records"));
    addAction(records, QStringLiteral("Records"), "&Clear", [this] { clearTable(); });
    addAction(records, QStringLiteral("Records"), "&Pack", [this] { packTable(); });

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    QMenu* import = tools->addMenu(QStringLiteral("&Import DX"));
    const QString importPath = QStringLiteral("Tools/Import DX");
    addAction(import, importPath, "&All", [this] { importSpots(ImportFilter::All); });
    addAction(import, importPath, "&On band", [this] { importSpots(ImportFilter::OnBand); });
    addAction(import, importPath, "&By prefix", [this] { importSpots(ImportFilter::ByPrefix); });
    addAction(tools, QStringLiteral("Tools"), "&Mark as logged", [this] { markLogged(); });
    addAction(tools, QStringLiteral("Tools"), "&Restore 'worked'", [this] {
        if (hooks.inLog)
            memory_.restoreWorked(hooks.inLog);
    });
    tools->addSeparator();
    stayOnTopAction_ = addAction(tools, QStringLiteral("Tools"), "&Stay on top",
        [this] { setStayOnTop(stayOnTopAction_->isChecked()); });
    clearAtShowAction_ = addAction(tools, QStringLiteral("Tools"), "Clear at &show",
        [this] { setClearAtShow(clearAtShowAction_->isChecked()); });
    clearAtShowAction_->setToolTip(QString::fromLatin1(kClearAtShowHint));
    deletePreQsy_ = addAction(tools, QStringLiteral("Tools"), "&Delete pre QSY",
        [this] { memory_.setDeletePreQsy(deletePreQsy_->isChecked()); });
    // Qt flips a checkable action before it emits triggered, so isChecked() in the three lambdas
    // above is already the new state.
    for (QAction* a : { stayOnTopAction_, clearAtShowAction_, deletePreQsy_ })
        a->setCheckable(true);
    deletePreQsy_->setChecked(memory_.deletePreQsy());
    connect(tools, &QMenu::aboutToShow, this, [this] { deletePreQsy_->setChecked(memory_.deletePreQsy()); });

    QAction* hideAction = bar->addAction(QStringLiteral("&Hide"));
    hideAction->setObjectName(QStringLiteral("Hide"));
    connect(hideAction, &QAction::triggered, this, &QWidget::hide);
    actions_.insert(QStringLiteral("Hide"), hideAction);
}

// --- public ---

QAction* TFormRadioMemory::action(const QString& menuAndCaption) const
{
    return actions_.value(menuAndCaption);
}

void TFormRadioMemory::refresh()
{
    model_->rebuild();
    dbf::DbfTable& t = memory_.table();
    // Looked up by record number, as a new order or a removed record shifts the grid rows. Failing
    // that, the last row is taken: 4 in a grid of five. An empty grid gives -1 and nothing is
    // selected.
    int row = t.isOpen() && t.onRow() ? model_->rowOf(t.recNo()) : -1;
    if (row < 0)
        row = model_->rowCount() - 1;
    if (row < 0)
        return;
    // After a model reset the view has no current index, and its column of -1 is raised to 0.
    const QModelIndex at = model_->index(row, std::max(0, grid_->currentIndex().column()));
    // This runs the selection handler too, so when the last row was taken as a fallback the
    // table's cursor moves there as well.
    grid_->setCurrentIndex(at);
    grid_->scrollTo(at);
}

void TFormRadioMemory::currentCallChanged()
{
    model_->recolour();
}

void TFormRadioMemory::markLogged()
{
    // The current call comes first; the call of the selected row serves only when that is empty.
    // Without a log to ask, nothing is marked.
    QByteArray call = hooks.currentCall ? hooks.currentCall().trimmed() : QByteArray();
    if (call.isEmpty() && grid_->currentIndex().isValid())
        call = model_->rowAt(grid_->currentIndex().row()).call;
    if (hooks.inLog)
        memory_.markWorked(call, hooks.inLog);
}

// --- events ---

void TFormRadioMemory::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Without this return, ticking "Stay on top" would show the window again and, with "Clear at
    // show" on, empty the table.
    if (std::exchange(reshowing_, false))
        return;
    // Opened first, because clearing and ordering work on the table. Opening may fail, which is
    // why isOpen() is asked again before the clear.
    openTableIfNeeded();
    setClearAtShow(station_.settings.clearRadiomemoryOnShow);
    deletePreQsy_->setChecked(memory_.deletePreQsy());
    // A memory of the last session is stale: the operator chose to start afresh.
    if (memory_.isOpen() && clearAtShow_->isChecked())
        memory_.clear();
    // Each opening starts in frequency order, whatever was chosen the last time.
    setOrder(Order::Frequency);
}

// --- commands ---

void TFormRadioMemory::setOrder(Order order)
{
    memory_.setOrder(order);
    byFrequency_->setChecked(order == Order::Frequency);
    byCall_->setChecked(order == Order::Call);
    grid_->horizontalHeader()->setSortIndicatorShown(true);
    // The arrow is only a sign, as the order is the table's. A click on a header makes Qt turn the
    // arrow round, so it is set back to ascending each time.
    grid_->horizontalHeader()->setSortIndicator(
        order == Order::Call ? RadioMemoryGridModel::ColCall : RadioMemoryGridModel::ColFrequency,
        Qt::AscendingOrder);
}

void TFormRadioMemory::setStayOnTop(bool on)
{
    // Blocked, or the box's toggled signal would call this method again from within itself.
    const QSignalBlocker quiet(stayOnTop_);
    stayOnTop_->setChecked(on);
    stayOnTopAction_->setChecked(on);
    setStaysOnTop(this, on, reshowing_);
}

void TFormRadioMemory::setClearAtShow(bool on)
{
    station_.settings.clearRadiomemoryOnShow = on;
    const QSignalBlocker quiet(clearAtShow_);
    clearAtShow_->setChecked(on);
    if (clearAtShowAction_)
        clearAtShowAction_->setChecked(on);
}

void TFormRadioMemory::importSpots(ImportFilter filter)
{
    // Asked before the prefix, so a refusal ends the command with a single question.
    if (!station_.prompter.confirm(QStringLiteral("Are you sure ?")))
        return;
    radio::ImportChoice choice;
    choice.filter = filter;
    if (filter == ImportFilter::ByPrefix) {
        const auto answer = station_.prompter.input(
            QStringLiteral("Import by Prefix"), QStringLiteral("Which prefix ?"), {});
        // Cancelled and blank are treated alike: nothing is imported, rather than going on with an
        // empty prefix.
        if (!answer || answer->trimmed().isEmpty())
            return;
        // Typed " ve3 " becomes "VE3".
        choice.prefix = answer->trimmed().toUpper().toLatin1();
    }
    if (filter == ImportFilter::OnBand)
        choice.radioHz = hooks.radioFrequencyHz ? hooks.radioFrequencyHz() : 0;
    // Without a spots hook the import still runs, with an empty list.
    memory_.importSpots(hooks.spots ? hooks.spots() : QList<radio::MemorySpot> {}, choice);
}

void TFormRadioMemory::clearTable()
{
    // The operator confirms a clear made from the menu; the one in showEvent() asks nothing, since
    // the tick in the box has already decided it.
    if (station_.prompter.confirm(QStringLiteral("Are you sure ?")))
        memory_.clear();
}

void TFormRadioMemory::packTable()
{
    if (station_.prompter.confirm(QStringLiteral("Are you sure ?")))
        memory_.pack();
}

void TFormRadioMemory::goToRow(int row)
{
    const RadioMemoryGridModel::Row r = model_->rowAt(row);
    // An empty call covers both a record without one and a row outside the grid, as rowAt() gives
    // a default Row for that.
    if (!r.call.isEmpty() && hooks.goTo)
        hooks.goTo(r.call, r.kHz);
}

void TFormRadioMemory::openTableIfNeeded()
{
    if (memory_.isOpen())
        return;
    // A path the memory already has is kept; the station's directory with the standard file name
    // is used only when there is none.
    const QString path = memory_.path().isEmpty()
        ? QDir(station_.stationDir).filePath(radio::RadioMemory::fileName())
        : memory_.path();
    if (memory_.open(path))
        return;
    // A missing file gets its own plain message; for a file that is there but would not open, the
    // memory's own error text says why.
    if (!QFileInfo::exists(memory_.path()))
        station_.prompter.error(memory_.path() + QStringLiteral(" does not exist"));
    else
        station_.prompter.error(memory_.errorString());
}
