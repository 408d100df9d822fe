/*
 * Builds the radio window row by row, then keeps it in step with the rig through signals:
 * frequency, memory, mode and active state come back from RigControl and are drawn here. Buttons,
 * menu entries, memory presses and arrow keys go the other way, as calls on the rig, and the
 * answers arrive through those same signals. The checked state of the VFO and Memory buttons and
 * of the scan box is itself state that refresh() reads, so the handlers set the buttons first and
 * refresh afterwards. Hooks lead to the other windows, and an empty one is skipped.
 */
#include "radio/gui/TFormRadio.h"

#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "platform/Prompter.h"
#include "radio/RadioTexts.h"
#include "radio/RigControl.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <utility>

namespace {

const char* const kHelpPage = "radio.html";

// A frequency typed or shown on a memory button, in kHz: "14070.1",
// "7070,1", "14070.000 kHz". Nothing for a text that is not one.
std::optional<double> kiloHertzOf(QString text)
{
    text = text.trimmed();
    if (text.endsWith(QLatin1String("khz"), Qt::CaseInsensitive))
        text.chop(3);
    text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double kHz = text.toDouble(&ok);
    if (!ok || !std::isfinite(kHz) || kHz <= 0)
        return std::nullopt;
    return kHz;
}

QString radioTypeText(const Station& station)
{
    const QString type = QString::fromLatin1(station.settings.radio.trimmed());
    return type.isEmpty() ? QStringLiteral("Radio") : type;
}

} // namespace

TFormRadio::TFormRadio(Station& station, RigControl& rig, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , station_(station)
    , rig_(rig)
{
    setObjectName(QStringLiteral("TFormRadio"));
    setWindowTitle(radioTypeText(station_));

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    // The menu actions name widgets that do not exist yet, such as stayOnTop_. That works because
    // their lambdas read the members when they run, not when they are built.
    buildMenus(bar);
    layout->setMenuBar(bar);
    layout->addWidget(buildFrequencyRow());

    inactive_ = new QLabel(this);
    inactive_->setObjectName(QStringLiteral("LabelInactive"));
    QPalette warn = inactive_->palette();
    warn.setColor(QPalette::WindowText, Qt::darkRed);
    inactive_->setPalette(warn);
    layout->addWidget(inactive_);

    layout->addWidget(buildModeRow());
    layout->addWidget(buildMemoryRow());
    layout->addWidget(buildVfoRow());
    layout->addWidget(buildSwitchRow());
    layout->addWidget(buildButtonRow());
    layout->addStretch(1);

    connect(&rig_, &RigControl::frequencyShown, this, [this](radio::Hertz hz) {
        tunedHz_ = hz;
        frequency_->setText(rig_.frequencyText());
    });
    connect(&rig_, &RigControl::memoryChanged, this, [this](int index) {
        // The numbers start at 1 and the array at 0. The range test keeps an index of 0, which
        // memoryPressed() itself passes to selectMemory() for "none", from reaching memories_[-1].
        if (index >= 1 && index <= RigControl::kMemories) {
            memories_[size_t(index - 1)]->setText(rig_.memoryCaption(index));
            markMemory(index);
        }
    });
    connect(&rig_, &RigControl::modeShown, this, &TFormRadio::showMode);
    connect(&rig_, &RigControl::activeChanged, this, [this](bool) { refresh(); });

    setHelpKey(this, QString::fromLatin1(kHelpPage));
    const std::pair<const char*, const char*> tips[] = {
        { "ButtonVfo", "Work on the VFO chosen beside" },
        { "ButtonMemory", "Put the radio in memory mode" },
        { "ButtonShowRadioMemory", "Show the radio memory: calls and where they were found" },
        { "ButtonHide", "Hide this window; the radio stays under control" },
        { "ButtonHelp", "This window's page in the user guide" },
    };
    // Looked up by object name, so this has to come after the rows are built; a name that matches
    // no button is passed over silently, and renaming a button loses its tip.
    for (const auto& [name, tip] : tips)
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
            b->setToolTip(QString::fromLatin1(tip));
    // Comes last, since refresh() uses widgets from nearly every row and the Tools menu without
    // testing them for null.
    refresh();
}

// --- building ---

void TFormRadio::buildMenus(QMenuBar* bar)
{
    // Every entry made through this helper is given actions_ to be registered in, where action()
    // finds it later.
    auto add = [this](QMenu* menu, const char* caption, std::function<void()> run) {
        return addMenuAction(menu, QString::fromLatin1(caption), this, std::move(run), actions_);
    };
    QMenu* radioMenu = bar->addMenu(QStringLiteral("&Radio"));
    radioMenu->setObjectName(QStringLiteral("MenuRadio"));
    add(radioMenu, "Read Frequency", [this] { rig_.RequestRadioFrequency(); });
    add(radioMenu, "Set Frequency", [this] { askFrequency(); });
    add(radioMenu, "Speak Frequency", [this] { rig_.speakFrequency(); });

    // Only a Kenwood takes free commands and answers an ID.
    tools_ = bar->addMenu(QStringLiteral("&Tools"));
    tools_->setObjectName(QStringLiteral("MenuTools"));
    add(tools_, "Manual Command", [this] { askManualCommand(); });
    add(tools_, "ID", [this] { rig_.identify(); });

    QMenu* window = bar->addMenu(QStringLiteral("&Window"));
    window->setObjectName(QStringLiteral("MenuWindow"));
    add(window, "Show Radio Memory", [this] {
        if (hooks.showRadioMemory)
            hooks.showRadioMemory();
    });
    add(window, "Settings", [this] {
        if (hooks.openSettings)
            hooks.openSettings();
    });
    // The new state is the opposite of the check box, not of the action itself; setStayOnTop()
    // then gives both the same state.
    QAction* onTop = add(window, "Stay on top", [this] { setStayOnTop(!stayOnTop_->isChecked()); });
    onTop->setCheckable(true);
    add(window, "Hide", [this] { hide(); });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    add(help, "Help on window",
        [this] { showHelp(QString::fromLatin1(kHelpPage), HelpWindow::Contents, this); });
}

QPushButton* TFormRadio::button(const char* name, const char* caption, std::function<void()> run)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, std::move(run));
    return b;
}

