/*
 * Shows a cluster node's text as it arrives over telnet and sends the operator's keys and commands
 * back. An unfinished line comes from the link through showPending() and the finished one from the
 * console through showLine(); shownPending_ counts the characters already displayed, so that
 * nothing is written twice. Buttons and menu items hand their work to the console, and refresh()
 * then sets the controls from the link state and the settings. It does so under quiet_, which
 * keeps the switch handlers from running. The constructor calls refresh() last, because it uses
 * every control built before.
 */
#include "dx/gui/TFormInternet.h"

#include "core/ReceivePipeline.h"
#include "core/Station.h"
#include "core/gui/ColourConvert.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/ReceiveWindow.h"
#include "core/gui/TextWindowLooks.h"
#include "core/gui/WindowHelpers.h"
#include "net/TelnetLink.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>
#include <utility>

namespace {

// What the display keeps: a node sending all day must not fill memory.
constexpr int kDisplayLines = 5000;
// The alert colour covers this much of an alert call's spot line.
constexpr int kAlertLineLength = 72;

const char* const kHelpPage = "telnet-cluster.html";

// The "Auto QSY" box's font colour shows the band-flag choice.
QColor bandFlagColour(int choice)
{
    // Two choices share red, 0 and 5. Choice 1 and values outside the list reach the default, an
    // invalid QColor, for which refresh() takes the window's own text colour.
    switch (choice) {
    case 0:
    case 5:
        return Qt::red;
    case 2:
        return Qt::blue;
    case 3:
        return Qt::cyan;
    case 4:
        return Qt::magenta;
    case 6:
        return Qt::green;
    default:
        return {};
    }
}

} // namespace

