/*
 * Drives the PSK window against a real engine whose sound card exists in memory, and checks that
 * window and engine stay in step both ways. The tests act on widgets found by name and read the
 * result from the engine or the stored settings, or change the engine and look at the widgets.
 * Painted displays depend on the engine's frames, so such tests show the window, start the engine
 * with the toggle and wait for frames before they look. The fixture puts the sound card and the
 * hooks in place before setting up the engine, and makes the window last.
 */
#include "psk/PskDisplayGeometry.h"
#include "psk/SignalScanner.h"
#include "psk/SoundcardPsk.h"
#include "psk/engine/MemoryAudioBackend.h"
#include "psk/engine/OfflineCodec.h"
#include "psk/gui/PskDisplayArea.h"
#include "psk/gui/SignalBrowserView.h"
#include "psk/gui/TFormPSK31App.h"
#include "support/StationFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetFinders.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <random>

using namespace halvix::psk;

namespace {

// The window over the engine's side, on an in-memory sound card.
struct PskWindowFixture : TemporaryStationDir, StationFixture, ::testing::Test {
    // The bus is shared with the backends that the engine makes, so a test can change it later,
    // for example to make the next start fail.
    std::shared_ptr<MemoryAudioBus> bus = std::make_shared<MemoryAudioBus>();
    SoundcardPsk psk { station };
    int lineBreaks = 0;
    int frames = 0;
    std::unique_ptr<TFormPSK31App> form;

    PskWindowFixture()
    {
        station.stationDir = dir.path();
        station.commMode = CommMode::Psk;
        station.settings.pskComPort = 0;
        bus->speed = 10.0;
        // The factory holds its own share of the bus and does not depend on the fixture's member.
        auto b = bus;
        psk.engine().setAudioBackendFactory([b] { return std::make_unique<MemoryAudioBackend>(b); });
        SoundcardPsk::Hooks h;
        // Waiting is replaced by nothing, so steps that would pause through this hook go on at
        // once.
        h.wait = [](int) {};
        psk.setHooks(h);
        psk.setUp();
        // The window comes after setUp(), so it is built over an engine that already has its
        // settings.
        form = std::make_unique<TFormPSK31App>(station, psk);
        form->setLineBreakHandler([this] { ++lineBreaks; });
        QObject::connect(&psk, &SoundcardPsk::frame, [this] { ++frames; });
    }
    // The window was given the station and the engine, so it goes first, while both still exist.
    ~PskWindowFixture() override { form.reset(); }