QCheckBox* TFormRadio::box(const char* name, const char* caption, std::function<void(bool)> run)
{
    auto* b = new QCheckBox(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    // Connected to clicked, which Qt emits for the operator's click but not for setChecked(). Code
    // that changes a box therefore does not run its command, while a toggled connection still
    // hears of it.
    connect(b, &QCheckBox::clicked, this, [this, run = std::move(run)](bool on) {
        if (!quiet_)
            run(on);
    });
    return b;
}

QWidget* TFormRadio::buildFrequencyRow()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);

    frequency_ = new QLabel(rig_.frequencyText(), row);
    frequency_->setObjectName(QStringLiteral("LabelFrequency"));
    QFont big = frequency_->font();
    // Two and a half times the normal size, in whole points: 10 gives 25. pointSize() is -1 for a
    // font set in pixels, and the floor of 9 then gives 22.
    big.setPointSize(std::max(big.pointSize(), 9) * 5 / 2);
    big.setBold(true);
    frequency_->setFont(big);
    frequency_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    h->addWidget(frequency_, 1);

    // Read-only: the arrow keys are its only input, so it takes the focus
    // and keeps the keys from the other controls.
    step_ = new QLineEdit(row);
    step_->setObjectName(QStringLiteral("TuningStep"));
    step_->setReadOnly(true);
    step_->setFocusPolicy(Qt::StrongFocus);
    step_->setAlignment(Qt::AlignRight);
    step_->setToolTip(QStringLiteral("Up and Down arrows change the step; Left tunes up by it, Right down"));
    // Wide enough for the largest step: 1 GHz is 1000000 kHz, seven digits before the point.
    step_->setMaximumWidth(step_->fontMetrics().horizontalAdvance(QStringLiteral("0000000.000 kHz")) + 12);
    // The filter sees the arrow keys before the line edit does, which would otherwise use Left and
    // Right to move its text cursor.
    step_->installEventFilter(this);
    h->addWidget(step_);
    // Needs step_, so it can only run once the box exists.
    showStep();
    return row;
}

