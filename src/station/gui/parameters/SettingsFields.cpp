/*
 * Builds the controls of one settings page and ties them to the station's settings. A control
 * bound to a setting looks up its configuration key, adds its widget to the current group and
 * registers a filler. fill() runs the fillers to copy settings into widgets; a user's change goes
 * the other way through a signal handler, which stores the value and calls edited() for the
 * follow-up and the host's hook. The filling_ flag keeps the first direction from being taken for
 * the second. Rows land in the group and column opened last, so the order of calls is the layout.
 */
#include "station/gui/parameters/SettingsFields.h"

#include "config/file/ConfigKeys.h"
#include "core/Station.h"
#include "core/gui/ColourConvert.h"
#include "platform/StationDir.h"
#include "station/InterfaceChoice.h"
#include "station/gui/parameters/WidgetWatches.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives direct access to the setting behind a key, for reading and for assigning. T must be
// exactly the type the key's accessor returns: a path is a QString, while other text is a
// QByteArray.
template <class T> T& fieldOf(const ConfigKeys::Key& key, Settings& settings)
{
    using Accessor = T& (*)(Settings&);
    const Accessor* accessor = std::get_if<Accessor>(&key.field);
    Q_ASSERT_X(accessor, key.name, "the key does not hold a setting of this type");
    return (*accessor)(settings);
}

// The colour is written as name() gives it, #rrggbb, so any transparency is left out. It is used
// either as the button's face or as its text colour.
QString colourStyle(const QColor& c, bool background)
{
    return background
        ? QStringLiteral("QPushButton { background-color: %1; padding: 3px; text-align: left; }")
              .arg(c.name())
        : QStringLiteral("QPushButton { color: %1; padding: 3px; text-align: left; }").arg(c.name());
}

// Latin-1 only: the configuration file holds single bytes.
QString latin1Problem(const QString& text)
{
    // Checked before storing because toLatin1 would lose such a character. An e with an acute
    // accent, U+00E9, passes; the euro sign, U+20AC, does not.
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return QStringLiteral("Only Latin-1 characters can be stored");
    }
    return {};
}

} // namespace

