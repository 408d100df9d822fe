/*
 * Shows a SecondLog in a grid with navigation buttons, a call search, menus and options. User
 * actions go to log_ or its table, and the log's signals bring the result back: a change leads to
 * refresh(), a move only to recolouring and syncGridCursor(). The current row is kept in step both
 * ways, with syncing_ stopping one direction from setting off the other. A hidden window skips the
 * grid work, and showEvent() catches up by opening the remembered log if needed and refreshing.
 */
#include "log/gui/TformSecondlog.h"

#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "log/SecondLog.h"
#include "log/gui/SecondLogGridModel.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>
#include <utility>

namespace {

// Every field but the last, which takes the rest of the grid.
constexpr int kWidths[] = { 70, 35, 40, 80, 25, 25, 45, 50, 18, 18 };
// After "Read only" is clicked.
constexpr int kNarrowWidths[] = { 65, 30, 35, 75, 25, 25, 39, 46, 18, 18 };

const char* const kReadOnlyHint = "Log is READ ONLY! Double click to grab call";
const char* const kFileFilter = "Logbooks (*.dbf *.DBF)";

} // namespace

TformSecondlog::TformSecondlog(Station& station, SecondLog& log, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , log_(log)
{
    setObjectName(QStringLiteral("TformSecondlog"));
    setWindowTitle(log.caption());
    // The default chooser; it reads the station directory at each call, so a later change of
    // directory is followed.
    chooseFile = [this](const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(this, caption, station_.stationDir, filter);
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // Needs the layout created just above, since the menu bar is attached to it.
    buildMenus();

    model_ = new SecondLogGridModel(log, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    setUpRecordGrid(grid_);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Two filters are needed: key presses arrive at the table view itself, mouse events at its
    // viewport.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    // The log's cursor follows the grid, so the steps and searches start
    // from the operator's row.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& at) {
            // syncGridCursor() is moving the selection to where the log already stands, so nothing
            // must be sent back to the log.
            if (syncing_)
                return;
            if (const qint64 recNo = model_->recNoAt(at.isValid() ? at.row() : -1); recNo > 0)
                log_.table().goTo(recNo);
        });
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& at) {
        // The log is told of the double click only once its cursor is on the clicked record; if
        // goTo() fails, nothing more happens.
        if (const qint64 recNo = model_->recNoAt(at.row()); recNo > 0 && log_.table().goTo(recNo))
            log_.rowDoubleClicked();
    });
    layout->addWidget(grid_, 1);

    auto* bar = new QHBoxLayout;
    // Each button carries a pointer to one of the table's move methods, so all four share this
    // code.
    auto step = [this, bar](const char* caption, const char* name, bool (dbf::DbfTable::*move)()) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(navigatorTip(b->objectName()));
        connect(b, &QPushButton::clicked, this, [this, move] {
            if (log_.isOpen())
                (log_.table().*move)();
            // Puts the grid where the move ended, whatever the move returned; with a closed log it
            // clears the current cell.
            syncGridCursor();
        });
        bar->addWidget(b);
    };
    step("|<", "NavFirst", &dbf::DbfTable::first);
    step("<", "NavPrior", &dbf::DbfTable::prior);
    step(">", "NavNext", &dbf::DbfTable::next);
    step(">|", "NavLast", &dbf::DbfTable::last);

    callBox_ = new QLineEdit(this);
    callBox_->setObjectName(QStringLiteral("EditCall"));
    callBox_->setMaxLength(30);
    callBox_->setToolTip(QStringLiteral("Enter Call, double click to search log"));
    callBox_->setPlaceholderText(QStringLiteral("Call"));
    keepUpperCase(callBox_);
    callBox_->installEventFilter(this);
    connect(
        callBox_, &QLineEdit::returnPressed, this, [this] { log_.searchFor(callBox_->text().toLatin1()); });
    bar->addWidget(callBox_, 1);

    stayOnTop_ = new QCheckBox(QStringLiteral("Stay on Top"), this);
    stayOnTop_->setObjectName(QStringLiteral("StayOnTop"));
    // Connected before the box is checked at the end of the constructor, so that this first check
    // already applies the setting.
    connect(stayOnTop_, &QCheckBox::toggled, this, &TformSecondlog::setStayOnTop);
    bar->addWidget(stayOnTop_);
    readOnly_ = new QCheckBox(QStringLiteral("Read only"), this);
    readOnly_->setObjectName(QStringLiteral("ReadOnly"));
    // Uses clicked, not toggled: showReadOnly() sets the box from code, which emits toggled but
    // not clicked, and so does not come back here.
    connect(readOnly_, &QCheckBox::clicked, this, &TformSecondlog::readOnlyClicked);
    bar->addWidget(readOnly_);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge"));
    gauge_->hide();
    bar->addWidget(gauge_);
    layout->addLayout(bar);

    connect(&log, &SecondLog::changed, this, &TformSecondlog::logChanged);
    connect(&log, &SecondLog::moved, this, [this] {
        if (!isVisible())
            return;
        // The rows are the same after a move, so new colours are enough and the model is not
        // rebuilt.
        model_->recolour();
        syncGridCursor();
    });
    connect(&log, &SecondLog::showRequested, this, [this] {
        show();
        raise();
    });

    setHelpKey(this, QStringLiteral("second-log.html"));
    // The window stays on top from the start.
    stayOnTop_->setChecked(true);
    showReadOnly();
    resize(640, 300);
}

