/*
 * Reads rows of other log tables and turns each into a TQsoRecord, whichever of three layouts the
 * table has. The kind given at construction decides how open() prepares the table and which
 * mapping read() uses. A successful open() tries to stand on the first row; the caller then moves
 * with first(), next() or seekDate() and calls read() for the row reached. Columns the table lacks
 * come out as empty text.
 */
#include "log/LogSourceReader.h"

#include "log/AdifRecord.h"
#include "log/LogTable.h"
#include "log/SecondLog.h"

#include <cmath>

namespace {

// A field's text; a dBase date field as "yyyy/mm/dd" (empty when blank or unreadable).
QByteArray fieldText(const dbf::DbfTable& t, int field)
{
    // A negative index is how a name that was not found arrives here, so named() needs no check of
    // its own.
    if (field < 0 || field >= t.header().fields.size())
        return {};
    if (t.header().fields[field].type == dbf::FieldType::Date) {
        const QDate d = t.date(field);
        return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")).toLatin1() : QByteArray();
    }
    return t.value(field);
}

QByteArray named(const dbf::DbfTable& t, const char* name)
{
    return fieldText(t, t.fieldIndex(name));
}

} // namespace

namespace logsource {

// A missing, zero, negative or non-finite frequency gives an empty band and never reaches the band
// table.
QByteArray bandForFrequency(std::optional<double> mhz)
{
    // The one band table of the log: real band edges, as the ADIF import uses.
    if (!mhz || !std::isfinite(*mhz) || *mhz <= 0)
        return {};
    return adif::logBandForFrequency(*mhz);
}

// "John" and "Paris" give "John,Paris"; without a city no comma is added. The cut to 20 comes
// last, so a long name can push the city out.
QByteArray nameCityComments(const QByteArray& name, const QByteArray& city)
{
    QByteArray out = name.trimmed();
    const QByteArray c = city.trimmed();
    if (!c.isEmpty())
        out += ',' + c;
    return out.left(20);
}

// Manager "MGR" and comment "Thanks" give "Q=MGR", a line break, then "Thanks". Without a manager
// the comment stands alone.
QByteArray cardNoteText(const QByteArray& manager, const QByteArray& comment)
{
    const QByteArray m = manager.trimmed();
    const QByteArray c = comment.trimmed();
    if (m.isEmpty())
        return c;
    return "Q=" + m + "\r\n" + c;
}

// Fields are taken by column position, not by name, so the table's columns must be in the order of
// the logtable constants.
TQsoRecord readPositional(const dbf::DbfTable& t, bool twoDigitYears, int pivot)
{
    using namespace logtable;
    TQsoRecord q;
    const QByteArray date = fieldText(t, Date);
    // The pivot matters only for two-digit years; otherwise the date text is taken as it stands.
    q.date = twoDigitYears ? SecondLog::fourDigitYear(date, pivot) : date;
    q.time = fieldText(t, Time);
    q.band = fieldText(t, Band);
    q.call = fieldText(t, Call);
    q.reportReceived = fieldText(t, Rx);
    q.reportSent = fieldText(t, Tx);
    q.mode = fieldText(t, Mode);
    q.power = fieldText(t, Power);
    q.qslSent = fieldText(t, S);
    q.qslReceived = fieldText(t, R);
    q.comments = fieldText(t, Comments);
    return q;
}

TQsoRecord readLogVrr(const dbf::DbfTable& t, QByteArray* cardNote)
{
    TQsoRecord q;
    q.date = named(t, "DATE");
    // Keeps the first four characters: "123456" becomes "1234".
    q.time = named(t, "TIME").left(4);
    const int freq = t.fieldIndex("FREQ");
    q.band = bandForFrequency(freq >= 0 ? t.number(freq) : std::nullopt);
    q.call = named(t, "CALL");
    q.reportReceived = named(t, "MY_RST");
    q.reportSent = named(t, "DX_RST");
    q.mode = named(t, "MODE");
    q.qslSent = named(t, "QSL_TX");
    q.qslReceived = named(t, "QSL_RX");
    q.comments = nameCityComments(named(t, "NAME"), named(t, "CITY"));
    if (cardNote)
        *cardNote = cardNoteText(named(t, "MANAGER"), named(t, "COMMENT"));
    return q;
}

} // namespace logsource

LogSourceReader::LogSourceReader(SourceKind kind, int pivot)
    : kind_(kind)
    , pivot_(pivot)
{
}

bool LogSourceReader::open(const QString& path)
{
    error_.clear();
    // Reset on each open, so a reader used again does not keep the order or error of its previous
    // table.
    dateOrdered_ = false;
    if (!table_.open(path, dbf::DbfTable::Mode::ReadOnly)) {
        error_ = table_.errorString();
        return false;
    }
    // This layout is read by field name, so a table without CALL is refused and closed again.
    if (kind_ == SourceKind::LogVrr && table_.fieldIndex("CALL") < 0) {
        error_ = path + QStringLiteral(": no CALL field");
        table_.close();
        return false;
    }
    if (kind_ == SourceKind::Indexed) {
        const dbf::TagDesc& dateTag = logtable::tags().front();
        bool fieldsThere = true;
        for (const auto& f : dateTag.fields)
            fieldsThere = fieldsThere && table_.fieldIndex(f) >= 0;
        // The tag is added only when its fields all exist. Failure here is not an error: the table
        // still opens and can be read through, but seekDate() returns false.
        dateOrdered_ = fieldsThere && table_.addTag(dateTag) && table_.setTag(logtable::kDateTag);
    }
    // Done after the order is chosen, so that reading starts at the first row of that order. The
    // result is ignored, so finding no row does not make open() fail.
    table_.first();
    return true;
}

bool LogSourceReader::first()
{
    return table_.first();
}

bool LogSourceReader::next()
{
    return table_.next();
}

bool LogSourceReader::seekDate(const QByteArray& date)
{
    // The onRow() test rejects a seek that ends on no row, so true means read() has a row to work
    // on.
    return dateOrdered_ && table_.seekNearest(date) && table_.onRow();
}

TQsoRecord LogSourceReader::read(QByteArray* cardNote) const
{
    if (cardNote)
        cardNote->clear();
    switch (kind_) {
    case SourceKind::Indexed:
        return logsource::readPositional(table_, false, pivot_);
    case SourceKind::Plain:
        return logsource::readPositional(table_, true, pivot_);
    case SourceKind::LogVrr:
        return logsource::readLogVrr(table_, cardNote);
    }
    return {};
}
