/*
 * Runs the PSK window: it draws the receiver's spectrum and waterfall, and passes clicks, boxes
 * and buttons on to the engine object. Signals come back from that object: each frame while
 * running adds a waterfall row and redraws the spectrum, and changes of state refresh the
 * controls. The geometry worked out from the centre frequency and the shown page's width links
 * pixels, bins and hertz for drawing and clicking alike. While the receiver runs and the browser
 * dock is visible, the scanner is fed too. A quiet flag keeps control updates made by code from
 * acting as the operator's.
 */
#include "psk/gui/TFormPSK31App.h"

#include "core/Station.h"
#include "core/WindowPlacement.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "platform/Prompter.h"
#include "psk/SoundcardPsk.h"
#include "psk/gui/PskDisplayArea.h"
#include "psk/gui/SignalBrowserView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <span>
#include <tuple>
#include <utility>

using halvix::psk::PskDisplayGeometry;
using halvix::psk::SoundcardPsk;

namespace {

const char* const kHelpPage = "psk-window.html";
const QString kTextFilter = QStringLiteral("Text Files (*.txt)");
const QString kPictureFilter = QStringLiteral("Picture Files (*.jpg)");

// The stored text as hertz, blanks around it allowed: " 1500 " gives 1500, while an empty text,
// "abc", "0" and "-5" all fall back to 1000.
int centreFrequency(const Station& station)
{
    bool ok = false;
    const int hz = station.settings.centerFreq.trimmed().toInt(&ok);
    return ok && hz > 0 ? hz : 1000;
}

// A click on the spectrum tunes to the frequency under the pointer: the
// spectrum runs from 0 Hz to its span, unlike the waterfall.
int spectrumClickFrequency(const PskDisplayGeometry& g, int x, int width)
{
    if (width <= 0)
        return 0;
    // The product is taken in 64 bits so that it cannot overflow an int. With a span of 3000 and a
    // width of 600, x = 200 gives 1000 Hz. A drag that ends left of the area gives a negative x,
    // which becomes 0.
    return int(std::max<qint64>(0, qint64(x) * g.spectrumSpan / width));
}

} // namespace

// Runs f with quiet_ set, so that handlers testing the flag take no action on changes made by
// code. The old value is put back, not false: a nested call must not end the quiet of the outer
// one.
template <typename F> void TFormPSK31App::quietly(F&& f)
{
    const bool was = std::exchange(quiet_, true);
    f();
    quiet_ = was;
}

TFormPSK31App::TFormPSK31App(Station& station, SoundcardPsk& psk, QWidget* parent)
    : QMainWindow(parent, Qt::Window)
    , station_(station)
    , psk_(psk)
    , pskAlive_(&psk)
{
    setObjectName(QStringLiteral("TFormPSK31App"));
    setWindowTitle(QStringLiteral("PSK"));
    resize(720, 440);

    // The rows are built before the dock is wired up, because buildButtonRow makes browserButton_;
    // the two handler setters further down need its buttons as well.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(buildDisplays(), 1);
    layout->addWidget(buildFrequencyRow());
    layout->addWidget(buildSettingsRow());
    layout->addWidget(buildButtonRow());
    setCentralWidget(central);

    browser_ = new SignalBrowserView(scanner_, psk_, this);
    addDockWidget(Qt::RightDockWidgetArea, browser_);
    connect(browser_->toggleViewAction(), &QAction::toggled, browserButton_, &QPushButton::setChecked);
    // setChecked sends toggled but not clicked, so a change that comes from the dock's action does
    // not return as a second change of visibility.
    connect(browserButton_, &QPushButton::clicked, browser_, &QDockWidget::setVisible);
    connect(browser_, &QDockWidget::visibilityChanged, this, [this](bool) { updateScannerFeed(); });
    browserButton_->setChecked(true);

    connect(&psk_, &SoundcardPsk::frame, this, &TFormPSK31App::onFrame);
    connect(&psk_, &SoundcardPsk::runningChanged, this, &TFormPSK31App::onRunningChanged);
    connect(&psk_, &SoundcardPsk::receiveFrequencyChanged, this, [this](int hz) {
        rxField_->setText(QString::number(hz));
        // The marker moves at once, not at the next frame.
        renderSpectrum();
        spectrumArea_->update();
        // The waterfall's marker is worked out inside its paint function, so a repaint is enough;
        // the spectrum's is drawn into the image, which is why renderSpectrum has to run first.
        waterfallArea_->update();
    });
    connect(&psk_, &SoundcardPsk::transmitFrequencyChanged, this,
        [this](int hz) { txField_->setText(QString::number(hz)); });
    connect(&psk_, &SoundcardPsk::imdTextChanged, imd_, &QLabel::setText);
    connect(&psk_, &SoundcardPsk::controlsChanged, this, &TFormPSK31App::refreshControls);

    setHelpKey(this, QString::fromLatin1(kHelpPage));
    // Both buttons start disabled; whoever owns the dialogs enables them by setting a handler.
    setSettingsHandler({});
    setMixerHandler({});
    recomputeGeometry();
    refreshControls();
    // The engine may be running before this window exists, and then sends no runningChanged for
    // it, so the state is taken over by hand. It comes after recomputeGeometry, since it draws
    // with the sizes set there.
    onRunningChanged(psk_.running());
}

