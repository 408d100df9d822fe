// "Files": the logs, the macro and Elmer files, the QSL label file, the
// files of the three file buttons, the logbook tab captions and the help
// file's type.
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <array>
#include <memory>

namespace {

constexpr int kAllFiles = 1;
constexpr int kTextFiles = 11;
constexpr int kElmerFiles = 14;
constexpr int kMacroFiles = 15;
constexpr int kLogFiles = 16;

// A file button's caption: the file's name without folder, cut before its
// first "." (as the main window's toolbar buttons show it).
QString buttonCaption(const QString& stored, int number)
{
    QString name = stored;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString caption = name.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    return caption.isEmpty() ? QStringLiteral("File%1").arg(number) : caption;
}

QString& buttonFile(Settings& s, int index)
{
    return index == 0 ? s.fileButton1File : index == 1 ? s.fileButton2File : s.fileButton3File;
}

SettingsFields::FileChoice choice(const QString& title, int filterIndex, bool showFullPath = false)
{
    SettingsFields::FileChoice c;
    c.title = title;
    c.filterIndex = filterIndex;
    c.showFullPath = showFullPath;
    return c;
}

void tip(QLineEdit* box, const QString& text)
{
    box->setToolTip(text);
}

} // namespace

void parameterspages::buildFiles(SettingsFields& f)
{
    const QString logTitle = QStringLiteral("Select Log File ?");

    f.group("LogsGroup", QStringLiteral("Logs"));
    tip(f.file("VhfLog", QStringLiteral("VHF Log"), "Log files", "VHF Log", choice(logTitle, kLogFiles)),
        QStringLiteral("The log used while the VHF log is chosen in the log window"));
    tip(f.file("HfLog", QStringLiteral("HF Log"), "Log files", "HF Log", choice(logTitle, kLogFiles)),
        QStringLiteral("The log used while the HF log is chosen in the log window"));
    tip(f.file("InternetLog", QStringLiteral("Internet Log"), "Log files", "Internet Log",
            choice(logTitle, kLogFiles)),
        QStringLiteral("The log of contacts made over the Internet"));
    tip(f.file("ContestLog", QStringLiteral("Contest Log"), "Contest", "Contest Log",
            choice(logTitle, kLogFiles)),
        QStringLiteral("The log that contest mode writes to"));

    QGroupBox* secondLog = f.group("SecondLogGroup", QStringLiteral("Second Log"));
    tip(f.file("SecondLog", QStringLiteral("Second Log"), "Log files", "Secondary Log",
            choice(logTitle, kLogFiles)),
        QStringLiteral("An older log that the second log window and the spot checks look calls up in"));
    f.spin("SecondLogY2kConversion", QStringLiteral("Second Log Y2K conversion"), "Settings",
         "Second Log Y2K conversion", 0, 99)
        ->setToolTip(QStringLiteral(
            "Two-digit years of the second log below this number are taken as 20xx, the others as 19xx"));

    f.group("LogbookTabsGroup", QStringLiteral("Logbook Tabs"));
    tip(f.file("LogbookTabsText", QStringLiteral("Logbook Tabs text"), "Forms", "Logbook Tab headings",
            choice(QStringLiteral("File containing Logbook Tabs ?"), kTextFiles, true)),
        QStringLiteral("The text file that holds the captions of the log window's tabs"));

    f.group("HelpGroup", QStringLiteral("Help"));
    f.text("HelpFileExtension", QStringLiteral("Help File Extension"), "Files", "Help File Extension")
        ->setToolTip(QStringLiteral("The type of the help file, three letters such as CHM"));

    f.column();
    f.group("MacroGroup", QStringLiteral("Macros and Elmer"));
    tip(f.file("MacroFile", QStringLiteral("Macro File"), "My Station", "Macro File",
            choice(QStringLiteral("Select Macro File ?"), kMacroFiles)),
        QStringLiteral("The macro file in use; changing the mode may choose another one"));
    tip(f.file("ContestMacroFile", QStringLiteral("Contest Macro File"), "My Station", "Contest Macro File",
            choice(QStringLiteral("Select Contest Macro File ?"), kMacroFiles)),
        QStringLiteral("The macro file used in contest mode"));
    tip(f.file("ElmerFile", QStringLiteral("Elmer File"), "My Station", "Elmer Configuration File",
            choice(QStringLiteral("Select Elmer File ?"), kElmerFiles)),
        QStringLiteral("The Elmer script; the Elmer page loads it again"));

    f.group("QslGroup", QStringLiteral("QSL labels"));
    f.check("QslToFile", QStringLiteral("QSL to File"), "My Station", "QSL to File")
        ->setToolTip(QStringLiteral("QSL labels go to the file below instead of the printer"));
    tip(f.file("QslFile", QStringLiteral("QSL File"), "My Station", "QSL File", choice(logTitle, kAllFiles)),
        QStringLiteral("The file that receives the QSL labels"));

    f.group("FileButtonsGroup", QStringLiteral("File buttons"));
    auto buttons = std::make_shared<std::array<QPushButton*, 3>>();
    auto captions = [&f, buttons] {
        for (int i = 0; i < 3; ++i)
            (*buttons)[i]->setText(buttonCaption(buttonFile(f.settings(), i), i + 1));
    };
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "File" + QByteArray::number(i + 1);
        (*buttons)[i] = f.button(name.constData(), QStringLiteral("File%1").arg(i + 1),
            QStringLiteral("Choose the file that the File%1 button sends").arg(i + 1), [&f, i, captions] {
                const QString path
                    = f.chooseFile(QStringLiteral("File to Connect to button ?"), kTextFiles, QString());
                if (path.isEmpty())
                    return; // a cancelled choice changes nothing
                buttonFile(f.settings(), i) = QDir::cleanPath(path);
                captions();
                if (f.hooks().fileButtonsChanged)
                    f.hooks().fileButtonsChanged();
                if (f.hooks().settingsEdited)
                    f.hooks().settingsEdited();
            });
    }
    f.onFill(captions);

    // Another window (the log window) may have changed these while the
    // dialog stayed open.
    f.onChosen([&f, secondLog] {
        secondLog->setVisible(true);
        f.fill();
    });
}
