/*
 * Runs the dialog in which the operator checks a spot's call, frequency, comment and optional grid
 * before it is sent. The constructor builds the widgets, loads the stored comments and ties the
 * grid fields to their check box; setFields() then fills in the spot and should be called before
 * the dialog is shown. accept() copies the cleaned texts into members, from which the caller reads
 * them once the dialog has closed. The window position, the check box state and the station's
 * locator come from the shared Station, and the first two are written back to its settings.
 */
#include "dx/gui/TFormDXAlert.h"

#include "core/Station.h"
#include "core/WindowPlacement.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "platform/Prompter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

const QString kHelpPage = QStringLiteral("dx-alert.html");

// The cut comes last, so the length counts characters that remain after trimming and removing
// controls.
QByteArray fieldText(const QString& text, int length)
{
    return dx::withoutControls(text.trimmed().toLatin1()).left(length);
}

} // namespace

TFormDXAlert::TFormDXAlert(Station& station, QWidget* parent)
    : QDialog(parent)
    , station_(station)
{
    setObjectName(QStringLiteral("TFormDXAlert"));
    setWindowTitle(QStringLiteral("DX Alert"));
    setHelpKey(this, kHelpPage);

    callEdit_ = new QLineEdit(this);
    callEdit_->setObjectName(QStringLiteral("DXCall"));
    callEdit_->setMaxLength(dx::kSpotCallLength);
    keepUpperCase(callEdit_);

    frequencyEdit_ = new QLineEdit(this);
    frequencyEdit_->setObjectName(QStringLiteral("Frequency"));
    frequencyEdit_->setMaxLength(12);

    commentBox_ = new QComboBox(this);
    commentBox_->setObjectName(QStringLiteral("Comments"));
    commentBox_->setEditable(true);
    // Without this the combo box would insert typed text by itself on Enter; addCurrentComment
    // decides instead what is added.
    commentBox_->setInsertPolicy(QComboBox::NoInsert);
    commentBox_->lineEdit()->setMaxLength(dx::kSpotCommentLength);
    // The filter sits on the line edit because that child, not the combo box, receives the key
    // presses.
    commentBox_->lineEdit()->installEventFilter(this);
    auto* saveList = new QAction(QStringLiteral("Save list of items"), this);
    saveList->setObjectName(QStringLiteral("SaveListOfItems"));
    auto* loadList = new QAction(QStringLiteral("Load list of items"), this);
    loadList->setObjectName(QStringLiteral("LoadListOfItems"));
    // The line edit covers most of the box and would otherwise show its own editing menu, so both
    // widgets get the two actions.
    for (QWidget* w :
        { static_cast<QWidget*>(commentBox_), static_cast<QWidget*>(commentBox_->lineEdit()) }) {
        w->setContextMenuPolicy(Qt::ActionsContextMenu);
        w->addActions({ saveList, loadList });
    }
    connect(saveList, &QAction::triggered, this, &TFormDXAlert::saveComments);
    connect(loadList, &QAction::triggered, this, &TFormDXAlert::loadComments);
    // activated comes from the operator's choice alone, so refilling or clearing the box from code
    // adds nothing.
    connect(commentBox_, &QComboBox::activated, this, [this] { addCurrentComment(); });

    gridCheck_ = new QCheckBox(QStringLiteral("Add Grid and propagation mode"), this);
    gridCheck_->setObjectName(QStringLiteral("AddGrid"));

    modeLabel_ = new QLabel(QStringLiteral("Propagation mode"), this);
    modeBox_ = new QComboBox(this);
    modeBox_->setObjectName(QStringLiteral("PropagationMode"));
    modeBox_->setEditable(true);
    modeBox_->setInsertPolicy(QComboBox::NoInsert);
    modeBox_->addItems({ QStringLiteral("<ES>"), QStringLiteral("<TR>"), QStringLiteral("<AO-50>"),
        QStringLiteral("<AO-51>"), QStringLiteral("<AO-27>") });
    modeBox_->setCurrentIndex(0);
    keepUpperCase(modeBox_->lineEdit());
    modeLabel_->setBuddy(modeBox_);

    gridLabel_ = new QLabel(QStringLiteral("Grid square"), this);
    gridEdit_ = new QLineEdit(this);
    gridEdit_->setObjectName(QStringLiteral("GridSquare"));
    gridEdit_->setMaxLength(dx::kGridLength);
    gridEdit_->setToolTip(QStringLiteral("format IO92QB"));
    gridEdit_->setPlaceholderText(QStringLiteral("format IO92QB"));
    keepUpperCase(gridEdit_);
    gridLabel_->setBuddy(gridEdit_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("OK"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("Cancel"));
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setObjectName(QStringLiteral("Help"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormDXAlert::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormDXAlert::reject);
    // Help neither accepts nor rejects, so the dialog stays open.
    connect(help, &QPushButton::clicked, this, [this] { showHelp(kHelpPage, HelpWindow::Contents, this); });

    auto* layout = new QGridLayout(this);
    auto addRow = [&](int row, const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        layout->addWidget(label, row, 0);
        layout->addWidget(field, row, 1);
    };
    addRow(0, QStringLiteral("DX call sign"), callEdit_);
    addRow(1, QStringLiteral("Frequency [e.g. 14123.4 ] KHz"), frequencyEdit_);
    addRow(2, QStringLiteral("Comments"), commentBox_);
    layout->addWidget(gridCheck_, 3, 0, 1, 2);
    layout->addWidget(modeLabel_, 4, 0);
    layout->addWidget(modeBox_, 4, 1);
    layout->addWidget(gridLabel_, 5, 0);
    layout->addWidget(gridEdit_, 5, 1);
    layout->addWidget(buttons, 6, 0, 1, 2);

    QString reason;
    // A failed load is reported, but the dialog goes on, since the comments are only an aid to
    // typing.
    if (!comments_.load(station_.stationDir, &reason))
        station_.prompter.error(
            dx::SpotCommentList::path(station_.stationDir) + QStringLiteral(": ") + reason);
    commentBox_->addItems(comments_.items());
    // Filling an empty combo box selects its first item; this undoes that, so no stored comment is
    // sent unless the operator picks it.
    commentBox_->setCurrentIndex(-1);
    commentBox_->clearEditText();

    // The stored state is set before toggled is connected, so opening the dialog does not write
    // the setting back. The fields need their own call for the same reason.
    gridCheck_->setChecked(station_.settings.gridSat);
    showGridFields(station_.settings.gridSat);
    connect(gridCheck_, &QCheckBox::toggled, this, [this](bool on) {
        // The setting follows the check box at once, so Cancel does not restore the earlier
        // choice.
        station_.settings.gridSat = on;
        showGridFields(on);
    });
}

// Prepares the dialog for one spot. The comment is blanked on purpose while the grid is taken from
// the caller, which can pass the one used last time.
void TFormDXAlert::setFields(const QByteArray& call, const QByteArray& frequencyText, const QByteArray& grid)
{
    callEdit_->setText(QString::fromLatin1(call).toUpper());
    frequencyEdit_->setText(QString::fromLatin1(frequencyText));
    commentBox_->setCurrentIndex(-1);
    commentBox_->clearEditText();
    gridEdit_->setText(QString::fromLatin1(grid).toUpper());
}

void TFormDXAlert::showGridFields(bool on)
{
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* w : { static_cast<QWidget*>(modeLabel_), static_cast<QWidget*>(modeBox_),
             static_cast<QWidget*>(gridLabel_), static_cast<QWidget*>(gridEdit_) })
        w->setVisible(on);
}

void TFormDXAlert::addCurrentComment()
{
    const QString text = commentBox_->currentText();
    // The box grows only when the list took the text, which keeps the two in step.
    if (comments_.add(text))
        commentBox_->addItem(text);
}

// Runs from the context menu; closing or confirming the dialog does not save the list.
void TFormDXAlert::saveComments()
{
    QString reason;
    if (!comments_.save(station_.stationDir, &reason))
        station_.prompter.error(
            dx::SpotCommentList::path(station_.stationDir) + QStringLiteral(": ") + reason);
}

void TFormDXAlert::loadComments()
{
    QString reason;
    if (!comments_.load(station_.stationDir, &reason)) {
        station_.prompter.error(
            dx::SpotCommentList::path(station_.stationDir) + QStringLiteral(": ") + reason);
        // Leaving here keeps the items and the typed text in the box as they were.
        return;
    }
    // clear() also wipes the edit text, so a half-typed comment is kept aside and put back after
    // the new items are in.
    const QString typed = commentBox_->currentText();
    commentBox_->clear();
    commentBox_->addItems(comments_.items());
    commentBox_->setCurrentIndex(-1);
    commentBox_->setEditText(typed);
}

bool TFormDXAlert::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the comment box keeps the text for later; it does not close
    // the dialog.
    if (watched == commentBox_->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addCurrentComment();
            // Returning true stops the key here; passed on, it could reach the dialog and press
            // its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDXAlert::showEvent(QShowEvent* event)
{
    // Placed on the first show only, so a dialog that is hidden and shown again stays where the
    // operator moved it.
    if (!placed_) {
        placed_ = true;
        QList<QRect> screens;
        for (const QScreen* s : QGuiApplication::screens())
            screens << s->availableGeometry();
        // Only the corner is stored; the current size completes the rectangle that is fitted to
        // the screens. With no screen reported, the stored corner is used as it is.
        const QRect stored(station_.settings.dxAlertLeft, station_.settings.dxAlertTop, width(), height());
        move(screens.isEmpty() ? stored.topLeft() : placeOnScreen(stored, screens).topLeft());
    }
    QDialog::showEvent(event);
    // The cursor goes to the call while that is missing, otherwise to the frequency.
    if (callEdit_->text().trimmed().isEmpty())
        callEdit_->setFocus();
    else
        frequencyEdit_->setFocus();
}

// The texts are taken before QDialog::accept(), which ends exec() and lets the caller go on to
// read them.
void TFormDXAlert::accept()
{
    call_ = fieldText(callEdit_->text().toUpper(), dx::kSpotCallLength);
    frequencyText_ = fieldText(frequencyEdit_->text(), 20);
    grid_ = fieldText(gridEdit_->text().toUpper(), dx::kGridLength);
    comment_ = fieldText(commentBox_->currentText(), dx::kSpotCommentLength);
    // The grid is read whether or not the box is checked; the check decides only whether grid and
    // propagation mode go into the comment. This step follows the reads above because it builds on
    // both comment_ and grid_.
    if (gridCheck_->isChecked())
        comment_ = dx::commentWithGrid(
            comment_, station_.myLocator, fieldText(modeBox_->currentText().toUpper(), 20), grid_);
    QDialog::accept();
}

// QDialog sends both accept and reject through here, so the position is remembered after Cancel as
// well as after OK.
void TFormDXAlert::done(int result)
{
    // A dialog that was never shown has no position of its own, and saving it would overwrite the
    // stored one.
    if (placed_) {
        station_.settings.dxAlertLeft = x();
        station_.settings.dxAlertTop = y();
    }
    QDialog::done(result);
}