TFormPSK31App::~TFormPSK31App()
{
    // The dock goes after this object: nothing of it may call back here.
    browser_->disconnect(this);
    // The tap goes before the scanner stops, so that the engine hands no more audio to a stopped
    // scanner. pskAlive_ is asked first, because psk_ is a plain reference and cannot tell whether
    // its object still exists.
    if (feeding_ && pskAlive_)
        pskAlive_->engine().setReceiveTap({});
    scanner_.stop();
}

// --- building ---

QPushButton* TFormPSK31App::button(const char* name, const QString& caption, const QString& tip)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    return b;
}

QCheckBox* TFormPSK31App::box(const char* name, const QString& caption, const QString& tip)
{
    auto* b = new QCheckBox(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    return b;
}

QWidget* TFormPSK31App::buildDisplays()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("DisplayTabs"));
    tabs_->setToolTip(QStringLiteral("The spectrum or the waterfall of the audio from the receiver"));

    spectrumArea_ = new PskDisplayArea(tabs_);
    spectrumArea_->setObjectName(QStringLiteral("SpectrumArea"));
    spectrumArea_->setToolTip(
        QStringLiteral("Left click: tune the receiver there; the red line is the receive "
                       "frequency"));
    // The picture is made beforehand by renderSpectrum; painting only copies it. With a picture of
    // 400 x 200 in an area of 500 x 250, the strips filled are 100 x 250 at the right and 500 x 50
    // below.
    spectrumArea_->setPaintFunction([this](QPainter& p, const QRect& area) {
        const QImage& picture = spectrum_.image();
        p.drawImage(0, 0, picture);
        // Parts the picture does not cover yet (just resized) stay black.
        if (picture.width() < area.width())
            p.fillRect(QRect(picture.width(), 0, area.width() - picture.width(), area.height()), Qt::black);
        if (picture.height() < area.height())
            p.fillRect(QRect(0, picture.height(), area.width(), area.height() - picture.height()), Qt::black);
    });

    waterfallArea_ = new PskDisplayArea(tabs_);
    waterfallArea_->setObjectName(QStringLiteral("WaterfallArea"));
    waterfallArea_->setToolTip(QStringLiteral("Left click: tune the receiver there and start a new line; "
                                              "right click: save the waterfall as a picture"));
    waterfallArea_->setPaintFunction([this](QPainter& p, const QRect& area) {
        waterfall_.paint(
            p, area, geometry_.waterfallX(psk_.receiveFrequency(), area.width()), psk_.running());
    });

    tabs_->addTab(spectrumArea_, QStringLiteral("S&pectrum"));
    tabs_->addTab(waterfallArea_, QStringLiteral("&Waterfall"));
    tabs_->setTabToolTip(0, QStringLiteral("Signal strength across the audio band"));
    tabs_->setTabToolTip(1, QStringLiteral("The spectrum over time, the newest at the top"));

    // Both pages share the handlers; the flag tells displayReleased which frequency scale the x
    // belongs to.
    for (PskDisplayArea* area : { spectrumArea_, waterfallArea_ }) {
        const bool waterfall = area == waterfallArea_;
        connect(area, &PskDisplayArea::released, this,
            [this, waterfall](QPoint at, Qt::MouseButton b) { displayReleased(waterfall, at, b); });
        connect(area, &PskDisplayArea::resized, this, [this, area](QSize) {
            // A page behind the other keeps a stale size: the shown one counts.
            if (tabs_->currentWidget() == area)
                recomputeGeometry();
        });
    }
    connect(waterfallArea_, &PskDisplayArea::pressed, this, [this](QPoint, Qt::MouseButton b) {
        // After the press is done with, so that the dialog gets the mouse.
        if (b == Qt::RightButton)
            QMetaObject::invokeMethod(this, &TFormPSK31App::saveWaterfallAs, Qt::QueuedConnection);
    });
    // Connected only after the tabs are added: the first addTab already changes the current page,
    // and applyAutoFft could then reach fft_, which buildSettingsRow has yet to make.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) {
        recomputeGeometry();
        applyAutoFft();
    });
    return tabs_;
}

