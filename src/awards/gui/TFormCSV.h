#pragma once
#include "awards/CsvFieldChoice.h"

#include <QDialog>

class Prompter;
class QListWidget;

namespace dbf {
class DbfTable;
}

// "CSV Import/Export Panel": the operator picks the fields of a CSV export
// and their order. Made for each export.
class TFormCSV final : public QDialog {
    Q_OBJECT
public:
    TFormCSV(awards::FieldSet which, Prompter& prompter, QWidget* parent = nullptr);

    const awards::CsvFieldChoice& choice() const { return choice_; }
    // After OK: the field list of the chosen fields ("$CALL,$DATE,$BAND").
    QString fieldList() const { return fieldList_; }

    void accept() override;

private:
    void showChosen(int select);

    awards::CsvFieldChoice choice_;
    Prompter& prompter_;
    QListWidget* attributes_;
    QListWidget* chosen_;
    QString fieldList_;
};

// "CSV Export" and "Export Logbook": the panel, the save dialog and the
// export, the table's cursor left where it was. True when a file was written.
bool exportTableAsCsv(QWidget* parent, dbf::DbfTable& table, awards::FieldSet which, const QString& startDir,
    Prompter& prompter);

// "Load Award items (csv)": the open dialog and the import into the award
// table. True when items were added.
bool importAwardItemsFromCsv(
    QWidget* parent, dbf::DbfTable& awardTable, const QString& startDir, Prompter& prompter);
