/*
 * Keeps the choice of CSV columns for an export and runs the export and import themselves.
 * CsvFieldChoice works on display names and turns them back into table field names in fieldList,
 * whose result has the form exportTable takes. CsvExchange checks the table and the file first,
 * brackets the work with the busy callback, and then reports failures through the prompter.
 */
#include "awards/CsvFieldChoice.h"

#include "platform/Prompter.h"
#include "platform/tables/DbfTable.h"
#include "platform/tables/TableCsv.h"

#include <QFileInfo>

namespace awards {

CsvFieldChoice::CsvFieldChoice(FieldSet which)
    : fields_(offeredFields(which))
{
    // Built in the order of fields_, so that an index into one list is valid in the other;
    // fieldList depends on this.
    for (const QString& field : fields_)
        attributes_ << displayName(field);
    chosen_ = attributes_;
    // An award export starts with every field but the description, seven of the eight; the
    // operator can still copy it in.
    if (which == FieldSet::Award)
        chosen_.removeAll(displayName(QStringLiteral("$DESCRIPT")));
}

QStringList CsvFieldChoice::offeredFields(FieldSet which)
{
    if (which == FieldSet::Award)
        return { QStringLiteral("$ITEM"), QStringLiteral("$DESCRIPT"), QStringLiteral("$CALL"),
            QStringLiteral("$DATE"), QStringLiteral("$TIME"), QStringLiteral("$BAND"),
            QStringLiteral("$MODE"), QStringLiteral("$STATE") };
    return { QStringLiteral("$DATE"), QStringLiteral("$TIME"), QStringLiteral("$BAND"),
        QStringLiteral("$CALL"), QStringLiteral("$RX"), QStringLiteral("$TX"), QStringLiteral("$MODE"),
        QStringLiteral("$POWER"), QStringLiteral("$S"), QStringLiteral("$R"), QStringLiteral("$COMMENTS") };
}

// Display names must stay distinct within a field set, since fieldList finds the field again by
// its display name.
QString CsvFieldChoice::displayName(const QString& field)
{
    const QString name = field.startsWith(QLatin1Char('$')) ? field.mid(1) : field;
    return name.left(1) + name.mid(1).toLower();
}

// An entry already chosen is added again, so a column can appear twice in the field list.
void CsvFieldChoice::copy(int attributeIndex)
{
    if (attributeIndex >= 0 && attributeIndex < attributes_.size())
        chosen_ << attributes_[attributeIndex];
}

// Replaces the choice instead of appending to it: duplicates and a changed order are lost, and for
// awards the description comes in.
void CsvFieldChoice::copyAll()
{
    chosen_ = attributes_;
}

void CsvFieldChoice::remove(int chosenIndex)
{
    if (chosenIndex >= 0 && chosenIndex < chosen_.size())
        chosen_.removeAt(chosenIndex);
}

// Leaves Item and Descript for awards, Date and Time for the log.
void CsvFieldChoice::clearAll()
{
    chosen_ = attributes_.mid(0, 2);
}

int CsvFieldChoice::moveUp(int chosenIndex)
{
    // The first entry stays put and 0 comes back; with nothing selected, -1 comes back unchanged.
    if (chosenIndex < 1 || chosenIndex >= chosen_.size())
        return chosenIndex;
    chosen_.swapItemsAt(chosenIndex, chosenIndex - 1);
    return chosenIndex - 1;
}

int CsvFieldChoice::moveDown(int chosenIndex)
{
    if (chosenIndex < 0 || chosenIndex + 1 >= chosen_.size())
        return chosenIndex;
    chosen_.swapItemsAt(chosenIndex, chosenIndex + 1);
    return chosenIndex + 1;
}

QString CsvFieldChoice::fieldList() const
{
    QStringList list;
    for (const QString& entry : chosen_) {
        // Maps by position: chosen "Call", "Date" of the award set are found at 2 and 3 and give
        // "$CALL,$DATE".
        const qsizetype at = attributes_.indexOf(entry);
        if (at >= 0)
            list << fields_[at];
    }
    return list.join(QLatin1Char(','));
}

QString replaceQuestion(const QString& path)
{
    return path + QStringLiteral("\n\rexist, are you sure you want to replace it");
}

// The prompter is held by reference and must outlive this object.
CsvExchange::CsvExchange(Prompter& prompter, std::function<void(bool)> busy)
    : prompter_(prompter)
    , busy_(std::move(busy))
{
}

void CsvExchange::setBusy(bool on)
{
    // Calling an empty std::function throws, so a missing callback is skipped.
    if (busy_)
        busy_(on);
}

bool CsvExchange::exportTable(dbf::DbfTable& table, const QString& fieldList, const QString& path)
{
    if (!table.isOpen()) {
        prompter_.error(QStringLiteral("Open a database first"));
        return false;
    }
    if (QFileInfo::exists(path) && !prompter_.confirm(replaceQuestion(path)))
        return false;
    QString why;
    setBusy(true);
    const bool written = dbf::exportCsv(table, fieldList, path, &why);
    setBusy(false);
    if (!written)
        prompter_.error(QStringLiteral("Error exporting CSV file ") + path + QLatin1Char('\n') + why);
    return written;
}

bool CsvExchange::importItems(dbf::DbfTable& awardTable, const QString& path)
{
    if (!awardTable.isOpen()) {
        prompter_.error(QStringLiteral("Open a database first"));
        return false;
    }
    if (!QFileInfo::exists(path)) {
        prompter_.error(path + QStringLiteral(" does not exist"));
        return false;
    }
    QString why;
    setBusy(true);
    const auto added = dbf::importCsv(awardTable, kItemFieldList, path, &why);
    setBusy(false);
    // No value means the import failed, while a count of zero means it ran but added nothing. Both
    // return false, but the second is reported as information, not as an error.
    if (!added) {
        prompter_.error(QStringLiteral("Error importing CSV file ") + path + QLatin1Char('\n') + why);
        return false;
    }
    if (*added == 0)
        prompter_.information(path + QStringLiteral(" holds no items to load"));
    return *added > 0;
}

} // namespace awards