// --- building ---

QAction* TformSecondlog::addAction(QMenu* menu, const char* caption, std::function<void()> slot)
{
    return addMenuAction(menu, QString::fromLatin1(caption), this, std::move(slot), actions_);
}

void TformSecondlog::buildMenus()
{
    auto* bar = new QMenuBar(this);
    // The cast holds because the constructor gives the window a QVBoxLayout before it calls
    // buildMenus().
    static_cast<QVBoxLayout*>(layout())->setMenuBar(bar);

    QMenu* logMenu = bar->addMenu(QStringLiteral("Log"));
    addAction(logMenu, "&Hide", [this] { hide(); });
    addAction(logMenu, "&Select Logbook", [this] { selectLogbook(); });
    logMenu->addSeparator();
    addAction(logMenu, "&Erase data", [this] { log_.erase(); });

    QMenu* find = bar->addMenu(QStringLiteral("&Find"));
    addAction(find, "&Callsign", [this] { log_.searchFor(callBox_->text().toLatin1()); });
    addAction(find, "&Prefix", [this] { log_.prefix(); });

    QMenu* display = bar->addMenu(QStringLiteral("Display"));
    displayCall_ = addAction(display, "Callsign", [this] { log_.setOrder(SecondLog::Order::Call); });
    displayDate_ = addAction(display, "Date", [this] { log_.setOrder(SecondLog::Order::Date); });
    for (QAction* a : { displayCall_, displayDate_ })
        a->setCheckable(true);
    // The entries are brought up to date each time the menu opens. Clicking a checkable entry
    // flips its own mark, so the marks are set again from the log's real order. Both are enabled
    // only for an open log with the indexed reader.
    connect(display, &QMenu::aboutToShow, this, [this] {
        const bool indexed = log_.isOpen() && log_.reader() == SecondLog::Reader::Indexed;
        displayCall_->setEnabled(indexed);
        displayDate_->setEnabled(indexed);
        displayCall_->setChecked(log_.order() == SecondLog::Order::Call);
        displayDate_->setChecked(log_.order() == SecondLog::Order::Date);
    });
}

QAction* TformSecondlog::action(const QString& menuAndCaption) const
{
    // An unknown name gives a null pointer.
    return actions_.value(menuAndCaption);
}

// --- the log ---

QString TformSecondlog::askForFile(const QString& caption)
{
    // With no chooser set the answer is an empty path, which callers treat as cancelled.
    return chooseFile ? chooseFile(caption, QString::fromLatin1(kFileFilter)) : QString();
}

void TformSecondlog::selectLogbook()
{
    const QString path = askForFile(QStringLiteral("Select Logbook"));
    if (!path.isEmpty())
        log_.open(path);
}

// With no remembered path, or one whose file is gone, the operator is asked for a log. If the
// remembered file is the one already open, the log is left alone and keeps its row; comparing
// QFileInfo objects matches different spellings of one path. Otherwise it is opened, and the
// operator is asked only if that fails.
void TformSecondlog::openOnShow()
{
    const QString remembered = log_.rememberedPath();
    if (remembered.isEmpty() || !QFileInfo::exists(remembered)) {
        selectLogbook();
        return;
    }
    // Shown again on the log it has open: it stays where it was.
    if (log_.isOpen() && QFileInfo(log_.path()) == QFileInfo(remembered))
        return;
    if (!log_.openRemembered()) {
        const QString path = askForFile(QStringLiteral("Logbooks"));
        if (!path.isEmpty())
            log_.open(path);
    }
}

