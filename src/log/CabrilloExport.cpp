/*
 * Turns the log's rows into the text of a Cabrillo contest log and writes it to a new file. A
 * LineLayout, made once from the settings, fixes the QSO columns, and qsoLine fills them from a
 * row, with frequencyForBand, modeCode and splitComments translating band, mode and exchange.
 * writeLog puts the header, one line for each row and END-OF-LOG into a temporary file and gives
 * it the final name only when all of it is on disk. Its ExportResult carries the outcome and the
 * unknown bands to reportExport, which tells the user; exportLog joins the two.
 */
#include "log/CabrilloExport.h"

#include "log/LogTable.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <unistd.h>

namespace cabrillo {

namespace {

    // In bytes, cut once in lineLayout; qsoLine cuts the text again to its six-character column.
    constexpr qsizetype kSentTextLength = 20;
    // Lines gather in memory up to this many bytes before writeLog hands them to the file.
    constexpr qsizetype kFlushSize = 64 * 1024;

    // One column of a QSO line: never empty and never more than one word.
    QByteArray word(QByteArray v)
    {
        // The cast matters where char is signed: a Latin-1 letter from 0x80 up would be negative
        // there, count as below 0x20 and be blanked.
        for (char& c : v)
            if (uchar(c) < 0x20 || uchar(c) == 0x7F)
                c = ' ';
        // Trimming has to come before blanks turn into underscores, or padding around a value
        // would become part of the word. " EU 005 " gives "EU_005", and a value of blanks alone
        // gives "-".
        v = v.trimmed();
        if (v.isEmpty())
            return "-";
        v.replace(' ', '_');
        return v;
    }

    // Right-aligned keeps the last characters, left-aligned the first.
    QByteArray right(const QByteArray& v, int width)
    {
        // rightJustified pads but does not shorten, so right() does the cutting: at width 3, "59"
        // becomes " 59" and "1234" becomes "234".
        return word(v).rightJustified(width, ' ').right(width);
    }

    // The last argument of leftJustified makes it cut as well as pad, so the result is exactly
    // `width` bytes and the columns after it stay in place.
    QByteArray left(const QByteArray& v, int width)
    {
        return word(v).leftJustified(width, ' ', true);
    }

    // Header text: one line whatever the dialog held, 8-bit like the station's
    // other files (UTF-8 only for what Latin-1 cannot hold).
    QByteArray headerText(const QString& text)
    {
        QString t = text.trimmed();
        // Decided for the whole text: a single character above 0xFF sends all of it out as UTF-8,
        // accented Latin-1 letters included.
        bool latin1 = true;
        for (QChar& c : t) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                c = QLatin1Char(' ');
            latin1 = latin1 && c.unicode() <= 0xFF;
        }
        return latin1 ? t.toLatin1() : t.toUtf8();
    }

    // One header line before it is written. An empty value means the tag does not apply;
    // headerLines then leaves the line out.
    struct Tag {
        const char* name;
        QString value;
    };

