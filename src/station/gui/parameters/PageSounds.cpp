// "Sounds": the switch, the event list with each event's sound file, the
// file type the sound file choice offers first, and a test play.
#include "config/file/ConfigKeys.h"
#include "media/EventSounds.h"
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <memory>

namespace {

// Positions counted from 1 in the list of SettingsFields::fileFilter, where entry 17 is the wav
// filter and entry 18 the mp3 one. A filter inserted before them in that list shifts both numbers.
constexpr int kWavFilter = 17;
constexpr int kMp3Filter = 18;

// The setting that keeps an event's sound file, by the event's key in the
// sound table; null for the entry that is never stored.
QString* storedSound(Settings& s, int index)
{
    // The index is not checked here, so it must be a valid row of kSoundEvents.
    const char* keyName = kSoundEvents[index].key;
    if (!keyName || !*keyName)
        return nullptr;
    const ConfigKeys::Key* k = ConfigKeys::find("Sound files", keyName);
    if (!k)
        return nullptr;
    using Accessor = QString& (*)(Settings&);
    // The key's field is a variant of accessor functions. If it holds one for a type other than
    // QString, get_if gives null and the event is treated as not stored.
    const Accessor* accessor = std::get_if<Accessor>(&k->field);
    return accessor ? &(*accessor)(s) : nullptr;
}

// State shared by the page's signal handlers, which hold it through a shared_ptr. The widget
// pointers stay null until buildSounds sets them, and the widgets belong to their Qt parents, not
// to this struct.
struct SoundsPage {
    SettingsFields& f;
    QListWidget* events = nullptr;
    QLabel* eventName = nullptr;
    QLineEdit* file = nullptr;
    // Entry 25 when the main window does not hand out its sound table.
    QString unstored = QString::fromLatin1(kSoundEvents[SoundContestLog].defaultFile);

    // QListWidget reports row -1 when nothing is current. That is read as the first event, so the
    // result can index kSoundEvents.
    int selected() const { return events->currentRow() < 0 ? 0 : events->currentRow(); }

    QString fileOf(int index) const
    {
        // The setting wins over the main window's table, and the local string is the last resort.
        // setFileOf has to write to the same place this reads from, or an edit would not show up
        // again.
        if (const QString* stored = storedSound(f.settings(), index))
            return *stored;
        if (f.hooks().soundFile)
            return f.hooks().soundFile(index);
        return unstored;
    }

    void setFileOf(int index, const QString& name)
    {
        if (QString* stored = storedSound(f.settings(), index))
            *stored = name;
        else
            unstored = name;
        // The hook is told for stored and unstored events alike. For an unstored one it is what
        // carries the name to the place where fileOf looks first.
        if (f.hooks().setSoundFile)
            f.hooks().setSoundFile(index, name);
        if (f.hooks().settingsEdited)
            f.hooks().settingsEdited();
    }

    void showSelected()
    {
        const int i = selected();
        eventName->setText(QString::fromLatin1(kSoundEvents[i].event));
        const QSignalBlocker quiet(file);
        file->setText(fileOf(i));
    }

    int filterIndex() const
    {
        // The result is a position for fileFilter: 0 gives 17, 1 gives 18, and any other stored
        // value gives 1, the "All files" entry.
        switch (f.settings().mp3WavFileType) {
        case 0:
            return kWavFilter;
        case 1:
            return kMp3Filter;
        default:
            return 1; // no type chosen yet: every file
        }
    }

    void choose()
    {
        // The row is fixed before the dialog opens, so the result goes to the event for which the
        // choice was started.
        const int i = selected();
        const QString path = f.chooseFile(QStringLiteral("Select Sound File ?"), filterIndex(), QString());
        // For an event with a stored setting, typing has already saved the text, so both sides
        // match and a cancel reports no edit.
        if (path.isEmpty()) {
            // A cancelled choice takes what the box shows.
            if (file->text() != fileOf(i))
                setFileOf(i, file->text());
            return;
        }
        const QString chosen = QDir::cleanPath(path);
        {
            const QSignalBlocker quiet(file);
            file->setText(chosen);
        }
        setFileOf(i, chosen);
    }
};

} // namespace