TFormInternet::TFormInternet(Station& station, TelnetConsole& console, TelnetLink& link, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , console_(console)
    , link_(link)
{
    setObjectName(QStringLiteral("TFormInternet"));
    setWindowTitle(QStringLiteral("Halvix Telnet client"));
    resize(760, 540);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    // The menus come before the display and the rows, so the member pointers for those are still
    // null here. The menu commands capture only this and read the members when they are triggered.
    buildMenus(bar);
    layout->setMenuBar(bar);
    layout->addWidget(buildHostRow());

    display_ = new ReceiveWindow(this);
    display_->setObjectName(QStringLiteral("TelnetDisplay"));
    display_->setMaximumBlockCount(kDisplayLines);
    display_->setToolTip(QStringLiteral("Click on a call to capture it; typed keys go to the node"));
    // Two filters are needed: key presses arrive at the text widget itself, while mouse presses in
    // a scrolling text widget arrive at its viewport. eventFilter() tells the two apart by the
    // watched object.
    display_->installEventFilter(this);
    display_->viewport()->installEventFilter(this);
    layout->addWidget(display_, 1);

    layout->addWidget(buildCommandRow());
    layout->addWidget(buildSwitches());
    const std::pair<const char*, const char*> tips[] = {
        { "ButtonConnect", "Connect to the node in the Host box" },
        { "ButtonDisconnect", "Say Bye to the node and close the connection" },
        { "ButtonMycall", "Send your callsign to the node" },
        { "ButtonAdjustState", "Right click to set the connection state by hand" },
        { "ButtonShowDx", "Ask the node for its latest spots" },
        { "ButtonShowUsers", "Ask the node who is connected to it (SH/U)" },
        { "ButtonShowConnected", "Ask the node which nodes are connected (SH/CON)" },
    };
    // The buttons are looked up by object name, through the rows that now hold them. A name in the
    // table must match one given to button(), since the result is used without a null test.
    for (const auto& [name, tip] : tips)
        findChild<QPushButton*>(QString::fromLatin1(name))->setToolTip(QString::fromLatin1(tip));

    connect(&console_, &TelnetConsole::lineProcessed, this, &TFormInternet::showLine);
    connect(&console_, &TelnetConsole::changed, this, &TFormInternet::refresh);
    connect(&link_, &TelnetLink::textArrived, this, &TFormInternet::showPending);
    // Moving the focus to the display at the start of a connection lets the operator answer the
    // node's login prompt at once, as keys typed there go to the node.
    connect(&link_, &TelnetLink::stateChanged, this, [this](TelnetLink::State state) {
        if (state == TelnetLink::Connecting)
            display_->setFocus();
        refresh();
    });

    setHelpKey(this, QString::fromLatin1(kHelpPage));
    applyLook();
    // Must stay after all the builders: it uses the buttons, boxes and menu actions without
    // testing for null.
    refresh();
}

// --- building ---

void TFormInternet::buildMenus(QMenuBar* bar)
{
    // Makes a menu entry, connects it and files it in actions_ under its menu and caption.
    // refresh() and the Adjust State menu find entries by that key, so a changed caption needs the
    // same change in those lookups.
    auto add
        = [this](QMenu* menu, const char* caption, std::function<void()> run, const QKeySequence& keys = {}) {
              QAction* a = menu->addAction(QString::fromLatin1(caption));
              if (!keys.isEmpty()) {
                  a->setShortcut(keys);
                  // This shortcut context works only while the focus is in a widget that owns the
                  // action or in one of its children. Adding the action to the window as well as
                  // the menu makes the whole window that owner, and leaves other windows free to
                  // use the same keys.
                  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                  addAction(a);
              }
              connect(a, &QAction::triggered, this, std::move(run));
              actions_.insert(menuActionKey(menu, a), a);
              return a;
          };
    QMenu* cluster = bar->addMenu(QStringLiteral("&Cluster"));
    add(cluster, "Connect", [this] { connectToHost(); });
    add(cluster, "Disconnect", [this] { console_.disconnectFromNode(); });
    cluster->addSeparator();
    add(cluster, "Show DX", [this] { sendCommand(TelnetConsole::Command::ShowDx); });
    add(cluster, "Show Users", [this] { sendCommand(TelnetConsole::Command::ShowUsers); });
    add(cluster, "Show Connected", [this] { sendCommand(TelnetConsole::Command::ShowConnected); });
    add(cluster, "Show Conditions", [this] { sendCommand(TelnetConsole::Command::ShowConditions); });

    QMenu* window = bar->addMenu(QStringLiteral("&Window"));
    add(window, "Hide and stay connected", [this] { hide(); });
    add(window, "Close and disconnect", [this] {
        console_.disconnectFromNode();
        close();
    });
    // The new state is taken from the check box and not from the entry, because Qt has already
    // flipped a checkable action's own tick by the time it is triggered. setStayOnTop() then sets
    // both alike.
    QAction* onTop = add(window, "Stay on top", [this] { setStayOnTop(!stayOnTop_->isChecked()); });
    onTop->setCheckable(true);

    QMenu* displays = bar->addMenu(QStringLiteral("&Displays"));
    QAction* dx = add(displays, "DX", [this] {
        if (hooks.showSpotWindow)
            hooks.showSpotWindow();
    });
    dx->setCheckable(true);
    add(displays, "Radio", [this] {
        if (hooks.showRadioWindow)
            hooks.showRadioWindow();
    });

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    add(tools, "Set Connected", [this] { link_.setStateByHand(TelnetLink::LoggedIn); });
    add(tools, "Set Disconnected", [this] { link_.setStateByHand(TelnetLink::NotConnected); });
    tools->addSeparator();
    add(tools, "Settings", [this] {
        if (hooks.openSettings)
            hooks.openSettings();
    });
    QAction* editHosts = add(tools, "Edit hosts", [this] {
        const QString path = console_.hostsPath();
        if (!QFileInfo::exists(path)) {
            station_.prompter.warning(QStringLiteral("Warning ") + path + QStringLiteral(" does not exist"));
            return;
        }
        if (hooks.openInEditor)
            hooks.openInEditor(path);
    });
    QAction* loadHosts = add(tools, "Load hosts", [this] { console_.loadHosts(true); });
    add(tools, "Help on DXCluster", [this] {
        const QString path = console_.helpFilePath(true);
        if (!path.isEmpty() && hooks.openInEditor)
            hooks.openInEditor(path);
    });
    add(tools, "Help on window",
        [this] { showHelp(QString::fromLatin1(kHelpPage), HelpWindow::Contents, this); });
    tools->addSeparator();
    add(tools, "Background Colour", [this] { chooseBackground(); });
    add(tools, "Font", [this] { chooseFont(); });
    add(tools, "Clear", [this] {
        display_->clear();
        // With the display empty, none of the unfinished line is shown any more. If five of its
        // characters stood there and two more arrive, showPending() now writes all seven; with the
        // old count it would write only the last two.
        shownPending_ = 0;
    });
    add(
        tools, "Copy to clipboard", [this] { display_->copy(); }, QKeySequence(Qt::CTRL | Qt::Key_C));
    // The items name the configured hosts file.
    connect(tools, &QMenu::aboutToShow, this, [this, editHosts, loadHosts] {
        const QString name = station_.settings.dxCluserHosts;
        editHosts->setText(QStringLiteral("Edit ") + name);
        loadHosts->setText(QStringLiteral("Load ") + name);
    });

    QMenu* search = bar->addMenu(QStringLiteral("&Search"));
    add(search, "Find", [this] { find(false); });
    add(search, "Find next", [this] { find(true); });
}

QPushButton* TFormInternet::button(const char* name, const char* caption, std::function<void()> run)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, std::move(run));
    return b;
}