    // The 2.0 category words in the tags of 3.0.
    QList<Tag> categoryTags(const CabrilloSettings& s)
    {
        // Compared exactly, in capitals. A category that matches none of the cases below goes out
        // as it was typed, with no assisted, transmitter or station tag derived from it.
        const QString op = s.categoryOperator.trimmed();
        QString opValue = op;
        QString assisted;
        QString transmitter;
        QString station;
        QString power = s.categoryPower.trimmed();
        QString overlay = s.categoryOverlay.trimmed();
        if (op == QLatin1String("SINGLE-OP") || op == QLatin1String("SINGLE-OP-ASSISTED")
            || op == QLatin1String("SINGLE-OP-QRP-PORTABLE")) {
            opValue = QStringLiteral("SINGLE-OP");
            assisted = op == QLatin1String("SINGLE-OP-ASSISTED") ? QStringLiteral("ASSISTED")
                                                                 : QStringLiteral("NON-ASSISTED");
            transmitter = QStringLiteral("ONE");
            if (op == QLatin1String("SINGLE-OP-QRP-PORTABLE")) {
                // The category itself implies the power, so this replaces whatever the power
                // setting holds.
                power = QStringLiteral("QRP");
                station = QStringLiteral("PORTABLE");
            }
        } else if (op.startsWith(QLatin1String("MULTI-"))) {
            static const QList<std::pair<QString, QString>> transmitters
                = { { "MULTI-ONE", "ONE" }, { "MULTI-TWO", "TWO" }, { "MULTI-MULTI", "UNLIMITED" },
                      { "MULTI-LIMITED", "LIMITED" }, { "MULTI-UNLIMITED", "UNLIMITED" } };
            // "MULTI-TWO" becomes operator MULTI-OP, ASSISTED, transmitter TWO. A MULTI- word
            // outside the list keeps its own name as the operator category and gets no transmitter
            // tag.
            for (const auto& [category, count] : transmitters) {
                if (op == category) {
                    opValue = QStringLiteral("MULTI-OP");
                    assisted = QStringLiteral("ASSISTED");
                    transmitter = count;
                }
            }
        } else if (op == QLatin1String("SCHOOL-CLUB")) {
            opValue = QStringLiteral("MULTI-OP");
            station = QStringLiteral("SCHOOL");
        } else if (op == QLatin1String("ROVER")) {
            opValue = QStringLiteral("SINGLE-OP");
            station = QStringLiteral("ROVER");
        }
        // Headquarters stations are a station category in 3.0, not an overlay.
        if (overlay == QLatin1String("HQ") && station.isEmpty()) {
            // Moved rather than copied, so that HQ appears under one tag. This waits until the
            // operator category is worked out, because a station derived from that takes
            // precedence.
            station = overlay;
            overlay.clear();
        }
        return { { "CATEGORY-OPERATOR", opValue }, { "CATEGORY-ASSISTED", assisted },
            { "CATEGORY-BAND", s.categoryBand.trimmed() }, { "CATEGORY-POWER", power },
            { "CATEGORY-MODE", s.categoryMode.trimmed() }, { "CATEGORY-TRANSMITTER", transmitter },
            { "CATEGORY-STATION", station }, { "CATEGORY-OVERLAY", overlay } };
    }

    // One line of a column ruler, counting from 1. Printed one above the other, the tens and units
    // lines show column 27 as 2 over 7.
    QByteArray ruler(bool tens)
    {
        QByteArray r;
        for (int column = 1; column <= 81; ++column)
            r += char('0' + (tens ? column / 10 : column) % 10);
        return r;
    }

} // namespace

// Every text is five characters wide, blanks included, because qsoLine adds it without padding; a
// new entry must keep that width.
Frequency frequencyForBand(const QByteArray& band)
{
    // The lower edge of each band (in kHz up to 10 m); the 1.25 m, 33 cm,
    // 23 cm and 13 cm bands are also known by the three characters the log
    // keeps of their names. 60 m: the first channel's centre.
    static const QList<std::pair<QByteArray, QByteArray>> table
        = { { "160", " 1800" }, { "80", " 3500" }, { "75", " 3800" }, { "60", " 5332" }, { "40", " 7000" },
              { "30", "10100" }, { "20", "14000" }, { "17", "18068" }, { "15", "21000" }, { "12", "24890" },
              { "10", "28000" }, { "6", "   50" }, { "4", "   70" }, { "2", "  144" }, { "1.25", "  222" },
              { "1.2", "  222" }, { "0.7", "  432" }, { "0.33", "  902" }, { "0.3", "  902" },
              { "0.23", " 1.2G" }, { "0.2", " 1.2G" }, { "0.13", " 2.3G" }, { "0.1", " 2.3G" } };
    const QByteArray b = band.trimmed();
    for (const auto& [name, frequency] : table)
        if (b == name)
            return { frequency, true };
    // Still five characters, so the rest of the line stays aligned: "V/U" gives four blanks and
    // "V", an empty band four blanks and "-". `known` being false is what makes writeLog collect
    // the band for the warning.
    return { "    " + word(b).left(1), false };
}

// The order of the tests counts: the phone modes and CW must be gone before the catch-all for 2.0,
// which writes everything left as RY. FT8 is therefore RY in 2.0 and DG in 3.0, while RTTY is RY
// in both.
QByteArray modeCode(const QByteArray& mode, Version version)
{
    const QByteArray m = mode.trimmed().toUpper();
    if (m == "CW")
        return "CW";
    if (m == "SSB" || m == "AM" || m == "USB" || m == "LSB")
        return "PH";
    if (m == "FM")
        return version == Version::V3 ? "FM" : "PH";
    if (version == Version::V2 || m == "RTTY")
        return "RY";
    return "DG";
}

