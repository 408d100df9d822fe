/*
 * Puts a window of Qt widgets over a ContestLogger, which holds the contest state. What the user
 * types, picks or clicks goes straight to the logger's methods, and the logger's changed signal
 * runs refresh(), which writes the state back into the widgets. Two flags keep those paths apart:
 * refreshing_ silences handlers that would take a refresh for user input, and reshowing_ marks a
 * show that only follows a "Stay on Top" change. Menus and controls must both be built before the
 * first refresh(), since it uses widgets from each. Work outside the window goes through hooks,
 * which are tested when a command runs and so may be filled in after construction.
 */
#include "contest/gui/TFormContest.h"

#include "contest/ContestLogger.h"
#include "core/CallHistory.h"
#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

namespace {

const char* const kHelpPage = "contest-window.html";

// The logger keeps these lists as bytes, one Latin-1 character per byte; the widgets need QString.
QStringList toStrings(const QByteArrayList& list)
{
    QStringList out;
    for (const QByteArray& b : list)
        out << QString::fromLatin1(b);
    return out;
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The box's text without moving the cursor of someone typing in it.
void showText(QComboBox* box, const QString& text)
{
    QLineEdit* edit = box->lineEdit();
    // setText() drops the selection and the undo history even when the text is the same, so an
    // unchanged box is left alone. refresh() can then run while the user is typing.
    if (edit->text() == text)
        return;
    const int cursor = edit->cursorPosition();
    edit->setText(text);
    // setText() leaves the cursor at the end, so the old position is put back, cut to the new
    // length: a cursor at 5 in "W1AWX" lands at 3 when the text becomes "W1A".
    edit->setCursorPosition(std::min(cursor, int(text.size())));
}

// The box's list; its text stays as it was.
void showItems(QComboBox* box, const QStringList& items)
{
    // Refreshes are frequent and the lists seldom differ, so comparing first avoids rebuilding a
    // list the user may have open.
    if (itemsOf(box) == items)
        return;
    // The text has to be saved first: clear() empties the line edit, and adding items to an empty
    // box makes the first one current and copies it into the edit.
    const QString text = box->lineEdit()->text();
    box->clear();
    box->addItems(items);
    // With no current item the edit is empty, and showText() then restores the saved text without
    // tying it to a list entry.
    box->setCurrentIndex(-1);
    showText(box, text);
}

QComboBox* editableBox(QWidget* parent, const char* name, const char* hint)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // Return must not add the typed text to the list by itself. Except for the band box, the lists
    // are copies of what the logger or the call history holds, and refresh() would replace an
    // entry added here.
    box->setInsertPolicy(QComboBox::NoInsert);
    if (hint)
        box->setToolTip(QString::fromLatin1(hint));
    return box;
}

void makeLightYellow(QComboBox* box)
{
    // Only the line edit's palette changes, so the drop-down list keeps its normal colours.
    QPalette p = box->lineEdit()->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    box->lineEdit()->setPalette(p);
}

} // namespace

TFormContest::TFormContest(
    Station& station, ContestLogger& logger, const CallHistory& contestCalls, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , station_(station)
    , logger_(logger)
    , contestCalls_(contestCalls)
{
    setObjectName(QStringLiteral("TFormContest"));
    setWindowTitle(QStringLiteral("Quick QSO"));
    // The layout must exist before the build methods run, as both fetch it with layout() and cast
    // it to QVBoxLayout without a check.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(4);
    buildMenus();
    buildControls();
    setHelpKey(this, QString::fromLatin1(kHelpPage));
    // Connected only after the widgets exist, because refresh() uses their pointers untested. The
    // logger is held by reference and must outlive the window.
    connect(&logger_, &ContestLogger::changed, this, &TFormContest::refresh);
    refresh();
}

// --- building ---

QAction* TFormContest::addAction(
    QMenu* menu, const QString& path, const char* caption, const char* name, std::function<void()> slot)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    // The wrapper drops the checked argument of triggered(), so a command that needs the new state
    // reads it from its action.
    connect(a, &QAction::triggered, this, [slot = std::move(slot)] { slot(); });
    // The full path is the key for action(). A second entry with the same path and caption would
    // replace the first in the map, though both would stay in the menu.
    actions_.insert(path + QLatin1Char('/') + withoutAccelerators(a->text()), a);
    return a;
}