// Makes a switch whose handler runs only for the operator's own clicks. While quiet_ is up,
// refresh() and setStayOnTop() can set the tick without writing settings or calling
// switchesChanged. The hook comes after run, so the other windows read the new setting.
QCheckBox* TFormInternet::box(const char* name, const char* caption, std::function<void(bool)> run)
{
    auto* b = new QCheckBox(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QCheckBox::toggled, this, [this, run = std::move(run)](bool on) {
        if (quiet_)
            return;
        run(on);
        if (hooks.switchesChanged)
            hooks.switchesChanged();
    });
    return b;
}

QWidget* TFormInternet::buildHostRow()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("Host"), row));
    hostBox_ = new QComboBox(row);
    hostBox_->setObjectName(QStringLiteral("ComboBoxhost"));
    // The box has a line edit only once it is editable, so this must come before the connection to
    // lineEdit() below.
    hostBox_->setEditable(true);
    // Qt must not add typed text to the list by itself: the console owns the host list, and
    // fillHostBox() copies it into the box.
    hostBox_->setInsertPolicy(QComboBox::NoInsert);
    hostBox_->setMinimumContentsLength(20);
    hostBox_->setToolTip(QStringLiteral("host, host:port or [IPv6 address]:port"));
    connect(hostBox_->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { console_.addHost(hostBox_->currentText()); });
    connect(hostBox_, &QComboBox::textActivated, this, [this](const QString& text) {
        if (!quiet_)
            console_.addHost(text);
    });
    h->addWidget(hostBox_, 1);
    h->addWidget(new QLabel(QStringLiteral("Port"), row));
    port_ = new QLineEdit(row);
    port_->setObjectName(QStringLiteral("EditPort"));
    port_->setReadOnly(true);
    port_->setMaximumWidth(70);
    h->addWidget(port_);
    connect_ = button("ButtonConnect", "Connect", [this] { connectToHost(); });
    disconnect_ = button("ButtonDisconnect", "Disconnect", [this] { console_.disconnectFromNode(); });
    // The button goes away once the call has been sent. refresh() shows it again when the link is
    // down, so it is offered afresh for the next connection.
    mycall_ = button("ButtonMycall", "Mycall", [this] {
        console_.sendMyCall();
        mycall_->hide();
    });
    QPushButton* adjust = button("ButtonAdjustState", "Adjust State", [this] {
        station_.prompter.information(QStringLiteral("Right click on mouse to adjust connection state"));
    });
    adjust->setContextMenuPolicy(Qt::CustomContextMenu);
    // A pop-up, not a nested loop: nothing waits on the menu.
    auto* adjustMenu = new QMenu(adjust);
    connect(adjust, &QWidget::customContextMenuRequested, this, [this, adjust, adjustMenu](const QPoint& at) {
        // Filled at the first right click with the very actions of the Tools menu, so both places
        // run the same command.
        if (adjustMenu->isEmpty())
            adjustMenu->addActions({ action(QStringLiteral("Tools/Set Connected")),
                action(QStringLiteral("Tools/Set Disconnected")) });
        adjustMenu->popup(adjust->mapToGlobal(at));
    });
    for (QPushButton* b : { connect_, disconnect_, mycall_, adjust })
        h->addWidget(b);
    return row;
}