void parameterspages::buildSounds(SettingsFields& f)
{
    // Each handler below keeps a copy of this pointer, so the state outlives this function and
    // lasts as long as any handler that uses it.
    auto page = std::make_shared<SoundsPage>(SoundsPage { f });

    f.group("EventsGroup", QStringLiteral("Events"));
    page->events = new QListWidget(f.page());
    page->events->setObjectName(QStringLiteral("Events"));
    page->events->setToolTip(
        QStringLiteral("The events that can play a sound; choose one to see or change its file"));
    // Items are added in table order because the row number is used directly as the index into
    // kSoundEvents.
    for (const SoundEvent& e : kSoundEvents)
        page->events->addItem(QString::fromLatin1(e.event));
    // Measured after the items are in, since the size hint is taken from them.
    page->events->setMinimumWidth(page->events->sizeHintForColumn(0) + 32);
    page->events->setMinimumHeight(320);
    f.wide(page->events);

    f.column();
    f.group("SoundFileGroup", QStringLiteral("Sound file"));
    f.check("SoundsActive", QStringLiteral("Sounds Active"), "My Station", "Sounds Active")
        ->setToolTip(QStringLiteral("Play the event sounds; off, every event stays silent"));

    page->eventName = new QLabel(f.page());
    page->eventName->setObjectName(QStringLiteral("EventName"));
    page->eventName->setToolTip(QStringLiteral("The event whose sound file is shown below"));
    f.row(QStringLiteral("Event"), page->eventName);

    auto* holder = new QWidget(f.page());
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    page->file = new QLineEdit(holder);
    page->file->setObjectName(QStringLiteral("SoundFile"));
    page->file->setToolTip(QStringLiteral("The sound file this event plays, in the station folder or with "
                                          "its full path; Enter or ... chooses one"));
    page->file->setMinimumWidth(320);
    auto* browse = new QToolButton(holder);
    browse->setObjectName(QStringLiteral("SoundFileChoose"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Select Sound File ?"));
    h->addWidget(page->file, 1);
    h->addWidget(browse);
    f.row(QStringLiteral("Sound file"), holder);

    // The button's index is what gets stored, 0 for WAV and 1 for MP3, and filterIndex reads the
    // same two values.
    QButtonGroup* type = f.radio("FileType", QStringLiteral("File type"),
        { QStringLiteral("*.WAV"), QStringLiteral("*.MP3") }, "Sound files", "MP3-WAV file type");
    for (QAbstractButton* b : type->buttons())
        b->setToolTip(QStringLiteral("The kind of sound file the file choice offers first"));

    f.button(
        "Test", QStringLiteral("&Test"), QStringLiteral("Play the chosen event's sound file now"), [page] {
            if (page->f.hooks().playSound)
                page->f.hooks().playSound(page->fileOf(page->selected()));
        });

    QObject::connect(page->events, &QListWidget::currentRowChanged, page->events, [page](int row) {
        if (row >= 0)
            page->showSelected();
    });
    // textEdited comes from the user's typing and not from setText, so showing another event's
    // file does not write it back. Every keystroke is stored at once.
    QObject::connect(page->file, &QLineEdit::textEdited, page->file, [page](const QString& typed) {
        if (!page->f.filling())
            page->setFileOf(page->selected(), typed);
    });
    QObject::connect(browse, &QToolButton::clicked, page->file, [page] {
        if (!page->f.filling())
            page->choose();
    });
    QObject::connect(page->file, &QLineEdit::returnPressed, page->file, [page] {
        if (!page->f.filling())
            page->choose();
    });

    // At each showing the list starts at its first event.
    f.onFill([page] {
        // With the signal blocked, showSelected has to be called by hand. That is needed anyway:
        // if row 0 is already current no signal would come, yet the file name may have changed.
        const QSignalBlocker quiet(page->events);
        page->events->setCurrentRow(0);
        page->showSelected();
    });
}
