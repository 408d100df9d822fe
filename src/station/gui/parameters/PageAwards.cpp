// "Awards": the table of each of the six awards, the award list file, the
// award colours and what the award window last used.
#include "awards/AwardTypes.h"
#include "core/Station.h"
#include "platform/StationDir.h"
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

using awards::AwardType;

// Filter indexes for the file choosers: this one for the award list, the next for the award
// tables. They have to match the filter numbering used there.
constexpr int kTextFiles = 11;
constexpr int kLogFiles = 16;

// One row of the table group. `name` becomes the object name of the edit box and the start of the
// button's, as Was and WasChoose; `type` picks the setting the row reads and writes.
struct AwardBox {
    const char* name;
    const char* caption;
    AwardType type;
};

// The rows appear on the page in this order, and buildAwards makes a complete row from each entry.
const AwardBox kAwardBoxes[] = {
    { "Was", "WAS", AwardType::Was },
    { "Dxcc", "DXCC", AwardType::Dxcc },
    { "Waz", "WAZ", AwardType::Waz },
    { "Iota", "IOTA", AwardType::Iota },
    { "Dok", "DOK", AwardType::Dok },
    { "Jcc", "JCC", AwardType::Jcc },
};

// To be called after a setting was written directly, past the fields of SettingsFields. The hook
// may be unset.
void edited(SettingsFields& f)
{
    if (f.hooks().settingsEdited)
        f.hooks().settingsEdited();
}

// Where an award table choice starts: the folder of the award table in use.
QString awardFolder(const SettingsFields& f)
{
    // The settings give the first folder. An absolute path of the table in use then takes over; a
    // relative one names no folder by itself, so it is left out.
    const Settings& s = f.settings();
    awards::AwardFolder folder(f.station().stationDir);
    folder.startFrom(s);
    if (QFileInfo(s.awardDatabase).isAbsolute())
        folder.follow(s.awardDatabase);
    return folder.path();
}

// One award's table: typing stores it; a choice also makes it the award
// table in use with that award's type.
void addAwardBox(SettingsFields& f, const AwardBox& a)
{
    // The edit box and its button share one holder, as a row takes a single widget. The zero
    // margins keep them in line with the other rows.
    auto* holder = new QWidget(f.page());
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(holder);
    edit->setObjectName(QLatin1String(a.name));
    edit->setToolTip(
        QStringLiteral("The %1 award table; Enter or ... chooses one and opens it as the award in use")
            .arg(QLatin1String(a.caption)));
    auto* browse = new QToolButton(holder);
    browse->setObjectName(QLatin1String(a.name) + QStringLiteral("Choose"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Select Award File ?"));
    h->addWidget(edit, 1);
    h->addWidget(browse);
    f.row(QLatin1String(a.caption), holder);

    // Copied so that the lambdas, which live as long as the widgets, do not hold on to `a`.
    const AwardType type = a.type;
    // Reads the setting at each call instead of keeping a text. The cancel branch below relies on
    // that to tell whether the box differs from what is stored.
    auto shown = [&f, type] { return storedFileName(awards::configuredTable(f.settings(), type)); };
    f.onFill([edit, shown] {
        const QSignalBlocker quiet(edit);
        edit->setText(shown());
    });
    // textEdited leaves out setText, so filling the box or showing a chosen file does not count as
    // typing. Each keystroke stores the text as it stands, without a check that the file exists.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [&f, type](const QString& typed) {
        if (f.filling())
            return;
        awards::setConfiguredTable(f.settings(), type, typed);
        edited(f);
    });
    // Shared by the button and by Enter. A chosen file updates two settings, this award's table
    // and the table in use, while a cancelled choice touches the first at most.
    auto choose = [&f, edit, type, shown] {
        if (f.filling())
            return;
        const QString path = f.chooseFile(QStringLiteral("Select Award File ?"), kLogFiles, awardFolder(f));
        Settings& s = f.settings();
        // The chooser returns an empty path when nothing was picked. The table in use and the
        // awardTableChosen hook are then left alone.
        if (path.isEmpty()) {
            // A cancelled choice takes what the box shows.
            if (edit->text() != shown()) {
                awards::setConfiguredTable(s, type, edit->text());
                edited(f);
            }
            return;
        }
        // Tidies the path by its text alone: /logs/old/../was.txt becomes /logs/was.txt, whether
        // or not the file exists.
        const QString chosen = QDir::cleanPath(path);
        awards::setConfiguredTable(s, type, chosen);
        // An absolute path here also makes awardFolder start the next choice, from whichever row,
        // in this folder.
        s.awardDatabase = chosen;
        {
            const QSignalBlocker quiet(edit);
            edit->setText(shown());
        }
        // Called after both settings are written, so a handler that reads them finds the new
        // table. The type goes along as an int, as the path does not tell which award it belongs
        // to.
        if (f.hooks().awardTableChosen)
            f.hooks().awardTableChosen(chosen, int(type));
        edited(f);
    };
    // The edit box is the context of both connections, so `choose` cannot run once the box it
    // writes to is gone.
    QObject::connect(browse, &QToolButton::clicked, edit, choose);
    QObject::connect(edit, &QLineEdit::returnPressed, edit, choose);
}

