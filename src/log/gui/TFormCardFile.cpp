/*
 * A window links three views of a card file: a column of letters, a grid of callsigns and a memo
 * with the chosen card's text. Commands on the cards go through run(), which stores the typed text
 * before the CardFile acts. The CardFile's signals lead back to refresh(), syncGridCursor() and
 * showCard(), which bring the window into line. memoRecNo_ holds the card that the memo's text
 * belongs to, so storeText() writes to the right card even when the file has already moved on.
 * syncing_ marks selections made by the window itself, so they aren't taken for the user's.
 */
#include "log/gui/TFormCardFile.h"

#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "log/CardFile.h"
#include "log/gui/SecondLogGridModel.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace {

const char* const kHelpPage = "second-log.html#card-file";

} // namespace

TFormCardFile::TFormCardFile(Station& station, CardFile& cards, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , cards_(cards)
{
    setObjectName(QStringLiteral("TFormCardFile"));
    setWindowTitle(QStringLiteral("Card Index"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    buildMenus();

    auto* body = new QHBoxLayout;
    letters_ = new QListWidget(this);
    letters_->setObjectName(QStringLiteral("ListBox1"));
    letters_->setToolTip(QStringLiteral("Click to move to letter"));
    for (char c = '0'; c <= '9'; ++c)
        letters_->addItem(QString(QLatin1Char(c)));
    for (char c = 'A'; c <= 'Z'; ++c)
        letters_->addItem(QString(QLatin1Char(c)));
    letters_->setFixedWidth(letters_->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 32);
    connect(letters_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QByteArray letter = item->text().toLatin1();
        run([this, letter] { cards_.goToLetter(letter); });
    });
    body->addWidget(letters_);

    model_ = new CardGridModel(cards, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    setUpRecordGrid(grid_);
    // Double click is left out of the edit triggers because it grabs the callsign; editing starts
    // with the edit key or by typing.
    grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid_->setToolTip(QStringLiteral("Double click to grab callsign"));
    grid_->setFixedWidth(grid_->fontMetrics().horizontalAdvance(QStringLiteral("DL0WWW/QRP")) + 48);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& at) {
            // The window is only following the card file here; going on would send the file to a
            // row it is already on.
            if (syncing_)
                return;
            // The number is read before storeText(), because the index would be stale if storing
            // led to a rebuild of the model.
            const qint64 recNo = model_->recNoAt(at.isValid() ? at.row() : -1);
            storeText();
            if (recNo > 0)
                cards_.goTo(recNo);
        });
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& at) {
        const qint64 recNo = model_->recNoAt(at.row());
        // The grab works on the file's current card, so it happens only when the move to the
        // clicked one succeeded.
        if (recNo > 0 && cards_.goTo(recNo))
            cards_.cardDoubleClicked();
    });
    body->addWidget(grid_);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("DBMemo1"));
    // Lets eventFilter() see the memo lose the focus.
    memo_->installEventFilter(this);
    body->addWidget(memo_, 1);
    layout->addLayout(body, 1);

    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const char* caption, const char* name, std::function<void()> f) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        static const char* const tips[][2] = { { "ButtonAddCard", "Add a card for the current call" },
            { "ButtonTimeTag", "Add the UTC date and time to the card" },
            { "ButtonHelp", "This window's page of the user guide" } };
        // Starts with the navigator's tip for this name; an entry in the table above replaces it.
        QString tip = navigatorTip(b->objectName());
        for (const auto& t : tips)
            if (b->objectName() == QLatin1String(t[0]))
                tip = QString::fromLatin1(t[1]);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, std::move(f));
        bar->addWidget(b);
        return b;
    };
    // Makes a click handler from one of the table's cursor moves. The move goes straight to the
    // table and not through a CardFile method, so the grid and the memo are brought along
    // explicitly afterwards.
    auto step = [this](bool (dbf::DbfTable::*move)()) {
        return [this, move] {
            run([this, move] {
                if (cards_.isOpen())
                    (cards_.table().*move)();
            });
            syncGridCursor();
            showCard();
        };
    };
    button("|<", "NavFirst", step(&dbf::DbfTable::first));
    button("<", "NavPrior", step(&dbf::DbfTable::prior));
    button(">", "NavNext", step(&dbf::DbfTable::next));
    button(">|", "NavLast", step(&dbf::DbfTable::last));
    button("Add Card", "ButtonAddCard", [this] {
        run([this] { cards_.addCard(station_.currentCall); });
        memo_->setFocus();
    });
    button("Time Tag", "ButtonTimeTag", [this] { run([this] { cards_.timeTag(); }); });
    button("Help", "ButtonHelp",
        [this] { showHelp(QString::fromLatin1(kHelpPage), HelpWindow::Contents, this); });
    stayOnTop_ = new QCheckBox(QStringLiteral("Stay on Top"), this);
    stayOnTop_->setObjectName(QStringLiteral("StayOnTop"));
    connect(stayOnTop_, &QCheckBox::toggled, this, &TFormCardFile::setStayOnTop);
    bar->addWidget(stayOnTop_);
    bar->addStretch(1);
    layout->addLayout(bar);

    connect(&cards, &CardFile::changed, this, &TFormCardFile::cardsChanged);
    connect(&cards, &CardFile::moved, this, [this] {
        syncGridCursor();
        showCard();
    });
    // Text can also be written from outside the memo. It is shown only if it belongs to the card
    // on display and nothing unsaved has been typed, since filling the memo would overwrite that
    // typing.
    connect(&cards, &CardFile::textWritten, this, [this](qint64 recNo) {
        if (recNo == memoRecNo_ && !memo_->document()->isModified())
            showCard();
    });

    setHelpKey(this, QString::fromLatin1(kHelpPage));
    // The toggled signal is already connected, so this also applies the setting to the window.
    stayOnTop_->setChecked(true);
    resize(520, 360);
    // The card file is there from the start, for the notes of an import too.
    if (!cards_.isOpen())
        cards_.open();
    // Needed even after open(): a card file that was open before this window existed has no reason
    // to signal a change now.
    refresh();
}

