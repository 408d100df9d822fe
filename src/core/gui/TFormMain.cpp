/*
 * Builds the main window around a terminal core and a lifecycle object and passes events between
 * them. The constructor makes the widgets first, then the core that is given the two text windows,
 * then the menus, and last the lifecycle, which reaches the window through a set of callbacks. The
 * first show starts a one-second timer that ticks the lifecycle. Settings are shared through the
 * station reference: font, colour and wrap commands change the widget and the setting together,
 * and applyWindowLooks carries the settings back to the widgets at start-up.
 */
#include "core/gui/TFormMain.h"

#include "core/Station.h"
#include "core/TerminalCore.h"
#include "core/WorkingDirectories.h"
#include "core/gui/ColourConvert.h"
#include "core/gui/ReceiveWindow.h"
#include "core/gui/TFormAbout.h"
#include "core/gui/TransmitWindow.h"
#include "platform/ProgramStarter.h"
#include "platform/Prompter.h"
#include "platform/TncLink.h"
#include "platform/WaitMs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Makes one button per caption; an empty caption becomes a separator.
QToolBar* makeToolBar(QWidget* parent, const char* name, const QStringList& captions)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const QString& caption : captions) {
        if (caption.isEmpty()) {
            bar->addSeparator();
            continue;
        }
        QAction* a = bar->addAction(caption);
        // The object name is the caption without ampersands and spaces: "&Auto CQ" becomes
        // ToolButtonAutoCQ and " Lurk" becomes ToolButtonLurk.
        a->setObjectName(QStringLiteral("ToolButton") + QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(' ')));
        // Each button comes alive when its feature is built.
        a->setEnabled(false);
    }
    return bar;
}
} // namespace

// The station is held by reference, so it must outlive the window. The order of the steps in the
// body matters, because each one uses objects made by the one before.
TFormMain::TFormMain(Station& station, TncLink& link, Services services, QWidget* parent)
    : QMainWindow(parent)
    , station_(station)
    , services_(std::move(services))
{
    setObjectName(QStringLiteral("TFormMain"));
    // Must come before the core is made: receive_ and transmit_ are dereferenced in the next
    // statement.
    buildWindow();
    core_ = std::make_unique<TerminalCore>(station_, link, *receive_, *transmit_, this);
    // The handler looks up core_ when a key is typed and hands the transmitter's answer back to
    // the transmit window.
    transmit_->setKeyHandler([this](char k) { return core_->transmitter().keyTyped(k); });
    connect(core_.get(), &TerminalCore::statusBarChanged, this, &TFormMain::applyStatusBar);
    connect(core_.get(), &TerminalCore::carrierChanged, this, [this](bool active) {
        dcdIndicator_->setText(active ? QStringLiteral("DCD") : QString());
    });
    buildMenus();

    // The hooks capture this, so they may run only while the window exists. They also look up
    // core_ and about_ at the time of the call, not now.
    Lifecycle::Hooks hooks;
    hooks.clearStatusPanels = [this] {
        for (QLabel* p : panels_)
            p->clear();
    };
    // The services may be left empty. Calling an empty std::function throws, hence the test here
    // and in the other service hooks.
    hooks.readConfiguration = [this] {
        if (services_.readConfiguration)
            services_.readConfiguration();
    };
    hooks.startUp = [this] { startUp(); };
    hooks.perSecond = [this] { core_->perSecond(); };
    hooks.setConnectStatePanel = [this](const QString& t) { panels_[StatusBarTexts::ConnectState]->setText(t); };
    hooks.showShutdownForm = [this] { about_->showShutdownForm(); };
    hooks.portOpen = [this] { return core_->portOpen(); };
    hooks.detachReceive = [this] { core_->detachReceive(); };
    hooks.writeConfiguration = [this] {
        if (services_.writeConfiguration)
            services_.writeConfiguration();
    };
    hooks.waitMs = &WaitMs;
    // The timer stops first, so no further tick can reach the lifecycle once the terminate service
    // has been called.
    hooks.terminate = [this] {
        timer1_.stop();
        if (services_.terminate)
            services_.terminate();
    };
    lifecycle_ = std::make_unique<Lifecycle>(station_, std::move(hooks));

    // Timer1: the one-second main timer, enabled when the window is first shown.
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &TFormMain::Timer1Timer);

    // The help file sits beside the program and shares its name: /opt/x/prog gives
    // /opt/x/prog.chm. completeBaseName drops only the last suffix, so prog.v2.exe gives
    // prog.v2.chm.
    helpFile_ = QFileInfo(QCoreApplication::applicationFilePath()).path() + QLatin1Char('/')
        + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".chm");
    refreshCaption();
}