QWidget* TFormRadio::buildModeRow()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    struct Mode {
        const char* name;
        const char* caption;
        radio::RadioMode mode;
    };
    const Mode modes[] = {
        { "ButtonFM", "FM", radio::RadioMode::Fm },
        { "ButtonUSB", "USB", radio::RadioMode::Usb },
        { "ButtonLSB", "LSB", radio::RadioMode::Lsb },
        { "ButtonCW", "CW", radio::RadioMode::Cw },
    };
    for (const Mode& m : modes) {
        // Checked only as the rig's modeShown says: a click on the button
        // that is down leaves it down.
        QPushButton* b = button(m.name, m.caption, [this, mode = m.mode] { rig_.setMode(mode); });
        b->setToolTip(QStringLiteral("Put the radio in %1").arg(QString::fromLatin1(m.caption)));
        b->setCheckable(true);
        // The buttons are not put in a QButtonGroup on purpose of showMode(): an exclusive group
        // would not let all four be up at once.
        modeButtons_.insert(m.mode, b);
        h->addWidget(b);
    }
    h->addStretch(1);
    return row;
}

QWidget* TFormRadio::buildMemoryRow()
{
    auto* group = new QGroupBox(QStringLiteral("Memories"), this);
    group->setObjectName(QStringLiteral("GroupMemories"));
    group->setToolTip(
        QStringLiteral("Left button: tune there; right button: keep the radio's frequency here"));
    auto* grid = new QGridLayout(group);
    // Memory numbers run from 1 as the rig counts them. The array in the header has ten places, so
    // kMemories must not grow beyond that without it.
    for (int i = 1; i <= RigControl::kMemories; ++i) {
        auto* b = new QPushButton(group);
        b->setObjectName(QStringLiteral("TB%1").arg(i));
        b->setAutoDefault(false);
        b->setContextMenuPolicy(Qt::NoContextMenu);
        // clicked comes from the left button only; the right and middle presses are picked up in
        // eventFilter().
        b->installEventFilter(this);
        b->setToolTip(QStringLiteral(
            "Left button: tune to this memory; right button: keep the radio's frequency in it"));
        connect(b, &QPushButton::clicked, this, [this, i] { memoryPressed(i, Qt::LeftButton); });
        memories_[size_t(i - 1)] = b;
        // Rows of five: memory 7 has 6 / 5 = 1 and 6 % 5 = 1, the second button of the second row.
        grid->addWidget(b, (i - 1) / 5, (i - 1) % 5);
    }
    return group;
}

QWidget* TFormRadio::buildVfoRow()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);

    auto* group = new QGroupBox(QStringLiteral("VFO"), row);
    group->setObjectName(QStringLiteral("GroupVfo"));
    auto* g = new QHBoxLayout(group);
    vfoA_ = new QRadioButton(QStringLiteral("A"), group);
    vfoA_->setObjectName(QStringLiteral("RadioButtonA"));
    vfoB_ = new QRadioButton(QStringLiteral("B"), group);
    vfoB_->setObjectName(QStringLiteral("RadioButtonB"));
    vfoA_->setChecked(true);
    g->addWidget(vfoA_);
    g->addWidget(vfoB_);
    // Choosing a VFO takes the radio out of memory mode too.
    connect(vfoA_, &QRadioButton::clicked, this, [this] { useVfo(); });
    connect(vfoB_, &QRadioButton::clicked, this, [this] { useVfo(); });
    h->addWidget(group);

    vfoButton_ = button("ButtonVfo", "VFO", [this] { useVfo(); });
    memoryButton_ = button("ButtonMemory", "Memory", [this] { useMemories(); });
    // Exclusive by default, so exactly one of VFO and Memory is down, and a click on the one that
    // is down does not raise it.
    auto* either = new QButtonGroup(row);
    for (QPushButton* b : { vfoButton_, memoryButton_ }) {
        b->setCheckable(true);
        either->addButton(b);
        h->addWidget(b);
    }
    vfoButton_->setChecked(true);
    h->addStretch(1);
    return row;
}