QWidget* TFormPSK31App::buildFrequencyRow()
{
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);

    // Makes one caption, field and pair of step buttons, and returns the field so that its text
    // can be set later. The step function is copied into both connections, as the argument is gone
    // once the row is built.
    auto frequency = [this, row, l](const char* label, const char* name, const char* down, const char* up,
                         const QString& what, std::function<void(int)> step) {
        auto* caption = new QLabel(QString::fromLatin1(label), row);
        auto* field = new QLineEdit(row);
        field->setObjectName(QString::fromLatin1(name));
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignRight);
        field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        field->setToolTip(QStringLiteral("The %1 frequency in Hz").arg(what));
        caption->setBuddy(field);
        QPushButton* lower
            = button(down, QStringLiteral("<"), QStringLiteral("%1 frequency 1 Hz lower").arg(what));
        QPushButton* higher
            = button(up, QStringLiteral(">"), QStringLiteral("%1 frequency 1 Hz higher").arg(what));
        for (QPushButton* b : { lower, higher }) {
            b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("<")) + 20);
            // Held down, the button sends clicked again and again, so the frequency runs on.
            b->setAutoRepeat(true);
        }
        connect(lower, &QPushButton::clicked, this, [step] { step(-1); });
        connect(higher, &QPushButton::clicked, this, [step] { step(+1); });
        l->addWidget(caption);
        l->addWidget(field);
        l->addWidget(lower);
        l->addWidget(higher);
        l->addSpacing(8);
        return field;
    };
    // The steps do not touch the fields. The text follows when the engine reports its frequency,
    // so the fields show what the engine holds and not what was asked for.
    txField_ = frequency("&Tx:", "TxFrequency", "TxDown", "TxUp", QStringLiteral("Transmit"),
        [this](int d) { psk_.stepTransmit(d); });
    rxField_ = frequency("&Rx:", "RxFrequency", "RxDown", "RxUp", QStringLiteral("Receive"),
        [this](int d) { psk_.stepReceive(d); });
    txField_->setToolTip(QStringLiteral("The transmit frequency in Hz (with Net: the receive frequency)"));

    meter_ = new PskMeterPanel(row);
    meter_->setObjectName(QStringLiteral("MeterPanel"));
    meter_->setToolTip(
        QStringLiteral("Signal level; click to set the squelch (the ^ mark): nothing is printed "
                       "from signals below it"));
    connect(meter_, &PskMeterPanel::releasedAt, this, &TFormPSK31App::squelchReleased);
    l->addWidget(meter_);
    l->addSpacing(8);

    auto* imdLabel = new QLabel(QStringLiteral("IMD:"), row);
    imd_ = new QLabel(row);
    imd_->setObjectName(QStringLiteral("ImdValue"));
    imd_->setMinimumWidth(imd_->fontMetrics().horizontalAdvance(QStringLiteral("-00dB")));
    const QString imdTip
        = QStringLiteral("Intermodulation distortion of the signal received, while it idles");
    imdLabel->setToolTip(imdTip);
    imd_->setToolTip(imdTip);
    l->addWidget(imdLabel);
    l->addWidget(imd_);
    l->addStretch(1);
    return row;
}