// Creating the grid with the page widget as parent installs it as that widget's layout, so the
// widget should not have one already.
SettingsFields::SettingsFields(ParametersContext& context, int page, QWidget* pageWidget)
    : context_(context)
    , pageIndex_(page)
    , page_(pageWidget)
    , columns_(new QGridLayout(pageWidget))
{
    columns_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

SettingsFields::~SettingsFields() = default;

Settings& SettingsFields::settings() const
{
    return context_.station.settings;
}

// A wrong name ends the program even where assertions are compiled out, so callers need no null
// check. They capture the returned reference in handlers and fillers, so the key entry must stay
// in place as long as the page does.
const ConfigKeys::Key& SettingsFields::key(const char* section, const char* name) const
{
    const ConfigKeys::Key* k = ConfigKeys::find(section, name);
    Q_ASSERT_X(k, name, "no such configuration key");
    if (!k)
        qFatal("settings dialog: no configuration key [%s] %s", section, name);
    return *k;
}

void SettingsFields::column()
{
    // Merely forgets the current column and form. The next group() creates the new column, so
    // calling this twice in a row leaves no empty one.
    column_ = nullptr;
    form_ = nullptr;
}

QGroupBox* SettingsFields::group(const char* name, const QString& title)
{
    // The first group after the start or after column() opens a column at the next free grid
    // position.
    if (!column_) {
        column_ = new QVBoxLayout;
        column_->setAlignment(Qt::AlignTop);
        columns_->addLayout(column_, 0, columnCount_++, Qt::AlignTop);
    }
    auto* box = new QGroupBox(title, page_);
    box->setObjectName(QLatin1String(name));
    // Later rows go into this form until another group or column is opened.
    form_ = new QFormLayout(box);
    form_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    column_->addWidget(box);
    // A group without a title gives the search nothing to find, so it gets no entry.
    if (!title.isEmpty())
        search_.push_back({ title, box, pageIndex_ });
    return box;
}

// Every control passes through here to reach the form. With withProblem set, the field is wrapped
// together with a hidden message label, which showProblem later finds by the field's pointer.
void SettingsFields::addRow(const QString& label, QWidget* field, bool withProblem)
{
    // A row added straight after column(), or before any group, gets an untitled group of its own,
    // as form_ would be null.
    if (!form_)
        group("", QString());
    QWidget* shown = field;
    if (withProblem) {
        // The message stands under the field it is about.
        auto* holder = new QWidget(page_);
        auto* v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(1);
        field->setParent(holder);
        v->addWidget(field);
        auto* problem = new QLabel(holder);
        problem->setObjectName(field->objectName() + QStringLiteral("Problem"));
        problem->setStyleSheet(QStringLiteral("color: #b00000"));
        problem->setWordWrap(true);
        problem->hide();
        v->addWidget(problem);
        // The pair is registered under the field, not the holder, because callers know only the
        // field.
        problems_.push_back({ field, problem });
        shown = holder;
    }
    if (label.isEmpty())
        form_->addRow(shown);
    else
        form_->addRow(label, shown);
    // This must stay the last entry pushed for a labelled row: file() corrects the field in
    // search_.back() right after the call.
    if (!label.isEmpty())
        search_.push_back({ label, field, pageIndex_ });
}

void SettingsFields::row(const QString& label, QWidget* field)
{
    addRow(label, field, false);
}

void SettingsFields::wide(QWidget* field, const QString& searchLabel)
{
    // The empty label lets the field span the form's full width. It also means addRow makes no
    // search entry, so one is added here when a search label is given.
    addRow(QString(), field, false);
    if (!searchLabel.isEmpty())
        search_.push_back({ searchLabel, field, pageIndex_ });
}

QLabel* SettingsFields::note(const char* name, const QString& text)
{
    auto* l = new QLabel(text, page_);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    addRow(QString(), l, false);
    return l;
}

QPushButton* SettingsFields::button(
    const char* name, const QString& caption, const QString& tip, After clicked)
{
    auto* b = new QPushButton(caption, page_);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    // In a dialog, Enter would otherwise press an auto-default button, while here Enter in a line
    // edit has work of its own.
    b->setAutoDefault(false);
    // Does not report an edit, as a click need not change a setting. An action that does has to
    // report it itself.
    QObject::connect(b, &QPushButton::clicked, b, [this, clicked] {
        if (!filling_ && clicked)
            clicked();
    });
    addRow(QString(), b, false);
    search_.push_back({ caption, b, pageIndex_ });
    return b;
}

QLabel* SettingsFields::problemLabel(QWidget* field) const
{
    for (const Problem& p : problems_) {
        if (p.field == field)
            return p.label;
    }
    return nullptr;
}

void SettingsFields::showProblem(QWidget* field, const QString& problem)
{
    // Fields added without room for a message have no label, and for them the call does nothing.
    QLabel* l = problemLabel(field);
    if (!l)
        return;
    // An empty text takes the message away, so the same call both reports and clears a problem.
    l->setText(problem);
    l->setVisible(!problem.isEmpty());
}

QString SettingsFields::problemShown(QWidget* field) const
{
    QLabel* l = problemLabel(field);
    // Asks isHidden rather than isVisible, because a label on a page that is not on screen is not
    // visible although its message still stands.
    return l && !l->isHidden() ? l->text() : QString();
}

// The common end of a change by the user. The follow-up runs first, so adjustments it makes to the
// settings are in place when the host hears of the edit.
void SettingsFields::edited(const After& after)
{
    if (filling_)
        return;
    if (after)
        after();
    if (context_.hooks.settingsEdited)
        context_.hooks.settingsEdited();
}

// Fillers run in the order they were registered.
void SettingsFields::onFill(After fill)
{
    fillers_.push_back(std::move(fill));
}

void SettingsFields::onChosen(After chosen)
{
    choosers_.push_back(std::move(chosen));
}

void SettingsFields::fill()
{
    // The flag stops handlers whose signals a filler does not block, such as the number lists of
    // the TNC page. A filler must not register another one, since that could move the list being
    // walked.
    filling_ = true;
    for (const After& f : fillers_)
        f();
    filling_ = false;
}

// Does not set the filling flag itself. A callback that changes widgets should go through fill(),
// as the TNC page's does.
void SettingsFields::chosen()
{
    for (const After& c : choosers_)
        c();
}

QCheckBox* SettingsFields::check(
    const char* name, const QString& label, const char* section, const char* keyName, After after)
{
    const ConfigKeys::Key& k = key(section, keyName);
    auto* box = new QCheckBox(label, page_);
    box->setObjectName(QLatin1String(name));
    addRow(QString(), box, false);
    search_.push_back({ label, box, pageIndex_ });
    // Captures the key by reference and reads the setting anew at each fill, so changes made
    // elsewhere show up.
    onFill([this, &k, box] {
        const QSignalBlocker quiet(box);
        box->setChecked(fieldOf<bool>(k, settings()));
    });
    // The box is also the context object, so the connection ends with the box.
    QObject::connect(box, &QCheckBox::toggled, box, [this, &k, after](bool on) {
        if (filling_)
            return;
        fieldOf<bool>(k, settings()) = on;
        edited(after);
    });
    return box;
}

QSpinBox* SettingsFields::spin(const char* name, const QString& label, const char* section,
    const char* keyName, int min, int max, int step, After after)
{
    const ConfigKeys::Key& k = key(section, keyName);
    auto* box = new QSpinBox(page_);
    box->setObjectName(QLatin1String(name));
    box->setRange(min, max);
    box->setSingleStep(step);
    // Without keyboard tracking the value is reported when entry is finished, not at each digit.
    // Typing 150 does not store 1 and 15 on the way.
    box->setKeyboardTracking(false);
    addRow(label, box, true);
    onFill([this, &k, box] {
        const QSignalBlocker quiet(box);
        const int stored = fieldOf<int>(k, settings());
        // setValue clamps to the range: with limits 0 and 500, a stored 600 is displayed as 500.
        // The message below therefore names the stored number, and the blocked signal keeps the
        // 500 out of the settings.
        box->setValue(stored);
        // A stored value the dialog cannot take is shown as refused, not changed.
        showProblem(box,
            stored < box->minimum() || stored > box->maximum()
                ? QStringLiteral("The stored value %1 is outside %2 to %3")
                      .arg(stored)
                      .arg(box->minimum())
                      .arg(box->maximum())
                : QString());
    });
    QObject::connect(box, &QSpinBox::valueChanged, box, [this, &k, box, after](int value) {
        if (filling_)
            return;
        // The spin box delivers only values within its range, so a message about the stored one no
        // longer applies.
        showProblem(box, QString());
        fieldOf<int>(k, settings()) = value;
        edited(after);
    });
    return box;
}

// Edits a setting of one of three types: a double for a Real key, a QString for a Path key and a
// QByteArray for other text. Text that is refused stays in the field with a message beneath it,
// while the setting keeps its last accepted value.
QLineEdit* SettingsFields::text(const char* name, const QString& label, const char* section,
    const char* keyName, After after, StoreOn when, Check checkText)
{
    const ConfigKeys::Key& k = key(section, keyName);
    auto* edit = new QLineEdit(page_);
    edit->setObjectName(QLatin1String(name));
    // Keeps the user from typing more than the key can hold. A capacity of 0 sets no limit here.
    if (k.capacity > 0)
        edit->setMaxLength(k.capacity);
    addRow(label, edit, true);
    const bool real = k.kind == ConfigKeys::Kind::Real;
    onFill([this, &k, edit, real] {
        const QSignalBlocker quiet(edit);
        if (real)
            edit->setText(interfacechoice::coordinateText(fieldOf<double>(k, settings())));
        else if (k.kind == ConfigKeys::Kind::Path)
            edit->setText(fieldOf<QString>(k, settings()));
        else
            edit->setText(QString::fromLatin1(fieldOf<QByteArray>(k, settings())));
        // The field now shows the stored value again, so a message about refused text is cleared
        // with it.
        showProblem(edit, QString());
    });
    auto store = [this, &k, edit, real, after, checkText] {
        if (filling_)
            return;
        const QString typed = edit->text();
        // The caller's check comes first, so its message wins over the general ones below.
        QString problem = checkText ? checkText(typed) : QString();
        if (problem.isEmpty())
            problem = latin1Problem(typed);
        std::optional<double> number;
        if (problem.isEmpty() && real) {
            bool ok = false;
            // A decimal comma is accepted: "12,5" is stored as 12.5. "1,234.5" becomes "1.234.5"
            // and is refused. The copy keeps the typed text as it was for the message.
            number = QString(typed).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
            if (!ok)
                problem = QStringLiteral("'%1' is not a number").arg(typed);
        }
        showProblem(edit, problem);
        if (!problem.isEmpty())
            return;
        // number always holds a value here: for a Real key a failed conversion has already
        // returned above.
        if (real)
            fieldOf<double>(k, settings()) = *number;
        else if (k.kind == ConfigKeys::Kind::Path)
            fieldOf<QString>(k, settings()) = typed;
        else
            fieldOf<QByteArray>(k, settings()) = typed.toLatin1();
        edited(after);
    };
    // Storing at each change suits text that may be saved half typed. Otherwise the text waits for
    // Enter or for PressWatch to call store.
    if (when == StoreOn::Change) {
        QObject::connect(edit, &QLineEdit::textEdited, edit, store);
    } else {
        QObject::connect(edit, &QLineEdit::returnPressed, edit, store);
        new PressWatch(edit, store);
    }
    return edit;
}

QComboBox* SettingsFields::choice(const char* name, const QString& label, const QStringList& items,
    const char* section, const char* keyName, After after)
{
    const ConfigKeys::Key& k = key(section, keyName);
    auto* box = new QComboBox(page_);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    addRow(label, box, false);
    onFill([this, &k, box] {
        const QSignalBlocker quiet(box);
        // An index outside the list leaves the box empty and the stored value untouched; the
        // handler below also ignores an empty selection.
        box->setCurrentIndex(fieldOf<int>(k, settings()));
    });
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [this, &k, after](int index) {
        if (filling_ || index < 0)
            return;
        fieldOf<int>(k, settings()) = index;
        edited(after);
    });
    return box;
}