// Defined here because deleting the core needs its complete type. The members go before the child
// widgets do, so the core is gone before the text windows it refers to.
TFormMain::~TFormMain() = default;

// Runs before the core, the menus and the lifecycle exist, so nothing called directly from here
// may use them; only handlers that fire later can.
void TFormMain::buildWindow()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    splitter_ = new QSplitter(Qt::Vertical, central);
    splitter_->setObjectName(QStringLiteral("Splitter1"));
    receive_ = new ReceiveWindow(splitter_);
    transmit_ = new TransmitWindow(splitter_);
    splitter_->addWidget(receive_);
    splitter_->addWidget(transmit_);
    // Spare height is shared about 3 to 1: of 400 extra pixels the receive window gets some 300.
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 1);
    // Dragging the splitter changes the receive window's height, so the view is moved back to the
    // end of the text. core_ is still empty here but is set by the time anyone can drag.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { core_->receive().scrollToEnd(); });
    layout->addWidget(splitter_, 1);

    layout->addWidget(makeToolBar(central, "ToolBar2",
                                  {QStringLiteral("TX"), QStringLiteral("RX"), QStringLiteral("Disc"), QString(),
                                   QStringLiteral("Brag"), QStringLiteral("File1"), QStringLiteral("File2"),
                                   QStringLiteral("File3"), QStringLiteral("Macros"), QStringLiteral("CW ID"),
                                   QStringLiteral("Events")}));
    layout->addWidget(makeToolBar(central, "ToolBar1",
                                  {QStringLiteral("CTD"), QStringLiteral(" Lurk"), QStringLiteral("Log"),
                                   QStringLiteral("Notes"), QStringLiteral("CardFile"), QStringLiteral("eQSLs"),
                                   QStringLiteral("CQ"), QStringLiteral("&Auto CQ"), QStringLiteral("Sound")}));

    auto* group = new QGroupBox(QStringLiteral("Primary Communications Mode parameters"), central);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* groupLayout = new QHBoxLayout(group);

    auto* callGroup = new QGroupBox(QStringLiteral("Callsign"), group);
    callGroup->setObjectName(QStringLiteral("GroupBoxCallsign"));
    auto* callLayout = new QHBoxLayout(callGroup);
    callBox_ = new QComboBox(callGroup);
    callBox_->setObjectName(QStringLiteral("ComboBoxcall"));
    callBox_->setEditable(true);
    callBox_->setMinimumWidth(120);
    callLayout->addWidget(callBox_);
    for (const char* caption : {">>", "RX", "DX", "?"}) {
        auto* b = new QPushButton(QString::fromLatin1(caption), callGroup);
        b->setObjectName(QStringLiteral("CallButton") + QString::fromLatin1(caption));
        b->setEnabled(false); // wired when the transmit path lands
        b->setMaximumWidth(36);
        callLayout->addWidget(b);
    }
    groupLayout->addWidget(callGroup);

    panelRtty_ = new QWidget(group);
    panelRtty_->setObjectName(QStringLiteral("PanelRTTY"));
    panelRtty_->hide();
    groupLayout->addWidget(panelRtty_);

    // The pages are addressed by position, counted from 0, so the order of the titles below
    // matters: 1 is Packet and 7 is Startup. Inserting a title means changing the indexes used
    // further down.
    notebook_ = new QStackedWidget(group);
    notebook_->setObjectName(QStringLiteral("Notebook2"));
    const char* const pages[] = {"Flags", "Packet", "Baudot", "Morse (CW)", "Amtor",
                                 "Pactor", "SSB/FM", "Startup", "ASCII"};
    for (const char* title : pages) {
        auto* page = new QWidget(notebook_);
        page->setObjectName(QString::fromLatin1(title));
        page->setWindowTitle(QString::fromLatin1(title));
        notebook_->addWidget(page);
    }
    // The Packet page carries the carrier-detect indicator.
    auto* packetLayout = new QHBoxLayout(notebook_->widget(1));
    dcdIndicator_ = new QLabel(notebook_->widget(1));
    dcdIndicator_->setObjectName(QStringLiteral("DCD"));
    packetLayout->addWidget(dcdIndicator_);
    packetLayout->addStretch();
    notebook_->setCurrentIndex(7);
    groupLayout->addWidget(notebook_, 1);
    layout->addWidget(group);
    setCentralWidget(central);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // A label's place in panels_ is its index in StatusBarTexts, which the connect state hook and
    // applyStatusBar both rely on. The fixed widths keep the panels from shifting as their texts
    // change.
    for (int i = 0; i < StatusBarTexts::PanelCount; ++i) {
        auto* label = new QLabel(QString::fromLatin1(StatusBarTexts::kDesignTexts[i]), bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFixedWidth(StatusBarTexts::kWidths[i]);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(label);
        panels_[i] = label;
    }
    conIndicator_ = new QLabel(bar);
    conIndicator_->setObjectName(QStringLiteral("Con"));
    bar->addWidget(conIndicator_);
    setStatusBar(bar);

    about_ = new TFormAbout(this);
    // This first call sets the looks from the settings as they stand before start-up; startUp
    // applies them again.
    applyWindowLooks();
    transmit_->setFocus();
    resize(900, 700);
}

