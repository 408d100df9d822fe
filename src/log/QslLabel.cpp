/*
 * Turns a QSO into the text lines of a QSL label and adds finished labels to a text file.
 * managerFromComments takes the QSL manager out of the comments, composeLabel builds the lines
 * from the QSO, the own call and a manager, and appendLabels writes a batch of such line lists.
 * The first two work on their arguments alone; the file is touched only in the last.
 */
#include "log/QslLabel.h"

#include "platform/TextFile.h"

#include <QFileInfo>

namespace qsl {

namespace {

    QString text(const QByteArray& bytes)
    {
        return QString::fromLatin1(bytes);
    }

    QString withoutBlanks(const QByteArray& bytes)
    {
        QByteArray b = bytes;
        b.replace(' ', QByteArray());
        return text(b);
    }

    QString route(const QByteArray& sent)
    {
        if (sent == "D")
            return QStringLiteral("Direct");
        if (sent == "B")
            return QStringLiteral("Via Bureau");
        if (sent == "M")
            return QStringLiteral("Via UR MNGR");
        return {};
    }

} // namespace

// Takes the first "Q=" up to the next blank: "Tom Q=XX1XX 73" gives "XX1XX". A blank right after
// "Q=" gives an empty manager, which composeLabel treats as none.
QByteArray managerFromComments(const QByteArray& comments)
{
    const qsizetype at = comments.indexOf("Q=");
    if (at < 0)
        return {};
    QByteArray manager = comments.mid(at + 2);
    const qsizetype blank = manager.indexOf(' ');
    if (blank >= 0)
        manager.truncate(blank);
    return manager.left(kManagerLength);
}

QStringList composeLabel(const TQsoRecord& qso, const QByteArray& ownCall, const QByteArray& manager)
{
    QStringList lines(kLabelLines);
    const QByteArray reportSent = qso.reportSent.text().trimmed();

    lines[1] = QStringLiteral("TO Radio:- ") + text(qso.call.text().trimmed());
    if (!manager.isEmpty())
        lines[1] += QStringLiteral("    Via ") + text(manager);
    lines[2] = QStringLiteral("Confirming 2X ") + withoutBlanks(qso.mode) + QStringLiteral(" QSO with ")
        + text(ownCall.trimmed());
    lines[3] = QStringLiteral("on ") + text(qso.date.text().trimmed()) + QStringLiteral(" at ")
        + text(qso.time.text().trimmed()) + QStringLiteral(" UTC.");
    // A report of three characters has a tone figure: "599" prints as "RST 599", "59" as "RS 59".
    lines[4] = QStringLiteral("Band ") + withoutBlanks(qso.band) + QStringLiteral(" M. Ur RPT RS")
        + (reportSent.size() == 3 ? QStringLiteral("T") : QString()) + QLatin1Char(' ') + text(reportSent);
    lines[5] = QStringLiteral("73, ")
        + (qso.qslReceived == "R" ? QStringLiteral("TNX") : QStringLiteral("PSE")) + QStringLiteral(" QSL ")
        + route(qso.qslSent);
    lines[6] = QStringLiteral("Label printed by Halvix");
    for (int i = 1; i <= 5; ++i)
        lines[i].truncate(kLineWidth);
    return lines;
}

bool appendLabels(const QString& path, const QList<QStringList>& labels, QString* reason)
{
    TextFile file;
    // An existing file that cannot be read ends the call here, before save() could replace its old
    // labels.
    if (QFileInfo::exists(path) && !file.load(path, reason))
        return false;
    QString added;
    for (const QStringList& label : labels) {
        for (const QString& line : label)
            added += line + QLatin1Char('\n');
        // The empty line separates one label from the next.
        added += QLatin1Char('\n');
    }
    // Without this, the first new line would join an unfinished last line of the old text.
    if (!file.text.isEmpty() && !file.text.endsWith(QLatin1Char('\n')))
        file.text += QLatin1Char('\n');
    file.text += added;
    // A label typed with characters a Latin-1 file cannot hold turns the
    // file into UTF-8, old lines and all, rather than losing them.
    if (file.firstUnencodable() >= 0)
        file.encoding = TextEncoding::Utf8;
    return file.save(path, reason);
}

} // namespace qsl