// The position of a button in items is both its id and the stored number, so reordering the items
// changes what existing settings mean.
QButtonGroup* SettingsFields::radio(const char* name, const QString& title, const QStringList& items,
    const char* section, const char* keyName, After after)
{
    const ConfigKeys::Key& k = key(section, keyName);
    auto* box = new QGroupBox(title, page_);
    box->setObjectName(QLatin1String(name));
    auto* buttons = new QButtonGroup(box);
    auto* v = new QVBoxLayout(box);
    v->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        b->setObjectName(QLatin1String(name) + QString::number(i));
        buttons->addButton(b, i);
        v->addWidget(b);
    }
    addRow(QString(), box, false);
    search_.push_back({ title, box, pageIndex_ });
    onFill([this, &k, buttons] {
        const QSignalBlocker quiet(buttons);
        QAbstractButton* b = buttons->button(fieldOf<int>(k, settings()));
        if (b) {
            b->setChecked(true);
        } else {
            // An exclusive group does not let its checked button be unchecked, so exclusivity is
            // lifted for a moment. This happens when the stored number has no button, for example
            // 2 with two items, and then none is shown as chosen.
            buttons->setExclusive(false);
            for (QAbstractButton* each : buttons->buttons())
                each->setChecked(false);
            buttons->setExclusive(true);
        }
    });
    // Signals for the button going off are skipped, so a change of choice is stored and reported
    // once.
    QObject::connect(buttons, &QButtonGroup::idToggled, buttons, [this, &k, after](int id, bool on) {
        if (filling_ || !on)
            return;
        fieldOf<int>(k, settings()) = id;
        edited(after);
    });
    return buttons;
}

