#include "core/gui/WindowHelpers.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

void setUpRecordGrid(QTableView* grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionsClickable(true);
}

void setStaysOnTop(QWidget* window, bool on, bool& reshowing)
{
    if (bool(window->windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) {
        reshowing = true;
        window->show();
    }
}

void keepUpperCase(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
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
    if (!next.isValid())
        next = model->index(at.row() + 1, 0);
    if (next.isValid())
        grid->setCurrentIndex(next);
}

QString withoutAccelerators(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}
