/*
 * Builds the stacked pages of mode controls and turns the operator's actions into TNC traffic. A
 * typical handler stores the choice in the Station, then, unless quiet_ is set, gets a script from
 * the command set and passes it to tnc_.run. Channel modes go through ModeSwitch instead, CW
 * characters go straight to the Transmitter, and requests for the owner leave as signals.
 * setValuesQuietly and showChannelMode work the other way, from values to widgets, with quiet_
 * raised so that nothing is sent.
 */
#include "tnc/gui/ModePages.h"

#include "core/CwAbbreviations.h"
#include "core/LinkState.h"
#include "core/Station.h"
#include "core/Transmitter.h"
#include "tnc/ModeSwitch.h"
#include "tnc/TncDriver.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// columns 0 puts all buttons in one row; more rows keep the page narrow.
QGroupBox* radioGroup(QWidget* parent, const QString& title, const char* name, const QStringList& captions,
    QButtonGroup*& group, int columns = 0)
{
    // Button ids count from 0 in caption order, and the click handlers use them as table indexes
    // or mode numbers, so captions and tables must keep the same order. The new button group is
    // handed back through the reference and belongs to the box.
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(0);
    group = new QButtonGroup(box);
    const int perRow = columns > 0 ? columns : int(captions.size());
    int id = 0;
    for (const QString& c : captions) {
        auto* b = new QRadioButton(c, box);
        group->addButton(b, id);
        // With 3 columns, id 4 lands in row 1, column 1 (4 / 3 and 4 % 3).
        layout->addWidget(b, id / perRow, id % perRow);
        ++id;
    }
    return box;
}
} // namespace

ModePages::ModePages(
    Station& station, TncDriver& tnc, ModeSwitch& modes, Transmitter& transmitter, QWidget* parent)
    : QStackedWidget(parent)
    , station_(station)
    , tnc_(tnc)
    , modes_(modes)
    , transmitter_(transmitter)
{
    setObjectName(QStringLiteral("Notebook2"));
    const char* const titles[]
        = { "Flags", "Packet", "Baudot", "Morse (CW)", "Amtor", "Pactor", "SSB/FM", "Startup", "ASCII" };
    // Pages are added in the order of the Page enum, so a page's index equals its enum value;
    // widget(Pactor) and setCurrentIndex(Startup) rely on that. Pages without a builder start as
    // plain widgets.
    for (int i = 0; i < 9; ++i) {
        QWidget* page = nullptr;
        switch (i) {
        case Packet:
            page = buildPacket();
            break;
        case Baudot:
            page = buildBaudot();
            break;
        case Morse:
            page = buildMorse();
            break;
        case Amtor:
            page = buildAmtor();
            break;
        case Ascii:
            page = buildAscii();
            break;
        default:
            page = new QWidget(this);
            break;
        }
        page->setObjectName(QString::fromLatin1(titles[i]));
        page->setWindowTitle(QString::fromLatin1(titles[i]));
        addWidget(page);
    }
    // Has to follow the loop, since widget(Pactor) finds the page only after it was added.
    if (auto* pactorLayout = new QHBoxLayout(widget(Pactor))) {
        auto* breakIn = new QPushButton(QStringLiteral("Break In"), widget(Pactor));
        connect(breakIn, &QPushButton::clicked, this,
            [this] { tnc_.run(tnc_.commands().breakIn(tnc_.context())); });
        pactorLayout->addWidget(breakIn);
        pactorLayout->addStretch();
    }
    auto* voiceLayout = new QHBoxLayout(widget(SsbFm));
    for (int n = 1; n <= 4; ++n) {
        auto* voice = new QPushButton(QStringLiteral("Voice %1").arg(n), widget(SsbFm));
        voice->setObjectName(QStringLiteral("ButtonVoice%1").arg(n));
        connect(voice, &QPushButton::clicked, this, [this, n] { Q_EMIT voiceRequested(n); });
        voiceLayout->addWidget(voice);
    }
    voiceLayout->addStretch();
    rttyPanel_ = buildRttyPanel();
    setCurrentIndex(Startup);
    // Comes last because it uses shift425_ from the RTTY panel and the abbreviation list from the
    // Morse page.
    modelChanged();
}

