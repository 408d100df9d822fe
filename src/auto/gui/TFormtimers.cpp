/*
 * Shows the state of a TimedEvents object in a window and passes the operator's changes back to
 * it. A control's handler writes straight to TimedEvents; its changed signal runs refresh(), which
 * copies the state into the controls with their signals blocked, so that showing a value never
 * writes it back. The build steps must all come before the first refresh(), which uses the
 * controls they create without a check. Both ways for the operator to close the window ask
 * mayClose() first.
 */
#include "auto/gui/TFormtimers.h"

#include "core/gui/ColourConvert.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

namespace {

const QString kHelpPage = QStringLiteral("events.html");

// Object names by event number: buildEvents() takes entry i for the button of Event(i), so the
// order here must follow the enum. A kEventCount larger than this list would leave null entries
// and buttons with empty names.
const char* const kEventNames[TimedEvents::kEventCount] = { "EventNone", "EventAudioAlarm", "EventZappBBS",
    "EventZappPacketCluster", "EventAutoCQ", "EventContest", "EventRetry", "EventExit" };

// Used while there is no handler; setSoundHandler() puts it back when it is given an empty one.
const char* const kSoundTip = "The event sounds (not reachable from here)";

using Event = TimedEvents::Event;

} // namespace

// Qt::Window keeps this a window of its own even with a parent, which still deletes it. Only a
// reference to the events is held, so they must last as long as the window is in use.
TFormtimers::TFormtimers(TimedEvents& events, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , events_(events)
{
    setObjectName(QStringLiteral("TFormtimers"));
    setWindowTitle(QStringLiteral("Events and Timers"));
    setHelpKey(this, kHelpPage);

    auto* timers = new QVBoxLayout;
    timers->addWidget(buildCountdown());
    timers->addWidget(buildAlarm());
    timers->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(buildEvents());
    top->addLayout(timers);

    auto* layout = new QVBoxLayout(this);
    // The stretch gives spare height to the groups; the button row keeps its own.
    layout->addLayout(top, 1);
    layout->addWidget(buildButtons());

    // The connection serves later changes; the direct call shows the state the events had before
    // this window existed.
    connect(&events_, &TimedEvents::changed, this, &TFormtimers::refresh);
    refresh();
}

// --- building ---

QWidget* TFormtimers::buildEvents()
{
    auto* box = new QGroupBox(QStringLiteral("Events"), this);
    box->setObjectName(QStringLiteral("EventGroup"));
    auto* column = new QVBoxLayout(box);
    eventGroup_ = new QButtonGroup(this);
    // The number i is at once the event, the button's id in the group and its index in
    // eventButtons_. A click on the third button thus arrives as id 2 and goes back as Event(2)
    // without a lookup.
    for (int i = 0; i < TimedEvents::kEventCount; ++i) {
        const auto event = Event(i);
        auto* b = new QRadioButton(TimedEvents::caption(event), box);
        b->setObjectName(QString::fromLatin1(kEventNames[i]));
        QPalette p = b->palette();
        const QColor c = toQColor(TimedEvents::colour(event));
        // Both text roles get the colour, so that the caption has it whichever of the two the
        // style draws with.
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::ButtonText, c);
        b->setPalette(p);
        eventGroup_->addButton(b, i);
        eventButtons_[size_t(i)] = b;
        column->addWidget(b);
    }
    column->addStretch(1);
    // Only the operator's click: refresh() sets the buttons quietly.
    connect(eventGroup_, &QButtonGroup::idClicked, this, [this](int id) { events_.setEvent(Event(id)); });
    return box;
}

// The box accepts 0 to maximum, both included, and QSpinBox clamps the rest: 75 set on a box with
// maximum 59 becomes 59. The parent given here is temporary, as adding the box to a group's grid
// moves it into that group.
QSpinBox* TFormtimers::addSpin(const char* name, int maximum)
{
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, maximum);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

QWidget* TFormtimers::buildCountdown()
{
    auto* box = new QGroupBox(QStringLiteral("Count down "), this);
    box->setObjectName(QStringLiteral("CountdownGroup"));
    auto* grid = new QGridLayout(box);
    countHours_ = addSpin("CountHours", TimedEvents::kMaxCountdownHours);
    countMinutes_ = addSpin("CountMinutes", 59);
    countSeconds_ = addSpin("CountSeconds", 59);
    const char* const titles[] = { "Hours", "Minutes", "Seconds" };
    QSpinBox* const spins[] = { countHours_, countMinutes_, countSeconds_ };
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(titles[i]), box), 0, i);
        grid->addWidget(spins[i], 1, i);
        // Whichever box changes, all three values go out, because setCountdown() takes the whole
        // time: minutes going from 5 to 6 beside 1 hour and 30 seconds pass 1, 6, 30.
        connect(spins[i], &QSpinBox::valueChanged, this, [this] {
            events_.setCountdown(countHours_->value(), countMinutes_->value(), countSeconds_->value());
        });
    }
    countdownEnabled_ = new QCheckBox(QStringLiteral("Enabled"), box);
    countdownEnabled_->setObjectName(QStringLiteral("CountdownEnabled"));
    // toggled fires on setChecked() from code as well as on a click, so refresh() has to block
    // this box too.
    connect(
        countdownEnabled_, &QCheckBox::toggled, this, [this](bool on) { events_.setCountdownEnabled(on); });
    grid->addWidget(countdownEnabled_, 2, 0, 1, 3);
    return box;
}

