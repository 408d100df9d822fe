/*
 * Offers ten macro buttons filled from a macro file, plus a "Temp" button with a text kept in the
 * settings. LoadMacros() is the centre: it picks the file through macroFileInUse(), reads it into
 * set_ and relabels the buttons, and it runs at construction, on each show and after a change of
 * file or mode. A click looks up its entry in set_ and either sends text through KeyOperations,
 * plays a sound or hands a file name to fileSender_.
 */
#include "auto/gui/TFormMacro.h"

#include "core/Station.h"
#include "core/gui/HelpWindow.h"
#include "media/EventSounds.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"
#include "station/KeyOperations.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormMacro::TFormMacro(Station& station, KeyOperations& keys, EventSounds& sounds, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , station_(station)
    , keys_(keys)
    , sounds_(sounds)
{
    setObjectName(QStringLiteral("TFormMacro"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* menu = bar->addMenu(QStringLiteral("Macros"));
    menu->addAction(
        QStringLiteral("Edit macro file"), this, [this] { emit editMacroFileRequested(macroFileInUse()); });
    menu->addAction(QStringLiteral("Load macro file"), this, [this] {
        const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Macro File to Load ?"),
            station_.stationDir, QStringLiteral("Macro Files (*.mac *.MAC)"));
        if (name.isEmpty())
            return;
        station_.settings.macroFile = name;
        // macroFileInUse() prefers the contest's file while a contest is active, so setting only
        // the usual one could leave the old macros in use. The chosen file also stays the usual
        // one after the contest.
        if (station_.settings.contestActive)
            station_.settings.contestMacroFile = name;
        LoadMacros();
    });
    menu->addAction(QStringLiteral("Hide"), this, &QWidget::hide);
    stayOnTopMenu_ = menu->addAction(QStringLiteral("Stay on top"));
    stayOnTopMenu_->setCheckable(true);
    // Ticked before the signal is connected, to match the window flag given to the constructor;
    // setStayOnTop() must not run yet, as the check box it also sets is made further down.
    stayOnTopMenu_->setChecked(true);
    connect(stayOnTopMenu_, &QAction::toggled, this, &TFormMacro::setStayOnTop);
    layout->setMenuBar(bar);

    auto* grid = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("MacroButton%1").arg(i + 1));
        connect(b, &QPushButton::clicked, this, [this, i] { clickButton(i); });
        // Two rows of five: index 7 lands in row 1, column 2, and is named "MacroButton8".
        grid->addWidget(b, i / 5, i % 5);
        buttons_[i] = b;
    }
    auto* temp = new QPushButton(QStringLiteral("Temp"), this);
    temp->setObjectName(QStringLiteral("ButtonTemp"));
    connect(temp, &QPushButton::clicked, this, &TFormMacro::sendTemp);
    temp->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(temp, &QPushButton::customContextMenuRequested, this, [this] {
        const std::optional<QString> text = station_.prompter.input(QStringLiteral("Custom Macro"),
            QStringLiteral("Enter the macro string text"),
            QString::fromLatin1(station_.settings.customMacroText));
        // No value leaves the stored text alone, while an empty text is stored and makes "Temp" do
        // nothing. Characters outside Latin-1 are lost in the conversion.
        if (text)
            station_.settings.customMacroText = text->toLatin1();
    });
    auto* rxNow = new QPushButton(QStringLiteral("RX now"), this);
    connect(rxNow, &QPushButton::clicked, this, [this] { keys_.Receive(); });
    grid->addWidget(temp, 2, 0);
    grid->addWidget(rxNow, 2, 1);
    modeMacros_ = new QCheckBox(QStringLiteral("Mode macros"), this);
    connect(modeMacros_, &QCheckBox::toggled, this, [this](bool on) {
        // The setting must be in place before the files are selected, and the files selected
        // before the macros are loaded, since each step reads what the one before it left in the
        // station.
        station_.settings.separateModeCqBrgFiles = on;
        SelectModeFiles(station_);
        LoadMacros();
    });
    grid->addWidget(modeMacros_, 2, 2, 1, 2);
    stayOnTop_ = new QCheckBox(QStringLiteral("Stay on Top"), this);
    stayOnTop_->setObjectName(QStringLiteral("StayOnTop"));
    stayOnTop_->setChecked(true);
    connect(stayOnTop_, &QCheckBox::toggled, this, &TFormMacro::setStayOnTop);
    grid->addWidget(stayOnTop_, 2, 4);
    layout->addLayout(grid);
    setHelpKey(this, QStringLiteral("macro-window.html"));
    // Says why the buttons are empty; hidden while a macro file is loaded.
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("MacroNotice"));
    notice_->hide();
    layout->addWidget(notice_);
    // Comes after the notice and the buttons are made, because loading writes to them.
    LoadMacros();
}

