/*
 * A dialog gathers the header values of a Cabrillo contest log, and the export then writes the log
 * with them. The constructor builds the fields, starts from defaults for the station's call, lets
 * loadSettings() work on them and shows the result through setSettings(). settings() reads the
 * fields back in tidied form. accept() saves these values, then closes the dialog only if the
 * target name is free. runCabrilloExport() joins the steps, and it reads exportPath() only after
 * an accepted dialog, because accept() is what sets it.
 */
#include "log/gui/TFormCabrillo.h"

#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "log/CabrilloExport.h"
#include "log/LogTable.h"
#include "platform/Prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

const QString kHelpPage = QStringLiteral("cabrillo.html");

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The entries are suggestions only: any text may be typed, and NoInsert keeps it from being added
// to the list.
QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items, bool upperCase)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    // Adding items to an empty combo box selects the first one. Going back to -1 leaves the field
    // blank, so an unset value doesn't look like a choice.
    c->setCurrentIndex(-1);
    if (upperCase)
        keepUpperCase(c->lineEdit());
    return c;
}

// Shows a value whether or not it is in the list. findText() matches exactly and with case; a miss
// gives -1, which clears the box, and the text is then put in as if typed.
void setComboText(QComboBox* c, const QString& text)
{
    const int at = c->findText(text);
    c->setCurrentIndex(at);
    if (at < 0)
        c->setEditText(text);
}

} // namespace

TFormCabrillo::TFormCabrillo(Station& station, QWidget* parent)
    : QDialog(parent)
    , station_(station)
{
    setObjectName(QStringLiteral("TFormCabrillo"));
    setHelpKey(this, kHelpPage);

    name_ = lineEdit(this, "Name");
    address_ = lineEdit(this, "Address");
    cabrilloFile_ = lineEdit(this, "CabrilloFile");
    myCall_ = lineEdit(this, "MyCall");
    keepUpperCase(myCall_);
    contest_ = comboBox(this, "Contest", cabrillo::contestNames(), false);
    section_ = lineEdit(this, "Section");
    keepUpperCase(section_);
    claimedScore_ = lineEdit(this, "ClaimedScore");
    club_ = lineEdit(this, "Club");
    sentText_ = lineEdit(this, "SentText");
    // The same limit as left(20) in settings(); change both together.
    sentText_->setMaxLength(20);
    operators_ = lineEdit(this, "Operators");

    auto* category = new QGroupBox(QStringLiteral("Category"), this);
    category->setObjectName(QStringLiteral("Category"));
    operator_ = comboBox(category, "Operator", cabrillo::operatorCategories(), true);
    band_ = comboBox(category, "Band", cabrillo::bandCategories(), true);
    power_ = comboBox(category, "Power", cabrillo::powerCategories(), true);
    mode_ = comboBox(category, "Mode", cabrillo::modeCategories(), true);
    overlay_ = comboBox(category, "Overlay", cabrillo::overlayCategories(), true);
    auto* categoryLayout = new QFormLayout(category);
    categoryLayout->addRow(QStringLiteral("Operator"), operator_);
    categoryLayout->addRow(QStringLiteral("Band"), band_);
    categoryLayout->addRow(QStringLiteral("Power"), power_);
    categoryLayout->addRow(QStringLiteral("Mode"), mode_);
    categoryLayout->addRow(QStringLiteral("Overlay"), overlay_);

    logFormat_ = new QSpinBox(this);
    logFormat_->setObjectName(QStringLiteral("LogFormat"));
    // The spin box pulls other values to the nearest end, so a stored 7 would show as 5.
    logFormat_->setRange(0, 5);
    logFormat_->setToolTip(QStringLiteral("Overrides log format"));
    // Any change of the contest text, picked or typed letter by letter, sets the format again. A
    // format chosen by hand therefore lasts only until the contest is next edited.
    connect(contest_, &QComboBox::currentTextChanged, this,
        [this](const QString& text) { logFormat_->setValue(cabrillo::logFormatForContest(text)); });

    soapbox_ = new QPlainTextEdit(this);
    soapbox_->setObjectName(QStringLiteral("Soapbox"));
    soapbox_->setLineWrapMode(QPlainTextEdit::NoWrap);

    version_ = new QComboBox(this);
    version_->setObjectName(QStringLiteral("Version"));
    version_->addItems({ QStringLiteral("2.0"), QStringLiteral("3.0") });
    connect(version_, &QComboBox::currentIndexChanged, this, [this] { showVersion(); });

    QDialogButtonBox* buttons = addDialogButtons(this, kHelpPage);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Name"), name_);
    fields->addRow(QStringLiteral("Address"), address_);
    fields->addRow(QStringLiteral("Cabrillo File"), cabrilloFile_);
    fields->addRow(QStringLiteral("My call"), myCall_);
    fields->addRow(QStringLiteral("Contest"), contest_);
    fields->addRow(QStringLiteral("Section"), section_);
    fields->addRow(QStringLiteral("Claimed Score"), claimedScore_);
    fields->addRow(QStringLiteral("Club"), club_);
    fields->addRow(QStringLiteral("Sent text"), sentText_);
    fields->addRow(QStringLiteral("Cabrillo version"), version_);
    auto* right = new QFormLayout;
    right->addRow(category);
    right->addRow(QStringLiteral("Log format"), logFormat_);
    right->addRow(QStringLiteral("Operators"), operators_);
    auto* layout = new QGridLayout(this);
    layout->addLayout(fields, 0, 0);
    layout->addLayout(right, 0, 1);
    auto* soapboxLabel = new QLabel(QStringLiteral("Soapbox"), this);
    soapboxLabel->setBuddy(soapbox_);
    layout->addWidget(soapboxLabel, 1, 0, 1, 2);
    layout->addWidget(soapbox_, 2, 0, 1, 2);
    layout->addWidget(buttons, 3, 0, 1, 2);

    // The defaults go in first and loadSettings() works on the same object. If it fails, the
    // problem is reported and the dialog still opens with what the object then holds.
    CabrilloSettings s = cabrillo::initialSettings(QString::fromLatin1(station_.settings.myCallsign));
    QString problem;
    if (!cabrillo::loadSettings(cabrillo::settingsPath(station_.stationDir),
            cabrillo::soapboxPath(station_.stationDir), s, &problem))
        station_.prompter.error(problem);
    setSettings(s);
}