    template <class T = QWidget> T* get(const char* name) { return child<T>(*form, name); }
    QPushButton* toggle() { return get<QPushButton>("RunToggle"); }
    // Counts from the moment of the call, so frames that came earlier do not help. With 5 frames
    // so far it waits for the eighth, and gives up after ten seconds.
    bool framesArrive()
    {
        const int before = frames;
        return waitUntil([&] { return frames > before + 2; }, 10000);
    }
    // The colour of the receive marker's column on the spectrum as painted.
    QColor spectrumMarkerColour()
    {
        auto* area = get<PskDisplayArea>("SpectrumArea");
        // grab() paints the widget into a picture, so the colour is that of the real drawing code
        // and not of a stored value.
        const QImage shown = area->grab().toImage();
        // The column comes from the window's own geometry and the current receive frequency, so
        // the check follows the marker wherever it is tuned.
        const int x = form->displayGeometry().spectrumX(psk.receiveFrequency(), area->width());
        return shown.pixelColor(x, 2);
    }
    // Returns nothing because the assertion needs a void function. A failure leaves this helper,
    // but the test that called it goes on.
    void showOn(int tab)
    {
        form->show();
        get<QTabWidget>("DisplayTabs")->setCurrentIndex(tab);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
};

TEST_F(PskWindowFixture, TheHiddenToggleStartsAndStopsTheEngineAndAFailedStartReleasesIt)
{
    showOn(0);
    ASSERT_TRUE(toggle());
    EXPECT_FALSE(toggle()->isVisible());

    toggle()->click();
    ASSERT_TRUE(psk.running());
    EXPECT_TRUE(toggle()->isChecked());
    // Red text on the button marks the running engine. The checks after the second click make sure
    // that the colour goes away again.
    EXPECT_EQ(toggle()->palette().color(QPalette::ButtonText), QColor(Qt::red));
    // The displays follow the engine's frames: the marker is drawn while running.
    EXPECT_TRUE(framesArrive());
    EXPECT_EQ(spectrumMarkerColour(), QColor(Qt::red));

    toggle()->click();
    EXPECT_FALSE(psk.running());
    EXPECT_FALSE(toggle()->isChecked());
    EXPECT_NE(toggle()->palette().color(QPalette::ButtonText), QColor(Qt::red));
    // The meter must not keep the last level when no more signal is measured.
    EXPECT_EQ(get<QProgressBar>("SMeter")->value(), 0);
    EXPECT_EQ(spectrumMarkerColour(), QColor(Qt::black)) << "stopped, the display is black";

    // Any start from here on fails until the error is set back to zero further down.
    bus->openError = 21;
    toggle()->click();
    EXPECT_FALSE(psk.running());
    EXPECT_FALSE(toggle()->isChecked()) << "a failed start releases the toggle";
    // The message may come after the click has returned, so the check is repeated while events are
    // handled.
    QTRY_COMPARE(prompter.texts(), QStringList { "Sound card not present" });

    // The mode switch starts the engine without the toggle: the toggle follows.
    bus->openError = 0;
    psk.activate();
    EXPECT_TRUE(toggle()->isChecked());
    psk.deactivate();
    EXPECT_FALSE(toggle()->isChecked());
}

TEST_F(PskWindowFixture, EveryControlHasATipAndNoAcceleratorIsTakenTwice)
{
    showOn(0);
    // Maps each accelerator to the caption that took it, so that a clash can name both captions.
    QMap<QChar, QString> keys;
    auto takeKey = [&](const QString& caption) {
        // A caption without the sign, or with the sign as its last character, has no key to take.
        const qsizetype at = caption.indexOf('&');
        if (at < 0 || at + 1 >= caption.size())
            return;
        // Accelerators take no notice of case, so "&R" and "&r" have to count as the same key.
        const QChar key = caption.at(at + 1).toLower();
        EXPECT_FALSE(keys.contains(key)) << caption.toStdString() << " and " << keys.value(key).toStdString();
        keys.insert(key, caption);
    };
    // Leaves out widgets that Qt makes for itself inside item views and tab bars, found by walking
    // up the parents as far as the window, and those with Qt's own name prefix. The window's
    // author gives no tips to such parts.
    auto isPart = [&](QWidget* w) {
        for (QWidget* p = w->parentWidget(); p && p != form.get(); p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTabBar*>(p))
                return true;
        return w->objectName().startsWith("qt_");
    };
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (isPart(w))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            takeKey(b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w))
            takeKey(g->title());
        // The sign in a label works as a shortcut just when the label has a buddy to pass the
        // focus to.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            takeKey(l->text());
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QSlider*>(w)
            || qobject_cast<QAbstractItemView*>(w)) {
            EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
        }
    }
    // Tabs are not widgets, so the search above does not find them. They use the same map because
    // their keys work in the same window.
    auto* tabs = get<QTabWidget>("DisplayTabs");
    for (int i = 0; i < tabs->count(); ++i) {
        takeKey(tabs->tabText(i));
        EXPECT_FALSE(tabs->tabToolTip(i).isEmpty()) << i;
    }
    // Guards against a search that finds nothing, which would pass the checks above without
    // testing them.
    EXPECT_GE(keys.size(), 15);
}