// Needs the two text windows, which receive actions of their own here. The handlers use core_ only
// when they are triggered.
void TFormMain::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exitAction = file->addAction(QStringLiteral("E&xit"), this, &TFormMain::exitCommand);
    exitAction->setObjectName(QStringLiteral("Exit1"));

    QMenu* terminal = menuBar()->addMenu(QStringLiteral("&Terminal"));
    wordWrap_ = terminal->addAction(QStringLiteral("&Wordwrap"));
    wordWrap_->setCheckable(true);
    // toggled fires for setChecked as well as for a click, so applyWindowLooks also comes through
    // here. It then stores the value it has just read, which changes nothing.
    connect(wordWrap_, &QAction::toggled, this, [this](bool on) {
        station_.settings.incomingWordwrap = on;
        receive_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    QMenu* background = terminal->addMenu(QStringLiteral("&Background Color"));
    background->addAction(QStringLiteral("&RX Window"), this, [this] { chooseBackground(true); });
    background->addAction(QStringLiteral("&TX Window"), this, [this] { chooseBackground(false); });
    QMenu* font = terminal->addMenu(QStringLiteral("&Font"));
    font->addAction(QStringLiteral("&RX Window"), this, [this] { chooseFont(true); });
    font->addAction(QStringLiteral("&TX Window"), this, [this] { chooseFont(false); });
    QMenu* save = terminal->addMenu(QStringLiteral("&Save to File"));
    save->addAction(QStringLiteral("&RX Window"), this, [this] { saveWindowToFile(receive_); });
    save->addAction(QStringLiteral("&TX Window"), this, [this] { saveWindowToFile(transmit_); });
    terminal->addSeparator();
    terminal->addAction(QStringLiteral("&Find (in RX)"), QKeySequence(Qt::CTRL | Qt::Key_F), this,
                        &TFormMain::showFindDialog);
    QAction* copy = terminal->addAction(QStringLiteral("RX to &clipboard"), this, [this] { receive_->copy(); });
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // With this context the shortcut works only while the focus is in a widget that owns the
    // action. Adding the action to receive_ makes Ctrl+C copy there and leaves the key to the
    // transmit window when that has the focus.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    receive_->addAction(copy);
    terminal->addAction(QStringLiteral("RX C&lear"), this, [this] { core_->receive().clear(); });
    // The clipboard goes straight to the transmitter as Latin-1 bytes, so characters outside
    // Latin-1 are lost. The popup's paste calls the transmit widget instead.
    QAction* paste = terminal->addAction(QStringLiteral("TX from clip&board"), this, [this] {
        core_->transmitter().SendText(QApplication::clipboard()->text().toLatin1());
    });
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));

    QMenu* externals = menuBar()->addMenu(QStringLiteral("E&xternals"));
    // The index is captured by value, since the loop variable is gone when the action fires.
    for (int i = 0; i < 3; ++i) {
        externals_[i] = externals->addAction(QString(), this, [this, i] { runExternal(i); });
        externals_[i]->setObjectName(QStringLiteral("External%1").arg(i + 1));
    }
    // Captions and paths are read each time the menu opens, so changed settings show without a
    // rebuild. With only a path set, the second entry reads "External 2"; with neither a caption
    // nor a path it is hidden.
    connect(externals, &QMenu::aboutToShow, this, [this] {
        for (int i = 0; i < 3; ++i) {
            const QString caption = station_.settings.externalMenu[i].trimmed();
            externals_[i]->setText(caption.isEmpty() ? QStringLiteral("External %1").arg(i + 1) : caption);
            externals_[i]->setVisible(!caption.isEmpty() || !station_.settings.externalMenuPath[i].isEmpty());
        }
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QMenu* type = help->addMenu(QStringLiteral("Help file type"));
    helpHlp_ = type->addAction(QStringLiteral("HLP"), this, [this] { setHelpType(QStringLiteral("hlp")); });
    helpChm_ = type->addAction(QStringLiteral("CHM"), this, [this] { setHelpType(QStringLiteral("chm")); });
    helpHlp_->setCheckable(true);
    helpChm_->setCheckable(true);
    // A click flips a checkable action by itself, so the marks are set again from the setting on
    // each opening. Whatever is not "hlp" in any case, an empty setting included, counts as CHM.
    connect(type, &QMenu::aboutToShow, this, [this] {
        const bool hlp = station_.settings.helpFileExtension.compare(QStringLiteral("HLP"), Qt::CaseInsensitive) == 0;
        helpHlp_->setChecked(hlp);
        helpChm_->setChecked(!hlp);
    });
    help->addAction(QStringLiteral("&About Hal-Vix"), this, [this] { about_->exec(); });

    // Receive window popup.
    receive_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* bottom = new QAction(QStringLiteral("Scroll to &Bottom"), receive_);
    connect(bottom, &QAction::triggered, this, [this] { core_->receive().scrollToEnd(); });
    auto* rxCopy = new QAction(QStringLiteral("Copy to clipboard"), receive_);
    connect(rxCopy, &QAction::triggered, receive_, &QPlainTextEdit::copy);
    auto* rxClear = new QAction(QStringLiteral("Clear &RX Window"), receive_);
    connect(rxClear, &QAction::triggered, this, [this] { core_->receive().clear(); });
    // The popup lists the widget's actions in the order they were added, so the Terminal menu's
    // copy action comes before these three.
    receive_->addActions({bottom, rxCopy, rxClear});

    // Transmit window popup.
    transmit_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* txClear = new QAction(QStringLiteral("Clear &TX window"), transmit_);
    connect(txClear, &QAction::triggered, transmit_, &QPlainTextEdit::clear);
    auto* txCopy = new QAction(QStringLiteral("Copy to clipboard"), transmit_);
    connect(txCopy, &QAction::triggered, transmit_, &QPlainTextEdit::copy);
    auto* txPaste = new QAction(QStringLiteral("Paste from clipboard"), transmit_);
    connect(txPaste, &QAction::triggered, transmit_, &QPlainTextEdit::paste);
    transmit_->addActions({txClear, txCopy, txPaste});
}

// Copies the looks from the settings to both text windows. It can be called repeatedly and is,
// once while the window is built and once in startUp.
void TFormMain::applyWindowLooks()
{
    const Settings& s = station_.settings;
    auto apply = [](QPlainTextEdit* w, const TextWindowLook& look) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, toQColor(look.background));
        pal.setColor(QPalette::Text, toQColor(look.fontColour));
        w->setPalette(pal);
        QFont f(look.fontName.isEmpty() ? QStringLiteral("Monospace") : look.fontName);
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        // A negative height is a pixel size and is used as it is without its sign: -13 gives 13.
        // Zero and positive heights are raised to at least 8, so 0 and 5 give 8 while 10 stays 10.
        // The result is above zero in both cases, as setPixelSize requires.
        f.setPixelSize(look.fontHeight < 0 ? -look.fontHeight : std::max(8, look.fontHeight));
        f.setBold(look.bold);
        // Plain terminal text needs no shaping; skipping it halves the cost of a line.
        f.setStyleStrategy(QFont::PreferNoShaping);
        w->setFont(f);
    };
    apply(receive_, s.incoming);
    apply(transmit_, s.outgoing);
    receive_->setInsertionColour(s.colours.incomingText);
    receive_->setLineWrapMode(s.incomingWordwrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // On the call from buildWindow the action has not been created yet; the call from startUp
    // brings the check mark into line.
    if (wordWrap_)
        wordWrap_->setChecked(s.incomingWordwrap);
}

