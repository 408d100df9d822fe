/*
 * Builds one ADIF text line from a log row by appending tagged fields to a byte array in a fixed
 * order. Date, time, band and call are written for every row, while the remaining fields appear
 * only when they hold something.
 */
#include "log/AdifRecord.h"

namespace {

void addField(QByteArray& line, const char* name, const QByteArray& value)
{
    if (!line.isEmpty())
        line += ' ';
    line += '<';
    line += name;
    line += ':';
    line += QByteArray::number(value.size());
    line += '>';
    line += value;
}

// The short names other programs know for three of the log's modes.
QByteArray adifMode(const QByteArray& mode)
{
    if (mode == "AMTOR")
        return "TOR";
    if (mode == "PCKT")
        return "PKT";
    if (mode == "PACTR")
        return "PAC";
    return mode;
}

bool qslMarked(const QByteArray& flag)
{
    // Any mark other than a dash or a blank counts, so the "e" of an eQSL gives "Y" just as a
    // bureau "B" does.
    return !flag.isEmpty() && flag != "-" && flag != " ";
}

} // namespace

QByteArray adifRecordLine(const TQsoRecord& qso)
{
    QByteArray line;
    // The stored date is yyyy/mm/dd. Each length is the value's own, so a
    // damaged date or time cannot make the record unreadable.
    const QByteArray& date = qso.date;
    // Drops the slashes by position: "2024/03/09" becomes "20240309".
    addField(line, "QSO_DATE", date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2));
    addField(line, "TIME_ON", qso.time);
    addField(line, "BAND", qso.band.text() + 'M');
    addField(line, "CALL", qso.call);
    if (!qso.reportReceived.isEmpty())
        addField(line, "RST_RCVD", qso.reportReceived);
    if (!qso.reportSent.isEmpty())
        addField(line, "RST_SENT", qso.reportSent);
    if (!qso.mode.isEmpty())
        addField(line, "MODE", adifMode(qso.mode));
    if (!qso.power.isEmpty())
        addField(line, "TX_PWR", qso.power);
    if (qslMarked(qso.qslSent))
        addField(line, "QSL_SENT", "Y");
    if (qslMarked(qso.qslReceived))
        addField(line, "QSL_RCVD", "Y");
    const QByteArray& comments = qso.comments;
    if (const qsizetype via = comments.indexOf("Q="); via >= 0) {
        const qsizetype from = via + 2;
        const qsizetype blank = comments.indexOf(' ', from);
        // Takes the word after "Q=": in "Q=XYZ tnx" it starts at 2 and the blank is at 5, giving
        // "XYZ". With no blank, -1 takes the rest.
        addField(line, "QSL_VIA", comments.mid(from, blank < 0 ? -1 : blank - from));
    }
    if (!comments.isEmpty())
        addField(line, "COMMENT", comments);
    line += " <EOR>";
    return line;
}
