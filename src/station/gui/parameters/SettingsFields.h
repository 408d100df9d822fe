#pragma once
#include "config/Settings.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct Station;
class TerminalCore;
class QWidget;
class QGroupBox;
class QFormLayout;
class QGridLayout;
class QVBoxLayout;
class QCheckBox;
class QSpinBox;
class QLineEdit;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QObject;

namespace ConfigKeys {
struct Key;
}

// What the settings dialog asks of the rest of the station beyond the
// settings themselves: other windows, the ports, the files. The main window
// fills these; a test fills what it watches. Any hook may be empty.
struct ParametersHooks {
    // Any setting changed: the station and the windows that show settings
    // follow (run once per change, after the control's own action).
    std::function<void()> settingsEdited;
    // `TncName` (or the KAM variant) changed: the model, menus and commands follow.
    std::function<void()> setTncModel;
    // The TNC port: closed and opened again on its `COM Port` (nothing when 0).
    std::function<void()> reopenTncPort;
    std::function<void()> closeTncPort;
    // The radio port likewise (and the radio-active flag).
    std::function<void()> reopenRadioPort;
    std::function<void()> closeRadioPort;
    // The PSK keying port changed: its PTT set-up runs again.
    std::function<void()> pskPortChanged;
    // "Contest Mode": through the contest window, as its own switch does.
    std::function<void(bool on)> setContestMode;
    // "Mode Files [CQ/BRG]/MAC]" changed: the mode's files are chosen again.
    std::function<void()> modeFilesChanged;
    // A file button's file changed: the buttons take its name.
    std::function<void()> fileButtonsChanged;
    // Plays the sound file as an event sound would.
    std::function<void(const QString& path)> playSound;
    // Opens a file in the program's text editor.
    std::function<void(const QString& path)> editFile;
    // "Clear list": the main window's call lists.
    std::function<void()> clearCallLists;
    // The spot window redraws its rows / recolours its alert-call box.
    std::function<void()> spotColoursChanged;
    // The PSK window's intensity slider maximum.
    std::function<void(int maximum)> setIntensityMaximum;
    // Save Settings / Load Settings on the default file. Save first takes the
    // windows' geometry; Load refreshes everything that shows settings.
    // The event sound table, in the "Events" list's order: the file an entry
    // plays, and a new file for it (the page stores the entries that have a
    // [Sound files] key itself; entry 25 has none and is kept only in the table).
    std::function<QString(int index)> soundFile;
    std::function<void(int index, const QString& file)> setSoundFile;
    // An award table chosen on the Awards page: the award window takes it as
    // its table with that award type (the stored type number, awards::AwardType).
    std::function<void(const QString& path, int awardType)> awardTableChosen;
    // "APRS Active" switched in the dialog (its TNC commands are the page's):
    // the receive window's word wrap goes off while APRS is on, on otherwise.
    std::function<void(bool on)> aprsActiveChanged;
    // The TNC port's data bits (7, 8), stop bits (1, 2) and parity ('N', 'M',
    // 'O', 'E', 'S'), never stored: applied to the open port without
    // reopening it, and kept for the port's next opening.
    std::function<void(int dataBits, int stopBits, char parity)> setTncLine;
    // A PSK31 engine setting changed (data rate, CW identifier speed, AFC,
    // FFT, Net, centre frequency): the engine and the PSK window take them.
    std::function<void()> pskSettingsChanged;
    // "Alert Call" / "Buddy Call" typed on My Station: the main window's
    // watched-call box takes the call as its own box would
    // (WatchedCallsPanel::applyAlertCall / applyBuddyCall).
    std::function<void(const QString& call)> setAlertCall;
    std::function<void(const QString& call)> setBuddyCall;
    // A caption or program of [External program] changed on Options: the
    // Externals menu and the extra mode entries are rebuilt.
    std::function<void()> externalProgramsChanged;
    // SAREX "Capture to disk" unticked on Packet: the SAREX capture file is
    // closed now, not at the next received line.
    std::function<void()> closeSarexCapture;
    std::function<void()> saveSettings;
    std::function<void()> loadSettings;
    // Save as: every setting (and the windows' geometry) to another file.
    std::function<void(const QString& path)> saveSettingsAs;
    // Dialogs, so that tests answer them: a file to open (empty: cancelled),
    // a file to save to, a colour (nullopt: cancelled).
    std::function<QString(const QString& title, const QString& filter, const QString& dir)> chooseFile;
    std::function<QString(const QString& title, const QString& filter, const QString& dir)> chooseSaveFile;
    std::function<std::optional<QColor>(const QColor& current)> chooseColour;
};

struct ParametersContext {
    Station& station;
    TerminalCore& core;
    ParametersHooks& hooks;
};