QWidget* TFormPSK31App::buildSettingsRow()
{
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);

    auto* boxes = new QGridLayout;
    afc_ = box(
        "AfcBox", QStringLiteral("&AFC"), QStringLiteral("Keep the receiver on the signal it is tuned to"));
    net_ = box("NetBox", QStringLiteral("&Net"), QStringLiteral("Transmit on the receive frequency"));
    fft_ = box("FftBox", QStringLiteral("&FFT"),
        QStringLiteral("Averaged spectra (for the spectrum); off: every spectrum (for the waterfall)"));
    autoFft_ = box("AutoFftBox", QStringLiteral("A&uto FFT"),
        QStringLiteral("Set FFT to suit the display: on for the spectrum, off for the waterfall"));
    // clicked is sent for the operator's clicks but not for setChecked, so refreshControls can set
    // these boxes without calling the engine back.
    connect(afc_, &QCheckBox::clicked, this, [this](bool on) { psk_.setAfc(on); });
    connect(net_, &QCheckBox::clicked, this, [this](bool on) { psk_.setNet(on); });
    connect(fft_, &QCheckBox::clicked, this, [this](bool on) { psk_.setFftBox(on); });
    connect(autoFft_, &QCheckBox::clicked, this, [this](bool on) {
        station_.settings.autoFft = on;
        applyAutoFft();
    });
    boxes->addWidget(afc_, 0, 0);
    boxes->addWidget(net_, 0, 1);
    boxes->addWidget(fft_, 1, 0);
    boxes->addWidget(autoFft_, 1, 1);
    l->addLayout(boxes);

    intensity_ = new QSlider(Qt::Horizontal, row);
    intensity_->setObjectName(QStringLiteral("Intensity"));
    intensity_->setToolTip(QStringLiteral("Brightness of the waterfall"));
    // The range and the std::clamp below need a maximum of at least 1, which setIntensityMaximum
    // keeps to.
    intensity_->setRange(1, intensityMaximum_);
    intensity_->setPageStep(1);
    intensity_->setTickPosition(QSlider::TicksBelow);
    intensity_->setMinimumWidth(80);
    quietly([this] { intensity_->setValue(std::clamp(station_.settings.intensity, 1, intensityMaximum_)); });
    // The slider writes only the setting; onFrame reads the slider's own value when it adds the
    // next row to the waterfall.
    connect(intensity_, &QSlider::valueChanged, this, [this](int v) {
        if (!quiet_)
            station_.settings.intensity = v;
    });
    l->addWidget(intensity_);

    // Hands the button group out through the reference, because refreshControls later looks up a
    // radio button by its id in modes_ or rates_. The ids double as the engine's own values: 63 is
    // both the id of "Rate63" and the argument of setRate.
    auto group
        = [this, row](const char* name, const QString& title, const QString& tip, QButtonGroup*& buttons,
              std::initializer_list<std::tuple<const char*, QString, int, QString>> items) {
              auto* g = new QGroupBox(title, row);
              g->setObjectName(QString::fromLatin1(name));
              g->setToolTip(tip);
              auto* gl = new QHBoxLayout(g);
              buttons = new QButtonGroup(g);
              for (const auto& [buttonName, caption, id, buttonTip] : items) {
                  auto* r = new QRadioButton(caption, g);
                  r->setObjectName(QString::fromLatin1(buttonName));
                  r->setToolTip(buttonTip);
                  buttons->addButton(r, id);
                  gl->addWidget(r);
              }
              return g;
          };
    l->addWidget(group("ModeGroup", QStringLiteral(" Mode: "),
        QStringLiteral("Modulation for receive and transmit"), modes_,
        { { "Bpsk", QStringLiteral("&BPSK"), SoundcardPsk::Bpsk,
              QStringLiteral("Binary PSK, as most stations") },
            { "QpskUsb", QStringLiteral("&QPSK (usb)"), SoundcardPsk::QpskUsb,
                QStringLiteral("Quadrature PSK with error correction, radio on upper sideband") },
            { "QpskLsb", QStringLiteral("QPSK (&lsb)"), SoundcardPsk::QpskLsb,
                QStringLiteral("Quadrature PSK with error correction, radio on lower sideband") } }));
    l->addWidget(group("RateGroup", QStringLiteral("PSK"), QStringLiteral("Symbol rate in baud"), rates_,
        { { "Rate31", QStringLiteral("&31"), 31, QStringLiteral("PSK31: 31.25 baud") },
            { "Rate63", QStringLiteral("&63"), 63, QStringLiteral("PSK63: 62.5 baud") },
            { "Rate125", QStringLiteral("&125"), 125, QStringLiteral("PSK125: 125 baud") } }));
    connect(modes_, &QButtonGroup::idClicked, this,
        [this](int id) { psk_.setModulation(SoundcardPsk::Modulation(id)); });
    connect(rates_, &QButtonGroup::idClicked, this, [this](int id) { psk_.setRate(id); });
    l->addStretch(1);
    return row;
}