// Works like the count-down, but for a time of day: the ranges allow 00:00 to 23:59, and a change
// of either box passes both.
QWidget* TFormtimers::buildAlarm()
{
    auto* box = new QGroupBox(QStringLiteral("UTC Time"), this);
    box->setObjectName(QStringLiteral("AlarmGroup"));
    auto* grid = new QGridLayout(box);
    alarmHours_ = addSpin("AlarmHours", 23);
    alarmMinutes_ = addSpin("AlarmMinutes", 59);
    const char* const titles[] = { "Hours", "Minutes" };
    QSpinBox* const spins[] = { alarmHours_, alarmMinutes_ };
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(titles[i]), box), 0, i);
        grid->addWidget(spins[i], 1, i);
        connect(spins[i], &QSpinBox::valueChanged, this,
            [this] { events_.setAlarm(alarmHours_->value(), alarmMinutes_->value()); });
    }
    alarmEnabled_ = new QCheckBox(QStringLiteral("Enabled"), box);
    alarmEnabled_->setObjectName(QStringLiteral("AlarmEnabled"));
    connect(alarmEnabled_, &QCheckBox::toggled, this, [this](bool on) { events_.setAlarmEnabled(on); });
    grid->addWidget(alarmEnabled_, 2, 0, 1, 2);
    return box;
}

QWidget* TFormtimers::buildButtons()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // Returns the button for a caller that has to change it later, as is the case with Sound.
    auto button = [this, panel, row](const char* caption, const char* name, const char* tip, auto&& slot) {
        auto* b = new QPushButton(QString::fromLatin1(caption), panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    button("&Close", "Close", "Close the window; the timers go on", [this] { closeWindow(); });
    // Cancel and Clear touch no control themselves; the window shows the outcome when changed runs
    // refresh().
    button("Cancel", "Cancel", "No event, both timers off", [this] { events_.cancel(); });
    button("Clear", "Clear", "All times to zero, no event, both timers off", [this] { events_.clear(); });
    // The handler is looked up at the click, so a later one needs no new connection. The test
    // matters because calling an empty std::function throws.
    sound_ = button("Sound", "Sound", kSoundTip, [this] {
        if (soundHandler_)
            soundHandler_();
    });
    sound_->setEnabled(false);
    button("Help", "Help", "This window's page of the user guide",
        [this] { showHelp(kHelpPage, HelpWindow::Contents, this); });
    stayOnTop_ = new QCheckBox(QStringLiteral("Stay on Top"), panel);
    stayOnTop_->setObjectName(QStringLiteral("StayOnTop"));
    connect(stayOnTop_, &QCheckBox::toggled, this, [this](bool on) { setStayOnTop(on); });
    row->addStretch(1);
    row->addWidget(stayOnTop_);
    return panel;
}

// --- public ---

void TFormtimers::setSoundHandler(std::function<void()> handler)
{
    // From here on only the member may be tested: handler has been moved from and its content is
    // unspecified.
    soundHandler_ = std::move(handler);
    sound_->setEnabled(bool(soundHandler_));
    sound_->setToolTip(soundHandler_ ? QStringLiteral("The event sounds") : QString::fromLatin1(kSoundTip));
}

QRadioButton* TFormtimers::eventButton(Event event) const
{
    // A number outside the table gives null instead of a read past the array, and refresh() then
    // leaves the radio buttons as they are.
    const int i = int(event);
    return i >= 0 && i < TimedEvents::kEventCount ? eventButtons_[size_t(i)] : nullptr;
}

void TFormtimers::refresh()
{
    if (QRadioButton* b = eventButton(events_.event())) {
        const QSignalBlocker quiet(b);
        b->setChecked(true);
    }
    const std::pair<QSpinBox*, int> spins[] = {
        { countHours_, events_.countdownHours() },
        { countMinutes_, events_.countdownMinutes() },
        { countSeconds_, events_.countdownSeconds() },
        { alarmHours_, events_.alarmHours() },
        { alarmMinutes_, events_.alarmMinutes() },
    };
    for (const auto& [spin, value] : spins) {
        // Unblocked, the first box set would send the old values of the others: going from 1:30:00
        // to 2:00:10, the hours box would write 2:30:00 back to the events.
        const QSignalBlocker quiet(spin);
        spin->setValue(value);
    }
    const std::pair<QCheckBox*, bool> boxes[] = {
        { countdownEnabled_, events_.countdownEnabled() },
        { alarmEnabled_, events_.alarmEnabled() },
    };
    for (const auto& [box, on] : boxes) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
}

void TFormtimers::closeWindow()
{
    // hide() sends no close event, so closeEvent() does not ask a second time.
    if (events_.mayClose())
        hide();
}

// --- events ---

void TFormtimers::closeEvent(QCloseEvent* e)
{
    // The title bar's close is the Close button; a close by the program
    // (the station going down) is never held up.
    if (e->spontaneous() && !events_.mayClose()) {
        // An ignored close event leaves the window open. The return is needed because the base
        // class would accept the event again.
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void TFormtimers::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Reads and clears the mark in one step, so it skips the refresh for one show only.
    if (std::exchange(reshowing_, false))
        return;
    refresh();
}

void TFormtimers::setStayOnTop(bool on)
{
    // Qt hides a window when its flags change, so it has to be shown again; reshowing_ lets
    // showEvent() tell that show from an ordinary one.
    setStaysOnTop(this, on, reshowing_);
}