void TFormMain::refreshCaption()
{
    setWindowTitle(QString::fromLatin1(station_.settings.myCallsign) + QStringLiteral("'s Hal-Vix Version 4.01"));
}

// A window can be shown many times, for instance after being hidden. The flag keeps later shows
// from starting the timer again, which would restart its running second.
void TFormMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (firstShow_) {
        firstShow_ = false;
        timer1_.start();
    }
}

// Ignoring the event keeps the window open whatever the user answers; if the question is
// confirmed, the shut-down sequence takes over from there.
void TFormMain::closeEvent(QCloseEvent* e)
{
    // The program ends only through the shut-down sequence.
    e->ignore();
    exitCommand();
}

// Shared by the Exit command and the window's close button. The first test keeps a second request
// from asking again or starting the sequence twice.
void TFormMain::exitCommand()
{
    if (lifecycle_->shuttingDown())
        return;
    if (station_.prompter.confirm(QStringLiteral("Are you sure ?")))
        lifecycle_->shutDown();
}

void TFormMain::Timer1Timer()
{
    lifecycle_->tick();
}

// Called by the lifecycle through its startUp hook. The caption and the looks are set again
// because the settings may have changed since the constructor used them.
void TFormMain::startUp()
{
    // About window, or (once built) the quick configuration on a first run.
    refreshCaption();
    applyWindowLooks();
    if (!station_.settings.myCallsign.trimmed().isEmpty() && station_.settings.myCallsign != "Q8AAA")
        about_->show();

    core_->responseWatch().clear();
    // From here on relative paths resolve against the station's folder, and this is done before
    // the working directories are made and the port is opened.
    QDir::setCurrent(station_.stationDir);
    const WorkingDirectories dirs = createWorkingDirectories(station_.stationDir);
    // A folder that could not be made gives a warning but does not stop the start-up. Two failures
    // A and B are reported together as "Creating A, B".
    if (!dirs.failed.isEmpty())
        station_.prompter.warning(QStringLiteral("Creating ") + dirs.failed.join(QStringLiteral(", ")));
    core_->OpenTncPort();
    refreshCaption();
    core_->refreshStatusBar();
}