QWidget* TFormPSK31App::buildButtonRow()
{
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);

    settings_ = button("SettingsButton", QStringLiteral("&Settings"), QString());
    connect(settings_, &QPushButton::clicked, this, [this] {
        if (settingsHandler_)
            settingsHandler_();
    });
    mixer_ = button("TxLevelButton", QStringLiteral("T&X level"), QString());
    connect(mixer_, &QPushButton::clicked, this, [this] {
        if (mixerHandler_)
            mixerHandler_();
    });
    QPushButton* jpg
        = button("JpgButton", QStringLiteral("> &JPG"), QStringLiteral("Save the waterfall as a picture"));
    connect(jpg, &QPushButton::clicked, this, &TFormPSK31App::saveWaterfallAs);
    QPushButton* rewind
        = button("RewindButton", QStringLiteral("R&ewind"), QStringLiteral("Replay last 25 seconds"));
    connect(rewind, &QPushButton::clicked, this, [this] { psk_.rewind(); });
    browserButton_ = button("SignalBrowserButton", QStringLiteral("Signal br&owser"),
        QStringLiteral("Show or hide the list of every PSK31 signal in the spectrum"));
    browserButton_->setCheckable(true);
    QPushButton* help = button(
        "HelpButton", QStringLiteral("&Help"), QStringLiteral("This window's page in the user guide"));
    connect(help, &QPushButton::clicked, this,
        [this] { showHelp(QString::fromLatin1(kHelpPage), HelpWindow::Contents, this); });

    // The engine's running state; kept out of sight, but scripts and the
    // main window's mode switch reach it by its name.
    runToggle_ = button("RunToggle", QStringLiteral("OK"), QStringLiteral("Start or stop the sound card"));
    runToggle_->setCheckable(true);
    // toggled and not clicked, so that a setChecked by a script or the main window starts or stops
    // the sound card too. For the same reason this handler has to test quiet_: refreshControls and
    // onRunningChanged only show a state that the engine already has.
    connect(runToggle_, &QPushButton::toggled, this, [this](bool on) {
        if (quiet_)
            return;
        // If a start fails, on is true and now is false: the toggle is still down and is released
        // quietly, or it would call setRunning(false) as well.
        const bool now = psk_.setRunning(on);
        // A start that failed releases the toggle.
        if (now != runToggle_->isChecked())
            quietly([this, now] { runToggle_->setChecked(now); });
    });

    for (QPushButton* b : { settings_, mixer_, jpg, rewind, browserButton_, help, runToggle_ })
        l->addWidget(b);
    runToggle_->hide();
    l->addStretch(1);
    return row;
}

