// "Options": the call lists, what the station does by itself with received
// and sent text, the lurk monitor, the external programs and the web
// look-up addresses.
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>

namespace {

// Builds one settings page, mostly out of fields that are simply bound to a section and a key and
// need no code of their own. Code is added where a change has to be passed on through an optional
// hook, where a web address must be checked before it is stored, and where the keys of the
// external programs are put together in a loop. The builders share nothing but f, which their
// callbacks hold by reference, so f must outlive the widgets.
constexpr int kAllFiles = 1;
constexpr int kConfigurationFiles = 12;

// A look-up address opens in the browser: only the web's own schemes may
// be stored (no local files, no scripts), and only written out in full, so
// that what is being typed is never taken for another address half-way.
// Empty means none is configured.
QString addressProblem(const QString& text)
{
    // Only the tested copy is trimmed, so blanks around a good address are no reason to refuse it.
    // A text of blanks alone counts as empty and passes.
    const QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    // Strict mode makes a malformed address invalid, where the tolerant default would try to
    // repair it and so accept something other than what was typed.
    const QUrl url(address, QUrl::StrictMode);
    // QUrl gives the scheme in lower case, so HTTP typed in capitals passes the comparison below
    // too.
    const QString scheme = url.scheme();
    // The host test catches the half-typed address: "http:/" already has the right scheme but no
    // host, and is refused. Plain "http" fails earlier, since without a colon it has no scheme at
    // all.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return QStringLiteral("Only an http:// or https:// address can be stored");
    return {};
}

// Paths and addresses are long: their boxes get room to show them.
QLineEdit* wide(QLineEdit* box)
{
    // Measured in the box's own font, so the room grows with the font: at an average of 7 pixels a
    // character, 40 characters make 280 pixels. It is a minimum, and the layout may still give
    // more. The box is returned so that calls can be chained on it.
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 40);
    return box;
}

void buildCallLists(SettingsFields& f)
{
    // The group is kept in a local for the onChosen callback at the end, which captures the
    // pointer by value and shows the group.
    QGroupBox* lists = f.group("CallListsGroup", QStringLiteral("Call Lists"));
    f.check("SaveLoadCallsigns", QStringLiteral("Save/load callsigns"), "My Station", "Save/load callsigns")
        ->setToolTip(QStringLiteral("Keep the call lists in the callsign file from one run to the next"));
    f.file("CallsignFile", QStringLiteral("Callsign file"), "My Station", "Callsign file",
         { QStringLiteral("Select Callsign File ?"), kConfigurationFiles, false, false, {} })
        ->setToolTip(QStringLiteral("The file the call lists are saved in"));
    // The same number is handed to the watched calls on the My Station page as their limit. The
    // box starts at 1, so it never offers a limit of zero.
    f.spin("MaxCallsInCallsignList", QStringLiteral("Max Calls in callsign list"), "Settings",
         "Max Calls in callsign list", 1, 100)
        ->setToolTip(QStringLiteral("How many calls each call list and watched-call history keeps"));
    f.button("ClearList", QStringLiteral("Clear list"), QStringLiteral("Empty the main window's call lists"),
        [&f] {
            // The page does not know the lists themselves; without the hook the button does
            // nothing.
            if (f.hooks().clearCallLists)
                f.hooks().clearCallLists();
        });
    f.onChosen([lists] { lists->show(); });
}

void buildSending(SettingsFields& f)
{
    f.group("SendingGroup", QStringLiteral("Sending"));
    f.check("KeyboardAutoCrLf", QStringLiteral("Keyboard auto CR/LF"), "My Station", "Keyboard auto CR/LF")
        ->setToolTip(QStringLiteral("The transmit window breaks long lines by itself"));
    f.check("RxAfterFileXmit", QStringLiteral("RX after File Xmit"), "My Station", "RX after File Xmit")
        ->setToolTip(QStringLiteral("Go back to receive when a file has been sent"));
    // Here the key differs from both the object name and the label. The key names the stored
    // setting, so a change of wording on the screen must leave it alone.
    f.check("ModeFilesCqBrgMac", QStringLiteral("Mode Files [CQ/BRG]/MAC]"), "My Station",
         "Separate Mode CQ/BRG files",
         [&f] {
             // The new state is already in the settings when this runs; the hook gets no argument
             // and has to look there.
             if (f.hooks().modeFilesChanged)
                 f.hooks().modeFilesChanged();
         })
        ->setToolTip(QStringLiteral("Use a CQ file, a brag file and a macro file of each mode's own"));
    f.text("CustomMacroText", QStringLiteral("Custom Macro text"), "My Station", "Custom Macro text")
        ->setToolTip(QStringLiteral("The text the custom macro sends"));
}