// Status updates are dropped during shut-down, so they cannot overwrite what the sequence puts in
// the panels. The null test covers a signal from the core before the constructor has made the
// lifecycle.
void TFormMain::applyStatusBar(const StatusBarTexts& texts)
{
    if (lifecycle_ && lifecycle_->shuttingDown())
        return;
    for (int i = 0; i < StatusBarTexts::PanelCount; ++i)
        panels_[i]->setText(texts.text[i]);
    conIndicator_->setText(texts.connectedIndicator ? QStringLiteral("Con") : QString());
}

// Writes the window's text to a file the user picks. The widget passed in must be a
// QPlainTextEdit, because the result of the cast is used without a test.
void TFormMain::saveWindowToFile(QWidget* which)
{
    QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save Window"),
                                                QDir(station_.stationDir).filePath(QStringLiteral("Saved")),
                                                QStringLiteral("Text Files [*.TXT] (*.txt *.TXT)"));
    if (name.isEmpty())
        return;
    // "notes" becomes "notes.txt", while "NOTES.TXT" stays as it is because case is ignored.
    if (!name.contains(QStringLiteral(".txt"), Qt::CaseInsensitive))
        name += QStringLiteral(".txt");
    auto* edit = qobject_cast<QPlainTextEdit*>(which);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly)) {
        station_.prompter.error(QStringLiteral("Writing to ") + name);
        return;
    }
    // A block is one line of the document however it is wrapped on screen, so wrapping adds no
    // line ends. The last line gets a CR LF too. Write errors need no check here, since they make
    // commit fail.
    for (QTextBlock b = edit->document()->firstBlock(); b.isValid(); b = b.next())
        f.write(b.text().toLatin1() + "\r\n");
    if (!f.commit())
        station_.prompter.error(QStringLiteral("Writing to ") + name);
}