QWidget* ModePages::buildPacket()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(radioGroup(page, QStringLiteral("Channel Modes"), "RadioGroupChannel",
        { QStringLiteral("All &Traffic"), QStringLiteral("&CQ/Beacons"), QStringLiteral("&Data"),
            QStringLiteral("&Standby"), QStringLiteral("Read the &Mail") },
        channel_, 3));
    connect(channel_, &QButtonGroup::idClicked, this, [this](int id) {
        if (quiet_)
            return;
        // Id 4 is "Read the Mail", which needs a callsign, so the owner is asked to handle it. Ids
        // 0 to 3 are passed on unchanged as channel mode numbers.
        if (id == 4)
            Q_EMIT readTheMailRequested();
        else
            modes_.applyChannelMode(id);
    });
    mcon_ = new QCheckBox(QStringLiteral("MCONnected"), page);
    mcon_->setObjectName(QStringLiteral("CheckBoxMCON"));
    // toggled also fires when code changes the box, so quiet_ is what keeps such a change from
    // reaching the TNC.
    connect(mcon_, &QCheckBox::toggled, this, [this](bool on) {
        if (!quiet_ && tncPortConfigured(station_))
            tnc_.run(tnc_.commands().monitorWhileConnected(tnc_.context(), on));
    });
    layout->addWidget(mcon_);
    dcd_ = new QLabel(page);
    dcd_->setObjectName(QStringLiteral("DCD"));
    dcd_->setMinimumWidth(32);
    layout->addWidget(dcd_);
    sarexGroup_ = new QWidget(page);
    sarexGroup_->setObjectName(QStringLiteral("SarexIndicators"));
    auto* sarex = new QHBoxLayout(sarexGroup_);
    sarex->setContentsMargins(0, 0, 0, 0);
    sarex->addWidget(new QLabel(QStringLiteral("SAREX:"), sarexGroup_));
    // The order gives the index that showSarexIndicator takes: 0 heard, 1 connected, 2 busy.
    for (const char* name : { "SarexHeard", "SarexConnected", "SarexBusy" }) {
        auto* label = new QLabel(sarexGroup_);
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameShape(QFrame::Panel);
        // Hidden one by one, so showing the group later does not reveal the indicators with it.
        label->hide();
        sarex->addWidget(label);
        sarexLabels_ << label;
    }
    auto* reset = new QPushButton(QStringLiteral("Reset"), sarexGroup_);
    reset->setObjectName(QStringLiteral("SarexReset"));
    reset->setToolTip(QStringLiteral("Hide the SAREX indicators and count the busy hits from 0"));
    connect(reset, &QPushButton::clicked, this, &ModePages::sarexResetRequested);
    sarex->addWidget(reset);
    sarexGroup_->hide();
    layout->addWidget(sarexGroup_);
    layout->addStretch();
    return page;
}

void ModePages::setSarexIndicators(const QStringList& hints)
{
    // Stops at the shorter of the two lists: surplus hints are ignored, and labels without a hint
    // keep their text. The tooltip keeps the untrimmed hint.
    for (int i = 0; i < sarexLabels_.size() && i < hints.size(); ++i) {
        sarexLabels_[i]->setText(hints[i].trimmed());
        sarexLabels_[i]->setToolTip(hints[i]);
    }
}

void ModePages::showSarexIndicator(int which, bool shown)
{
    // An index outside the label list is ignored.
    if (which >= 0 && which < sarexLabels_.size())
        sarexLabels_[which]->setVisible(shown);
}

void ModePages::showSarexGroup(bool shown)
{
    sarexGroup_->setVisible(shown);
}

QWidget* ModePages::buildRttyPanel()
{
    // The panel is a child of the stack but is not added as a page, so switching pages does not
    // show or hide it. It stays hidden until the user of rttyPanel() shows it.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelRTTY"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(radioGroup(panel, QStringLiteral("Shift"), "RadioGroupShift",
        { QStringLiteral("170"), QStringLiteral("850"), QStringLiteral("425") }, shift_));
    // Kept so that modelChanged can show the 425 button for the KAM and hide it for other models.
    shift425_ = shift_->button(2);
    connect(shift_, &QButtonGroup::idClicked, this, [this](int id) {
        // Id 0 (170) gives 'N', id 1 (850) gives 'W' and id 2 (425) gives 'C'. setValuesQuietly
        // holds the reverse mapping, so change both together.
        station_.shift = id == 0 ? 'N' : id == 1 ? 'W' : 'C';
        if (!quiet_)
            tnc_.run(tnc_.commands().shift(tnc_.context(), station_.shift));
    });
    layout->addWidget(radioGroup(panel, QStringLiteral("Phase"), "RadioGroupPhase",
        { QStringLiteral("Normal"), QStringLiteral("Reverse") }, phase_));
    connect(phase_, &QButtonGroup::idClicked, this, [this](int id) {
        station_.phase = id == 0 ? 'N' : 'R';
        if (!quiet_)
            tnc_.run(tnc_.commands().phase(tnc_.context(), station_.phase));
    });
    panel->hide();
    return panel;
}