// Makes a label that starts empty and gets its text from the fill callback in buildAwards. The
// text can be selected with the mouse, so that a path can be copied.
QLabel* addInfo(SettingsFields& f, const char* name, const QString& tip)
{
    QLabel* l = f.note(name, QString());
    l->setToolTip(tip);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

// Builds two columns: the tables and the list file first, then the award window's values and
// colours. As on the other pages, a field joins the group opened last, so moving a call moves the
// field.
void parameterspages::buildAwards(SettingsFields& f)
{
    f.group("AwardTablesGroup", QStringLiteral("Award tables"));
    for (const AwardBox& a : kAwardBoxes)
        addAwardBox(f, a);

    f.group("AwardListGroup", QStringLiteral("Award list"));
    SettingsFields::FileChoice list;
    list.title = QStringLiteral("Select Configuration File ?");
    list.filterIndex = kTextFiles;
    list.cancelKeeps = true;
    f.file("ConfigurationFile", QStringLiteral("Configuration file"), "Awards", "My awards", list)
        ->setToolTip(QStringLiteral("The text file that lists your awards for the award window's tabs"));

    f.column();
    f.group("AwardWindowGroup", QStringLiteral("Award window"));
    QLabel* directory = addInfo(f, "AwardsDirectory", QStringLiteral("The folder of the award tables"));
    QLabel* tabs = addInfo(
        f, "DefaultTabString", QStringLiteral("The item tabs an award without its own tab file shows"));
    QLabel* logbook = addInfo(f, "LogFileForAwards", QStringLiteral("The log the awards are counted from"));
    f.check("Autocompute", QStringLiteral("Autocompute"), "Awards", "Autocomputestats")
        ->setToolTip(QStringLiteral("The award window computes the statistics each time a table is opened"));
    // The label pointers are captured by value because they are locals of this function. These
    // three lines are display only and are rewritten from the settings at each fill.
    f.onFill([&f, directory, tabs, logbook] {
        const Settings& s = f.settings();
        directory->setText(QStringLiteral("Awards Directory : ") + s.awardsDirectory);
        tabs->setText(QStringLiteral("Default tab string : ") + QString::fromLatin1(s.tabs));
        logbook->setText(QStringLiteral("Log file for awards: ") + s.awardsLogbook);
    });

    f.group("AwardColoursGroup", QStringLiteral("Award colours"));
    f.colour("Worked", QStringLiteral("Worked"), "Awards", "Worked colour", true)
        ->setToolTip(
            QStringLiteral("Award items you have worked (background colour): click to choose the colour"));
    f.colour("QsldR", QStringLiteral("Qsld [R]"), "Awards", "QSLed colour", true)
        ->setToolTip(
            QStringLiteral("Award items that are confirmed (background colour): click to choose the colour"));
    // The last argument is false here and true for the two above, in step with a text colour
    // instead of a background colour.
    f.colour("GotCardR", QStringLiteral("Got card [R]"), "Awards", "Gotcard colour", false)
        ->setToolTip(
            QStringLiteral("Award items whose card you hold (text colour): click to choose the colour"));

    // The award window changes these while the dialog may stay open.
    f.onChosen([&f] { f.fill(); });
}