void buildReceiving(SettingsFields& f)
{
    f.group("ReceivingGroup", QStringLiteral("Receiving"));
    f.check("StoreMessages", QStringLiteral("Store Messages"), "My Station", "Store Messages")
        ->setToolTip(QStringLiteral("Keep the messages other stations leave for you"));
    f.check("QtcZapp", QStringLiteral("QTC Zapp"), "My Station", "QTC Zapp")
        ->setToolTip(QStringLiteral("Take in :QTC: traffic"));
    f.check("SmartMonitoring", QStringLiteral("Smart monitoring"), "My Station", "Smart monitoring")
        ->setToolTip(QStringLiteral("Pick the caller's callsign out of CQ and QRZ lines"));
    f.check("AutoCaptureToDisk", QStringLiteral("Auto Capture to Disk"), "My Station", "Auto Capture to Disk")
        ->setToolTip(QStringLiteral("Capture received text to disk while connected"));
    f.check(
         "AutomaticQsoLogging", QStringLiteral("Automatic QSO Logging"), "Settings", "Automatic QSO Logging")
        ->setToolTip(QStringLiteral("Log a contact by itself when a station connects"));
    f.check("UseTncDcdStatus", QStringLiteral("Use TNC DCD Status"), "Settings", "Use TNC DCD Status")
        ->setToolTip(QStringLiteral("Count a connect only while the TNC holds its carrier-detect line"));

    f.group("LurkGroup", QStringLiteral("Lurk"));
    // Taken on Enter or a click and not at each change, so a half-typed text is never used to mark
    // lines. The empty braces stand for no callback.
    f.text("LurkText", QStringLiteral("Lurk text"), "My Station", "Lurk text", {},
         SettingsFields::StoreOn::EnterOrClick)
        ->setToolTip(QStringLiteral("The text that marks a line for the lurk file; press Enter to take it"));
    // With 20 here a line of 19 characters is left out; with 0 no line is too short.
    f.spin("MinLengthOfLurkLine", QStringLiteral("Min length of Lurk line"), "My Station",
         "Min length of Lurk line", 0, 255)
        ->setToolTip(QStringLiteral("Shorter lines are not recorded"));
    // Since 0 is taken for "anywhere", the columns count from 1: a text at the very start of the
    // line is asked for with 1.
    f.spin(
         "LurkTextPosition", QStringLiteral("Lurk text position"), "My Station", "Lurk text position", 0, 255)
        ->setToolTip(QStringLiteral("The column the lurk text must start in; 0: anywhere in the line"));
}

void buildInternet(SettingsFields& f)
{
    f.group("InternetGroup", QStringLiteral("Internet"));
    // One row for each address box. The key serves as the label too, so changing a label here
    // would also change where the address is stored.
    struct Address {
        const char* name;
        const char* key;
        const char* tip;
    };
    const Address addresses[] = {
        { "UrlTropo", "URL Tropo", "The propagation forecast page of the VHF/UHF Propagation charts entry" },
        { "UrlQslLookup", "URL QSL lookup", "The look-up address; the callsign is put at its end" },
        { "UrlQ3cccHome", "URL Q3CCC home", "The home page" },
        { "UrlEqsl", "URL eQSL", "The electronic QSL look-up address" },
    };
    // A new address needs only a new row. Each box gets addressProblem as its check, which matters
    // because these boxes store at each change and so meet every half-typed state.
    for (const Address& a : addresses) {
        wide(f.text(a.name, QLatin1String(a.key), "Internet", a.key, {}, SettingsFields::StoreOn::Change,
                 addressProblem))
            ->setToolTip(QLatin1String(a.tip));
    }
}

void buildExternalPrograms(SettingsFields& f)
{
    // One callback for captions and paths alike: either can change what a menu entry shows or
    // starts. The hook is not told which field changed, so it has to read them all again.
    auto changed = [&f] {
        if (f.hooks().externalProgramsChanged)
            f.hooks().externalProgramsChanged();
    };
    // A cancelled choice leaves the program as it was.
    const SettingsFields::FileChoice program { QStringLiteral("Select External Program"), kAllFiles, true,
        true, {} };
    // Captures by reference, locals included, which is sound because it is called only inside this
    // function. The callback it hands to the fields, changed, refers to f alone and can outlive
    // it.
    auto entries = [&](const char* groupName, const QString& title, const char* captionPrefix, char letter,
                       const QString& captionTip) {
        f.group(groupName, title);
        // Each pass makes a caption box and a path box. For the first group and i = 1 the keys are
        // "Mode Menu 1" and "Path and name M1", and the object names are "ModeMenu1" and
        // "PathAndNameM1".
        for (int i = 1; i <= 3; ++i) {
            const QByteArray caption = captionPrefix + QByteArray::number(i);
            // The letter is wrapped in a one-character QByteArray because a char added to a string
            // literal would move the pointer instead of joining the text.
            const QByteArray path = "Path and name " + QByteArray(1, letter) + QByteArray::number(i);
            // replace() works in place, so it is given a copy; the caption with its blanks is
            // still needed as label and key.
            const QByteArray captionName = QByteArray(caption).replace(' ', "");
            const QByteArray pathName = "PathAndName" + QByteArray(1, letter) + QByteArray::number(i);
            // The pointers from constData() are good for this pass of the loop only, as the byte
            // arrays end with it.
            f.text(captionName.constData(), QString::fromLatin1(caption), "External program",
                 caption.constData(), changed)
                ->setToolTip(captionTip);
            wide(f.file(pathName.constData(), QString::fromLatin1(path), "External program", path.constData(),
                     program, changed))
                ->setToolTip(QStringLiteral("The program the entry starts"));
        }
    };
    // The prefix, with its trailing blank, and the letter are parts of the stored keys. They must
    // stay as they are for saved entries to be found, and the letter is what keeps the paths of
    // the two groups apart.
    entries("ModeMenuGroup", QStringLiteral("Mode Menu programs"), "Mode Menu ", 'M',
        QStringLiteral("The caption of an extra entry among the modes; empty hides it"));
    entries("ExternalMenuGroup", QStringLiteral("External Menu programs"), "External Menu ", 'E',
        QStringLiteral("The caption of an entry of the Externals menu; empty hides it"));
}

} // namespace

void parameterspages::buildOptions(SettingsFields& f)
{
    // No builder uses a widget of another, so they can be moved about freely; only the layout
    // changes.
    buildCallLists(f);
    buildSending(f);
    buildReceiving(f);
    f.column();
    buildExternalPrograms(f);
    buildInternet(f);
}