// --- public ---

void TFormPSK31App::setSettingsHandler(std::function<void()> handler)
{
    settingsHandler_ = std::move(handler);
    settings_->setEnabled(bool(settingsHandler_));
    settings_->setToolTip(settingsHandler_
            ? QStringLiteral("The PSK settings: centre frequency, AFC range, PTT port, CW identifier")
            : QStringLiteral("The PSK settings are not reachable from here"));
}

void TFormPSK31App::setMixerHandler(std::function<void()> handler)
{
    mixerHandler_ = std::move(handler);
    mixer_->setEnabled(bool(mixerHandler_));
    mixer_->setToolTip(mixerHandler_ ? QStringLiteral("Adjust the sound card's transmit level")
                                     : QStringLiteral("No mixer is set up for the transmit level"));
}

void TFormPSK31App::setLineBreakHandler(std::function<void()> handler)
{
    lineBreakHandler_ = std::move(handler);
}

void TFormPSK31App::setIntensityMaximum(int maximum)
{
    intensityMaximum_ = std::max(1, maximum);
    // A position above the new maximum moves down to it, and is stored.
    intensity_->setMaximum(intensityMaximum_);
    waterfallArea_->update();
}

void TFormPSK31App::applySettings()
{
    // Quiet, unlike setIntensityMaximum: a stored 9 with a maximum of 5 puts the slider at 5 but
    // leaves 9 in the settings, so a later call with a larger maximum can still use it.
    quietly([this] { intensity_->setValue(std::clamp(station_.settings.intensity, 1, intensityMaximum_)); });
    recomputeGeometry();
    refreshControls();
}

void TFormPSK31App::storeWindowSettings()
{
    // A window never shown nor placed has no geometry of its own yet.
    if (!testAttribute(Qt::WA_WState_Created) && !testAttribute(Qt::WA_Moved))
        return;
    WindowGeometry& g = station_.settings.psk31Geometry;
    g.left = x();
    g.top = y();
    g.width = width();
    g.height = height();
}

int TFormPSK31App::displayWidth() const
{
    return tabs_->currentWidget()->width();
}

QImage TFormPSK31App::waterfallPicture() const
{
    // The marker is placed for the picture's own width, which can differ from the area's. Stopped,
    // -1 lies left of the first column.
    const int marker
        = psk_.running() ? geometry_.waterfallX(psk_.receiveFrequency(), waterfall_.size().width()) : -1;
    return waterfall_.image(marker);
}

bool TFormPSK31App::saveWaterfall(const QString& path)
{
    const QImage picture = waterfallPicture();
    QSaveFile out(path);
    // The order matters: no file is opened for an empty picture, and QSaveFile puts the new file
    // in place only at commit(), so a failure halfway leaves an existing picture as it was. The
    // format is fixed as JPG, whatever suffix the path has.
    const bool ok
        = !picture.isNull() && out.open(QIODevice::WriteOnly) && picture.save(&out, "JPG") && out.commit();
    if (!ok) {
        out.cancelWriting();
        station_.prompter.error(QStringLiteral("Writing to ") + QDir::toNativeSeparators(path));
    }
    return ok;
}