QWidget* ModePages::buildBaudot()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(radioGroup(page, QStringLiteral("Speed"), "RadioGroupRTTYSpeed",
        { QStringLiteral("45.5"), QStringLiteral("50"), QStringLiteral("57"), QStringLiteral("75"),
            QStringLiteral("100") },
        rttySpeed_, 3));
    connect(rttySpeed_, &QButtonGroup::idClicked, this, [this](int id) {
        // Indexed by button id: id 3 gives 75. The "45.5" button is stored as 45, and
        // setValuesQuietly looks the speed up in an equal table, so the two must stay in step.
        static const int speeds[] = { 45, 50, 57, 75, 100 };
        station_.rttySpeed = speeds[id];
        if (!quiet_)
            tnc_.run(tnc_.commands().baudotSpeed(tnc_.context(), station_.rttySpeed));
    });
    usos_ = new QCheckBox(QStringLiteral("USOS"), page);
    usos_->setObjectName(QStringLiteral("CheckBoxUSOS"));
    connect(usos_, &QCheckBox::toggled, this, [this](bool on) {
        if (!quiet_)
            tnc_.run(tnc_.commands().usos(tnc_.context(), on));
    });
    auto* letters = new QPushButton(QStringLiteral("Letters"), page);
    auto* figures = new QPushButton(QStringLiteral("Figures"), page);
    connect(
        letters, &QPushButton::clicked, this, [this] { tnc_.run(tnc_.commands().letters(tnc_.context())); });
    connect(
        figures, &QPushButton::clicked, this, [this] { tnc_.run(tnc_.commands().figures(tnc_.context())); });
    // Two rows keep the page narrow enough beside the RTTY panel.
    auto* shifts = new QGridLayout;
    shifts->addWidget(usos_, 0, 0, 1, 2);
    shifts->addWidget(letters, 1, 0);
    shifts->addWidget(figures, 1, 1);
    layout->addLayout(shifts);
    layout->addStretch();
    return page;
}

QWidget* ModePages::buildMorse()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    cwSpeed_ = new QSpinBox(page);
    cwSpeed_->setObjectName(QStringLiteral("SpinEditCWSpeed"));
    cwSpeed_->setRange(1, 50);
    // Set before the signal is connected, so building the page neither overwrites station_.cwSpeed
    // nor sends a command.
    cwSpeed_->setValue(20);
    connect(cwSpeed_, &QSpinBox::valueChanged, this, [this](int v) {
        station_.cwSpeed = v;
        if (!quiet_)
            sendCwSpeed();
    });
    layout->addWidget(new QLabel(QStringLiteral("WPM"), page));
    layout->addWidget(cwSpeed_);
    for (int speed : { 5, 12, 20, 25, 30 }) {
        auto* b = new QPushButton(QString::number(speed), page);
        b->setMaximumWidth(32);
        b->setObjectName(QStringLiteral("ButtonCW%1").arg(speed));
        connect(b, &QPushButton::clicked, this, [this, speed] {
            // The TNC gets the speed before the unlock, and gets it even
            // when the box already shows it.
            if (cwSpeed_->value() == speed)
                sendCwSpeed();
            else
                cwSpeed_->setValue(speed);
            // Clearing a set box raises toggled, which sends the unlock and enables the spin box
            // again; if the box is already clear, no unlock is sent. cwLock_ is created after this
            // loop, which works because the handler reads the member at click time.
            cwLock_->setChecked(false);
        });
        layout->addWidget(b);
    }
    cwLock_ = new QCheckBox(QStringLiteral("Lock"), page);
    cwLock_->setObjectName(QStringLiteral("CheckBoxLock"));
    connect(cwLock_, &QCheckBox::toggled, this, [this](bool on) {
        // Done before the quiet_ test, so the spin box follows the lock even when nothing is sent.
        cwSpeed_->setEnabled(!on);
        if (quiet_)
            return;
        const TncContext c = tnc_.context();
        tnc_.run(on ? tnc_.commands().cwLock(c) : tnc_.commands().cwUnlock(c));
    });
    layout->addWidget(cwLock_);
    abbreviations_ = new QListWidget(page);
    abbreviations_->setObjectName(QStringLiteral("ListBoxCW"));
    abbreviations_->setMaximumHeight(70);
    // Just the first character of the entry is transmitted, so an entry from cwAbbreviations must
    // begin with the character to send; the rest serves as its caption.
    connect(abbreviations_, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { transmitter_.SendText(item->text().toLatin1().left(1)); });
    layout->addWidget(abbreviations_, 1);
    return page;
}