void TFormContest::buildMenus()
{
    auto* bar = new QMenuBar(this);
    static_cast<QVBoxLayout*>(layout())->setMenuBar(bar);
    const QString path = QStringLiteral("Configure");
    QMenu* configure = bar->addMenu(QStringLiteral("&Configure"));
    using Preset = ContestLogger::Preset;
    // An action group is exclusive by default, so checking one preset unchecks the one before it.
    auto* presets = new QActionGroup(this);
    sweepstakes_ = addAction(configure, path, "ARRL Sweepstakes", "ARRLSweepstakes",
        [this] { logger_.applyPreset(Preset::Sweepstakes); });
    dxWaz_ = addAction(
        configure, path, "ARRL DX/WAZ", "ARRLDXWAZ", [this] { logger_.applyPreset(Preset::DxWaz); });
    wpx_ = addAction(configure, path, "WPX", "WPX", [this] { logger_.applyPreset(Preset::Wpx); });
    for (QAction* a : { sweepstakes_, dxWaz_, wpx_ }) {
        a->setCheckable(true);
        presets->addAction(a);
    }
    configure->addSeparator();
    auto* kinds = new QActionGroup(this);
    hfContest_
        = addAction(configure, path, "HF Contest", "HFContest", [this] { logger_.setVhfContest(false); });
    vhfContest_
        = addAction(configure, path, "VHF Contest", "VHFContest", [this] { logger_.setVhfContest(true); });
    for (QAction* a : { hfContest_, vhfContest_ }) {
        a->setCheckable(true);
        kinds->addAction(a);
    }
    configure->addSeparator();
    addAction(configure, path, "Select Contest Log", "SelectContestLog", [this] { selectContestLog(); });
    addAction(configure, path, "Hide Log", "HideLog", [this] {
        if (hooks.hideLog)
            hooks.hideLog();
    });
    addAction(configure, path, "Show Log", "ShowLog", [this] {
        if (hooks.showLog)
            hooks.showLog();
    });
    radioMemory_ = configure->addMenu(QStringLiteral("Radio Memory"));
    radioMemory_->setObjectName(QStringLiteral("RadioMemory"));
    addAction(radioMemory_, path + QStringLiteral("/Radio Memory"), "Show", "RadioMemoryShow", [this] {
        if (hooks.showRadioMemory)
            hooks.showRadioMemory();
    });
    settings_ = addAction(configure, path, "&Settings", "Settings", [this] {
        if (hooks.showSettings)
            hooks.showSettings();
    });
    // The lambda reads announceNew_ when it runs, not when it is made, so it may name the member
    // that this very statement assigns. Qt flips a checkable action before it emits triggered(),
    // so isChecked() is already the new state.
    announceNew_ = addAction(configure, path, "Announce '&New'", "AnnounceNew",
        [this] { logger_.setAnnounceNew(announceNew_->isChecked()); });
    announceNew_->setCheckable(true);
    stayOnTopAction_ = addAction(configure, path, "Stay on Top", "StayOnTopMenu",
        [this] { setStayOnTop(stayOnTopAction_->isChecked()); });
    stayOnTopAction_->setCheckable(true);
    // setChecked() emits toggled() but not triggered(), so setStayOnTop() does not run here. It
    // could not: stayOnTop_ is still null until buildControls().
    stayOnTopAction_->setChecked(true);
    configure->addSeparator();
    addAction(configure, path, "Edit list", "EditList", [this] { logger_.editTexts(); });
    addAction(configure, path, "Reload list", "ReloadList", [this] { logger_.reloadTexts(); });
    addAction(configure, path, "Save list", "SaveList", [this] { logger_.saveTexts(); });
    // Reads these marks afresh each time the menu opens, so they do not depend on a refresh()
    // having run since the values last changed. Setting them calls no logger setter, as the
    // setters hang on triggered().
    connect(configure, &QMenu::aboutToShow, this, [this] {
        announceNew_->setChecked(logger_.announceNew());
        hfContest_->setChecked(!logger_.vhfContest());
        vhfContest_->setChecked(logger_.vhfContest());
    });
    // Hidden until setSettingsAvailable(true) is called.
    settings_->setVisible(false);

    QAction* hideAction = bar->addAction(QStringLiteral("&Hide"));
    hideAction->setObjectName(QStringLiteral("Hide"));
    connect(hideAction, &QAction::triggered, this, &QWidget::hide);
    // This action sits directly in the menu bar, so it bypasses addAction() and its key is plain
    // "Hide" with no menu in front.
    actions_.insert(QStringLiteral("Hide"), hideAction);
}