QWidget* TFormRadio::buildSwitchRow()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    scan_ = box("CheckBoxRadioScan", "Radio Scan", [this](bool on) { rig_.scan(on); });
    // The handler is empty because the box sends nothing by itself: its state is read in
    // updateFollowing(), through the toggled connection below.
    trackVfo_ = box("CheckBoxTrackVfo", "Track VFO", [](bool) {});
    autoMem_ = box("CheckBoxAutoMem", "Auto Mem", [this](bool on) { station_.settings.dxFreqAutoMem = on; });
    autoMem_->setToolTip(QStringLiteral("Tuning to a spot keeps its frequency in the next memory button"));
    stayOnTop_ = box("CheckBoxStayOnTop", "Stay on top", [this](bool on) { setStayOnTop(on); });
    // Either one has the radio read every second.
    connect(scan_, &QCheckBox::toggled, this, [this] { updateFollowing(); });
    connect(trackVfo_, &QCheckBox::toggled, this, [this] { updateFollowing(); });
    for (QCheckBox* b : { scan_, trackVfo_, autoMem_, stayOnTop_ })
        h->addWidget(b);
    h->addStretch(1);
    return row;
}

QWidget* TFormRadio::buildButtonRow()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    QPushButton* qrg = button("ButtonQrg", "QRG", [this] { rig_.speakFrequency(); });
    qrg->setToolTip(QStringLiteral("The radio speaks its frequency"));
    h->addWidget(qrg);
    h->addWidget(button("ButtonShowRadioMemory", "Show Radio Memory", [this] {
        if (hooks.showRadioMemory)
            hooks.showRadioMemory();
    }));
    h->addStretch(1);
    h->addWidget(button("ButtonHide", "Hide", [this] { hide(); }));
    h->addWidget(button("ButtonHelp", "Help",
        [this] { showHelp(QString::fromLatin1(kHelpPage), HelpWindow::Contents, this); }));
    return row;
}

QAction* TFormRadio::action(const QString& menuAndCaption) const
{
    // An unknown name gives a null pointer, so a caller has to spell the menu and the caption
    // exactly.
    return actions_.value(menuAndCaption);
}

// --- showing ---

void TFormRadio::refresh()
{
    setWindowTitle(radioTypeText(station_));
    for (int i = 1; i <= RigControl::kMemories; ++i)
        memories_[size_t(i - 1)]->setText(rig_.memoryCaption(i));
    quiet_ = true;
    autoMem_->setChecked(station_.settings.dxFreqAutoMem);
    quiet_ = false;
    // The menu is hidden through its action in the bar; setVisible() on the QMenu itself would act
    // on the popup.
    tools_->menuAction()->setVisible(rig_.family() == RigControl::Family::Kenwood);
    // An Icom scans its memories only: the box is there in memory mode.
    const bool scanShown = rig_.family() != RigControl::Family::Icom || memoryButton_->isChecked();
    // Unchecked before it is hidden: the toggled signal lets updateFollowing() drop the scan,
    // whereas a checked box out of sight would keep the rig being followed with no way to see why.
    if (!scanShown)
        scan_->setChecked(false);
    scan_->setVisible(scanShown);
    frequency_->setText(rig_.frequencyText());
    showActive();
}

