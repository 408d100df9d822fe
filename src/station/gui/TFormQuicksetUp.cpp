/*
 * Shows the basic station settings and writes a change straight into station_.settings from the
 * slot of the control concerned. The constructor builds the widgets and connects them last;
 * showEvent calls fill, which loads the settings into the controls with their signals blocked.
 * chooseInterface, chooseStartUpMode and chooseShutDown hand the choice to functions that may
 * refuse it, and redraw the dependent controls from the settings when it is taken. Hooks pass on a
 * new TNC model or port; an unset hook is skipped. A refused callsign is remembered in its problem
 * label, which okClicked reads.
 */
#include "station/gui/TFormQuicksetUp.h"

#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "platform/Prompter.h"
#include "platform/TncLink.h"
#include "station/InterfaceChoice.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>
#include <vector>

using namespace interfacechoice;

namespace {

const QString kHelpPage = QStringLiteral("quick-configure.html");

QLabel* problemLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setStyleSheet(QStringLiteral("color: #b00000"));
    return l;
}

// A maxLength of 0 leaves the limit of QLineEdit as it is; the two coordinate boxes use that.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength, const QString& tip)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setToolTip(tip);
    return e;
}

// The step applies to the arrows and the wheel; a typed number between two steps is accepted as
// long as it lies in the range.
QSpinBox* delayBox(QWidget* parent, const char* name, const QString& tip)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, kDelayMax);
    s->setSingleStep(kDelayStep);
    s->setSuffix(QStringLiteral(" ms"));
    s->setToolTip(tip);
    return s;
}

// Checks the button of `id`, or none when the group has no such button.
void select(QButtonGroup* group, int id)
{
    // An id without a button is a valid case: a start-up mode set by its number may have no radio
    // button, and then none may look chosen.
    QAbstractButton* b = group->button(id);
    if (b) {
        b->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the loop. The group still emits idToggled here unless the caller has blocked its
    // signals.
    group->setExclusive(false);
    for (QAbstractButton* each : group->buttons())
        each->setChecked(false);
    group->setExclusive(true);
}

// An empty problem means that there is none and hides the label. The text is also state: okClicked
// looks at it to learn whether the callsign was taken.
void showProblem(QLabel* label, const QString& problem)
{
    label->setText(problem);
    label->setVisible(!problem.isEmpty());
}

} // namespace