// Builds the controls and wires each to the logger. The signals are chosen by who causes them:
// textEdited, activated and clicked come from the user alone, so their handlers need no guard,
// while valueChanged also follows setValue() and its handlers must test refreshing_.
void TFormContest::buildControls()
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    auto group = [this](const char* title, const char* name) {
        auto* g = new QGroupBox(QString::fromLatin1(title), this);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };

    // The call and the two reports side by side.
    auto* top = new QHBoxLayout;
    QGroupBox* callGroup = group("Callsign", "GroupCallsign");
    auto* callLayout = new QHBoxLayout(callGroup);
    call_ = editableBox(callGroup, "CALLSIGN", "The call under work");
    call_->setMinimumWidth(110);
    // Mouse events reach the line edit and not the combo box around it, so the double-click filter
    // goes there.
    call_->lineEdit()->installEventFilter(this);
    // The logger gets the call in capitals. When refresh() next runs, showText() puts the logger's
    // version in the box and keeps the cursor, so typing in lower case is not disturbed.
    connect(call_->lineEdit(), &QLineEdit::textEdited, this,
        [this](const QString& text) { logger_.setCall(text.toUpper().toLatin1()); });
    connect(call_->lineEdit(), &QLineEdit::returnPressed, this, [this] { logger_.takeCall(true); });
    // Return emits this signal too, right after returnPressed, so takeCall(false) then follows
    // takeCall(true). Leaving the box also emits it, and the flag stops a focus move caused by
    // refresh(), which can hide widgets, from taking the call.
    connect(call_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!refreshing_)
            logger_.takeCall(false);
    });
    connect(call_, &QComboBox::activated, this, [this] {
        logger_.setCall(call_->currentText().toUpper().toLatin1());
        logger_.takeCall(false);
    });
    callLayout->addWidget(call_, 1);
    auto* search = new QPushButton(QStringLiteral("Search"), callGroup);
    search->setObjectName(QStringLiteral("Search"));
    search->setToolTip(QStringLiteral("Look the call up in the log"));
    connect(search, &QPushButton::clicked, this, [this] { logger_.search(); });
    callLayout->addWidget(search);
    top->addWidget(callGroup, 1);

    // The range is set before the callers connect valueChanged. For the own counter the minimum of
    // 1 lifts the spin box's initial 0, and that change therefore never reaches the logger.
    auto counter = [](QWidget* parent, const char* name, const char* hint, int minimum) {
        auto* s = new QSpinBox(parent);
        s->setObjectName(QString::fromLatin1(name));
        s->setToolTip(QString::fromLatin1(hint));
        s->setRange(minimum, ContestLogger::kMaxCounter);
        return s;
    };
    QGroupBox* inGroup = group("Incoming Report", "GroupIncomingReport");
    auto* inLayout = new QGridLayout(inGroup);
    incomingReport_ = editableBox(inGroup, "IncomingReport", "The report the other station sent");
    makeLightYellow(incomingReport_);
    auto reportChanged = [this](QComboBox* box, bool incoming) {
        const QByteArray text = box->currentText().toLatin1();
        if (incoming)
            logger_.setIncomingReport(text);
        else
            logger_.setOutgoingReport(text);
    };
    connect(incomingReport_->lineEdit(), &QLineEdit::textEdited, this,
        [this, reportChanged] { reportChanged(incomingReport_, true); });
    // Picking an entry both sets the report and keeps it, whereas typing only sets it until
    // Return. The order matters, as keepIncomingReport() is given no text and the logger must
    // already have the picked one.
    connect(incomingReport_, &QComboBox::activated, this, [this, reportChanged] {
        reportChanged(incomingReport_, true);
        logger_.keepIncomingReport();
    });
    connect(incomingReport_->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { logger_.keepIncomingReport(); });
    incomingCounter_ = counter(inGroup, "IncomingCounter", "Incoming QSO Counter", 0);
    connect(incomingCounter_, &QSpinBox::valueChanged, this, [this](int n) {
        if (!refreshing_)
            logger_.setIncomingCounter(n);
    });
    information_ = editableBox(inGroup, "Information", "Incoming information");
    connect(information_->lineEdit(), &QLineEdit::textEdited, this,
        [this](const QString& text) { logger_.setInformation(text.toLatin1()); });
    connect(information_, &QComboBox::activated, this, [this] {
        logger_.setInformation(information_->currentText().toLatin1());
        logger_.keepInformation();
    });
    connect(information_->lineEdit(), &QLineEdit::returnPressed, this, [this] { logger_.keepInformation(); });
    incomingCounterLabel_ = new QLabel(QStringLiteral("Nr"), inGroup);
    inLayout->addWidget(incomingReport_, 0, 0);
    inLayout->addWidget(incomingCounterLabel_, 0, 1);
    inLayout->addWidget(incomingCounter_, 0, 2);
    inLayout->addWidget(information_, 1, 0, 1, 3);
    top->addWidget(inGroup);

    QGroupBox* outGroup = group("Outgoing Report", "GroupOutgoingReport");
    auto* outLayout = new QGridLayout(outGroup);
    outgoingReport_ = editableBox(outGroup, "OutgoingReport", "The report we send (#R)");
    makeLightYellow(outgoingReport_);
    connect(outgoingReport_->lineEdit(), &QLineEdit::textEdited, this,
        [this, reportChanged] { reportChanged(outgoingReport_, false); });
    connect(outgoingReport_, &QComboBox::activated, this, [this, reportChanged] {
        reportChanged(outgoingReport_, false);
        logger_.keepOutgoingReport();
    });
    connect(outgoingReport_->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { logger_.keepOutgoingReport(); });
    ownCounter_ = counter(outGroup, "OwnCounter", "My QSO Counter", 1);
    connect(ownCounter_, &QSpinBox::valueChanged, this, [this](int n) {
        if (!refreshing_)
            logger_.setOwnCounter(n);
    });
    ownCounterLabel_ = new QLabel(QStringLiteral("Nr"), outGroup);
    outLayout->addWidget(outgoingReport_, 0, 0);
    outLayout->addWidget(ownCounterLabel_, 0, 1);
    outLayout->addWidget(ownCounter_, 0, 2);
    top->addWidget(outGroup);
    layout->addLayout(top);

    // The outgoing texts and the free line.
    QGroupBox* textGroup = group("Digital Mode Message", "GroupDigitalModeMessage");
    auto* textLayout = new QHBoxLayout(textGroup);
    textIndex_ = new QSpinBox(textGroup);
    textIndex_->setObjectName(QStringLiteral("MessageIndex"));
    textIndex_->setToolTip(QStringLiteral("Select outgoing message"));
    textIndex_->setRange(0, ContestLogger::kMaxIndex);
    connect(textIndex_, &QSpinBox::valueChanged, this, [this](int i) {
        if (!refreshing_)
            logger_.setTextIndex(i);
    });
    texts_ = editableBox(textGroup, "ContestText", "Contest Text, double click to send");
    texts_->lineEdit()->installEventFilter(this);
    // showItems() fills this box in the order of the logger's texts(), so the row picked is the
    // text index itself.
    connect(texts_, &QComboBox::activated, this, [this](int i) { logger_.setTextIndex(i); });
    // Return stores the text with addText(); sending it takes a double click or the "TX Outgoing"
    // button.
    connect(texts_->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { logger_.addText(texts_->lineEdit()->text()); });
    textLayout->addWidget(textIndex_);
    textLayout->addWidget(texts_, 1);
    layout->addWidget(textGroup);

    QGroupBox* lineGroup = group("Line of text", "GroupLineOfText");
    auto* lineLayout = new QHBoxLayout(lineGroup);
    line_ = editableBox(lineGroup, "LineOfText", "Double click to transmit and store line of text");
    line_->lineEdit()->installEventFilter(this);
    connect(line_->lineEdit(), &QLineEdit::returnPressed, this,
        [this] { logger_.sendLine(line_->lineEdit()->text()); });
    lineLayout->addWidget(line_);
    layout->addWidget(lineGroup);

    // Buttons, options, band and power.
    auto* buttons = new QHBoxLayout;
    // Adds each button to the row as it is made, so the order of the calls below is the order on
    // screen.
    auto button = [this, buttons](const char* caption, const char* name, const char* hint) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        buttons->addWidget(b);
        return b;
    };
    connect(button("Clear Entry", "ClearEntry", "Empty the call, the information and the incoming number"),
        &QPushButton::clicked, this, [this] { logger_.clearEntry(); });
    connect(button("Help", "Help", "Help on the contest window"), &QPushButton::clicked, this,
        [this] { showHelp(QString::fromLatin1(kHelpPage), HelpWindow::Contents, this); });
    txOutgoing_ = button("TX Outgoing", "TXOutgoing", "Send the outgoing text");
    txOutgoing_->setCheckable(true);
    // A click presses or releases the button itself.
    connect(txOutgoing_, &QPushButton::clicked, this, [this] { sendOutgoing(false); });
    connect(button("Log QSO", "LogQSO", "Log the QSO through the log window"), &QPushButton::clicked, this,
        [this] { logger_.logQso(); });
    dx_ = button("DX", "DX", "Send a DX spot for the call");
    connect(dx_, &QPushButton::clicked, this, [this] {
        if (hooks.announceSpot)
            hooks.announceSpot();
    });
    dx_->hide();
    layout->addLayout(buttons);

    auto* options = new QGridLayout;
    auto check = [this](const char* caption, const char* name, const char* hint) {
        auto* c = new QCheckBox(QString::fromLatin1(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        if (hint)
            c->setToolTip(QString::fromLatin1(hint));
        return c;
    };
    contestMode_ = check("Contest Mode", "ContestMode", "Log into the contest log, with serial numbers");
    // clicked() is used here and for the boxes below because setChecked() in refresh() does not
    // emit it. With toggled(), each refresh that changed a box would call back into the logger.
    connect(contestMode_, &QCheckBox::clicked, this, [this](bool on) { logger_.switchContestMode(on); });
    logAutoSearch_ = check("Log auto search", "LogAutoSearch", "Auto duplicate check");
    connect(logAutoSearch_, &QCheckBox::clicked, this, [this](bool on) { logger_.setLogAutoSearch(on); });
    exchange_ = check("Exchange QSO number", "ExchangeQsoNumber", "Exchange QSO numbers");
    connect(exchange_, &QCheckBox::clicked, this, [this](bool on) { logger_.setExchangeQsoNumber(on); });
    searchSecondLog_ = check("Search 2nd log", "Search2ndLog", "Look the call up in the second log too");
    connect(searchSecondLog_, &QCheckBox::clicked, this, [this](bool on) { logger_.setSearchSecondLog(on); });
    stayOnTop_ = check("Stay on Top", "StayOnTop", "Keep this window above the others");
    stayOnTop_->setChecked(true);
    connect(stayOnTop_, &QCheckBox::clicked, this, [this](bool on) { setStayOnTop(on); });
    multipleBands_
        = check("Multiple bands", "MultipleBands", "Checked: a call is a dupe only on the same band");
    connect(multipleBands_, &QCheckBox::clicked, this, [this](bool on) { logger_.setMultipleBands(on); });
    dxSpotReport_
        = check("DX spot rprt", "DxSpotRprt", "Automatically adds the report to the spot to the DX cluster");
    connect(dxSpotReport_, &QCheckBox::clicked, this, [this](bool on) { logger_.setDxSpotReport(on); });
    reportCaps_ = check("Report Caps", "ReportCaps", "The information in capitals");
    connect(reportCaps_, &QCheckBox::clicked, this, [this](bool on) { logger_.setReportCaps(on); });
    const QList<QCheckBox*> boxes { contestMode_, logAutoSearch_, exchange_, searchSecondLog_, stayOnTop_,
        multipleBands_, dxSpotReport_, reportCaps_ };
    // Four boxes to a row: index 5, multipleBands_, gives row 1, column 1. Columns 4 and 5 are
    // taken by the band and power groups, so a change of the 4 must move those as well.
    for (int i = 0; i < boxes.size(); ++i)
        options->addWidget(boxes[i], i / 4, i % 4);

    QGroupBox* bandGroup = group("Band", "GroupBand");
    auto* bandLayout = new QHBoxLayout(bandGroup);
    band_ = editableBox(bandGroup, "Band", "Band override");
    // The band list is fixed and filled once; refresh() updates only the text. Adding the items
    // puts the first band in the edit until the constructor's refresh() shows the logger's band.
    band_->addItems(toStrings(ContestLogger::bands()));
    connect(band_->lineEdit(), &QLineEdit::textEdited, this,
        [this](const QString& text) { logger_.setBand(text.toLatin1()); });
    connect(band_, &QComboBox::activated, this, [this] { logger_.setBand(band_->currentText().toLatin1()); });
    bandLayout->addWidget(band_);
    options->addWidget(bandGroup, 0, 4, 2, 1);
    QGroupBox* powerGroup = group("Power", "GroupPower");
    auto* powerLayout = new QHBoxLayout(powerGroup);
    power_ = editableBox(powerGroup, "Power", "Power overrride");
    connect(power_->lineEdit(), &QLineEdit::textEdited, this,
        [this](const QString& text) { logger_.setPower(text.toLatin1()); });
    connect(power_, &QComboBox::activated, this, [this] {
        logger_.setPower(power_->currentText().toLatin1());
        logger_.keepPower();
    });
    connect(power_->lineEdit(), &QLineEdit::returnPressed, this, [this] { logger_.keepPower(); });
    powerLayout->addWidget(power_);
    options->addWidget(powerGroup, 0, 5, 2, 1);
    layout->addLayout(options);
}

// --- public ---

QAction* TFormContest::action(const QString& menuAndCaption) const
{
    // Gives null for a key that is not in the map.
    return actions_.value(menuAndCaption);
}

void TFormContest::setDxButtonVisible(bool on)
{
    dx_->setVisible(on);
}

void TFormContest::setSettingsAvailable(bool on)
{
    settings_->setVisible(on);
}

// Copies the logger's state into the widgets. For each box the list goes first and the text
// second, because showItems() keeps the old text and showText() then sets the current one. "Stay
// on Top" is absent, as the window and not the logger holds it.
void TFormContest::refresh()
{
    // Must be cleared again on every way out: an early return added below would leave the spin
    // boxes and the call box's editingFinished handler dead.
    refreshing_ = true;
    setWindowTitle(logger_.caption());
    QStringList calls;
    for (const QByteArray& c : contestCalls_.calls())
        calls << QString::fromLatin1(c);
    showItems(call_, calls);
    showText(call_, QString::fromLatin1(logger_.call()));
    showItems(incomingReport_, toStrings(logger_.incomingReports()));
    showText(incomingReport_, QString::fromLatin1(logger_.incomingReport()));
    showItems(outgoingReport_, toStrings(logger_.outgoingReports()));
    showText(outgoingReport_, QString::fromLatin1(logger_.outgoingReport()));
    showItems(information_, toStrings(logger_.informationList()));
    showText(information_, QString::fromLatin1(logger_.information()));
    incomingCounter_->setValue(logger_.incomingCounter());
    ownCounter_->setValue(logger_.ownCounter());
    const bool counters = logger_.countersShown();
    // The counters shown do not share one condition: the own counter and the "Exchange QSO number"
    // box follow countersShown(), the incoming counter its own query.
    ownCounter_->setVisible(counters);
    ownCounterLabel_->setVisible(counters);
    incomingCounter_->setVisible(logger_.incomingCounterShown());
    incomingCounterLabel_->setVisible(logger_.incomingCounterShown());
    exchange_->setVisible(counters);

    // The text being typed into the list stays until another entry is chosen.
    textIndex_->setValue(logger_.textIndex());
    // The logger does not see edits to this box until Return or a send, so writing the box on each
    // refresh would lose them. It is rewritten only when the list or the index differs from what
    // was last shown. shownIndex_ starts at -1, so the first refresh fills the box for any index
    // from 0 up.
    if (logger_.texts() != shownTexts_ || logger_.textIndex() != shownIndex_) {
        shownTexts_ = logger_.texts();
        shownIndex_ = logger_.textIndex();
        showItems(texts_, shownTexts_);
        showText(texts_, logger_.currentText());
    }
    // Only the list is replaced; the line being typed exists nowhere but in the box, and
    // showItems() carries it over.
    if (logger_.lineHistory() != shownLines_) {
        shownLines_ = logger_.lineHistory();
        showItems(line_, shownLines_);
    }

    contestMode_->setChecked(logger_.contestMode());
    logAutoSearch_->setChecked(logger_.logAutoSearch());
    exchange_->setChecked(logger_.exchangeQsoNumber());
    searchSecondLog_->setChecked(logger_.searchSecondLog());
    multipleBands_->setChecked(logger_.multipleBands());
    dxSpotReport_->setChecked(logger_.dxSpotReport());
    reportCaps_->setChecked(logger_.reportCaps());
    showText(band_, QString::fromLatin1(logger_.band()));
    showItems(power_, toStrings(logger_.powerList()));
    showText(power_, QString::fromLatin1(logger_.power()));

    using Preset = ContestLogger::Preset;
    sweepstakes_->setChecked(logger_.preset() == Preset::Sweepstakes);
    dxWaz_->setChecked(logger_.preset() == Preset::DxWaz);
    wpx_->setChecked(logger_.preset() == Preset::Wpx);
    hfContest_->setChecked(!logger_.vhfContest());
    vhfContest_->setChecked(logger_.vhfContest());
    announceNew_->setChecked(logger_.announceNew());
    refreshing_ = false;
}

// --- events ---

void TFormContest::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Reads the flag and clears it in one step, so it excuses a single show. Such a show is not a
    // new opening of the window, and windowShown() must not run for it.
    if (std::exchange(reshowing_, false))
        return;
    logger_.windowShown();
    // An empty hook counts as no radio memory. The question is asked again at each ordinary show,
    // so the submenu can come and go between openings.
    radioMemory_->menuAction()->setVisible(hooks.radioMemoryInUse && hooks.radioMemoryInUse());
    refresh();
}