void TFormRadio::showActive()
{
    const bool active = rig_.active();
    QString why;
    // The reason is chosen by family, even when the radio is active, and is only shown when it is
    // not. For the two serial families, port 0 means that none was set, which needs another remedy
    // than a port that failed to open.
    switch (rig_.family()) {
    case RigControl::Family::None:
        why = QStringLiteral("Radio inactive: no radio is chosen (Settings, Radio)");
        break;
    case RigControl::Family::Hamlib:
        why = QStringLiteral("Radio inactive: rigctld is not connected (Settings, Radio, Rigctld)");
        break;
    case RigControl::Family::Kenwood:
    case RigControl::Family::Icom:
        why = station_.settings.radioPort == 0
            ? QStringLiteral("Radio inactive: no radio port is set (Settings, Radio, Port)")
            : QStringLiteral("Radio inactive: the radio port is not open");
        break;
    }
    inactive_->setText(active ? QString() : why);
    inactive_->setVisible(!active);
}

void TFormRadio::showMode(radio::RadioMode mode)
{
    // RTTY has no button: all four are up.
    for (auto it = modeButtons_.cbegin(); it != modeButtons_.cend(); ++it)
        it.value()->setChecked(it.key() == mode);
}

void TFormRadio::markMemory(int index)
{
    // An index of 0 matches no button, so the loop then takes the bold face off all of them; this
    // is how memoryPressed() clears the mark.
    marked_ = index;
    for (int i = 1; i <= RigControl::kMemories; ++i) {
        QPushButton* b = memories_[size_t(i - 1)];
        QFont f = b->font();
        f.setBold(i == index);
        b->setFont(f);
    }
}

void TFormRadio::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Changing the stay-on-top flag shows the window again. That is not a new opening, so the
    // operator's VFO, memory mode and focus must stay; the flag is used up by the same test, and
    // the next real show runs in full.
    if (std::exchange(reshowing_, false))
        return;
    // setChecked() does not emit clicked, so useVfo() is not run by these two lines and the rig
    // has to be told separately below.
    vfoA_->setChecked(true);
    vfoButton_->setChecked(true);
    // After the buttons, because an Icom's scan box depends on which of VFO and Memory is down:
    // here it is hidden, as the window opens in VFO mode.
    refresh();
    // The rig reads the VFO the group shows.
    if (rig_.vfo() != radio::Vfo::A)
        rig_.selectVfo(radio::Vfo::A);
    else
        rig_.RequestRadioFrequency();
    // The arrow keys can tune at once, without a click in the step box first.
    step_->setFocus();
}

// --- operations ---

void TFormRadio::memoryPressed(int index, Qt::MouseButton button)
{
    // Any press drops the old mark. For a press that stores, the mark comes back when the rig
    // reports memoryChanged for that button.
    markMemory(0);
    if (button == Qt::LeftButton) {
        // Going to a memory: no button takes the frequency read back, and
        // the next spot does not take the radio away.
        rig_.selectMemory(0);
        // The button's caption is the source of the frequency. One that holds no frequency tunes
        // nothing, yet the automatic QSY below is still switched off.
        if (const std::optional<double> kHz = kiloHertzOf(rig_.memoryCaption(index)))
            rig_.TuneRadio(*kHz);
        // Reads the old value and switches the setting off in one go, so the hook runs only when
        // it really was on.
        if (std::exchange(station_.settings.automaticQsyOnDxAlert, false) && hooks.switchesChanged)
            hooks.switchesChanged();
        return;
    }
    // The next frequency read goes into this button.
    rig_.selectMemory(index);
    rig_.RequestRadioFrequency();
}

void TFormRadio::useVfo()
{
    // The A and B radio buttons also come here, and a click on them does not press the VFO button
    // by itself.
    vfoButton_->setChecked(true);
    rig_.selectVfo(vfoB_->isChecked() ? radio::Vfo::B : radio::Vfo::A);
    refresh();
}

void TFormRadio::useMemories()
{
    // Pressed before refresh(), which for an Icom shows the scan box only when this button is
    // down. The box is unchecked on the way, so a scan chosen in VFO mode is not carried over as a
    // tick.
    memoryButton_->setChecked(true);
    scan_->setChecked(false);
    rig_.memoryMode();
    refresh();
}

void TFormRadio::updateFollowing()
{
    // Computed from both boxes each time, so that unchecking one does not stop the following the
    // other still asks for.
    rig_.following = scan_->isChecked() || trackVfo_->isChecked();
}