void TFormPSK31App::saveWaterfallAs()
{
    const QString folder = QDir(station_.stationDir).filePath(QStringLiteral("Pictures"));
    // The dialog opens there even before a picture has been saved.
    if (!station_.stationDir.isEmpty())
        QDir().mkpath(folder);
    QFileDialog dialog(this, QStringLiteral("Save Waterfall"), folder);
    // The dialog does not ask before overwriting, because the prompter does so below; without the
    // option the operator would be asked twice.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({ kTextFilter, kPictureFilter });
    dialog.selectNameFilter(kPictureFilter);
    // Typing "night" gives "night.jpg", so the check for an existing file below sees the name that
    // will be written.
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.selectFile(QDir(folder).filePath(QStringLiteral("Waterfall.jpg")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    if (QFileInfo::exists(path)
        && !station_.prompter.confirm(
            QDir::toNativeSeparators(path) + QStringLiteral(" already exists.\nDo you want to replace it?")))
        return;
    saveWaterfall(path);
}

void TFormPSK31App::refreshControls()
{
    // Of the controls set here only runToggle_ has a handler that reacts to setChecked, and quiet_
    // stops it. A modulation or rate without a button of its own gives null and leaves the old
    // choice marked.
    quietly([this] {
        afc_->setChecked(psk_.afc());
        net_->setChecked(psk_.net());
        fft_->setChecked(psk_.fftBox());
        autoFft_->setChecked(station_.settings.autoFft);
        if (QAbstractButton* m = modes_->button(psk_.modulation()))
            m->setChecked(true);
        if (QAbstractButton* r = rates_->button(psk_.rate()))
            r->setChecked(true);
        runToggle_->setChecked(psk_.running());
    });
    meter_->setSquelchMarker(psk_.squelch());
    txField_->setText(QString::number(psk_.transmitFrequency()));
    rxField_->setText(QString::number(psk_.receiveFrequency()));
    imd_->setText(psk_.imdText());
}

// --- events ---

void TFormPSK31App::showEvent(QShowEvent* e)
{
    // Placed on the first show only: later shows keep the place the operator gave the window.
    if (!std::exchange(placed_, true))
        placeFromSettings();
    QMainWindow::showEvent(e);
    refreshControls();
    applyAutoFft();
    updateScannerFeed();
}

void TFormPSK31App::hideEvent(QHideEvent* e)
{
    // Closing a window hides it as well, so this covers both.
    storeWindowSettings();
    QMainWindow::hideEvent(e);
}

void TFormPSK31App::placeFromSettings()
{
    placeStoredGeometry(this, station_.settings.psk31Geometry);
}

// --- the engine's side ---

void TFormPSK31App::onFrame()
{
    const bool running = psk_.running();
    if (running) {
        const std::vector<int>& fft = psk_.fft();
        // A last index makes a count one higher: 511 gives 512 values, and -1 gives none. The min
        // keeps the span inside the vector even if the index lies beyond its end.
        const size_t fetched = std::min(fft.size(), size_t(std::max(0, psk_.fetchedLastBin() + 1)));
        waterfall_.addRow(std::span<const int>(fft.data(), fetched), geometry_.waterfallFirstBin,
            intensityMaximum_, intensity_->value());
    }
    renderSpectrum();
    meter_->setLevel(running ? psk_.meterLevel() : 0);
    // Only the shown page needs painting now; the other is painted from the same state when it
    // comes to the front.
    tabs_->currentWidget()->update();
}

void TFormPSK31App::onRunningChanged(bool running)
{
    // Quiet, because the toggle's handler would otherwise answer by calling setRunning on the
    // engine that has just reported.
    quietly([this, running] { runToggle_->setChecked(running); });
    // Red while running; stopped, the caption takes the usual colour again.
    QPalette red;
    red.setColor(QPalette::ButtonText, Qt::red);
    runToggle_->setPalette(running ? red : QPalette());
    // A new start begins an empty waterfall; stopped, both are black.
    if (running)
        waterfall_.clear();
    renderSpectrum();
    meter_->setLevel(running ? psk_.meterLevel() : 0);
    spectrumArea_->update();
    waterfallArea_->update();
    updateScannerFeed();
}

void TFormPSK31App::recomputeGeometry()
{
    // Both displays take the size of the page in front. The other page's size is not used; a tab
    // change calls this method again.
    const QWidget* page = tabs_->currentWidget();
    const QSize size = page->size();
    // This also runs for a new centre frequency with the size unchanged, and then neither display
    // is resized.
    if (spectrum_.size() != size)
        spectrum_.resize(size);
    if (waterfall_.size() != size)
        waterfall_.resize(size);
    geometry_ = PskDisplayGeometry::compute(centreFrequency(station_), size.width());
    psk_.setFetchLastBin(geometry_.fetchLastBin);
    // passbandHigh_ holds the limit the scanner was last started with. While nothing is fed there
    // is no need to act here: updateScannerFeed takes the span from geometry_ at the next start.
    if (feeding_ && geometry_.spectrumSpan != passbandHigh_) {
        // A new centre frequency: the passband is set while the worker rests.
        scanner_.stop();
        passbandHigh_ = geometry_.spectrumSpan;
        scanner_.setPassband(kBrowserLowHz, passbandHigh_);
        scanner_.start();
    }
    renderSpectrum();
    spectrumArea_->update();
    waterfallArea_->update();
}

void TFormPSK31App::renderSpectrum()
{
    const std::vector<int>& fft = psk_.fft();
    const int rxX = geometry_.spectrumX(psk_.receiveFrequency(), spectrum_.size().width());
    spectrum_.render(std::span<const int>(fft.data(), fft.size()), geometry_.lastBin, rxX, psk_.running());
}

void TFormPSK31App::displayReleased(bool waterfall, QPoint at, Qt::MouseButton button)
{
    // A right or middle release keeps the frequency: the current one goes back in, with false
    // instead of the true of a left click.
    if (button != Qt::LeftButton) {
        psk_.clickTune(psk_.receiveFrequency(), false);
        return;
    }
    const int width = (waterfall ? waterfallArea_ : spectrumArea_)->width();
    const int hz = waterfall ? geometry_.clickFrequency(at.x(), width)
                             : spectrumClickFrequency(geometry_, at.x(), width);
    psk_.clickTune(hz, true);
    // Only a left click on the waterfall breaks the line; without a handler the click just tunes.
    if (waterfall && lineBreakHandler_)
        lineBreakHandler_();
}

void TFormPSK31App::squelchReleased(int x)
{
    // A release on the panel beside the bar can give an x up to 129, past the scale's 100. The
    // marker therefore goes where the engine's answer puts it, not to x.
    meter_->setSquelchMarker(psk_.squelchFromMeter(x));
}

void TFormPSK31App::applyAutoFft()
{
    if (!station_.settings.autoFft)
        return;
    const bool spectrum = tabs_->currentWidget() == spectrumArea_;
    // setChecked does not run the box's clicked handler, so the engine has to be told separately.
    psk_.setFftBox(spectrum);
    quietly([this, spectrum] { fft_->setChecked(spectrum); });
}

void TFormPSK31App::updateScannerFeed()
{
    const bool want = psk_.running() && browser_ && browser_->isVisible();
    // Shows, starts, stops and dock changes all lead here, often with nothing new; the early
    // return keeps a running scanner from being started twice.
    if (want == feeding_)
        return;
    feeding_ = want;
    // The order is passband, worker, then tap, so that the first audio finds a scanner that is
    // ready. Stopping goes the other way: the tap is removed before the scanner stops.
    if (want) {
        passbandHigh_ = geometry_.spectrumSpan;
        scanner_.setPassband(kBrowserLowHz, passbandHigh_);
        scanner_.start();
        psk_.engine().setReceiveTap(scanner_.tap());
    } else {
        psk_.engine().setReceiveTap({});
        scanner_.stop();
    }
}