// Cuts the comments at the first two dashes into sent exchange, received exchange and the rest.
// Further dashes stay in the rest, so "007-042-EU-005" gives "007", "042" and "EU-005".
CommentFields splitComments(const QByteArray& comments)
{
    const qsizetype dash = comments.indexOf('-');
    // Without a dash the whole comment counts as the received exchange. The empty sent part then
    // shows as "-" in the formats that print it.
    if (dash < 0)
        return { {}, comments, {} };
    const QByteArray after = comments.mid(dash + 1);
    const qsizetype next = after.indexOf('-');
    if (next < 0)
        return { comments.left(dash), after, {} };
    return { comments.left(dash), after.left(next), after.mid(next + 1) };
}

// Takes from the settings what is the same for each QSO, so the call and sent text are cleaned
// once and not for every row. With `debug` the columns are parted by "|", which makes their edges
// visible.
LineLayout lineLayout(const CabrilloSettings& s, bool debug)
{
    LineLayout l;
    l.format = s.logFormat;
    l.version = s.version;
    l.separator = debug ? '|' : ' ';
    l.myCall = headerText(s.myCall.toUpper());
    l.sentText = headerText(s.sentText).left(kSentTextLength);
    return l;
}

// Builds one line of fixed columns. The parts up to our own call take 44 characters, and the
// format decides the exchange columns after them. Formats other than 4 and 5 come to 81
// characters, the last a blank in the column templateLines heads "t".
QByteArray qsoLine(const TQsoRecord& q, const LineLayout& l)
{
    const char S = l.separator;
    // The log's yyyy/mm/dd becomes yyyy-mm-dd. An empty date turns into "-" and is padded to ten
    // characters like any other.
    QByteArray date = word(q.date.text());
    date.replace('/', '-');
    QByteArray line = "QSO: ";
    line += frequencyForBand(q.band.text()).text + S;
    line += modeCode(q.mode.text(), l.version) + S;
    line += date.leftJustified(10, ' ', true) + S;
    line += left(q.time.text(), 4) + S;
    line += left(l.myCall, 13) + S;

    const CommentFields c = splitComments(q.comments.text());
    const QByteArray sent = right(q.reportSent.text(), 3);
    const QByteArray received = right(q.reportReceived.text(), 3);
    const QByteArray call = left(q.call.text(), 13);
    switch (l.format) {
    case 3:
        // The sent exchange comes from the row's own comments, for contests where it changes with
        // each QSO: "500-001" sends 500 and receives 001. Format 4 reads the same parts but aligns
        // them right.
        line += sent + S + left(c.first, 6) + S + call + S + received + S + left(c.second, 6) + S + ' ';
        break;
    case 4:
        line += sent + S + right(c.first, 6) + S + call + S + received + S + right(c.second, 6) + ' ';
        break;
    case 5:
        // Serial and reference each way: "007-042-EU-005" is our 007 and
        // their 042 from EU-005; our reference is the sent text.
        line += sent + S + right(c.first, 4) + S + left(l.sentText, 6) + S + call + S + received + S
            + right(c.second, 4) + S + left(c.rest, 6) + S + ' ';
        break;
    default: // 0, 1 and 2
        // The sent exchange is the fixed text of the settings, so a part before the first dash is
        // not printed; "15-30" gives 30 as received.
        line += sent + S + left(l.sentText, 6) + S + call + S + received + S + left(c.second, 6) + S + ' ';
        break;
    }
    return line;
}