void TFormRadio::stepKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
        // The step stays a power of ten: from 10 Hz, eight presses reach 1,000,000,000 and a ninth
        // leaves it there.
        stepHz_ = std::min(stepHz_ * 10, kLargestStepHz);
        break;
    case Qt::Key_Down:
        // Whole-number division takes 10 to 1 and 1 to 0; the floor brings the 0 back to 1, since
        // a step of 0 could not be multiplied up again.
        stepHz_ = std::max<radio::Hertz>(stepHz_ / 10, 1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The last frequency sent wins over the one the rig holds. With a 10 Hz step, two quick
        // presses of Left from 14,070,000 go to 14,070,010 and then 14,070,020, even if no answer
        // came in between.
        const radio::Hertz from = tunedHz_ > 0 ? tunedHz_ : rig_.currentHz();
        // Nothing to step from before the radio has told its frequency.
        if (!rig_.active() || from <= 0)
            break;
        const radio::Hertz to = key == Qt::Key_Left ? from + stepHz_ : from - stepHz_;
        // A refused target leaves tunedHz_ alone, so the next press starts from the same place. A
        // large step to the right soon gives a negative value: 14,070,000 less 100,000,000.
        if (to <= 0 || !radio::isShowableFrequency(to))
            break;
        // Stored before the call, so that a frequencyShown raised within tuneHz() has the last
        // word.
        tunedHz_ = to;
        rig_.tuneHz(to);
        break;
    }
    default:
        return;
    }
    showStep();
}

void TFormRadio::showStep()
{
    step_->setText(radio::frequencyText(stepHz_));
}

void TFormRadio::askFrequency()
{
    // No value means that the prompt was cancelled. A text that kiloHertzOf() cannot read ends the
    // same way: the radio is left where it is, without a message.
    const std::optional<QString> text = station_.prompter.input(
        QStringLiteral("Set Frequency"), QStringLiteral("What Frequency [eg. 14123.4 ] KHz"), QString());
    if (!text)
        return;
    if (const std::optional<double> kHz = kiloHertzOf(*text))
        rig_.TuneRadio(*kHz);
}

void TFormRadio::askManualCommand()
{
    const std::optional<QString> text = station_.prompter.input(
        QStringLiteral("Manual Command"), QStringLiteral("What Command"), QString());
    // The command goes out as typed, neither trimmed nor upper-cased; only a cancelled or empty
    // answer is dropped.
    if (text && !text->isEmpty())
        rig_.manualCommand(*text);
}

void TFormRadio::setStayOnTop(bool on)
{
    quiet_ = true;
    // The check box and the menu entry show the same switch, and either may have brought us here,
    // so both are set.
    stayOnTop_->setChecked(on);
    // The key must match the menu title and the caption given in buildMenus(); the result is used
    // without a null test, so renaming either one has to be done here too.
    action(QStringLiteral("Window/Stay on top"))->setChecked(on);
    quiet_ = false;
    // The window is shown again by this, and reshowing_ tells showEvent() not to treat it as an
    // opening.
    setStaysOnTop(this, on, reshowing_);
}

// --- events ---

bool TFormRadio::eventFilter(QObject* watched, QEvent* e)
{
    // Only the four arrows are taken; the other keys go on to the line edit, so Tab still leaves
    // the box and a selected text can be copied.
    if (watched == step_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right) {
            stepKey(key);
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        // The left button is left to QPushButton, which draws the press and emits clicked;
        // handling it here as well would tune twice.
        if (mouse->button() != Qt::RightButton && mouse->button() != Qt::MiddleButton)
            return false;
        for (int i = 1; i <= RigControl::kMemories; ++i) {
            if (watched != memories_[size_t(i - 1)])
                continue;
            // The second press of a double click is not another request.
            if (e->type() == QEvent::MouseButtonPress)
                memoryPressed(i, mouse->button());
            // Swallowed, so the button never sees these presses. A second press of a double click
            // is swallowed too, without a request.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
