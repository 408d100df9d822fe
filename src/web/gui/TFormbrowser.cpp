/*
 * A browser window around a web view, with an address box whose entries mirror an address list
 * kept in a file. Addresses from the settings or typed by the operator go through navigateTo,
 * which either loads them or shows the reason for refusal in the status label. Showing the window
 * reads the list from its file, closing it writes the list back, and hiding it stores the geometry
 * in the station's settings. The box and the list must hold the same entries in the same order,
 * because a full list drops its first entry and the box follows by index.
 */
#include "web/gui/TFormbrowser.h"

#include "core/Station.h"
#include "core/WindowPlacement.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace {

const QString kHelpPage = QStringLiteral("browser.html");

} // namespace

TFormbrowser::TFormbrowser(Station& station, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
{
    setObjectName(QStringLiteral("TFormbrowser"));
    setWindowTitle(QStringLiteral("Halvix Web page"));
    resize(900, 650);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout must exist by now: buildMenus hangs the menu bar on it through layout().
    buildMenus();
    layout->addWidget(buildPanel());

    view_ = new QWebEngineView(this);
    view_->setObjectName(QStringLiteral("WebBrowser"));
    connect(view_, &QWebEngineView::loadStarted, this,
        [this] { status_->setText(QStringLiteral("navigating")); });
    connect(view_, &QWebEngineView::loadFinished, this, [this](bool) { status_->clear(); });
    // An empty title is passed over, so the window keeps the caption it had.
    connect(view_, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        if (!title.isEmpty())
            setWindowTitle(title);
    });
    // The stretch of 1 gives the view the spare height; the panel above has none.
    layout->addWidget(view_, 1);

    setHelpKey(this, kHelpPage);
}

// --- building ---

void TFormbrowser::buildMenus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(bar);

    QMenu* window = bar->addMenu(QStringLiteral("&Window"));
    window->setObjectName(QStringLiteral("WindowMenu"));
    QAction* close = window->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("WindowClose"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    // The key is what action() looks up; a key not inserted here gives a null pointer.
    actions_.insert(QStringLiteral("Window/Close"), close);
    QAction* hide = window->addAction(QStringLiteral("&Hide"));
    hide->setObjectName(QStringLiteral("WindowHide"));
    connect(hide, &QAction::triggered, this, &QWidget::hide);
    actions_.insert(QStringLiteral("Window/Hide"), hide);

    QAction* help = bar->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    connect(help, &QAction::triggered, this, [this] { showHelp(kHelpPage, HelpWindow::Contents, this); });
    actions_.insert(QStringLiteral("Help"), help);
}