// Builds the controls, lays them out and connects them at the very end. That order matters: adding
// the first item to a combo box already changes its current index, which would store port 0 if
// choosePort were connected by then.
TFormQuicksetUp::TFormQuicksetUp(Station& station, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , station_(station)
{
    setObjectName(QStringLiteral("TFormQuicksetUp"));
    setWindowTitle(QStringLiteral("Halvix Quick Configure"));
    setHelpKey(this, kHelpPage);

    callsign_ = lineEdit(this, "Callsign", 10,
        QStringLiteral("Your callsign: click in the box or press OK to store it and make your selcall"));
    keepUpperCase(callsign_);
    // QLineEdit has no signal for a click, so eventFilter watches the box for mouse presses.
    callsign_->installEventFilter(this);
    callsignProblem_ = problemLabel(this, "CallsignProblem");
    selcall_ = lineEdit(
        this, "Selcall", 4, QStringLiteral("Your AMTOR selective call (PK-232, PK-900, KAM, MFJ1278)"));
    keepUpperCase(selcall_);
    selcallProblem_ = problemLabel(this, "SelcallProblem");
    latitude_ = lineEdit(this, "Latitude", 0, QStringLiteral("Your latitude in degrees, south negative"));
    latitudeProblem_ = problemLabel(this, "LatitudeProblem");
    longitude_ = lineEdit(this, "Longitude", 0, QStringLiteral("Your longitude in degrees, west negative"));
    longitudeProblem_ = problemLabel(this, "LongitudeProblem");

    QGroupBox* interfaceBox
        = radioGroup("Interface", QStringLiteral("Interface"), quickCaptions(), interface_);
    interfaceBox->setToolTip(QStringLiteral("The TNC or the soundcard this station works with"));

    auto* portBox = new QGroupBox(QStringLiteral("PC to TNC"), this);
    portBox->setObjectName(QStringLiteral("TncPort"));
    portBox->setToolTip(QStringLiteral("The serial port of the TNC"));
    port_ = new QComboBox(portBox);
    port_->setObjectName(QStringLiteral("Port"));
    // The items run from 0 to 8 without a gap, so the index of an item is its port number;
    // choosePort and fill rely on that.
    for (int p = 0; p <= 8; ++p)
        port_->addItem(QString::number(p));
    port_->setToolTip(
        QStringLiteral("Serial port number (0: none); the device of each number is set in Halvix.ini"));
    bitRate_ = new QComboBox(portBox);
    bitRate_->setObjectName(QStringLiteral("BaudRate"));
    // Items follow the order of kBitRates, as chooseBitRate uses the item's index to look up the
    // rate.
    for (int rate : kBitRates)
        bitRate_->addItem(QString::number(rate));
    bitRate_->setToolTip(QStringLiteral("The bit rate between the PC and the TNC"));
    auto* portLayout = new QFormLayout(portBox);
    portLayout->addRow(QStringLiteral("Port"), port_);
    portLayout->addRow(QStringLiteral("Baud rate"), bitRate_);

    timeoutDelay_ = delayBox(this, "TimeoutDelay", QStringLiteral("How long to wait for the TNC to answer"));
    crDelay_ = delayBox(this, "CrDelay", QStringLiteral("Pause after each line sent to the TNC"));

    startUpBox_ = radioGroup(
        "StartupMode", QStringLiteral("Startup Comunications Mode"), startUpModeCaptions(), startUp_);
    startUpBox_->setToolTip(QStringLiteral("The mode Halvix starts in"));
    startUpSpin_ = new QSpinBox(this);
    startUpSpin_->setObjectName(QStringLiteral("StartUpModeNumber"));
    startUpSpin_->setRange(0, kStartUpModeMax);
    startUpSpin_->setToolTip(QStringLiteral("The start-up mode by its number"));
    channelBox_ = radioGroup("PacketChannelMode", QStringLiteral("Default Packet Channel Mode"),
        packetChannelModeCaptions(), channel_);
    channelBox_->setToolTip(
        QStringLiteral("What the packet channel shows at start-up (packet start-up modes only)"));
    // The number of buttons is fixed here by the TNC captions. rebuildShutDown later changes just
    // their texts, so the soundcard captions must not be more than these.
    shutDownBox_ = radioGroup(
        "ShutDownMode", QStringLiteral("Shut Down && Restart Mode"), shutDownCaptions(false), shutDown_);
    shutDownBox_->setToolTip(
        QStringLiteral("The state the TNC is left in at exit, and the mode of the next start"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    ok->setToolTip(QStringLiteral("Store the callsign and close"));
    auto* pskTnc = new QPushButton(QStringLiteral("PSK/TNC"), this);
    pskTnc->setObjectName(QStringLiteral("PskTnc"));
    pskTnc->setToolTip(QStringLiteral("Store the callsign, close and open the settings"));
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("Help"));
    help->setToolTip(QStringLiteral("Open the guide at this dialog"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setToolTip(QStringLiteral("Close; a callsign typed and not yet stored is dropped"));

    auto* station_box = new QFormLayout;
    station_box->addRow(QStringLiteral("Callsign"), callsign_);
    station_box->addRow(QString(), callsignProblem_);
    station_box->addRow(QStringLiteral("Selcall"), selcall_);
    station_box->addRow(QString(), selcallProblem_);
    station_box->addRow(QStringLiteral("Latitude"), latitude_);
    station_box->addRow(QString(), latitudeProblem_);
    station_box->addRow(QStringLiteral("Longitude"), longitude_);
    station_box->addRow(QString(), longitudeProblem_);
    station_box->addRow(QStringLiteral("Timeout delay"), timeoutDelay_);
    station_box->addRow(QStringLiteral("CR delay"), crDelay_);
    auto* startUpRow = new QHBoxLayout;
    startUpRow->addWidget(new QLabel(QStringLiteral("Start up mode"), this));
    startUpRow->addWidget(startUpSpin_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : { ok, pskTnc, help, cancel })
        buttons->addWidget(b);

    auto* layout = new QGridLayout(this);
    layout->addLayout(station_box, 0, 0);
    layout->addWidget(portBox, 1, 0);
    layout->addWidget(interfaceBox, 0, 1, 2, 1);
    layout->addWidget(startUpBox_, 0, 2, 2, 1);
    layout->addLayout(startUpRow, 2, 2);
    layout->addWidget(channelBox_, 0, 3);
    layout->addWidget(shutDownBox_, 1, 3);
    layout->addLayout(buttons, 3, 0, 1, 4);
    // Hidden until showProblem has something to say; a label without text would still take up its
    // row.
    for (QLabel* l : { callsignProblem_, selcallProblem_, latitudeProblem_, longitudeProblem_ })
        l->hide();

    // textEdited reports typing and not setText, so the selcall that storeCallsign puts in the box
    // is not stored a second time through here.
    connect(selcall_, &QLineEdit::textEdited, this, [this](const QString& text) {
        showProblem(selcallProblem_, interfacechoice::storeSelcall(station_.settings, text));
    });
    // textChanged also fires on setText, unlike textEdited, so fill has to block the coordinate
    // boxes or it would write its rounded or reformatted text back to the settings.
    connect(latitude_, &QLineEdit::textChanged, this, [this] { storeCoordinate(true); });
    connect(longitude_, &QLineEdit::textChanged, this, [this] { storeCoordinate(false); });
    // A change of radio button reports twice, the old one going off and the new one coming on.
    // Acting on the second alone keeps one choice from being handled twice.
    connect(interface_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            chooseInterface(id);
    });
    connect(port_, &QComboBox::currentIndexChanged, this, &TFormQuicksetUp::choosePort);
    connect(bitRate_, &QComboBox::currentIndexChanged, this, &TFormQuicksetUp::chooseBitRate);
    connect(timeoutDelay_, &QSpinBox::valueChanged, this,
        [this](int v) { interfacechoice::setTimeoutDelay(station_.settings, v); });
    connect(crDelay_, &QSpinBox::valueChanged, this,
        [this](int v) { interfacechoice::setCrDelay(station_.settings, v); });
    connect(startUp_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            chooseStartUpMode(id);
    });
    connect(startUpSpin_, &QSpinBox::valueChanged, this, &TFormQuicksetUp::chooseStartUpMode);
    connect(channel_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && !filling_)
            setPacketChannelMode(station_.settings, id);
    });
    connect(shutDown_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            chooseShutDown(id);
    });
    connect(ok, &QPushButton::clicked, this, &TFormQuicksetUp::okClicked);
    connect(pskTnc, &QPushButton::clicked, this, [this] {
        okClicked();
        if (hooks_.openSettingsAtPage)
            hooks_.openSettingsAtPage(10);
    });
    connect(help, &QPushButton::clicked, this, [this] { showHelp(kHelpPage, HelpWindow::Contents, this); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The index in `items` becomes the button id, so the order of the captions decides which number is
// stored. `group` is set for the caller and is owned by the box; object names are numbered
// likewise, as StartupMode0, StartupMode1.
QGroupBox* TFormQuicksetUp::radioGroup(
    const char* name, const QString& title, const QStringList& items, QButtonGroup*& group)
{
    auto* box = new QGroupBox(title, this);
    box->setObjectName(QLatin1String(name));
    group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        b->setObjectName(QLatin1String(name) + QString::number(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return box;
}

void TFormQuicksetUp::showEvent(QShowEvent* event)
{
    // Placed 50 pixels right of and below the main window at each showing: with that window at
    // (200, 100) the dialog goes to (250, 150). Without a parent the position is left alone.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr)
        move(main->pos() + QPoint(50, 50));
    fill();
    QDialog::showEvent(event);
}

bool TFormQuicksetUp::eventFilter(QObject* watched, QEvent* event)
{
    // Stores what the box holds at the moment of the press. The event is not swallowed, so the
    // line edit still gets it and places its cursor.
    if (watched == callsign_
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        storeCallsign();
    return QDialog::eventFilter(watched, event);
}

// Loads the settings into the controls, then applies the stored shut-down item, which may change
// settings too. It can be run again at any time, and it clears old problem messages.
void TFormQuicksetUp::fill()
{
    // Stays set to the end, beyond the signal blockers, so that the port, bit rate and channel
    // handlers would ignore a change even in the later steps.
    filling_ = true;
    const Settings& s = station_.settings;
    const QList<QObject*> quiet { callsign_, selcall_, latitude_, longitude_, port_, bitRate_, timeoutDelay_,
        crDelay_, startUpSpin_, interface_, startUp_, channel_, shutDown_ };
    // Each blocker silences one object until it is destroyed. Without them a setText or setValue
    // would run the slot of that control and store a setting in the middle of the fill.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QObject* o : quiet)
        blockers.push_back(std::make_unique<QSignalBlocker>(o));
    callsign_->setText(QString::fromLatin1(s.myCallsign));
    selcall_->setText(QString::fromLatin1(s.mySelcall));
    latitude_->setText(coordinateText(s.myLat));
    longitude_->setText(coordinateText(s.myLong));
    for (QLabel* l : { callsignProblem_, selcallProblem_, latitudeProblem_, longitudeProblem_ })
        showProblem(l, QString());
    // A stored port that is not valid is shown as 0, the item for no port; the setting itself is
    // not altered here.
    port_->setCurrentIndex(validTncPort(s.comPort) ? s.comPort : 0);
    // A stored rate the port does not know runs at 1200: show that.
    bitRate_->setCurrentText(QString::number(normaliseBitRate(s.comDataBits)));
    timeoutDelay_->setValue(s.tncTimeoutDelay);
    crDelay_->setValue(s.terminalCrLfDelay);
    // The groups are in the blocked list themselves, because idToggled comes from the group and
    // not from its buttons.
    select(interface_, quickIndexFor(s.tncName, s.kamXl));
    select(startUp_, s.tncStartUpMode);
    startUpSpin_->setValue(s.tncStartUpMode);
    select(channel_, s.tncStartUpPacketChannelMode);
    // Ends the blocking before the shut-down steps, which block for themselves what they redraw.
    blockers.clear();
    rebuildShutDown();
    // The stored item's rule; a soundcard has no TNC state to return to.
    if (!isSoundcard(s))
        chooseShutDown(s.shutDownState);
    // Needed even after chooseShutDown, which redraws just when the choice was taken and is
    // skipped altogether for a soundcard.
    showStartUpAndShutDown();
    filling_ = false;
}

// Stores the callsign and shows the result. On a problem it stops there and the selcall box keeps
// its text; otherwise the selcall is read back from the settings, and any complaint about an
// earlier typed one is cleared, as that text is replaced.
void TFormQuicksetUp::storeCallsign()
{
    const QString problem = interfacechoice::storeCallsign(station_.settings, callsign_->text());
    showProblem(callsignProblem_, problem);
    if (!problem.isEmpty())
        return;
    const QSignalBlocker quiet(selcall_);
    selcall_->setText(QString::fromLatin1(station_.settings.mySelcall));
    showProblem(selcallProblem_, QString());
}

void TFormQuicksetUp::chooseInterface(int item)
{
    if (!chooseQuickInterface(station_.settings, item))
        return;
    // Has to come before showStartUpAndShutDown: that ends in showGroups, which decides from
    // station_.tncModel whether the selcall box is enabled.
    if (hooks_.setTncModel)
        hooks_.setTncModel();
    rebuildShutDown();
    showStartUpAndShutDown();
}

void TFormQuicksetUp::choosePort(int port)
{
    if (filling_ || !validTncPort(port))
        return;
    // A port in use elsewhere falls back to none. If 3 is taken, the user is warned, the box goes
    // back to 0 and 0 is stored. The blocker keeps that setCurrentIndex from calling this slot
    // again, and portChanged runs once, for port 0.
    if (portAllocated(station_.settings, port)) {
        station_.prompter.warning(portAllocatedMessage(port));
        port = 0;
        const QSignalBlocker quiet(port_);
        port_->setCurrentIndex(0);
    }
    station_.settings.comPort = port;
    if (hooks_.portChanged)
        hooks_.portChanged();
}

void TFormQuicksetUp::chooseBitRate(int index)
{
    // A combo box reports -1 when it has no current item, so the index is checked at both ends
    // before it is used on kBitRates.
    if (filling_ || index < 0 || index >= int(kBitRates.size()))
        return;
    station_.settings.comDataBits = kBitRates[index];
    if (hooks_.portChanged)
        hooks_.portChanged();
}

// Reached from the radio buttons and from the number box, so it brings the other one into line. If
// the number box goes to a mode without a button, select clears the radio group.
void TFormQuicksetUp::chooseStartUpMode(int mode)
{
    if (!setStartUpMode(station_.settings, mode))
        return;
    // Without these two the updates below would come back here through idToggled and valueChanged.
    const QSignalBlocker quietGroup(startUp_);
    const QSignalBlocker quietSpin(startUpSpin_);
    select(startUp_, mode);
    startUpSpin_->setValue(mode);
    showGroups();
}

// A choice that is taken redraws the start-up controls as well, so that a start-up mode changed
// along with it is shown.
void TFormQuicksetUp::chooseShutDown(int item)
{
    if (chooseShutDownState(station_.settings, item))
        showStartUpAndShutDown();
}

// Shows what the settings hold, not what was clicked. All three controls are blocked, as their
// slots would otherwise store again and lead back here.
void TFormQuicksetUp::showStartUpAndShutDown()
{
    const Settings& s = station_.settings;
    const QSignalBlocker quietGroup(startUp_);
    const QSignalBlocker quietSpin(startUpSpin_);
    const QSignalBlocker quietShutDown(shutDown_);
    select(shutDown_, s.shutDownState);
    select(startUp_, s.tncStartUpMode);
    startUpSpin_->setValue(s.tncStartUpMode);
    showGroups();
}

// Runs at each change of the text, `latitude` telling which box. While the text gives no value,
// the problem is shown and the setting keeps the last good coordinate.
void TFormQuicksetUp::storeCoordinate(bool latitude)
{
    QLineEdit* box = latitude ? latitude_ : longitude_;
    const Coordinate c = latitude ? parseLatitude(box->text()) : parseLongitude(box->text());
    showProblem(latitude ? latitudeProblem_ : longitudeProblem_, c.error);
    if (!c.value)
        return;
    (latitude ? station_.settings.myLat : station_.settings.myLong) = *c.value;
}

// Enables the groups by the current settings, but the selcall box by the TNC model. It has to
// follow any step that changes one of them.
void TFormQuicksetUp::showGroups()
{
    const GroupsEnabled e = groupsEnabled(station_.settings);
    startUpBox_->setEnabled(e.startUp);
    startUpSpin_->setEnabled(e.startUp);
    channelBox_->setEnabled(e.packetChannel);
    shutDownBox_->setEnabled(e.shutDown);
    selcall_->setEnabled(isHfModel(station_.tncModel));
}

// Rewrites the captions in place, so the ids and the checked button stay. The texts depend on
// whether a soundcard is chosen and on the current mode, which is why fill and chooseInterface
// call this.
void TFormQuicksetUp::rebuildShutDown()
{
    const QString mode = modeDisplayName(station_.commMode, station_.pskSpeed);
    const QStringList captions = shutDownCaptions(isSoundcard(station_.settings), mode);
    for (int i = 0; i < captions.size(); ++i)
        shutDown_->button(i)->setText(captions[i]);
}

// storeCallsign returns nothing, so its problem label tells the outcome. With a problem shown the
// dialog stays open for a correction.
void TFormQuicksetUp::okClicked()
{
    storeCallsign();
    if (!callsignProblem_->text().isEmpty())
        return;
    accept();
}