void TformSecondlog::logChanged()
{
    setWindowTitle(log_.caption());
    if (!isVisible())
        return;
    // A change written from the grid's own editor: the grid is rebuilt once
    // the editor has closed.
    if (model_->storing()) {
        // Several changes during one edit lead to a single refresh: the first sets the flag and
        // queues the call, later ones find it set.
        if (!std::exchange(refreshQueued_, true))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before refresh(), so a change arriving while it runs can queue
                    // another.
                    refreshQueued_ = false;
                    refresh();
                },
                Qt::QueuedConnection);
        return;
    }
    refresh();
}

void TformSecondlog::refresh()
{
    setWindowTitle(log_.caption());
    // Comes before syncGridCursor(), which looks up the log's record among the model's rows.
    model_->rebuild();
    syncGridCursor();
    grid_->horizontalHeader()->setSortIndicatorShown(log_.isOpen());
    grid_->horizontalHeader()->setSortIndicator(
        log_.order() == SecondLog::Order::Call ? 3 : 0, Qt::AscendingOrder);
}

void TformSecondlog::syncGridCursor()
{
    dbf::DbfTable& t = log_.table();
    // Row -1 stands for no current row: the log is closed or its cursor is not on a record.
    const int row = t.isOpen() && t.onRow() ? model_->rowOf(t.recNo()) : -1;
    syncing_ = true;
    if (row >= 0) {
        // Keeps the column the operator was in. Without a current cell the column is -1, which is
        // raised to 0.
        const QModelIndex at = model_->index(row, std::max(0, grid_->currentIndex().column()));
        grid_->setCurrentIndex(at);
        grid_->scrollTo(at);
    } else {
        grid_->setCurrentIndex(QModelIndex());
    }
    syncing_ = false;
}

void TformSecondlog::currentCallChanged(const QByteArray& call)
{
    // Setting the text from code does not emit returnPressed, so no search starts.
    callBox_->setText(QString::fromLatin1(call));
    model_->recolour();
}

// --- options ---

void TformSecondlog::setColumnWidths(const int* widths, int count)
{
    QHeaderView* header = grid_->horizontalHeader();
    // Stops before the last column, which stretches over the remaining width. Ten widths are thus
    // all used with eleven columns, and a shorter model ignores the surplus.
    for (int i = 0; i < count && i < model_->columnCount() - 1; ++i)
        header->resizeSection(i, widths[i]);
}

void TformSecondlog::readOnlyClicked(bool on)
{
    log_.setReadOnly(on);
    // Reads the state back from the log, so the box shows what the log holds and not merely what
    // was clicked.
    showReadOnly();
    // Applied whether the box was switched on or off; the wider set returns when the window is
    // next shown after being hidden.
    setColumnWidths(kNarrowWidths, int(std::size(kNarrowWidths)));
}

void TformSecondlog::showReadOnly()
{
    readOnly_->setChecked(log_.readOnly());
    grid_->setToolTip(log_.readOnly() ? QString::fromLatin1(kReadOnlyHint) : QString());
    // A double click does not open an editor even when editing is allowed, because it is passed on
    // to the log by the doubleClicked handler.
    grid_->setEditTriggers(log_.readOnly() ? QAbstractItemView::NoEditTriggers
                                           : QAbstractItemView::EditKeyPressed
                | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void TformSecondlog::setStayOnTop(bool on)
{
    setStaysOnTop(this, on, reshowing_);
}

// --- events ---

void TformSecondlog::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Changing the stay-on-top flag makes Qt hide the window, so it is shown again. That show must
    // neither reopen the log nor reset the column widths. Taking the flag also clears it, so the
    // next show does the full work.
    if (std::exchange(reshowing_, false))
        return;
    openOnShow();
    showReadOnly();
    // Needed even when the open log was left alone, since changes made while hidden updated only
    // the caption.
    refresh();
    setColumnWidths(kWidths, int(std::size(kWidths)));
}

void TformSecondlog::gridEnterPressed()
{
    moveToNextCell(grid_);
}

// Returning true consumes the event, so the widget's own handling of it does not run.
bool TformSecondlog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            gridEnterPressed();
            return true;
        }
    }
    // The release position is not examined: a right click anywhere in the grid area runs the
    // prefix search.
    if (watched == grid_->viewport() && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        log_.prefix();
        return true;
    }
    // Here the double click starts a search and does not select the word under the pointer, as a
    // line edit normally would.
    if (watched == callBox_ && e->type() == QEvent::MouseButtonDblClick) {
        log_.searchFor(callBox_->text().toLatin1());
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