QWidget* TFormbrowser::buildPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TopPanel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    // Makes a button, wires it and appends it to the row, so the order of the calls below is the
    // order on screen.
    auto button = [this, panel, row](const char* caption, const char* name, const char* tip, auto&& slot) {
        auto* b = new QPushButton(QString::fromLatin1(caption), panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    button("Back", "Back", "Back to the page before", [this] { back(); });
    button("Forward", "Forward", "Forward to the page after", [this] { forward(); });
    button("Refresh", "Refresh", "Load this page again", [this] { refresh(); });
    button("Help", "HelpButton", "The guide's page on the browser",
        [this] { showHelp(kHelpPage, HelpWindow::Contents, this); });
    button("Clear URL list", "ClearURLList", "Empty the address list and its file URLfile.ini",
        [this] { clearAddressList(); });

    addressBox_ = new QComboBox(panel);
    addressBox_->setObjectName(QStringLiteral("URLBox"));
    addressBox_->setEditable(true);
    // Enter and a double click add addresses here, not the box itself.
    addressBox_->setInsertPolicy(QComboBox::NoInsert);
    addressBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addressBox_->setToolTip(QStringLiteral("Type an address and press Enter"));
    // The filter sits on the line edit inside the box, since that is the object that receives the
    // key presses and double clicks.
    addressBox_->lineEdit()->installEventFilter(this);
    row->addWidget(addressBox_, 1);

    status_ = new QLabel(panel);
    status_->setObjectName(QStringLiteral("StatusLabel"));
    status_->setMinimumWidth(80);
    row->addWidget(status_);
    return panel;
}

// --- public ---

void TFormbrowser::OpenWebPage(int kind, const QByteArray& call)
{
    // Showing comes first: on a hidden window it runs showEvent, which loads the list from its
    // file. An address added before that would be lost when the load replaces the list.
    show();
    raise();
    activateWindow();
    const QString address = web::pageAddress(station_.settings, kind, call);
    // An address that is not configured, or the kind that asks for the window only, ends here with
    // the window in front.
    if (address.isEmpty())
        return;
    addressBox_->setEditText(address);
    addAddress(address);
    navigateTo(address);
}

bool TFormbrowser::navigateTo(const QString& text)
{
    QString refusal;
    const QUrl url = web::navigableUrl(text, &refusal);
    // An empty URL is the sign of a refusal; the page on view then stays as it is.
    if (url.isEmpty()) {
        status_->setText(refusal);
        return false;
    }
    view_->load(url);
    return true;
}

void TFormbrowser::back()
{
    if (view_->history()->canGoBack())
        view_->back();
}

void TFormbrowser::forward()
{
    if (view_->history()->canGoForward())
        view_->forward();
}

void TFormbrowser::refresh()
{
    // Before the first page is loaded the view has no address and there is nothing to reload.
    if (!view_->url().isEmpty())
        view_->reload();
}

void TFormbrowser::clearAddressList()
{
    QString reason;
    const bool ok = list_.clearFile(addressFile(), &reason);
    // The box is cleared whatever the result, because clearFile empties the list in memory even
    // when the file cannot be written.
    addressBox_->clear();
    if (!ok)
        status_->setText(QStringLiteral("URLfile.ini could not be emptied: %1").arg(reason));
}

// --- the list ---

QString TFormbrowser::addressFile() const
{
    return web::AddressList::filePath(station_.stationDir);
}

void TFormbrowser::addAddress(const QString& address)
{
    const int before = int(list_.addresses().size());
    if (!list_.add(address))
        return;
    // A successful add normally grows the list, say from 5 to 6. At the limit it goes from 200 to
    // 200, so an unchanged size means the first entry went, and the box must drop its own first
    // item to stay in step.
    if (list_.addresses().size() == before) // a full list dropped its oldest
        addressBox_->removeItem(0);
    // The list's own last entry is used, not the argument, because the list stores the trimmed
    // text.
    addressBox_->addItem(list_.addresses().constLast());
}

void TFormbrowser::fillBoxFromList()
{
    // Clearing the box also clears its edit line, and filling it selects the first item, so the
    // text in the line is kept aside and put back.
    const QString typed = addressBox_->currentText();
    addressBox_->clear();
    addressBox_->addItems(list_.addresses());
    addressBox_->setEditText(typed);
}

void TFormbrowser::readAddressFile()
{
    const web::AddressList::LoadResult result = list_.load(addressFile());
    if (result.status == web::AddressList::LoadResult::Loaded)
        fillBoxFromList();
    // A missing file is not ok() either, but its message is empty, so the label is just cleared.
    if (!result.ok())
        status_->setText(result.message());
}

void TFormbrowser::writeAddressFile()
{
    // An empty list is not written: clearAddressList has already dealt with the file itself, and a
    // file that could not be read is not overwritten with nothing.
    if (list_.isEmpty())
        return;
    QString reason;
    if (!list_.save(addressFile(), &reason))
        station_.prompter.warning(
            QStringLiteral("The address list could not be saved to URLfile.ini: %1").arg(reason));
}

// --- events ---

void TFormbrowser::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous()) // restored from the task bar: no new show
        return;
    // The stored geometry is applied on the first show only; later shows keep the place the window
    // has by then.
    if (!std::exchange(placed_, true))
        placeFromSettings();
    readAddressFile();
}

void TFormbrowser::hideEvent(QHideEvent* e)
{
    // A spontaneous hide comes from the window system, such as minimizing. Closing also passes
    // through here, after closeEvent, so the geometry is stored then too.
    if (!e->spontaneous())
        storeGeometry();
    QWidget::hideEvent(e);
}

void TFormbrowser::closeEvent(QCloseEvent* e)
{
    writeAddressFile();
    QWidget::closeEvent(e);
}

bool TFormbrowser::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == addressBox_->lineEdit()) {
        if (e->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(e);
            // Return is the main key, Enter the one on the keypad.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                const QString typed = addressBox_->currentText().trimmed();
                // A refused address (javascript: and the like) is not listed.
                if (!typed.isEmpty() && navigateTo(typed)) {
                    addAddress(typed);
                    // Changing the items can change the edit line, for instance when the first
                    // item enters an empty box, so the typed text is set again.
                    addressBox_->setEditText(typed);
                }
                // The key press ends here, even for an empty or refused address, so neither the
                // line edit nor the box acts on it.
                return true;
            }
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            // A double click lists the address without opening it. The event is then passed on, so
            // the line edit still does its usual selecting.
            const QString typed = addressBox_->currentText().trimmed();
            if (!typed.isEmpty()) {
                addAddress(typed);
                addressBox_->setEditText(typed);
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

// --- geometry ---

void TFormbrowser::placeFromSettings()
{
    placeStoredGeometry(this, station_.settings.browserGeometry);
}

void TFormbrowser::storeGeometry()
{
    // The reference writes straight into the station's settings. In Qt, x() and y() include the
    // window frame while width() and height() do not.
    WindowGeometry& g = station_.settings.browserGeometry;
    g.left = x();
    g.top = y();
    g.width = width();
    g.height = height();
}