void TFormCabrillo::showVersion()
{
    setWindowTitle(QStringLiteral("Cabrillo Version ") + version_->currentText());
}

void TFormCabrillo::setSettings(const CabrilloSettings& s)
{
    name_->setText(s.name);
    address_->setText(s.address);
    cabrilloFile_->setText(s.cabrilloFile);
    myCall_->setText(s.myCall.toUpper());
    setComboText(contest_, s.contest);
    section_->setText(s.section.toUpper());
    claimedScore_->setText(s.claimedScore);
    club_->setText(s.club);
    sentText_->setText(s.sentText);
    setComboText(operator_, s.categoryOperator);
    setComboText(band_, s.categoryBand);
    setComboText(power_, s.categoryPower);
    setComboText(mode_, s.categoryMode);
    setComboText(overlay_, s.categoryOverlay);
    logFormat_->setValue(s.logFormat); // after the contest, whose change sets it too
    operators_->setText(s.operators);
    // One entry becomes one line of the box; settings() turns the text back into a list through
    // soapboxLines().
    soapbox_->setPlainText(s.soapbox.join(QLatin1Char('\n')));
    version_->setCurrentIndex(s.version == cabrillo::Version::V3 ? 1 : 0);
    // setCurrentIndex() signals only a real change. The box already stands at index 0 after its
    // items were added, so loading a 2.0 setting would otherwise leave the window without its
    // title.
    showVersion();
}

// Reads the fields back for both saving and exporting. Name and address are taken exactly as
// typed; the other text fields are trimmed, and the call and section are also put in capitals.
CabrilloSettings TFormCabrillo::settings() const
{
    CabrilloSettings s;
    s.name = name_->text();
    s.address = address_->text();
    s.myCall = myCall_->text().trimmed().toUpper();
    s.cabrilloFile = cabrilloFile_->text().trimmed();
    // An empty file name is derived from the call, so myCall must be filled in before this.
    if (s.cabrilloFile.isEmpty())
        s.cabrilloFile = cabrillo::defaultFileName(s.myCall);
    s.contest = contest_->currentText().trimmed();
    s.section = section_->text().trimmed().toUpper();
    s.claimedScore = claimedScore_->text().trimmed();
    s.club = club_->text().trimmed();
    // Trimming comes before the cut, so leading blanks don't use up any of the 20 characters.
    s.sentText = sentText_->text().trimmed().left(20);
    s.categoryOperator = operator_->currentText().trimmed();
    s.categoryBand = band_->currentText().trimmed();
    s.categoryPower = power_->currentText().trimmed();
    s.categoryMode = mode_->currentText().trimmed();
    s.categoryOverlay = overlay_->currentText().trimmed();
    s.logFormat = logFormat_->value();
    s.operators = operators_->text().trimmed();
    s.soapbox = cabrillo::soapboxLines(soapbox_->toPlainText());
    s.version = version_->currentIndex() == 1 ? cabrillo::Version::V3 : cabrillo::Version::V2;
    return s;
}

// Saves, checks the target and only then closes. A failed save is reported but doesn't stop the
// export.
void TFormCabrillo::accept()
{
    const CabrilloSettings s = settings();
    const QString dir = station_.stationDir;
    QString problem;
    // The values are kept even when this export goes no further.
    if (!cabrillo::saveSettings(cabrillo::settingsPath(dir), cabrillo::soapboxPath(dir), s, &problem))
        station_.prompter.error(problem);
    const QString path = cabrillo::exportPath(dir, s.cabrilloFile);
    // exists() follows links and says no for a link whose target is gone. The second test catches
    // that case, so such a name also counts as taken.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        station_.prompter.error(path + QStringLiteral(" exists"));
        cabrilloFile_->setFocus();
        cabrilloFile_->selectAll();
        // Leaving without QDialog::accept() keeps the dialog open, with the name selected for
        // retyping.
        return;
    }
    // Set before the dialog closes, since the caller reads it as soon as exec() returns.
    exportPath_ = path;
    QDialog::accept();
}

bool runCabrilloExport(QWidget* parent, Station& station, LogBook& book)
{
    TFormCabrillo dialog(station, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog is closed but still exists here, so its fields can be read once more.
    const CabrilloSettings s = dialog.settings();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // With no open log, writeLog() gets a null table instead of the call being skipped, and its
    // result is reported like any other.
    const cabrillo::ExportResult result
        = cabrillo::writeLog(dialog.exportPath(), book.isOpen() ? &book.table() : nullptr, s, station.debug);
    // The wait cursor ends before the result is reported, so it doesn't stay up over a message.
    QGuiApplication::restoreOverrideCursor();
    return cabrillo::reportExport(result, dialog.exportPath(), station.prompter);
}
