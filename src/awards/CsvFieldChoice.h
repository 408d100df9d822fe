#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class Prompter;

namespace dbf {
class DbfTable;
}

namespace awards {

// The tables a CSV export offers fields of.
enum class FieldSet { Award, Log };

// The field list of an award item import: key and description.
inline const QString kItemFieldList = QStringLiteral("$ITEM,$DESCRIPT");

// The CSV panel without its widgets: the fields offered ("Attributes", left)
// and the ones chosen, in file order ("CSV Import/export", right), both by
// their display names.
class CsvFieldChoice {
public:
    explicit CsvFieldChoice(FieldSet which);

    // The fields offered, with the field indicator: "$ITEM", "$DESCRIPT", ...
    static QStringList offeredFields(FieldSet which);
    // "$DESCRIPT" -> "Descript": no indicator, the first letter kept, the rest lower case.
    static QString displayName(const QString& field);

    const QStringList& attributes() const { return attributes_; }
    const QStringList& chosen() const { return chosen_; }

    // The buttons. Indexes out of range (nothing selected) do nothing.
    void copy(int attributeIndex); // to the end of the chosen list
    void copyAll();
    void remove(int chosenIndex);
    void clearAll(); // the first two fields offered
    // Move an entry one place; they return where it is now (the selection to keep).
    int moveUp(int chosenIndex);
    int moveDown(int chosenIndex);

    // The field list of the chosen entries in order ("$CALL,$DATE,$BAND"),
    // leaving out entries that are not offered; empty when none is chosen.
    QString fieldList() const;

private:
    QStringList fields_; // with the indicator, parallel to attributes_
    QStringList attributes_;
    QStringList chosen_;
};

// The replace question of an export to an existing file.
QString replaceQuestion(const QString& path);

// The two CSV flows once their file is chosen: files checked, work done,
// failures reported through the prompter. `busy` is called with true before
// the work and with false after it, before any message is shown.
class CsvExchange {
public:
    explicit CsvExchange(Prompter& prompter, std::function<void(bool)> busy = {});

    // Asks before replacing an existing file; true when the file was written.
    bool exportTable(dbf::DbfTable& table, const QString& fieldList, const QString& path);
    // Appends the file's items to the award table; true when rows were added.
    bool importItems(dbf::DbfTable& awardTable, const QString& path);

private:
    void setBusy(bool on);

    Prompter& prompter_;
    std::function<void(bool)> busy_;
};

} // namespace awards