QWidget* TFormInternet::buildCommandRow()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    showDx_ = button("ButtonShowDx", "Show Dx", [this] { sendCommand(TelnetConsole::Command::ShowDx); });
    showUsers_
        = button("ButtonShowUsers", "Show Users", [this] { sendCommand(TelnetConsole::Command::ShowUsers); });
    showConnected_ = button(
        "ButtonShowConnected", "Show ?", [this] { sendCommand(TelnetConsole::Command::ShowConnected); });
    for (QPushButton* b : { showDx_, showUsers_, showConnected_ })
        h->addWidget(b);
    h->addSpacing(12);
    h->addWidget(new QLabel(QStringLiteral("Ignore DX spot"), row));
    ignoreBox_ = new QComboBox(row);
    ignoreBox_->setObjectName(QStringLiteral("ComboBoxignorecall"));
    ignoreBox_->setEditable(true);
    ignoreBox_->setInsertPolicy(QComboBox::NoInsert);
    ignoreBox_->setToolTip(QStringLiteral("Spot lines holding this text are shown but not filed"));
    // Each change of the text counts at once, without Return. Return or a choice from the list
    // only adds the text to the remembered ones.
    connect(ignoreBox_, &QComboBox::editTextChanged, this,
        [this](const QString& text) { console_.ignoreText = text.toLatin1(); });
    connect(ignoreBox_->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { console_.addIgnoreText(ignoreBox_->currentText().toLatin1()); });
    connect(ignoreBox_, &QComboBox::textActivated, this, [this](const QString& text) {
        if (!quiet_)
            console_.addIgnoreText(text.toLatin1());
    });
    h->addWidget(ignoreBox_, 1);
    return row;
}

QWidget* TFormInternet::buildSwitches()
{
    auto* row = new QWidget(this);
    auto* g = new QGridLayout(row);
    g->setContentsMargins(0, 0, 0, 0);
    // The handlers below keep a reference to the station's own settings, so the station must
    // outlive this window. Making s a copy would leave them with a dangling reference to a local
    // once this function returns.
    Settings& s = station_.settings;
    autoQsy_ = box("CheckBoxAutoQsy", "Auto QSY", [this](bool on) { console_.setAutoQsy(on); });
    autoQsyRestore_
        = box("CheckBoxAutoQsyRestore", "Auto QSY restore", [&s](bool on) { s.autoQsyRestore = on; });
    autoRttyPsk_
        = box("CheckBoxAutoRttyPsk", "Auto RTTY/PSK", [&s](bool on) { s.flagAutoQsyDigitalModes = on; });
    autoConnect_ = box("CheckBoxAutoConnect", "Auto connect", [this, &s](bool on) {
        s.telnetAutoConnect = on;
        link_.setAutoConnect(on);
    });
    dxActive_ = box("CheckBoxDxActive", "DX Active", [this](bool on) { console_.setDxActive(on); });
    autoDxSpot_
        = box("CheckBoxAutoDxSpot", "Auto DX spot", [&s](bool on) { s.automaticDxAlertOnLogging = on; });
    // Only ticking acts on the list; unticking leaves the hosts in the order they have.
    sortedHosts_ = box("CheckBoxSortedHosts", "Sorted Host list", [this](bool on) {
        if (on)
            console_.sortHosts();
    });
    stayOnTop_ = box("CheckBoxStayOnTop", "Stay on top", [this](bool on) { setStayOnTop(on); });
    const QCheckBox* boxes[] = { autoQsy_, autoQsyRestore_, autoRttyPsk_, autoConnect_, dxActive_,
        autoDxSpot_, sortedHosts_, stayOnTop_ };
    int i = 0;
    for (const QCheckBox* b : boxes) {
        // Four boxes to a row: box 5, "Auto DX spot", goes to row 5 / 4 = 1 and column 5 % 4 = 1.
        g->addWidget(const_cast<QCheckBox*>(b), i / 4, i % 4);
        ++i;
    }
    return row;
}