QPushButton* SettingsFields::colour(const char* name, const QString& label, const char* section,
    const char* keyName, bool background, After after)
{
    const ConfigKeys::Key& k = key(section, keyName);
    // A button, so the keyboard reaches it as well as the mouse.
    auto* b = new QPushButton(label, page_);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QStringLiteral("Click to choose the colour"));
    b->setAutoDefault(false);
    addRow(QString(), b, false);
    search_.push_back({ label, b, pageIndex_ });
    // Reads the colour back from the setting, so the same function serves the filler and the
    // handler after a new choice.
    auto show = [this, &k, b, background] {
        b->setStyleSheet(colourStyle(toQColor(fieldOf<ColourValue>(k, settings())), background));
    };
    onFill(show);
    QObject::connect(b, &QPushButton::clicked, b, [this, &k, show, after] {
        if (filling_)
            return;
        const std::optional<QColor> chosen = chooseColour(toQColor(fieldOf<ColourValue>(k, settings())));
        if (!chosen || !chosen->isValid())
            return; // a cancelled choice changes nothing
        // Stored before show(), which takes the colour from the setting.
        fieldOf<ColourValue>(k, settings()) = fromQColor(*chosen);
        show();
        edited(after);
    });
    return b;
}

QLineEdit* SettingsFields::file(const char* name, const QString& label, const char* section,
    const char* keyName, FileChoice fileChoice, After after)
{
    const ConfigKeys::Key& k = key(section, keyName);
    auto* holder = new QWidget(page_);
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(holder);
    edit->setObjectName(QLatin1String(name));
    auto* browse = new QToolButton(holder);
    browse->setObjectName(QLatin1String(name) + QStringLiteral("Choose"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(fileChoice.title);
    h->addWidget(edit, 1);
    h->addWidget(browse);
    addRow(label, holder, false);
    // addRow entered the holder as the search target. The line edit inside it is put there
    // instead, as it is the control that takes input.
    if (!label.isEmpty())
        search_.back().field = edit;
    // Decides what the box displays for a stored path. The comparison on a cancelled choice has to
    // use it too, or a shortened name would look like an edit.
    auto shown
        = [fileChoice](const QString& path) { return fileChoice.showFullPath ? path : storedFileName(path); };
    onFill([this, &k, edit, shown] {
        const QSignalBlocker quiet(edit);
        edit->setText(shown(fieldOf<QString>(k, settings())));
    });
    // What is typed is stored as it stands; only a path from the dialog is cleaned.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, &k, after](const QString& typed) {
        if (filling_)
            return;
        fieldOf<QString>(k, settings()) = typed;
        edited(after);
    });
    auto choose = [this, &k, edit, fileChoice, shown, after] {
        if (filling_)
            return;
        const QString dir = fileChoice.startDir ? fileChoice.startDir() : QString();
        const QString path = chooseFile(fileChoice.title, fileChoice.filterIndex, dir);
        // Looked up after the dialog has closed, so it refers to the setting as it is then.
        QString& stored = fieldOf<QString>(k, settings());
        if (path.isEmpty()) {
            // An empty path means the choice was cancelled. Nothing happens if the caller asked
            // for that or if the box already shows the stored file; otherwise the text in the box
            // is taken over.
            if (fileChoice.cancelKeeps || edit->text() == shown(stored))
                return;
            stored = edit->text();
        } else {
            stored = QDir::cleanPath(path);
            const QSignalBlocker quiet(edit);
            edit->setText(shown(stored));
        }
        edited(after);
    };
    // The button and Enter in the field lead to the same choice.
    QObject::connect(browse, &QToolButton::clicked, edit, choose);
    QObject::connect(edit, &QLineEdit::returnPressed, edit, choose);
    return edit;
}

