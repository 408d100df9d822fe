/*
 * Lets the operator choose and order CSV columns in a modal dialog, and runs table exports and
 * award imports through awards::CsvExchange. The button handlers change choice_ and then have
 * showChosen() rebuild the right-hand list from it, so the order lives in choice_ and not in the
 * widget. OK goes through accept(), which stores the result in fieldList_; exportTableAsCsv()
 * reads it only after exec() returns Accepted. Both free functions return false on a closed table
 * or a cancelled dialog, before any exchange object exists.
 */
#include "awards/gui/TFormCSV.h"

#include "core/gui/HelpWindow.h"
#include "core/gui/WindowHelpers.h"
#include "platform/Prompter.h"
#include "platform/tables/DbfTable.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kHelpPage = QStringLiteral("csv-exchange.html");
const QString kCsvFilter = QStringLiteral("CSV files (*.csv)");

QPushButton* addButton(QWidget* parent, const QString& caption, const char* name, const char* tip)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QLatin1String(tip));
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could then
    // press Copy or Clear All instead of the dialog's default button.
    b->setAutoDefault(false);
    return b;
}

QListWidget* addList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// Qt keeps override cursors on a stack, so each call with true needs one matching call with false,
// or the wait cursor stays.
void busyCursor(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace

// The prompter is kept by reference and must outlive the dialog.
TFormCSV::TFormCSV(awards::FieldSet which, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , choice_(which)
    , prompter_(prompter)
{
    setObjectName(QStringLiteral("TFormCSV"));
    setWindowTitle(QStringLiteral("CSV Import/Export Panel"));
    setModal(true);
    setHelpKey(this, kHelpPage);

    auto* heading = new QLabel(QStringLiteral("Select fields to export"), this);
    heading->setObjectName(QStringLiteral("Heading"));

    attributes_ = addList(this, "Attributes");
    attributes_->addItems(choice_.attributes());
    // Gives Copy a row to work on from the start; without a current item currentRow() is -1.
    attributes_->setCurrentRow(0);
    chosen_ = addList(this, "CsvImportExport");
    auto* attributesLabel = new QLabel(QStringLiteral("Attributes"), this);
    attributesLabel->setBuddy(attributes_);
    auto* chosenLabel = new QLabel(QStringLiteral("CSV Import/export"), this);
    chosenLabel->setBuddy(chosen_);

    QPushButton* copy = addButton(
        this, QStringLiteral("Copy"), "Copy", "Add the chosen attribute to the end of the CSV fields");
    QPushButton* copyAll
        = addButton(this, QStringLiteral("Copy All"), "CopyAll", "Take every attribute, in table order");
    QPushButton* remove
        = addButton(this, QStringLiteral("Remove"), "Remove", "Take the chosen field out of the CSV fields");
    QPushButton* clearAll = addButton(
        this, QStringLiteral("Clear All"), "ClearAll", "Start again from the first two attributes");
    QPushButton* moveUp = addButton(
        this, QStringLiteral("Move Up"), "MoveUp", "Move the chosen field one column to the left");
    QPushButton* moveDown = addButton(
        this, QStringLiteral("Move Down"), "MoveDown", "Move the chosen field one column to the right");
    // Selects the last row after copying: with four chosen fields that is row 3.
    connect(copy, &QPushButton::clicked, this, [this] {
        choice_.copy(attributes_->currentRow());
        showChosen(int(choice_.chosen().size()) - 1);
    });
    connect(copyAll, &QPushButton::clicked, this, [this] {
        choice_.copyAll();
        showChosen(0);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Read before showChosen() clears the list, which would reset the current row to -1.
        const int at = chosen_->currentRow();
        choice_.remove(at);
        // Keeps the selection near the removed field. Removing row 3 of four leaves three fields,
        // so row 2 is selected; removing row 1 selects the field that moved up into it. An emptied
        // list gives -1, which selects nothing.
        showChosen(qMin(at, int(choice_.chosen().size()) - 1));
    });
    connect(clearAll, &QPushButton::clicked, this, [this] {
        choice_.clearAll();
        showChosen(0);
    });
    // The current row is passed to moveUp() before the list is rebuilt, and the row it returns is
    // selected so that the highlight can follow the field.
    connect(
        moveUp, &QPushButton::clicked, this, [this] { showChosen(choice_.moveUp(chosen_->currentRow())); });
    connect(moveDown, &QPushButton::clicked, this,
        [this] { showChosen(choice_.moveDown(chosen_->currentRow())); });

    QDialogButtonBox* buttons = addDialogButtons(this, kHelpPage);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : { copy, copyAll, remove, clearAll, moveUp, moveDown })
        middle->addWidget(b);
    middle->addStretch();

    auto* grid = new QGridLayout;
    grid->addWidget(attributesLabel, 0, 0);
    grid->addWidget(chosenLabel, 0, 2);
    grid->addWidget(attributes_, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(chosen_, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    showChosen(0);
}

// Clearing the widget loses its selection, so the caller passes the row to restore. A row outside
// the list, such as -1, leaves nothing selected.
void TFormCSV::showChosen(int select)
{
    chosen_->clear();
    chosen_->addItems(choice_.chosen());
    if (select >= 0 && select < chosen_->count())
        chosen_->setCurrentRow(select);
}

// Returning without calling QDialog::accept() keeps the panel open, so the operator can add a
// field and press OK again.
void TFormCSV::accept()
{
    const QString list = choice_.fieldList();
    if (list.isEmpty()) {
        // An export without columns would only be an empty file.
        prompter_.warning(
            QStringLiteral("Nothing to export: copy at least one field to the CSV Import/export list"));
        return;
    }
    fieldList_ = list;
    QDialog::accept();
}

bool exportTableAsCsv(QWidget* parent, dbf::DbfTable& table, awards::FieldSet which, const QString& startDir,
    Prompter& prompter)
{
    if (!table.isOpen()) {
        prompter.error(QStringLiteral("Open a database first"));
        return false;
    }
    TFormCSV panel(which, prompter, parent);
    if (panel.exec() != QDialog::Accepted)
        return false;

    // Only the last suffix is replaced: "hflog.dbf" proposes "hflog.csv", and "log.old.dbf"
    // proposes "log.old.csv".
    const QString proposed = QFileInfo(table.path()).completeBaseName() + QStringLiteral(".csv");
    QFileDialog dialog(parent,
        which == awards::FieldSet::Award ? QStringLiteral("CSV Export") : QStringLiteral("Export Logbook"),
        startDir);
    // The dialog takes the name of an existing file without asking, and the name goes straight on
    // to exportTable().
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kCsvFilter);
    // A name typed without a suffix gets one: "list" becomes "list.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QDir(startDir).filePath(proposed));
    // The check for an empty selection keeps first() below from being called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;

    awards::CsvExchange exchange(prompter, busyCursor);
    return exchange.exportTable(table, panel.fieldList(), dialog.selectedFiles().first());
}

// No field panel is shown here: importItems() gets just the table and the chosen file.
bool importAwardItemsFromCsv(
    QWidget* parent, dbf::DbfTable& awardTable, const QString& startDir, Prompter& prompter)
{
    if (!awardTable.isOpen()) {
        prompter.error(QStringLiteral("Open a database first"));
        return false;
    }
    QFileDialog dialog(parent, QStringLiteral("File to load"), startDir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kCsvFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;

    awards::CsvExchange exchange(prompter, busyCursor);
    return exchange.importItems(awardTable, dialog.selectedFiles().first());
}