// --- public ---

QAction* TFormInternet::action(const QString& menuAndCaption) const
{
    // Gives a null pointer for a key that is not in the map.
    return actions_.value(menuAndCaption);
}

// Sets each control from the link state and the settings, and is run at every change of either
// that reaches this window. Any state but NotConnected counts as up, so commands are open while
// the login is still going on; the two Window entries wait for LoggedIn.
void TFormInternet::refresh()
{
    const TelnetLink::State state = link_.state();
    const bool up = state != TelnetLink::NotConnected;
    const bool loggedIn = state == TelnetLink::LoggedIn;
    const Settings& s = station_.settings;
    // The hook may be empty, which counts as having no rig control.
    const bool rig = console_.hooks.rigControlActive && console_.hooks.rigControlActive();

    connect_->setEnabled(!up);
    action(QStringLiteral("Cluster/Connect"))->setEnabled(!up);
    for (QPushButton* b : { disconnect_, showDx_, showUsers_, showConnected_ })
        b->setEnabled(up);
    for (const char* name : { "Cluster/Disconnect", "Cluster/Show DX", "Cluster/Show Users",
             "Cluster/Show Connected", "Cluster/Show Conditions" })
        action(QString::fromLatin1(name))->setEnabled(up);
    action(QStringLiteral("Window/Hide and stay connected"))->setEnabled(loggedIn);
    action(QStringLiteral("Window/Close and disconnect"))->setEnabled(loggedIn);
    if (!up)
        mycall_->setVisible(true);
    mycall_->setEnabled(up);
    QAction* dx = action(QStringLiteral("Displays/DX"));
    dx->setEnabled(up && bool(hooks.showSpotWindow));
    dx->setChecked(s.dxCheck);
    action(QStringLiteral("Displays/Radio"))->setVisible(rig && bool(hooks.showRadioWindow));

    // Raised so that the setChecked() calls do not run the switch handlers, which would write the
    // settings back and call switchesChanged. It is lowered to false at the end and not put back
    // to its earlier value, so a caller must not hold quiet_ up across refresh().
    quiet_ = true;
    autoQsy_->setChecked(s.automaticQsyOnDxAlert);
    autoQsy_->setEnabled(rig && s.packetClusterPrefixMode != 0);
    QPalette pal = autoQsy_->palette();
    const QColor flag = bandFlagColour(s.setBandFlag);
    // The default colour has to be set as well, or the box would keep the colour of an earlier
    // band-flag choice.
    pal.setColor(QPalette::WindowText, flag.isValid() ? flag : palette().color(QPalette::WindowText));
    autoQsy_->setPalette(pal);
    autoQsyRestore_->setChecked(s.autoQsyRestore);
    autoRttyPsk_->setChecked(s.flagAutoQsyDigitalModes);
    autoRttyPsk_->setEnabled(rig);
    autoConnect_->setChecked(s.telnetAutoConnect);
    dxActive_->setChecked(s.dxCheck);
    autoDxSpot_->setChecked(s.automaticDxAlertOnLogging);
    autoDxSpot_->setEnabled(station_.tncModel != TncModel::Soundcard);
    fillHostBox();
    fillIgnoreBox();
    quiet_ = false;
}

