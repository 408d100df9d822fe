// "BBS Zapp": the BBS snatch's commands and prompts, the scan words, the
// message and BBS files of the station, and the BBS list column widths.
#include "core/Station.h"
#include "station/ScanWords.h"
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"
#include "station/gui/parameters/WidgetWatches.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// A row of radio buttons that is no setting of its own: named name + index.
QButtonGroup* choices(QWidget* parent, const char* name, const QStringList& items, const QString& tip)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QLatin1String(name));
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(holder);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], holder);
        b->setObjectName(QLatin1String(name) + QString::number(i));
        b->setToolTip(tip);
        group->addButton(b, i);
        h->addWidget(b);
    }
    h->addStretch(1);
    group->button(0)->setChecked(true);
    return group;
}

QString latin(const QByteArray& text)
{
    return QString::fromLatin1(text);
}

} // namespace

void parameterspages::buildBbsZapp(SettingsFields& f)
{
    QWidget* page = f.page();

    f.group("BbsZappGroup", QStringLiteral("BBS Zapp"));
    f.check("BbsZapp", QStringLiteral("BBS Zapp"), "My Station", "BBS Zapp")
        ->setToolTip(
            QStringLiteral("Read the bulletins whose subject holds a scan word while the BBS lists them"));
    f.check("ColourBbsMessages", QStringLiteral("Colour BBS Messages"), "My Station", "Colour BBS Messages")
        ->setToolTip(QStringLiteral("Colour the columns of the BBS's message lists"));
    struct Text {
        const char* name;
        const char* label;
        const char* key;
        const char* tip;
    };
    const Text texts[] = {
        { "BbsCallsign", "BBS call", "BBS_callsign", "Callsign of the BBS the zapp reads from" },
        { "ListCommand", "List command", "List command", "The BBS command that lists the messages" },
        { "ListMine", "List mine command", "List Mine", "The BBS command that lists the messages for you" },
        { "CustomCommand", "Custom command", "Custom Command", "A BBS command of your own choice" },
        { "ByeCommand", "Bye command", "Bye Command", "The BBS command that logs off" },
        { "ReadBulletinCommand", "Read bulletin command", "Read Bulletin Command",
            "The BBS command that reads a bulletin by its number" },
        { "ReadMyMessagesCommand", "Read my messages command", "BBS Read My Messages command",
            "The BBS command that reads the messages for you" },
        { "MailBeaconId", "Mail beacon ID", "BBS Mail Beacon ID",
            "The text in the BBS's beacon that comes before the calls with mail waiting" },
        { "SubjectPrompt", "Subject prompt", "BBS Subject prompt",
            "Text that marks the BBS asking for a subject" },
        { "MessagePrompt", "Message prompt", "BBS Message prompt",
            "Text that marks the BBS asking for the message" },
        { "PromptForNextCommand", "Prompt for next command", "BBS Prompt for next command",
            "Text that marks the BBS waiting for the next command" },
    };
    // Wide enough for a whole prompt of ten characters.
    const int fieldWidth = page->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 9;
    for (const Text& t : texts) {
        QLineEdit* edit = f.text(t.name, QLatin1String(t.label), "BBS Zapp", t.key);
        edit->setToolTip(QLatin1String(t.tip));
        edit->setMinimumWidth(fieldWidth);
    }
    // Read from the file but never written: shown only.
    auto* area = new QLineEdit(page);
    area->setObjectName(QStringLiteral("SetAreaCommand"));
    area->setReadOnly(true);
    area->setMinimumWidth(fieldWidth);
    area->setToolTip(
        QStringLiteral("The BBS command that chooses an area; read from Halvix.ini, not changed here"));
    f.row(QStringLiteral("Set area command"), area);
    f.onFill([&f, area] { area->setText(latin(f.settings().bbsSetAreaCommand)); });
    f.check("StayConnectedAfterZapp", QStringLiteral("Stay connected after zapp"), "BBS Zapp",
         "BBS Stay connected after Zapp")
        ->setToolTip(QStringLiteral("Keep the link to the BBS when the zapp has read everything"));

    f.column();
    f.group("ScanWordsGroup", QStringLiteral("Scan words"));
    auto* words = new QListWidget(page);
    words->setObjectName(QStringLiteral("ScanWords"));
    words->setToolTip(QStringLiteral("Bulletins whose subject holds one of these words are read"));
    words->setMinimumHeight(120);
    f.wide(words, QStringLiteral("Scan words"));
    auto* count = new QLabel(page);
    count->setObjectName(QStringLiteral("ScanWordCount"));
    count->setToolTip(QStringLiteral("Scan words in use, of 17"));
    f.row(QStringLiteral("Words"), count);
    auto* newWord = new QLineEdit(page);
    newWord->setObjectName(QStringLiteral("NewScanWord"));
    newWord->setMaxLength(scanwords::kLength);
    // The configuration file holds single bytes.
    newWord->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x{20}-\\x{FF}]*")), newWord));
    newWord->setToolTip(QStringLiteral("Type a word of up to 12 characters and press Enter to add it"));
    f.row(QStringLiteral("Add word"), newWord);
    auto showWords = [&f, words, count] {
        words->clear();
        for (const QByteArray& w : scanwords::listed(f.settings().scanWords))
            words->addItem(latin(w));
        count->setText(QString::number(f.settings().scanWordCount()));
    };
    f.onFill(showWords);
    new EnterWatch(newWord, [&f, newWord, showWords] {
        if (scanwords::add(f.settings().scanWords, newWord->text().toLatin1()) == scanwords::Added::Stored) {
            showWords();
            if (f.hooks().settingsEdited)
                f.hooks().settingsEdited();
        }
        newWord->clear();
    });

    f.group("ColumnWidthGroup", QStringLiteral("Column Width"));
    QButtonGroup* column = choices(page, "ColumnWidth",
        { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("5") },
        QStringLiteral("The column of the BBS message list whose width the box below shows"));
    f.wide(column->button(0)->parentWidget(), QStringLiteral("Column Width"));
    auto* width = new QSpinBox(page);
    width->setObjectName(QStringLiteral("ColumnWidthChars"));
    width->setRange(0, 80);
    width->setKeyboardTracking(false);
    width->setToolTip(QStringLiteral("Width in characters of the chosen column of a BBS message list"));
    f.row(QStringLiteral("Width"), width);
    auto showWidth = [&f, column, width] {
        const QSignalBlocker quiet(width);
        width->setValue(f.settings().colours.bbsMessageColPos[std::size_t(std::max(0, column->checkedId()))]);
    };
    f.onFill(showWidth);
    QObject::connect(column, &QButtonGroup::idToggled, width, [showWidth](int, bool on) {
        if (on)
            showWidth();
    });
    QObject::connect(width, &QSpinBox::valueChanged, width, [&f, column](int value) {
        if (f.filling())
            return;
        f.settings().colours.bbsMessageColPos[std::size_t(std::max(0, column->checkedId()))] = value;
        if (f.hooks().settingsEdited)
            f.hooks().settingsEdited();
    });

    f.column();
    f.group("DisplayOfGroup", QStringLiteral("Display of"));
    QButtonGroup* mask = choices(page, "DisplayOf",
        { QStringLiteral("*.out"), QStringLiteral("*.old"), QStringLiteral("*.bbs") },
        QStringLiteral("Which of the station's files the list shows: messages waiting, messages delivered "
                       "or BBS files"));
    f.wide(mask->button(0)->parentWidget(), QStringLiteral("Display of"));
    auto* files = new QListWidget(page);
    files->setObjectName(QStringLiteral("MessagesBbsFiles"));
    files->setToolTip(QStringLiteral("Double click or Enter opens the file in the text editor"));
    files->setMinimumHeight(200);
    f.row(QStringLiteral("Messages/BBS Files"), files);
    auto showFiles = [&f, mask, files] {
        const QString pattern
            = mask->checkedButton() ? mask->checkedButton()->text() : QStringLiteral("*.out");
        files->clear();
        if (f.station().stationDir.isEmpty())
            return;
        // Names are matched without regard to case: "CALL.OUT" is a message.
        files->addItems(
            QDir(f.station().stationDir).entryList({ pattern }, QDir::Files, QDir::Name | QDir::IgnoreCase));
    };
    f.onFill(showFiles);
    f.onChosen(showFiles);
    QObject::connect(mask, &QButtonGroup::idToggled, files, [showFiles](int, bool on) {
        if (on)
            showFiles();
    });
    QObject::connect(files, &QListWidget::itemActivated, files, [&f](QListWidgetItem* item) {
        if (item && f.hooks().editFile)
            f.hooks().editFile(QDir(f.station().stationDir).filePath(item->text()));
    });
}
