/*
 * Gives the program's windows shared behaviour: grid set-up, upper-case entry, dialog buttons,
 * menu entries and the placing of stored windows. The functions keep no state between calls; what
 * has to outlast a call lives in the widget, in a connection to it or in a variable the caller
 * passes in. Menu entries are filed under captions stripped of ampersands, and stored geometry is
 * fitted to a list of screen areas.
 */
#include "core/gui/WindowHelpers.h"

#include "config/Settings.h"
#include "core/WindowPlacement.h"
#include "core/gui/HelpWindow.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

void setUpRecordGrid(QTableView* grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Worked out once from the grid's present font, so the font has to be set before this call: a
    // text height of 16 gives rows of 20.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionsClickable(true);
}

void setStaysOnTop(QWidget* window, bool on, bool& reshowing)
{
    if (bool(window->windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    // Read before the flag changes, since setWindowFlag() hides the window and isVisible() would
    // then be false.
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) {
        // Set ahead of show(), which delivers the showEvent before it returns; nothing here sets
        // it back to false.
        reshowing = true;
        window->show();
    }
}

void keepUpperCase(QLineEdit* edit)
{
    // textEdited comes from user edits only, so the setText() below does not run this lambda
    // again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText() moves the cursor to the end, which would disturb typing in the middle of the
        // text.
        const int at = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(at);
    });
}

void moveToNextCell(QTableView* grid)
{
    const QModelIndex at = grid->currentIndex();
    if (!at.isValid())
        return;
    const QAbstractItemModel* model = grid->model();
    QModelIndex next = model->index(at.row(), at.column() + 1);
    // With 5 columns, row 2 column 4 leads to row 3 column 0. After the very last cell this index
    // is invalid too, and the current cell stays.
    if (!next.isValid())
        next = model->index(at.row() + 1, 0);
    if (next.isValid())
        grid->setCurrentIndex(next);
}

QString withoutAccelerators(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

QDialogButtonBox* addDialogButtons(QDialog* dialog, const QString& helpPage)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setToolTip(QStringLiteral("Take these values"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setToolTip(QStringLiteral("Close without changing anything"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    if (!helpPage.isEmpty()) {
        QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
        help->setObjectName(QStringLiteral("Help"));
        help->setToolTip(QStringLiteral("This dialog's page of the user guide"));
        // helpPage is captured by value because the click comes after this function has returned.
        QObject::connect(help, &QPushButton::clicked, dialog,
            [dialog, helpPage] { showHelp(helpPage, HelpWindow::Contents, dialog); });
    }
    return buttons;
}

QString navigatorTip(const QString& buttonName)
{
    static const char* const tips[][2] = { { "NavFirst", "First record" }, { "NavPrior", "Prior record" },
        { "NavNext", "Next record" }, { "NavLast", "Last record" } };
    for (const auto& t : tips)
        if (buttonName == QLatin1String(t[0]))
            return QString::fromLatin1(t[1]);
    return {};
}

QList<QRect> availableScreens()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    return screens;
}

void placeStoredGeometry(QWidget* window, const WindowGeometry& stored, const QList<QRect>& screens)
{
    if (!stored.isSet())
        return;
    const QRect placed = placeOnScreen(QRect(stored.left, stored.top, stored.width, stored.height), screens);
    window->resize(placed.size());
    window->move(placed.topLeft());
}

void placeStoredGeometry(QWidget* window, const WindowGeometry& stored)
{
    placeStoredGeometry(window, stored, availableScreens());
}

QString menuActionKey(const QMenu* menu, const QAction* action)
{
    return withoutAccelerators(menu->title()) + QLatin1Char('/') + withoutAccelerators(action->text());
}

QAction* addMenuAction(QMenu* menu, const QString& caption, QObject* context, std::function<void()> slot,
    QMap<QString, QAction*>& index)
{
    QAction* a = menu->addAction(caption);
    QObject::connect(a, &QAction::triggered, context, [slot = std::move(slot)] { slot(); });
    // The key is read back from the finished action. A second entry with the same key replaces the
    // first in the index, while both stay in the menu.
    index.insert(menuActionKey(menu, a), a);
    return a;
}