void TFormInternet::applyLook()
{
    applyTextWindowLook(display_, station_.settings.telnet);
    // Set again with the look, so that newly inserted text follows the telnet font colour and not
    // the one used before.
    display_->setInsertionColour(station_.settings.telnet.fontColour);
    display_->scrollToEnd(false);
}

// --- events ---

void TFormInternet::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // setStayOnTop() causes the window to be shown again. That is no new opening, so the hosts are
    // not loaded again and no automatic connection is made; the flag is used up here and the next
    // real showing runs in full.
    if (std::exchange(reshowing_, false))
        return;
    display_->scrollToEnd(false);
    // The first host goes into the box before the automatic connection below, since
    // connectToHost() takes its host from there.
    if (console_.loadHosts(false) && !console_.hosts().isEmpty()) {
        quiet_ = true;
        hostBox_->setEditText(console_.hosts().first());
        quiet_ = false;
    }
    showPort(hostBox_->currentText());
    refresh();
    if (station_.settings.telnetAutoConnect && link_.state() == TelnetLink::NotConnected)
        connectToHost();
}

void TFormInternet::closeEvent(QCloseEvent* e)
{
    // The host list is written when the window is closed. "Hide and stay connected" only hides it
    // and does not come through here.
    console_.saveHosts();
    QWidget::closeEvent(e);
}

// Keys pressed in the display are sent to the node and echoed by typed(), and returning true keeps
// the text widget from handling them too. Cursor and paging keys have no printable text, so they
// pass on and still scroll the display.
bool TFormInternet::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == display_ && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Ctrl+C copies; other control chords stay with the window.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            typed(QStringLiteral("\r"));
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            typed(QStringLiteral("\b"));
            return true;
        }
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            typed(key->text());
            return true;
        }
        return false;
    }
    if (watched == display_->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        QByteArray line;
        // columnAt() gives the column and fills in the text of the clicked line; the console
        // decides what was hit. The press is then passed on, so selecting text with the mouse goes
        // on working.
        const int column = display_->columnAt(me->position().toPoint(), line);
        console_.displayClicked(line, column, me->button() == Qt::LeftButton);
    }
    return QWidget::eventFilter(watched, e);
}

// --- the display ---

void TFormInternet::showLine(const QByteArray& line, TelnetConsole::LineLook look)
{
    // The start of the line may already stand on the display's last line.
    display_->completeLine(line.mid(std::min<qsizetype>(shownPending_, line.size())));
    // The line is complete, so the next pending text belongs to a new line and is counted from
    // zero.
    shownPending_ = 0;
    if (look.spotAt >= 0) {
        // A copy, so that putting the telnet font colour in place of the general one does not
        // change the station's settings.
        ReceiveColours colours = station_.settings.colours;
        colours.incomingText = station_.settings.telnet.fontColour;
        std::vector<ReceiveView::Segment> segments = spotLineSegments(colours, look.spotAt);
        if (look.alert) {
            // An alert call replaces the usual spot colours with one. With the spot at column 5,
            // the first 5 characters keep the normal colour and the next 72 get the alert colour;
            // a spot at column 0 needs no leading segment.
            segments = {};
            if (look.spotAt > 0)
                segments.push_back({ look.spotAt, colours.incomingText });
            segments.push_back({ kAlertLineLength, colours.dxAlertCallLine });
        }
        display_->colourCompletedLine(segments);
    }
    display_->scrollToEnd(false);
}

// Appends only the part of the unfinished line that is not shown yet. If "DX de" is displayed and
// the pending text has grown to "DX de AB", shownPending_ is 5, so " AB" is added and the count
// becomes 8.
void TFormInternet::showPending()
{
    const QByteArray& pending = link_.pendingText();
    if (pending.size() > shownPending_)
        display_->appendToLastLine(pending.mid(shownPending_));
    shownPending_ = int(pending.size());
    display_->scrollToEnd(false);
}