QWidget* ModePages::buildAmtor()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    selcal_ = new QCheckBox(QStringLiteral("SELCAL"), page);
    selcal_->setObjectName(QStringLiteral("CheckBoxSELCAL"));
    connect(selcal_, &QCheckBox::toggled, this, [this](bool on) {
        // Emitted before linkState is overwritten, so a directly connected slot still finds
        // SelcalCapturing there. Ticking and clearing the box both end a capture.
        if (station_.linkState == LinkState::SelcalCapturing)
            Q_EMIT selcalCaptureEnds();
        station_.linkState = on ? LinkState::SelcalActive : LinkState::Monitoring;
    });
    quiescent_ = new QCheckBox(QStringLiteral("Quiescent QRV"), page);
    quiescent_->setObjectName(QStringLiteral("CheckBoxQuiescent"));
    // Changes station state alone; no command goes to the TNC.
    connect(quiescent_, &QCheckBox::toggled, this, [this](bool on) { station_.quiescentQrv = on; });
    auto* breakIn = new QPushButton(QStringLiteral("Break In"), page);
    connect(
        breakIn, &QPushButton::clicked, this, [this] { tnc_.run(tnc_.commands().breakIn(tnc_.context())); });
    layout->addWidget(selcal_);
    layout->addWidget(quiescent_);
    layout->addWidget(breakIn);
    layout->addStretch();
    return page;
}

QWidget* ModePages::buildAscii()
{
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(radioGroup(page, QStringLiteral("Speed"), "RadioGroupASCIISpeed",
        { QStringLiteral("110"), QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("1200") },
        asciiSpeed_));
    connect(asciiSpeed_, &QButtonGroup::idClicked, this, [this](int id) {
        static const int speeds[] = { 110, 300, 400, 1200 };
        // Must be stored before the call to tnc_.context(), which copies station_.asciiSpeed into
        // the context; otherwise the command set would see the old speed. Id 1, for example,
        // stores 300.
        station_.asciiSpeed = speeds[id];
        if (!quiet_)
            tnc_.run(tnc_.commands().asciiSpeedCommand(tnc_.context(), station_.asciiSpeed));
    });
    layout->addStretch();
    return page;
}

void ModePages::sendCwSpeed()
{
    // Does not look at quiet_, so callers that must stay silent test it first, as the spin box
    // handler does. The speed is read from the box, not from station_.cwSpeed.
    tnc_.run(tnc_.commands().cwSpeed(tnc_.context(), cwSpeed_->value()));
}

void ModePages::setValuesQuietly()
{
    // Needed for the USOS box, whose toggled signal fires on setChecked. The radio groups listen
    // to idClicked, which setChecked does not raise, so the station values are not written back.
    quiet_ = true;
    usos_->setChecked(true);
    static const int rtty[] = { 45, 50, 57, 75, 100 };
    // A station speed of 57 checks button 2. A speed that is not in the table leaves the group's
    // selection as it was.
    for (int i = 0; i < 5; ++i)
        if (rtty[i] == station_.rttySpeed)
            rttySpeed_->button(i)->setChecked(true);
    static const int ascii[] = { 110, 300, 400, 1200 };
    for (int i = 0; i < 4; ++i)
        if (ascii[i] == station_.asciiSpeed)
            asciiSpeed_->button(i)->setChecked(true);
    // A value other than 'W' or 'C' shows as 170, and a phase other than 'R' as Normal; the
    // station's own values are not changed.
    shift_->button(station_.shift == 'W' ? 1 : station_.shift == 'C' ? 2 : 0)->setChecked(true);
    phase_->button(station_.phase == 'R' ? 1 : 0)->setChecked(true);
    showChannelMode(station_.packetChannelMode);
    quiet_ = false;
}

void ModePages::showChannelMode(int mode)
{
    // The former value is restored rather than cleared because setValuesQuietly calls this while
    // quiet_ is already set, and its quiet period must not end here.
    const bool wasQuiet = quiet_;
    quiet_ = true;
    // button() returns null for an id the group does not have, and the selection then stays. Mode
    // 4 marks "Read the Mail" without emitting readTheMailRequested.
    if (QAbstractButton* b = channel_->button(mode))
        b->setChecked(true);
    quiet_ = wasQuiet;
}

void ModePages::modelChanged()
{
    shift425_->setVisible(station_.tncModel == TncModel::KAM);
    // Emptied first, because this runs again on a model change and would otherwise append the new
    // model's entries to the old ones.
    abbreviations_->clear();
    for (const QByteArray& entry : cwAbbreviations(station_.tncModel))
        abbreviations_->addItem(QString::fromLatin1(entry));
}