// Builds the header in the order it is written. Tags passed to `add` appear even when their value
// is empty; those passed to `addIfAny` are dropped when blank.
QList<QByteArray> headerLines(const CabrilloSettings& s)
{
    const bool v3 = s.version == Version::V3;
    QList<QByteArray> out;
    auto add = [&out](const char* tag, const QString& value) {
        out << QByteArray(tag) + ": " + headerText(value);
    };
    auto addIfAny = [&](const char* tag, const QString& value) {
        if (!value.trimmed().isEmpty())
            add(tag, value);
    };

    out << (v3 ? "START-OF-LOG: 3.0" : "START-OF-LOG: 2.0");
    addIfAny(v3 ? "LOCATION" : "ARRL-SECTION", s.section);
    add("CONTEST", s.contest);
    add("CALLSIGN", s.myCall.toUpper());
    if (v3) {
        for (const Tag& t : categoryTags(s))
            addIfAny(t.name, t.value);
    } else {
        // Version 2.0 has a single CATEGORY line, its words in this order; blank settings are
        // skipped so that no double spaces arise.
        QStringList words;
        for (const QString* w : { &s.categoryOperator, &s.categoryBand, &s.categoryPower, &s.categoryMode })
            if (!w->trimmed().isEmpty())
                words << w->trimmed();
        add("CATEGORY", words.join(QLatin1Char(' ')));
    }
    addIfAny("CLAIMED-SCORE", s.claimedScore);
    add("OPERATORS", s.operators);
    addIfAny("CLUB", s.club);
    add("NAME", s.name);
    // Each comma starts a new ADDRESS line, and headerText trims the blank that usually follows
    // it.
    if (s.address.contains(QLatin1Char(','))) {
        for (const QString& part : s.address.split(QLatin1Char(',')))
            add("ADDRESS", part);
    } else {
        add("ADDRESS", s.address);
    }
    if (!v3)
        addIfAny("CATEGORY-OVERLAY", s.categoryOverlay);
    add("CREATED-BY", QLatin1String(kCreatedBy));
    // The first line decides: when it is blank the soapbox counts as empty and one bare tag is
    // written.
    if (!s.soapbox.isEmpty() && !s.soapbox.first().trimmed().isEmpty()) {
        for (const QString& line : s.soapbox)
            add("SOAPBOX", line);
    } else {
        out << "SOAPBOX: ";
    }
    return out;
}

// Headings, a mask, a sample and the ruler for the debug export, to hold against the real lines.
// The 44 blanks put "info sent" above the sent report, which starts in column 45.
QList<QByteArray> templateLines(int format)
{
    QList<QByteArray> out;
    out << QByteArray(44, ' ') + "--------info sent------- -------info rcvd--------";
    if (format == 3 || format == 4) {
        out << "QSO: freq  mo date       time call          rst exch   call          rst exch"
            << "QSO: ***** ** yyyy-mm-dd nnnn ************* nnn ****** ************* nnn ******"
            << "QSO:  3500 PH 2002-03-23 0711 Q4DDDD        59  500    Q5BBBX        59  001"
            << "QSO: 14000 PH 2000-09-11 2044 Q3CCC         59     616 Q5BBB         59     980";
    } else if (format == 5) {
        out << "QSO: freq  mo date       time call          rst ex1  ex2    call          rst ex1  ex2    t"
            << "QSO: ***** ** yyyy-mm-dd nnnn ************* nnn nnnn aa-nnn ************* nnn nnnn aa-nnn n"
            << "QSO:  5000 PH 2001-07-28 0359 Q5BBB         59  0901 SA-704 Q3CCC         59  0031 EU-004 ";
    } else {
        out << "QSO: freq  mo date       time call          rst exch   call          rst exch   t"
            << "QSO: ***** ** yyyy-mm-dd nnnn ************* nnn ****** ************* nnn ****** n"
            << "QSO:  3500 PH 1999-11-26 0721 Q8AAA         59  15     Q5BBB         59  30     0";
    }
    out << ruler(true) << ruler(false);
    return out;
}

// Backslashes become slashes first, so that QFileInfo finds the last part of a path typed the DOS
// way: "logs.d\cq" has the file name "cq" and ends up as "logs.d/cq.log".
QString exportPath(const QString& stationDir, const QString& cabrilloFile)
{
    QString name = cabrilloFile.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the file's own name counts: the station directory may hold a dot.
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QStringLiteral(".log");
    return resolveStationFile(stationDir, name);
}