void TFormMain::chooseFont(bool receive)
{
    QPlainTextEdit* w = receive ? static_cast<QPlainTextEdit*>(receive_) : transmit_;
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, w->font(), this);
    if (!ok)
        return;
    w->setFont(f);
    TextWindowLook& look = receive ? station_.settings.incoming : station_.settings.outgoing;
    look.fontName = f.family();
    // Heights are stored negative, the form applyWindowLooks reads as pixels. A font set in points
    // reports a pixel size of -1 and is converted at 96 dots per inch: 12 points give -16, and 10
    // points give 13.3, stored as -13.
    look.fontHeight = f.pixelSize() > 0 ? -f.pixelSize() : -qRound(f.pointSizeF() * 4 / 3);
    look.bold = f.bold();
}

void TFormMain::chooseBackground(bool receive)
{
    QPlainTextEdit* w = receive ? static_cast<QPlainTextEdit*>(receive_) : transmit_;
    const QColor c = QColorDialog::getColor(w->palette().color(QPalette::Base), this);
    // Cancelling the dialog returns an invalid colour, and then both the widget and the setting
    // stay as they were.
    if (!c.isValid())
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    (receive ? station_.settings.incoming : station_.settings.outgoing).background = fromQColor(c);
}

void TFormMain::showFindDialog()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Find"), QStringLiteral("Find ?"),
                                               QLineEdit::Normal, QString(), &ok);
    if (ok && !text.isEmpty())
        findInReceive(text, false);
}

// Selects the match and gives the receive window the focus; without a match it shows a message and
// leaves the selection alone.
void TFormMain::findInReceive(const QString& text, bool matchCase)
{
    const QString all = receive_->toPlainText();
    const int pos = find_.findNext(all, text, matchCase);
    if (pos < 0) {
        station_.prompter.information(FindInText::notFoundMessage(text));
        return;
    }
    // Each line break is one character in the plain text and one position in the document, so pos
    // fits both. A three-letter match at 10 sets the anchor at 10 and the cursor at 13. The widget
    // follows only when setTextCursor hands this cursor over.
    QTextCursor c(receive_->document());
    c.setPosition(pos);
    c.setPosition(pos + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    receive_->setTextCursor(c);
    receive_->setFocus();
}

// The setting and the path change even when the file is missing; the user is only warned.
void TFormMain::setHelpType(const QString& type)
{
    station_.settings.helpFileExtension = type;
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    helpFile_ = exe.path() + QLatin1Char('/') + exe.completeBaseName() + QLatin1Char('.') + type;
    if (!QFileInfo::exists(helpFile_))
        station_.prompter.warning(QStringLiteral("Warning ") + helpFile_ + QStringLiteral(" does not exist"));
}

// index must be 0 to 2, as the menu supplies it. An empty message means there is nothing to
// report. An entry with a caption but no path can still be picked, and its empty path is passed on
// as it is.
void TFormMain::runExternal(int index)
{
    const QString message = startExternalProgram(station_.settings.externalMenuPath[index]);
    if (!message.isEmpty())
        station_.prompter.warning(message);
}