bool TFormContest::eventFilter(QObject* watched, QEvent* e)
{
    // The type is tested before the widgets because the filter is already on the call box while
    // buildControls() still runs, when texts_ and line_ are null. Returning true below swallows
    // the double click, so the edit does not also select a word.
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (watched == call_->lineEdit()) {
            // callDoubleClicked() takes no call, so the logger is first given the one on screen.
            logger_.setCall(call_->lineEdit()->text().toUpper().toLatin1());
            logger_.callDoubleClicked();
            return true;
        }
        if (watched == texts_->lineEdit()) {
            sendOutgoing(true);
            return true;
        }
        if (watched == line_->lineEdit()) {
            logger_.sendLine(line_->lineEdit()->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// --- commands ---

void TFormContest::sendOutgoing(bool toggleButton)
{
    // The button shows each send by changing its pressed state.
    if (toggleButton)
        txOutgoing_->setChecked(!txOutgoing_->isChecked());
    // Sends what stands in the box, so a text changed by hand goes out even if Return never stored
    // it. The setChecked() above emits no clicked(), so a double click sends once.
    logger_.sendOutgoing(texts_->lineEdit()->text());
}

// Reached from both the menu entry and the check box, and sets both so that they agree.
// setChecked() emits neither triggered() nor clicked(), so the two do not call each other.
void TFormContest::setStayOnTop(bool on)
{
    stayOnTop_->setChecked(on);
    stayOnTopAction_->setChecked(on);
    // Changing window flags hides a Qt widget until it is shown again; showEvent() tests
    // reshowing_ to tell that show from an ordinary one.
    setStaysOnTop(this, on, reshowing_);
}

void TFormContest::selectContestLog()
{
    // Both spellings of the dbf suffix are listed for file systems where case matters. A cancelled
    // dialog gives an empty path, and the current log then stays.
    const QString path = QFileDialog::getOpenFileName(this, QString(), station_.stationDir,
        QStringLiteral("[logbooks] (*.dbf *.DBF);;Digipan (*.log);;ADIF  (*.adi);;eQSLs (*.jpg)"));
    if (!path.isEmpty())
        logger_.selectContestLog(path);
}