// One page of the settings dialog being built: controls bound to
// configuration keys, laid out in groups and columns. A bound control is
// filled from its setting each time the dialog shows (without running its
// action) and stores its setting the moment it changes, checked as the
// configuration reader would take it: text is cut to the key's capacity, a
// number must lie in the control's range, and a refused value gets a
// message next to the field and is not stored.
class SettingsFields {
public:
    using After = std::function<void()>;
    // Why a typed text is refused; empty when it is fine.
    using Check = std::function<QString(const QString& text)>;
    enum class StoreOn { Change, EnterOrClick };

    // A file setting: the choice's title, its filter (index into
    // fileFilters(), counted from 1) and what the box shows.
    struct FileChoice {
        QString title;
        int filterIndex = 1;
        bool showFullPath = false;
        // A cancelled choice keeps the setting (otherwise the box's text is taken).
        bool cancelKeeps = false;
        // Where the choice starts; empty: the station directory.
        std::function<QString()> startDir;
    };

    struct SearchEntry {
        QString label;
        QWidget* field; // what is highlighted
        int page;
    };

    SettingsFields(ParametersContext& context, int page, QWidget* pageWidget);
    ~SettingsFields();
    SettingsFields(const SettingsFields&) = delete;
    SettingsFields& operator=(const SettingsFields&) = delete;

    Station& station() const { return context_.station; }
    Settings& settings() const;
    TerminalCore& core() const { return context_.core; }
    ParametersHooks& hooks() const { return context_.hooks; }
    QWidget* page() const { return page_; }
    int pageIndex() const { return pageIndex_; }

    // Layout: groups stack in the current column; column() starts the next.
    QGroupBox* group(const char* name, const QString& title);
    void column();

    // Controls bound to a key of the configuration table.
    QCheckBox* check(
        const char* name, const QString& label, const char* section, const char* key, After after = {});
    QSpinBox* spin(const char* name, const QString& label, const char* section, const char* key, int min,
        int max, int step = 1, After after = {});
    // A text, a path or a number with two decimals.
    QLineEdit* text(const char* name, const QString& label, const char* section, const char* key,
        After after = {}, StoreOn when = StoreOn::Change, Check check = {});
    // An int stored as the index of the item chosen.
    QComboBox* choice(const char* name, const QString& label, const QStringList& items, const char* section,
        const char* key, After after = {});
    // An int stored as the index of the radio button chosen, in its own group box.
    QButtonGroup* radio(const char* name, const QString& title, const QStringList& items, const char* section,
        const char* key, After after = {});
    // A colour button: a click opens the colour dialog; the button shows the
    // colour as its background or as its text colour.
    QPushButton* colour(const char* name, const QString& label, const char* section, const char* key,
        bool background, After after = {});
    // A file box with its "..." button.
    QLineEdit* file(const char* name, const QString& label, const char* section, const char* key,
        FileChoice choice, After after = {});

    // Controls the page handles itself, laid out and found by the search.
    void row(const QString& label, QWidget* field);
    void wide(QWidget* field, const QString& searchLabel = QString());
    QLabel* note(const char* name, const QString& text);
    QPushButton* button(const char* name, const QString& caption, const QString& tip, After clicked);

    // The message next to a field (empty hides it).
    void showProblem(QWidget* field, const QString& problem);
    QString problemShown(QWidget* field) const;

    // Run at each showing (after the bound controls are filled), and when
    // the page is chosen through Openatpage.
    void onFill(After fill);
    void onChosen(After chosen);
    // True while the controls are being filled: actions must not run.
    bool filling() const { return filling_; }

    // The open dialog's filters by index (1 "All files").
    static QString fileFilter(int index);
    // Asks for a file as the file boxes do; empty when cancelled.
    QString chooseFile(const QString& title, int filterIndex, const QString& startDir) const;
    // Asks for a colour; nullopt when cancelled.
    std::optional<QColor> chooseColour(const QColor& current) const;

    // Filled by the dialog.
    void fill();
    void chosen();
    const std::vector<SearchEntry>& searchEntries() const { return search_; }

private:
    struct Problem {
        QWidget* field;
        QLabel* label;
    };
    const ConfigKeys::Key& key(const char* section, const char* name) const;
    void addRow(const QString& label, QWidget* field, bool withProblem);
    void edited(const After& after);
    QLabel* problemLabel(QWidget* field) const;

    ParametersContext& context_;
    int pageIndex_;
    QWidget* page_;
    QGridLayout* columns_;
    QVBoxLayout* column_ = nullptr;
    int columnCount_ = 0;
    QFormLayout* form_ = nullptr;
    bool filling_ = false;
    std::vector<After> fillers_;
    std::vector<After> choosers_;
    std::vector<SearchEntry> search_;
    std::vector<Problem> problems_;
};