void TFormInternet::lineEndAfterCommand()
{
    // The reply starts on a line of its own.
    if (display_->document()->lastBlock().length() > 1)
        display_->newLine();
}

void TFormInternet::typed(const QString& text)
{
    // Local echo: what is typed is shown here once, and the node's echo is refused.
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // The node gets single bytes, so characters above Latin-1 are neither sent nor shown.
        if (u > 0xff)
            continue;
        const char c = char(u);
        console_.typeKey(c);
        if (c == '\r')
            display_->newLine();
        else if (c == '\b')
            display_->removeLastChar();
        else
            display_->appendToLastLine(QByteArray(1, c));
    }
    display_->scrollToEnd(false);
}

// --- commands ---

void TFormInternet::connectToHost()
{
    // The trimmed and shortened text is used throughout: for the port, for the connection and,
    // further down, for the box itself, so the operator sees what was really tried.
    const QString text = hostBox_->currentText().trimmed().left(TelnetConsole::MaxHostText);
    showPort(text);
    if (!console_.connectTo(text))
        station_.prompter.warning(QStringLiteral("Not a host: ") + text);
    // Raised only after connectTo(), because a state change during that call can run refresh(),
    // which lowers the flag again.
    quiet_ = true;
    hostBox_->setEditText(text);
    quiet_ = false;
    refresh();
}

void TFormInternet::showPort(const QString& hostText)
{
    // Text that does not parse as a host empties the port field, so no port of an earlier host
    // stays behind.
    const auto host = parseTelnetHost(hostText);
    port_->setText(host ? QString::number(host->port) : QString());
}

void TFormInternet::sendCommand(TelnetConsole::Command c)
{
    if (console_.command(c))
        lineEndAfterCommand();
}

// Asks for the text each time, "Find next" included, and offers the last one as the answer. Cancel
// or an empty answer leaves lastFind_ and the display alone. Only "Find next" wraps round to the
// top.
void TFormInternet::find(bool again)
{
    const std::optional<QString> text
        = station_.prompter.input(QStringLiteral("Find"), QStringLiteral("which call"), lastFind_);
    if (!text || text->isEmpty())
        return;
    lastFind_ = *text;
    if (!display_->find(*text) && again) {
        // Find next starts again at the top once the end is reached.
        display_->moveCursor(QTextCursor::Start);
        display_->find(*text);
    }
}

void TFormInternet::chooseFont()
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, display_->font(), this);
    if (!ok)
        return;
    // The choice goes into the settings first, because applyLook() takes the look from there.
    storeFont(station_.settings.telnet, f);
    applyLook();
}

void TFormInternet::chooseBackground()
{
    const QColor c = QColorDialog::getColor(display_->palette().color(QPalette::Base), this);
    // The colour dialog returns an invalid colour when it is cancelled.
    if (!c.isValid())
        return;
    station_.settings.telnet.background = fromQColor(c);
    applyLook();
}

void TFormInternet::setStayOnTop(bool on)
{
    // Without this, setting the box would run its handler, which calls this method again.
    quiet_ = true;
    stayOnTop_->setChecked(on);
    action(QStringLiteral("Window/Stay on top"))->setChecked(on);
    quiet_ = false;
    setStaysOnTop(this, on, reshowing_);
}

void TFormInternet::fillHostBox()
{
    // Clearing and refilling an editable box changes its text, so what the operator was typing is
    // kept and put back.
    const QString text = hostBox_->currentText();
    hostBox_->clear();
    for (const QString& h : console_.hosts())
        hostBox_->addItem(h);
    hostBox_->setEditText(text);
}

void TFormInternet::fillIgnoreBox()
{
    // As for the hosts, but each change here also reaches console_.ignoreText through
    // editTextChanged. Putting the text back last leaves the console ignoring the same text as
    // before the refill.
    const QString text = ignoreBox_->currentText();
    ignoreBox_->clear();
    for (const QByteArray& t : console_.ignoreList())
        ignoreBox_->addItem(QString::fromLatin1(t));
    ignoreBox_->setEditText(text);
}
