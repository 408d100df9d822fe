#pragma once
#include "psk/PskDisplayGeometry.h"
#include "psk/SignalScanner.h"
#include "psk/SpectrumImage.h"
#include "psk/WaterfallImage.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

struct Station;
namespace halvix::psk {
class SoundcardPsk;
}
class PskDisplayArea;
class PskMeterPanel;
class SignalBrowserView;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

// The PSK window: spectrum and waterfall, the receive and transmit
// frequencies, the S-meter with the squelch, the boxes and groups of the
// engine's settings, and the signal browser as a dock. A view over
// SoundcardPsk: every control is one of its operations, and the controls
// follow its signals. The window owns the signal scanner and feeds it while
// the engine runs and the browser is shown.
class TFormPSK31App final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kDefaultIntensityMaximum = 6;
    // The browser's passband starts here; it ends at the spectrum's edge.
    static constexpr int kBrowserLowHz = 100;

    TFormPSK31App(Station& station, halvix::psk::SoundcardPsk& psk, QWidget* parent = nullptr);
    ~TFormPSK31App() override;

    // "Settings" calls this (the button is disabled while none is set).
    void setSettingsHandler(std::function<void()> handler);
    // "TX level": the sound card's transmit level (disabled while none is set).
    void setMixerHandler(std::function<void()> handler);
    // A left click on the waterfall puts a line break into the receive window.
    void setLineBreakHandler(std::function<void()> handler);

    // The intensity slider's maximum (not stored; at least 1).
    void setIntensityMaximum(int maximum);
    int intensityMaximum() const { return intensityMaximum_; }

    // After the settings changed (the centre frequency, the intensity):
    // the geometry, the slider and the controls as the settings are now.
    void applySettings();
    // The window's place and size into the settings (also done on hiding).
    void storeWindowSettings();

    const halvix::psk::PskDisplayGeometry& displayGeometry() const { return geometry_; }
    // The width the geometry is computed for: the displays' width.
    int displayWidth() const;
    halvix::psk::SignalScanner& scanner() { return scanner_; }
    SignalBrowserView* signalBrowser() const { return browser_; }
    // The waterfall as shown, marker included, for saving.
    QImage waterfallPicture() const;
    // Writes the waterfall as JPEG (through a temporary file); a failure is
    // reported. "> JPG" asks for the name and then calls this.
    bool saveWaterfall(const QString& path);

public Q_SLOTS:
    // "> JPG": the save dialog, then the picture.
    void saveWaterfallAs();
    // The boxes, groups and the squelch marker as the engine's side is now.
    void refreshControls();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QWidget* buildDisplays();
    QWidget* buildFrequencyRow();
    QWidget* buildSettingsRow();
    QWidget* buildButtonRow();
    QPushButton* button(const char* name, const QString& caption, const QString& tip);
    QCheckBox* box(const char* name, const QString& caption, const QString& tip);

    void onFrame();
    void onRunningChanged(bool running);
    void recomputeGeometry();
    void renderSpectrum();
    void displayReleased(bool waterfall, QPoint at, Qt::MouseButton button);
    void squelchReleased(int x);
    void applyAutoFft();
    void updateScannerFeed();
    void placeFromSettings();
    template <typename F> void quietly(F&& f);

    Station& station_;
    halvix::psk::SoundcardPsk& psk_;
    // The engine's side may go first when the main window is taken down.
    QPointer<halvix::psk::SoundcardPsk> pskAlive_;
    halvix::psk::SignalScanner scanner_;
    halvix::psk::PskDisplayGeometry geometry_;
    halvix::psk::SpectrumImage spectrum_;
    halvix::psk::WaterfallImage waterfall_;

    QTabWidget* tabs_ = nullptr;
    PskDisplayArea* spectrumArea_ = nullptr;
    PskDisplayArea* waterfallArea_ = nullptr;
    QLineEdit* txField_ = nullptr;
    QLineEdit* rxField_ = nullptr;
    PskMeterPanel* meter_ = nullptr;
    QLabel* imd_ = nullptr;
    QCheckBox* afc_ = nullptr;
    QCheckBox* net_ = nullptr;
    QCheckBox* fft_ = nullptr;
    QCheckBox* autoFft_ = nullptr;
    QSlider* intensity_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QButtonGroup* rates_ = nullptr;
    QPushButton* settings_ = nullptr;
    QPushButton* mixer_ = nullptr;
    QPushButton* runToggle_ = nullptr;
    QPushButton* browserButton_ = nullptr;
    SignalBrowserView* browser_ = nullptr;

    std::function<void()> settingsHandler_;
    std::function<void()> mixerHandler_;
    std::function<void()> lineBreakHandler_;
    int intensityMaximum_ = kDefaultIntensityMaximum;
    bool feeding_ = false; // the scanner hears the engine
    int passbandHigh_ = 0; // the scanner's passband ends here
    bool placed_ = false; // the stored geometry was applied
    bool quiet_ = false; // controls being set from the engine's side
};