// Writes the export without ever replacing a file. The failing returns set only a reason and leave
// the status as ExportResult starts out. A null or closed table still gives a file, with the
// header and END-OF-LOG alone.
ExportResult writeLog(const QString& path, dbf::DbfTable* table, const CabrilloSettings& s, bool debug)
{
    ExportResult r;
    const QFileInfo target(path);
    // exists() follows links and is false for one whose target is gone, so links are asked about
    // separately; such a name counts as taken too.
    if (target.exists() || target.isSymLink()) {
        r.status = ExportResult::Status::Exists;
        return r;
    }
    // Made in the target's own directory so that the final rename stays within one file system.
    // Until setAutoRemove(false) below, each return deletes it, and a failed export leaves no
    // partial file behind.
    QTemporaryFile out(
        target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!out.open()) {
        r.reason = out.errorString();
        return r;
    }
    // QTemporaryFile creates its file for the owner alone; the export should be readable by
    // others, as an ordinary file is.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    bool ok = true;
    QByteArray pending;
    auto flush = [&] {
        // After a failed write nothing more is written, yet the buffer is still emptied so that it
        // cannot grow.
        if (ok && out.write(pending) != pending.size())
            ok = false;
        pending.clear();
    };
    auto put = [&](const QByteArray& line) {
        pending += line;
        pending += "\r\n";
        if (pending.size() >= kFlushSize)
            flush();
    };

    const LineLayout layout = lineLayout(s, debug);
    for (const QByteArray& line : headerLines(s))
        put(line);
    if (debug)
        for (const QByteArray& line : templateLines(layout.format))
            put(line);

    if (table && table->isOpen()) {
        // The log window's place, order and view filter come back afterwards.
        dbf::CursorGuard keep(*table);
        // Must follow the guard, which has to see the filter it will restore. Rows hidden in the
        // log window are exported as well.
        table->clearFilter();
        // Rows go out in date order; if that tag cannot be set, the export goes on with an empty
        // tag rather than fail.
        if (!table->setTag(logtable::kDateTag))
            table->setTag({});
        QSet<QByteArray> unknown;
        TQsoRecord q;
        // `ok` turns false only when a buffer is flushed, so a full disk ends the loop at the next
        // flush, not at the very row.
        for (bool row = table->first(); row && ok; row = table->next()) {
            logtable::loadRow(*table, q);
            const QByteArray band = q.band.text().trimmed();
            // Each unknown band is listed once, in order of first appearance. Its QSO lines are
            // written all the same, for the user to correct.
            if (!frequencyForBand(band).known && !unknown.contains(band)) {
                unknown.insert(band);
                r.unknownBands << band;
            }
            put(qsoLine(q, layout));
            ++r.qsos;
        }
    }
    put("END-OF-LOG:");
    flush();
    // The order matters: our buffer, then Qt's, then fsync, and the rename last, so that the final
    // name does not appear before the data has reached the disk.
    if (!ok || !out.flush() || ::fsync(out.handle()) != 0) {
        r.reason = out.errorString();
        return r;
    }
    // Renaming never replaces a file that appeared meanwhile.
    if (!out.rename(path)) {
        if (QFileInfo::exists(path))
            r.status = ExportResult::Status::Exists;
        else
            r.reason = out.errorString();
        return r;
    }
    out.setAutoRemove(false); // it is the export now
    r.status = ExportResult::Status::Written;
    return r;
}

QString unknownBandsWarning(const QList<QByteArray>& bands, const QString& path)
{
    QStringList names;
    for (const QByteArray& b : bands)
        names << (b.isEmpty() ? QStringLiteral("(empty)") : QString::fromLatin1(b));
    // Both values go into one arg() call: with two chained calls, a band typed as "%2" would be
    // taken for the place of the path.
    return QStringLiteral("No Cabrillo frequency for band %1: correct those QSO lines in %2")
        .arg(names.join(QStringLiteral(", ")), path);
}

// True means the file was written. Unknown bands bring a warning before the completion message but
// do not make the export a failure.
bool reportExport(const ExportResult& r, const QString& path, Prompter& prompter)
{
    if (r.status == ExportResult::Status::Exists) {
        prompter.error(path + QStringLiteral(" exists"));
        return false;
    }
    if (r.status == ExportResult::Status::WriteFailed) {
        prompter.error(QStringLiteral("Writing to ") + path
            + (r.reason.isEmpty() ? QString() : QStringLiteral(": ") + r.reason));
        return false;
    }
    if (!r.unknownBands.isEmpty())
        prompter.warning(unknownBandsWarning(r.unknownBands, path));
    prompter.information(QStringLiteral("Export Complete"));
    return true;
}

// A closed log book passes a null table, which writeLog turns into an export without QSO lines.
bool exportLog(const QString& path, LogBook& book, const CabrilloSettings& s, bool debug, Prompter& prompter)
{
    return reportExport(writeLog(path, book.isOpen() ? &book.table() : nullptr, s, debug), path, prompter);
}

} // namespace cabrillo