QString TFormMacro::macroFileInUse() const
{
    // A contest has its own macros; without a file of its own the usual ones serve.
    const Settings& s = station_.settings;
    // With a contest active and "c.mac" as its file, "c.mac" is used; with that name empty, or no
    // contest active, it is macroFile.
    const QString& file = s.contestActive && !s.contestMacroFile.isEmpty() ? s.contestMacroFile : s.macroFile;
    return resolveStationFile(station_.stationDir, file);
}

void TFormMacro::LoadMacros()
{
    const QString path = macroFileInUse();
    setWindowTitle(QFileInfo(path).fileName());
    {
        // Without the block, a changed tick would run the toggled handler, which selects the mode
        // files and calls LoadMacros() again from inside this call.
        const QSignalBlocker block(modeMacros_);
        modeMacros_->setChecked(station_.settings.separateModeCqBrgFiles);
    }
    switch (loadMacrosInUse(path, set_)) {
    case MacroFileState::Loaded:
        notice_->hide();
        break;
    case MacroFileState::Missing:
        // A mode change is no reason for a box: the window says it.
        notice_->setText(QFileInfo(path).fileName() + QStringLiteral(" does not exist: no macros loaded"));
        notice_->show();
        break;
    case MacroFileState::Unreadable:
        station_.prompter.error(QStringLiteral("Error opening Macro file"));
        break;
    }
    // Runs whatever the outcome of the load, so the buttons show what set_ now holds, which is
    // also what clickButton() acts on.
    for (int i = 0; i < 10; ++i) {
        const MacroButton& m = set_.buttons[i];
        buttons_[i]->setText(QString::fromLatin1(m.shownCaption(i)));
        buttons_[i]->setToolTip(QString::fromLatin1(m.hint));
        buttons_[i]->setIcon(buttonImage(m.kind()));
    }
}

QIcon TFormMacro::buttonImage(MacroButton::Kind kind) const
{
    switch (kind) {
    case MacroButton::Kind::Sound:
        return style()->standardIcon(QStyle::SP_MediaVolume);
    case MacroButton::Kind::File:
        return style()->standardIcon(QStyle::SP_FileIcon);
    case MacroButton::Kind::Text:
        break;
    }
    return style()->standardIcon(QStyle::SP_FileDialogDetailedView);
}

void TFormMacro::setStayOnTop(bool on)
{
    // The menu entry and the box are one switch.
    const QSignalBlocker blockMenu(stayOnTopMenu_);
    const QSignalBlocker blockBox(stayOnTop_);
    stayOnTopMenu_->setChecked(on);
    stayOnTop_->setChecked(on);
    if (on == bool(windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    // Changing the flag hides the window: it comes back as it was.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        show();
}

void TFormMacro::clickButton(int index)
{
    const MacroButton& m = set_.buttons[index];
    // Text starting with "#F" names a sound or a file and is never sent as text, not even when the
    // file is missing or no sender is set.
    if (m.text.startsWith("#F")) {
        const QString name = QString::fromLatin1(m.fileName());
        // A sound may also be one of the shipped set.
        const bool there = m.kind() == MacroButton::Kind::Sound
            ? !sounds_.resolve(name).isEmpty()
            : QFileInfo(resolveStationFile(station_.stationDir, name)).isFile();
        if (!there) {
            station_.prompter.warning(name + QStringLiteral(" does not exist"));
            return;
        }
        if (m.kind() == MacroButton::Kind::Sound) {
            sounds_.PlaySoundOrWarn(name);
            return;
        }
        if (fileSender_)
            fileSender_(name);
        return;
    }
    if (!m.text.isEmpty())
        keys_.SendMacroText(m.text);
}

void TFormMacro::sendTemp()
{
    if (!station_.settings.customMacroText.isEmpty())
        keys_.SendMacroText(station_.settings.customMacroText);
}

void TFormMacro::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Picks up changes made to the file or the settings while the window was hidden.
    LoadMacros();
}