TEST_F(PskWindowFixture, ModeAndRateGroupsGiveTheModeCodesAndFollowTheEngine)
{
    showOn(0);
    // The codes fit a rate step of 8 plus a number for the modulation: Bpsk at 63 gives 8 + 0,
    // QpskUsb at 31 gives 0 + 1 and QpskLsb at 125 gives 16 + 2 = 18.
    const struct {
        const char* mode;
        const char* rate;
        int code;
    } cases[] = { { "Bpsk", "Rate63", 8 }, { "QpskLsb", "Rate125", 18 }, { "QpskUsb", "Rate31", 1 },
        { "Bpsk", "Rate31", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The modulation and the rate change one after the other, so the engine passes through a
        // mixed state. The code is compared once both are set.
        get<QRadioButton>(c.mode)->click();
        get<QRadioButton>(c.rate)->click();
        EXPECT_EQ(psk.modeCode(), c.code);
    }
    // Set from elsewhere (the mode switch, a spot), the groups show it.
    psk.setRate(125);
    psk.setModulation(SoundcardPsk::QpskUsb);
    EXPECT_TRUE(get<QRadioButton>("Rate125")->isChecked());
    EXPECT_TRUE(get<QRadioButton>("QpskUsb")->isChecked());

    // The boxes likewise, both ways.
    get<QCheckBox>("NetBox")->click();
    // One click switches Net off, so it was on to begin with.
    EXPECT_FALSE(psk.net());
    station.settings.persistentAfc = false;
    // setUp() reads the stored settings again, and the box has to follow without being clicked.
    psk.setUp();
    EXPECT_FALSE(get<QCheckBox>("AfcBox")->isChecked());
}

TEST_F(PskWindowFixture, AReleaseOnTheMeterSetsTheSquelchAndMovesTheMarker)
{
    showOn(0);
    auto* panel = get<PskMeterPanel>("MeterPanel");
    auto* bar = get<QProgressBar>("SMeter");
    auto* marker = get<QLabel>("SquelchMarker");
    // The ends are held: a release at 1 gives 2 and one at 120 gives 99, while 40 passes through
    // unchanged. Both the bar and the panel around it take the release.
    const struct {
        QWidget* on;
        int x;
        int squelch;
    } cases[] = { { bar, 1, 2 }, { panel, 120, 99 }, { bar, 40, 40 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // A release is sent without a press, because the release is what sets the squelch.
        QTest::mouseRelease(c.on, Qt::LeftButton, {}, QPoint(c.x, c.on->height() / 2));
        EXPECT_EQ(psk.squelch(), c.squelch);
        EXPECT_EQ(panel->squelchMarker(), c.squelch);
        // The centre of a label can fall half a pixel to the side, so a difference of one is
        // accepted.
        EXPECT_NEAR(marker->geometry().center().x(), c.squelch, 1);
    }
    EXPECT_EQ(station.settings.persistentSquelchLevel, 15) << "the stored squelch stays";
}

TEST_F(PskWindowFixture, ClicksOnTheDisplaysTuneByTheirScales)
{
    showOn(1);
    auto* waterfall = get<PskDisplayArea>("WaterfallArea");
    form->resize(900, 500);
    // The layout reaches the new size through the event loop. Until the window has taken over the
    // area's width, the geometry below would be compared for two different widths.
    ASSERT_TRUE(waitUntil([&] { return waterfall->width() == form->displayWidth(); }));
    const int width = waterfall->width();
    // Worked out separately for a centre of 1000 Hz, so the window's geometry and the range the
    // engine fetches are checked against the same source.
    const PskDisplayGeometry expected = PskDisplayGeometry::compute(1000, width);
    EXPECT_EQ(form->displayGeometry().waterfallFirstBin, expected.waterfallFirstBin);
    EXPECT_EQ(psk.fetchedLastBin(), expected.fetchLastBin);

    const int x = width / 3;
    QTest::mouseRelease(waterfall, Qt::LeftButton, {}, QPoint(x, 10));
    EXPECT_EQ(psk.receiveFrequency(), expected.clickFrequency(x, width));
    EXPECT_EQ(get<QLineEdit>("RxFrequency")->text(), QString::number(expected.clickFrequency(x, width)));
    EXPECT_EQ(lineBreaks, 1);

    // Another button keeps the frequency and starts no line.
    const int tuned = psk.receiveFrequency();
    QTest::mouseRelease(waterfall, Qt::MiddleButton, {}, QPoint(10, 10));
    EXPECT_EQ(psk.receiveFrequency(), tuned);
    EXPECT_EQ(lineBreaks, 1);

    // The spectrum runs from 0 Hz to its span: a click tunes to what lies under it.
    get<QTabWidget>("DisplayTabs")->setCurrentIndex(0);
    auto* spectrum = get<PskDisplayArea>("SpectrumArea");
    QTest::mouseRelease(spectrum, Qt::LeftButton, {}, QPoint(spectrum->width() / 4, 10));
    // The multiplication comes before the integer division. With a width of 800 and a span of
    // 3000, for example, the click at 200 gives 200 * 3000 / 800 = 750 Hz.
    EXPECT_EQ(psk.receiveFrequency(), spectrum->width() / 4 * expected.spectrumSpan / spectrum->width());
    // The count is still the one from the waterfall: tuning by the spectrum starts no new line.
    EXPECT_EQ(lineBreaks, 1);

    // Another centre frequency from the settings: another geometry and fetch.
    station.settings.centerFreq = "1500";
    // Changing the stored text does nothing by itself. The window takes it up when the settings
    // are applied.
    form->applySettings();
    EXPECT_EQ(psk.fetchedLastBin(), PskDisplayGeometry::compute(1500, form->displayWidth()).fetchLastBin);
    // The span is twice the centre frequency, 2 * 1500, so the centre lies in the middle of the
    // spectrum.
    EXPECT_EQ(form->displayGeometry().spectrumSpan, 3000);

    // The step buttons.
    const int rx = psk.receiveFrequency();
    click(*form, "RxUp");
    EXPECT_EQ(psk.receiveFrequency(), rx + 1);
    const int tx = psk.transmitFrequency();
    click(*form, "TxDown");
    EXPECT_EQ(get<QLineEdit>("TxFrequency")->text(), QString::number(tx - 1));
}

TEST_F(PskWindowFixture, AutoFftSuitsTheBoxToTheTabShown)
{
    station.settings.autoFft = true;
    // The stored box is off, so the box found on below was switched on by the automatic choice for
    // the spectrum tab.
    station.settings.fftMode = false;
    showOn(0);
    EXPECT_TRUE(psk.fftBox());
    EXPECT_TRUE(get<QCheckBox>("FftBox")->isChecked());
    get<QTabWidget>("DisplayTabs")->setCurrentIndex(1);
    EXPECT_FALSE(psk.fftBox());
    EXPECT_FALSE(get<QCheckBox>("FftBox")->isChecked());

    // The click switches the automatic choice off, and it is stored at once.
    get<QCheckBox>("AutoFftBox")->click();
    EXPECT_FALSE(station.settings.autoFft);
    get<QTabWidget>("DisplayTabs")->setCurrentIndex(0);
    // Going back to the spectrum would have switched the box on while the automatic choice was
    // active.
    EXPECT_FALSE(psk.fftBox()) << "without Auto FFT the box stays";
}

TEST_F(PskWindowFixture, TheSignalBrowserListsTheSignalsFoundAndADoubleClickTunes)
{
    showOn(0);
    SignalBrowserView* browser = form->signalBrowser();
    ASSERT_TRUE(browser && browser->isVisible());
    auto* table = get<QTableView>("SignalBrowser");
    ASSERT_EQ(table->model()->columnCount(), 3);

    // The scanner decodes only while the engine runs and the panel is shown.
    EXPECT_FALSE(form->scanner().running());
    toggle()->click();
    EXPECT_TRUE(form->scanner().running());
    click(*form, "SignalBrowserButton");
    EXPECT_FALSE(browser->isVisible());
    EXPECT_FALSE(form->scanner().running());
    click(*form, "SignalBrowserButton");
    EXPECT_TRUE(form->scanner().running());
    // The engine is stopped before the test hands over its own samples, so nothing from the sound
    // card mixes with them.
    toggle()->click();
    EXPECT_FALSE(form->scanner().running());

    // Two signals in some noise, decoded on this thread.
    const PskMode bpsk31;
    std::vector<float> audio = encodeText("cq cq de q1aaa q1aaa k ", bpsk31, 700.0, 0.3, 1.0);
    const std::vector<float> other = encodeText("qrz? de q2bbb pse k ", bpsk31, 1300.0, 0.3, 1.0);
    // The longer text decides the length and the first signal is filled up with silence if it is
    // the shorter one. The loop below does the same for the second.
    audio.resize(std::max(audio.size(), other.size()), 0.0f);
    // The fixed seed makes the noise the same from run to run, so a failure can be repeated.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.02f);
    for (size_t i = 0; i < audio.size(); ++i)
        audio[i] += (i < other.size() ? other[i] : 0.0f) + noise(random);
    form->scanner().processNow(audio.data(), int(audio.size()));
    // The table gets its rows after the decoding, so the test waits for both. It stops here
    // without them, because the lines below read the second row.
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 2; }, 5000))
        << table->model()->rowCount();

    const std::vector<SignalRow> rows = form->scanner().rows();
    QStringList lines;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << table->model()->index(r, c).data().toString();
        lines << cells.join('\t') + '\n';
    }
    // Joined with tabs and line ends, the cells must give the text that the scanner makes of the
    // same rows, so the table and the text form cannot drift apart.
    EXPECT_EQ(lines.join(QString()), SignalScanner::rowsText(rows));
    EXPECT_NEAR(rows.at(0).frequencyHz, 700, 5);
    EXPECT_NEAR(rows.at(1).frequencyHz, 1300, 5);
    EXPECT_TRUE(rows.at(1).text.contains("q2bbb")) << rows.at(1).text.constData();

    // As a script does it: the view's doubleClicked.
    Q_EMIT table->doubleClicked(table->model()->index(1, 2));
    // The frequency must be the one the row shows, which may lie a few hertz from the 1300 that
    // was sent.
    EXPECT_EQ(psk.receiveFrequency(), rows.at(1).frequencyHz);
    EXPECT_EQ(psk.transmitFrequency(), rows.at(1).frequencyHz) << "with Net";
    // From the keyboard: Return on a row.
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(psk.receiveFrequency(), rows.at(0).frequencyHz);
}