TFormCardFile::~TFormCardFile()
{
    // The card file outlives its window: what was typed is kept.
    storeText();
}

// --- building ---

QAction* TFormCardFile::addAction(QMenu* menu, const char* caption, std::function<void()> slot)
{
    return addMenuAction(menu, QString::fromLatin1(caption), this, std::move(slot), actions_);
}

void TFormCardFile::buildMenus()
{
    auto* bar = new QMenuBar(this);
    // The window's layout must already be in place, so the constructor creates it before calling
    // buildMenus().
    static_cast<QVBoxLayout*>(layout())->setMenuBar(bar);

    QMenu* cardsMenu = bar->addMenu(QStringLiteral("&Cards"));
    addAction(cardsMenu, "&Add New Card", [this] {
        run([this] { cards_.addCard(station_.currentCall); });
        memo_->setFocus();
    });
    addAction(cardsMenu, "&Delete Card", [this] { run([this] { cards_.deleteCard(); }); });
    addAction(cardsMenu, "&Find Card", [this] { run([this] { cards_.findCard(); }); });
    cardsMenu->addSeparator();
    addAction(cardsMenu, "&Hide Cards", [this] { hide(); });

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    addAction(edit, "Copy", [this] { memo_->copy(); })->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    addAction(edit, "Paste ", [this] {
        memo_->paste();
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));

    QMenu* data = bar->addMenu(QStringLiteral("&Data"));
    addAction(data, "Time Tag", [this] { run([this] { cards_.timeTag(); }); });

    QMenu* records = bar->addMenu(QStringLiteral("&Records"));
    addAction(records, "&Clear", [this] { run([this] { cards_.clear(); }); });
    addAction(records, "&Pack", [this] { run([this] { cards_.pack(); }); });
}

QAction* TFormCardFile::action(const QString& menuAndCaption) const
{
    // An unknown key gives a null pointer.
    return actions_.value(menuAndCaption);
}

// --- the cards ---

void TFormCardFile::run(const std::function<void()>& command)
{
    // A command may move to another card or change the stored text, as a time tag does, so the
    // typed text has to be in the file before it starts.
    storeText();
    command();
}

void TFormCardFile::storeText()
{
    // Nothing is written when no card is shown or the memo is untouched, so calling this often
    // costs nothing.
    if (memoRecNo_ <= 0 || !memo_->document()->isModified())
        return;
    const qint64 recNo = memoRecNo_;
    // The flag is cleared before the write. If setText() signals back into this window, a nested
    // storeText() then finds nothing to do, and the textWritten handler sees an unmodified memo.
    memo_->document()->setModified(false);
    cards_.setText(recNo, CardFile::noteBytes(memo_->toPlainText()));
}

void TFormCardFile::cardsChanged()
{
    // A callsign typed into the grid's own editor: the list is read again
    // once the editor has closed.
    if (model_->storing()) {
        // Several changes during one edit share one refresh: the first finds the flag false and
        // queues the call, a second finds it true and adds nothing. The queued call runs from the
        // event loop, after the current edit has returned.
        if (!std::exchange(refreshQueued_, true))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before refreshing, so a change that arrives meanwhile can queue
                    // another refresh.
                    refreshQueued_ = false;
                    refresh();
                },
                Qt::QueuedConnection);
        return;
    }
    refresh();
}

void TFormCardFile::refresh()
{
    // The rebuild comes first: the reset drops the grid's current row, and rowOf() must search the
    // new list.
    model_->rebuild();
    syncGridCursor();
    showCard();
}

void TFormCardFile::syncGridCursor()
{
    // Having no current card and having one that isn't in the list both give -1, which clears the
    // grid's selection.
    const int row = cards_.onCard() ? model_->rowOf(cards_.currentRecNo()) : -1;
    // setCurrentIndex() emits currentRowChanged before it returns, so the flag has to be up around
    // the calls.
    syncing_ = true;
    if (row >= 0) {
        const QModelIndex at = model_->index(row, 0);
        grid_->setCurrentIndex(at);
        grid_->scrollTo(at);
    } else {
        grid_->setCurrentIndex(QModelIndex());
    }
    syncing_ = false;
}

void TFormCardFile::showCard()
{
    // What was typed for a card is never dropped by showing another.
    if (cards_.currentRecNo() != memoRecNo_)
        storeText();
    showing_ = true;
    // Changed only after the store above, which still needs the previous card's number.
    memoRecNo_ = cards_.currentRecNo();
    memo_->setPlainText(CardFile::noteText(cards_.text()));
    // Text filled in from the card isn't typing, so it must not be stored back.
    memo_->document()->setModified(false);
    // With no card there is nowhere to store text, so the memo takes no input.
    memo_->setEnabled(memoRecNo_ > 0);
    showing_ = false;
}

void TFormCardFile::setStayOnTop(bool on)
{
    setStaysOnTop(this, on, reshowing_);
}

// --- events ---

void TFormCardFile::hideEvent(QHideEvent* e)
{
    // Hiding doesn't destroy the window, so the destructor's store can't be relied on here.
    storeText();
    QWidget::hideEvent(e);
}

bool TFormCardFile::eventFilter(QObject* watched, QEvent* e)
{
    // The focus event is only observed; it is passed on so that the memo handles it as usual.
    if (watched == memo_ && e->type() == QEvent::FocusOut)
        storeText();
    return QWidget::eventFilter(watched, e);
}