// Builds the filter string for a file dialog. The index counts from 1: 17 puts the wav filter
// first, followed by the rest in list order. An index outside the list, such as 0 or 19, puts "All
// files" first.
QString SettingsFields::fileFilter(int index)
{
    // The one open dialog's filters, by index.
    static const char* const kFilters[] = {
        "All files (*)",
        "Brag tapes (*.BRG *.brg)",
        "Capture files (*.RUN *.run)",
        "Lurk files (*.LRK *.lrk)",
        "Demo files (*.DMO *.dmo)",
        "Directory files (*.DIR *.dir)",
        "Message Files (*.OUT *.out)",
        "QTA Files (*.QTA *.qta)",
        "CQ Files (*.CQ *.cq)",
        "BBS Files (*.BBS *.bbs)",
        "Text Files (*.TXT *.txt)",
        "Configuration Files - SYS (*.SYS *.sys)",
        "Configuration Files - INI (*.INI *.ini)",
        "ELMER Files (*.QSO *.qso)",
        "Macro Files (*.MAC *.mac)",
        "Log files (*.DBF *.dbf)",
        "Sound files [wav] (*.WAV *.wav)",
        "Sound files [mp3] (*.MP3 *.mp3)",
    };
    constexpr int count = int(sizeof kFilters / sizeof kFilters[0]);
    QStringList all;
    for (const char* f : kFilters)
        all << QLatin1String(f);
    // The chosen filter first, the others still reachable.
    const int i = index >= 1 && index <= count ? index - 1 : 0;
    QStringList ordered { all[i] };
    for (int j = 0; j < count; ++j) {
        if (j != i)
            ordered << all[j];
    }
    // Qt separates filters with two semicolons, and the dialog starts with the first one, which is
    // why the order matters.
    return ordered.join(QStringLiteral(";;"));
}

// An empty start folder means the station folder. The result is empty when the user cancels, and
// callers test for that.
QString SettingsFields::chooseFile(const QString& title, int filterIndex, const QString& startDir) const
{
    const QString dir = startDir.isEmpty() ? context_.station.stationDir : startDir;
    const QString filter = fileFilter(filterIndex);
    // A hook takes the place of the dialog entirely and receives the same title, filters and
    // folder.
    if (context_.hooks.chooseFile)
        return context_.hooks.chooseFile(title, filter, dir);
    return QFileDialog::getOpenFileName(page_->window(), title, dir, filter);
}

std::optional<QColor> SettingsFields::chooseColour(const QColor& current) const
{
    if (context_.hooks.chooseColour)
        return context_.hooks.chooseColour(current);
    const QColor c = QColorDialog::getColor(current, page_->window());
    // Qt reports a cancelled colour dialog as an invalid colour, which is turned into an empty
    // result.
    if (!c.isValid())
        return std::nullopt;
    return c;
}