TEST_F(PskWindowFixture, JpgSavesTheWaterfallInThePicturesFolderAndAsksBeforeReplacing)
{
    showOn(1);
    toggle()->click();
    // The picture saved below comes from the waterfall, so some of it has to be drawn first.
    ASSERT_TRUE(framesArrive());
    const QString target = dir.filePath("Pictures/Waterfall.jpg");

    ModalAnswers answers;
    QString title, proposed, filter;
    QStringList filters;
    // What the dialog proposes is read before it is accepted untouched, so the file is written
    // under the proposed name.
    answers.whenOpen<QFileDialog>([&](QFileDialog& d) {
        title = d.windowTitle();
        filters = d.nameFilters();
        filter = d.selectedNameFilter();
        proposed = d.selectedFiles().value(0);
        static_cast<QDialog&>(d).accept();
    });
    click(*form, "JpgButton");
    EXPECT_EQ(title, "Save Waterfall");
    EXPECT_EQ(filters, QStringList({ "Text Files (*.txt)", "Picture Files (*.jpg)" }));
    EXPECT_EQ(filter, "Picture Files (*.jpg)");
    EXPECT_EQ(proposed, target);
    // The format is recognised from the file's content, so a file that merely has the right ending
    // would not pass.
    QImageReader reader(target);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), get<PskDisplayArea>("WaterfallArea")->size());
    // The file did not exist before, so there was nothing to ask.
    EXPECT_TRUE(prompter.questions.isEmpty());

    // Again to the same name: No keeps the file as it was.
    ASSERT_TRUE(writeFile(target, "kept"));
    // The answer No is laid ready before the click, since the question comes up while the click is
    // still being handled.
    prompter.confirmAnswers = { false };
    answers.whenOpen<QFileDialog>([&](QFileDialog& d) { static_cast<QDialog&>(d).accept(); });
    click(*form, "JpgButton");
    EXPECT_EQ(prompter.questions.size(), 1);
    // The short text stands in place of a picture, so even a partly written one would show.
    EXPECT_EQ(readFile(target), "kept");

    toggle()->click();
}

} // namespace
