/*
 * Turns ADIF records and Digipan log lines into log rows and writes them to the open log in
 * slices, so a window can do other work in between. The converters are free functions without
 * shared state; a date, time or band they cannot read comes out empty. ImportJob holds the file's
 * bytes, the reader that walks them, the counts, and a state that leaves Running at most once. A
 * job comes from start(), step() is repeated while it returns true, and finish() or the destructor
 * then ends the bulk write and gives back the operator's QSO.
 */
#include "log/AdifImport.h"

#include "log/AdifRecord.h"
#include "platform/Prompter.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <optional>

namespace adif {

namespace {

    // Letters Unicode gives no decomposition but Latin-1 readers know by sight.
    const char* lookAlike(char32_t u)
    {
        // Only characters above U+00FF get here. A null result is no failure: it sends latin1Of on
        // to Unicode decomposition.
        switch (u) {
        case 0x0141:
            return "L";
        case 0x0142:
            return "l";
        case 0x0110:
            return "D";
        case 0x0111:
            return "d";
        case 0x0126:
            return "H";
        case 0x0127:
            return "h";
        case 0x0131:
            return "i";
        case 0x0152:
            return "OE";
        case 0x0153:
            return "oe";
        case 0x0166:
            return "T";
        case 0x0167:
            return "t";
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x2032:
            return "'";
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x2033:
            return "\"";
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2212:
            return "-";
        case 0x20AC:
            return "EUR";
        default:
            return nullptr;
        }
    }

    // Works on whole code points, so a character outside the basic plane gives one "?" and not one
    // for each surrogate. One character can also grow into several bytes, as the euro sign does,
    // so the result may be longer than the text.
    QByteArray latin1Of(const QString& s)
    {
        QByteArray out;
        out.reserve(s.size());
        for (const char32_t u : s.toUcs4()) {
            // U+007F to U+009F are control codes in Latin-1 too, so they become blanks before the
            // direct copy below can let them through.
            if (u < 0x20 || (u >= 0x7F && u < 0xA0)) {
                out += ' ';
            } else if (u <= 0xFF) {
                out += char(u);
            } else if (const char* same = lookAlike(u)) {
                out += same;
            } else {
                // The letter without its accents, when Latin-1 has it.
                const QString parts = QString::fromUcs4(&u, 1).normalized(QString::NormalizationForm_KD);
                // Compatibility decomposition splits U+010D into "c" and a combining caron; the
                // mark is dropped and "c" stays. A Cyrillic letter leaves nothing here and ends as
                // "?".
                QByteArray kept;
                for (const QChar c : parts)
                    if (!c.isMark() && c.unicode() >= 0x20 && c.unicode() <= 0xFF && c.unicode() != 0x7F)
                        kept += char(c.unicode());
                out += kept.isEmpty() ? QByteArray("?") : kept;
            }
        }
        return out;
    }

    QByteArray trimmedText(QByteArrayView v, bool utf8)
    {
        return storedText(v, utf8).trimmed();
    }

    // An empty value is not a number, so callers can go straight on to toInt without a case of its
    // own for it.
    bool allDigits(QByteArrayView v)
    {
        for (const char c : v)
            if (c < '0' || c > '9')
                return false;
        return !v.isEmpty();
    }

    // yyyymmdd as yyyy/mm/dd; empty for anything that is not a date.
    QByteArray logDate(QByteArrayView v)
    {
        v = v.trimmed();
        if (v.size() != 8 || !allDigits(v))
            return {};
        const QByteArray d = v.toByteArray();
        // QDate checks the month's length and leap years: 20240229 passes and becomes 2024/02/29,
        // while 20230229 gives an empty date and the record is refused later.
        if (!QDate(d.left(4).toInt(), d.mid(4, 2).toInt(), d.mid(6, 2).toInt()).isValid())
            return {};
        return d.left(4) + '/' + d.mid(4, 2) + '/' + d.mid(6, 2);
    }

    // hhmm or hhmmss as hhmm; empty for anything that is not a time.
    QByteArray logTime(QByteArrayView v)
    {
        v = v.trimmed();
        if ((v.size() != 4 && v.size() != 6) || !allDigits(v))
            return {};
        const QByteArray t = v.toByteArray();
        // Seconds are checked although the log drops them: 093015 becomes 0930, but 093075 is no
        // time at all and comes out empty.
        const int seconds = t.size() == 6 ? t.mid(4, 2).toInt() : 0;
        if (t.left(2).toInt() > 23 || t.mid(2, 2).toInt() > 59 || seconds > 59)
            return {};
        return t.left(4);
    }

    // Takes a decimal comma as well as a point, so "14,07" reads as 14.07. A value with both, such
    // as "1,234.5", turns into "1.234.5" and fails, which gives no number instead of a wrong one.
    std::optional<double> number(QByteArrayView v)
    {
        QByteArray t = v.trimmed().toByteArray();
        t.replace(',', '.');
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }

    QByteArray bandFromFrequency(std::optional<double> mhz)
    {
        return mhz ? logBandForFrequency(*mhz) : QByteArray();
    }

    // Builds the field from left to right, so the cut at the end costs the comment first and the
    // manager last. "X1ABC", "Ann" and "Northtown" give "Q=X1ABC Ann Northtown", 21 characters,
    // which is stored as "Q=X1ABC Ann Northtow".
    QByteArray comments(QByteArray via, QByteArray name, QByteArray qth, QByteArray comment)
    {
        QByteArray out;
        auto add = [&out](const QByteArray& part) {
            if (part.isEmpty())
                return;
            if (!out.isEmpty())
                out += ' ';
            out += part;
        };
        // The log names a QSL manager by a "Q=" word in the comments.
        if (!via.isEmpty() && !comment.contains("Q="))
            add("Q=" + via);
        add(name);
        add(qth);
        // A comment alone keeps its own leading blanks, so an export of the
        // log reads back as it was.
        if (out.isEmpty())
            out = comment;
        else
            add(comment.trimmed());
        return out.left(20);
    }

    // Exactly one letter counts, so "YES" or an empty value is a no.
    bool isYes(QByteArrayView v)
    {
        v = v.trimmed();
        return v.size() == 1 && (v[0] == 'Y' || v[0] == 'y');
    }

    // One of this program's QSL letters, as exported.
    QByteArray ownLetter(QByteArrayView v)
    {
        // A blank, a control character or more than one letter is treated as if the field were
        // absent, and the callers go on to the standard ADIF fields. The letter's case is kept.
        v = v.trimmed();
        if (v.size() != 1 || uchar(v[0]) <= ' ' || uchar(v[0]) >= 0x7F)
            return {};
        return v.toByteArray();
    }

    // The first source that answers wins: the program's own letter, then the card fields, then
    // eQSL. A record with both QSL_SENT and EQSL_QSL_SENT set to "Y" therefore gets the card's
    // letter, or "X", and not the "E" of the last test.
    QByteArray qslSent(const RawRecord& r)
    {
        if (const QByteArray own = ownLetter(r.value(Field::AppQslSent)); !own.isEmpty())
            return own;
        if (isYes(r.value(Field::QslSent))) {
            const QByteArray via = r.value(Field::QslSentVia).trimmed().toByteArray().toUpper();
            if (via == "B" || via == "D" || via == "M" || via == "E")
                return via;
            return "X"; // sent some way: already handled
        }
        if (isYes(r.value(Field::EqslQslSent)))
            return "E";
        return "-";
    }

    QByteArray qslReceived(const RawRecord& r)
    {
        if (const QByteArray own = ownLetter(r.value(Field::AppQslRcvd)); !own.isEmpty())
            return own;
        // "V" counts as received just as "Y" does. The card is looked at before eQSL, so a contact
        // confirmed both ways is stored as "R".
        const QByteArray card = r.value(Field::QslRcvd).trimmed().toByteArray().toUpper();
        if (card == "Y" || card == "V")
            return "R";
        if (isYes(r.value(Field::EqslQslRcvd)))
            return "E";
        return "-";
    }

    // Goes from the most exact source to the least. Each step falls through to the next only when
    // it has no usable answer, except for a BAND that logBandForAdif knows, which ends the search
    // even with an empty result.
    QByteArray band(const RawRecord& r, bool utf8)
    {
        if (r.has(Field::AppBand)) {
            const QByteArray own = trimmedText(r.value(Field::AppBand), utf8);
            if (!own.isEmpty())
                return own;
        }
        if (r.has(Field::Band)) {
            bool known = false;
            const QByteArray b = logBandForAdif(r.value(Field::Band), &known);
            if (known)
                return b; // BAND wins over FREQ, even when the field cannot hold it
            // A band by another program's name in metres ("75M").
            const QByteArray v = r.value(Field::Band).trimmed().toByteArray().toUpper();
            // At most three characters may stand before the "M", and they must be digits or
            // points: "75M" gives "75". "70CM" would leave "70C", which is not numeric, so such a
            // name goes on to FREQ.
            if (v.size() >= 2 && v.size() <= 4 && v.endsWith('M')) {
                const QByteArray metres = v.chopped(1);
                bool numeric = true;
                for (const char c : metres)
                    numeric = numeric && ((c >= '0' && c <= '9') || c == '.');
                if (numeric)
                    return metres;
            }
        }
        if (r.has(Field::Freq))
            return bandFromFrequency(number(r.value(Field::Freq)));
        return {};
    }

} // namespace

// Plain ASCII reads the same in both encodings and skips the decoding. In text that is not UTF-8
// the bytes from 0x80 up are kept as Latin-1. Blanks at the ends stay here; trimmedText is for
// callers that do not want them.
QByteArray storedText(QByteArrayView value, bool utf8)
{
    bool ascii = true;
    for (const char c : value)
        ascii = ascii && uchar(c) < 0x80;
    if (!ascii && utf8)
        return latin1Of(QString::fromUtf8(value));
    QByteArray out = value.toByteArray();
    for (char& c : out)
        if (uchar(c) < 0x20 || uchar(c) == 0x7F)
            c = ' ';
    return out;
}

ImportedQso qsoFromAdif(const RawRecord& r, bool utf8)
{
    ImportedQso out;
    TQsoRecord& q = out.qso;
    const QByteArray call = trimmedText(r.value(Field::Call), utf8).toUpper();
    const QByteArray date = logDate(r.value(Field::QsoDate));
    const QByteArray time = logTime(r.value(Field::TimeOn));
    // The other fields are filled in even for a refused record. ImportJob::take looks at this flag
    // before it touches the log, so such a row goes no further.
    out.usable = !call.isEmpty() && !date.isEmpty() && !time.isEmpty();
    q.call = call;
    q.date = date;
    q.time = time;
    q.band = band(r, utf8);
    out.bandEmpty = q.band.isEmpty();
    q.mode = logMode(trimmedText(r.value(Field::Mode), utf8), trimmedText(r.value(Field::Submode), utf8));
    q.reportSent = trimmedText(r.value(Field::RstSent), utf8);
    q.reportReceived = trimmedText(r.value(Field::RstRcvd), utf8);
    q.power = trimmedText(r.value(Field::TxPwr), utf8);
    q.qslSent = qslSent(r);
    q.qslReceived = qslReceived(r);
    // RX_PWR stands in only for a missing COMMENT; the two are never joined.
    const Field comment = r.has(Field::Comment) ? Field::Comment : Field::RxPwr;
    // The comment alone goes in untrimmed, because comments() needs its leading blanks when there
    // is nothing to put before it.
    q.comments = comments(trimmedText(r.value(Field::QslVia), utf8), trimmedText(r.value(Field::Name), utf8),
        trimmedText(r.value(Field::Qth), utf8), storedText(r.value(comment), utf8));
    return out;
}

ImportedQso qsoFromDigipan(const DigipanRecord& r, bool utf8)
{
    ImportedQso out;
    TQsoRecord& q = out.qso;
    const QByteArray call = trimmedText(r.call, utf8).toUpper();
    const QByteArray date = logDate(r.date);
    const QByteArray time = logTime(r.time);
    out.usable = !call.isEmpty() && !date.isEmpty() && !time.isEmpty();
    q.call = call;
    q.date = date;
    q.time = time;
    const std::optional<double> hz = number(r.frequencyHz);
    // The file gives hertz and the band lookup takes megahertz: 14070000 becomes 14.07. A
    // frequency that is no number stays absent and leaves the band empty, which does not make the
    // row unusable.
    q.band = bandFromFrequency(hz ? std::optional<double>(*hz * 0.000001) : std::nullopt);
    out.bandEmpty = q.band.isEmpty();
    q.mode = logMode(trimmedText(r.mode, utf8), {});
    q.reportSent = trimmedText(r.rstSent, utf8);
    q.reportReceived = trimmedText(r.rstRcvd, utf8);
    q.qslSent = "-";
    q.qslReceived = "-";
    q.comments
        = comments({}, trimmedText(r.name, utf8), trimmedText(r.qth, utf8), storedText(r.comment, utf8));
    return out;
}

// The reason and the band note appear only when their counts are above zero, so a plain import
// reads "12 imported, 0 refused".
QString countsText(const ImportCounts& c)
{
    QString text = QStringLiteral("%1 imported, %2 refused").arg(c.imported).arg(c.refused);
    if (c.refused > 0)
        text += QStringLiteral(" (no call, date or time)");
    if (c.emptyBand > 0)
        text += QStringLiteral(", %1 with the band left empty").arg(c.emptyBand);
    return text;
}

// --- ImportJob ---

ImportJob::ImportJob(LogBook& book, AdifSource source, QString path)
    : book_(book)
    , source_(source)
    , path_(std::move(path))
    , target_(book.openPath())
    , file_(path_)
    , operatorQso_(book.current)
{
}

// A job dropped without finish() still closes its bulk write and restores the current QSO, but
// shows no message.
ImportJob::~ImportJob()
{
    endWrites();
}

std::unique_ptr<ImportJob> ImportJob::start(LogBook& book, AdifSource source, const QString& path)
{
    Prompter& prompter = book.prompter();
    if (!book.isOpen()) {
        prompter.error(QStringLiteral("Error writing to logbook"));
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it. It also copies the operator's
    // current QSO and the log's path, before any row can change either.
    std::unique_ptr<ImportJob> job(new ImportJob(book, source, path));
    if (!job->open()) {
        prompter.error(QStringLiteral("Opening ") + path);
        return nullptr;
    }
    if (source == AdifSource::Adif) {
        // The reader gets a view of the job's text and no copy, so the mapped file or bytes_ has
        // to live as long as the reader does. Members are destroyed in reverse order, which takes
        // the readers away before the file.
        job->adif_ = std::make_unique<AdifReader>(job->text_);
        if (!job->adif_->readHeader()) {
            prompter.error(QStringLiteral("Bad header in ADI File"));
            return nullptr;
        }
    } else {
        job->digipan_ = std::make_unique<DigipanReader>(job->text_);
    }
    // The bulk write begins last. Every early return above destroys a job without one, and
    // endWrites then leaves the log and the current QSO alone.
    job->bulk_ = std::make_unique<LogBook::BulkWrite>(book);
    return job;
}

bool ImportJob::open()
{
    if (QFileInfo(path_).isDir() || !file_.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file_.size();
    // Zero bytes cannot be mapped. The text stays empty, and the import ends as complete with 0
    // imported.
    if (size == 0)
        return true;
    // Mapped, so a file of any size is read without a copy.
    if (uchar* map = file_.map(0, size)) {
        text_ = QByteArrayView(reinterpret_cast<const char*>(map), qsizetype(size));
        return true;
    }
    bytes_ = file_.readAll();
    // A read that breaks off half way still returns bytes, so the error is asked for; otherwise
    // part of a file would pass for the whole.
    if (file_.error() != QFileDevice::NoError)
        return false;
    text_ = bytes_;
    return true;
}

// In the same unit as total(), bytes of the text. Both readers jump to the end when they stop on
// damage, so the bar then shows the whole file.
qint64 ImportJob::done() const
{
    return adif_ ? adif_->position() : digipan_ ? digipan_->position() : 0;
}

qint64 ImportJob::total() const
{
    return text_.size();
}

// False means the import must stop. A refused row is counted and returns true, so one bad record
// does not end the import.
bool ImportJob::take(const ImportedQso& row)
{
    if (!row.usable) {
        ++counts_.refused;
        return true;
    }
    // writeRow takes its values from the book's current QSO, which is why the operator's own had
    // to be saved. A row that fails to write is in none of the counts.
    book_.current = row.qso;
    if (!book_.writeRow()) { // its message is shown
        state_ = State::WriteFailed;
        return false;
    }
    ++counts_.imported;
    if (row.bandEmpty)
        ++counts_.emptyBand;
    return true;
}

// Each way out that returns false sets the state first, and finish() picks its message from that
// state. A return of true leaves it at Running, so a finish() after that reports a cancelled
// import.
bool ImportJob::step(int sliceMs)
{
    if (state_ != State::Running)
        return false;
    // The log the import began in, or nothing: rows never go to another.
    if (!book_.isOpen() || book_.openPath() != target_) {
        state_ = State::LogChanged;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    RawRecord raw;
    DigipanRecord line;
    // The clock is looked at after every 64th record, to keep its cost off each row. Even a
    // sliceMs of 0 therefore handles 64 records, unless the import stops sooner.
    for (int n = 1;; ++n) {
        ReadResult r;
        ImportedQso row;
        if (adif_) {
            r = adif_->next(raw);
            if (r == ReadResult::Record)
                row = qsoFromAdif(raw, adif_->utf8());
        } else {
            r = digipan_->next(line);
            if (r == ReadResult::Record)
                row = qsoFromDigipan(line, digipan_->utf8());
        }
        if (r == ReadResult::End) {
            state_ = State::Finished;
            return false;
        }
        if (r == ReadResult::Damaged) {
            state_ = State::Damaged;
            // The reason and number are copied now, for finish() to show; the number is the
            // reader's count, which includes refused records.
            damage_ = adif_ ? adif_->damage() : digipan_->damage();
            damagedRecord_ = adif_ ? adif_->recordNumber() : digipan_->recordNumber();
            return false;
        }
        if (!take(row))
            return false;
        if (n % 64 == 0 && clock.elapsed() >= sliceMs)
            return true;
    }
}

void ImportJob::runToEnd()
{
    // The length of a slice does not matter here, but each one checks again that the same log is
    // open.
    while (step(1000)) { }
}

void ImportJob::endWrites()
{
    // Only the first call does anything. A later one must not put the saved QSO back over what the
    // operator has entered since.
    if (!bulk_)
        return;
    // The bulk write ends before the current QSO is restored, so the operator's unsaved entry is
    // not in the book while the write is still open.
    bulk_.reset();
    book_.current = operatorQso_;
}

QString ImportJob::finish()
{
    // Comes before the message, so the rows are written out and the operator's QSO is back while
    // the prompter shows it. A second finish() returns an empty text and shows nothing.
    endWrites();
    if (finished_)
        return {};
    finished_ = true;
    Prompter& prompter = book_.prompter();
    const QString counts = countsText(counts_);
    QString text;
    switch (state_) {
    case State::Finished:
        text = QStringLiteral("Import from ") + path_ + QStringLiteral(" Complete: ") + counts;
        prompter.information(text);
        break;
    case State::Running:
        text = QStringLiteral("Import from ") + path_ + QStringLiteral(" cancelled: ") + counts;
        prompter.warning(text);
        break;
    case State::Damaged:
        // The number is filled in first, then the three texts in one call. Filled in one by one, a
        // path holding "%3" would have the damage text put into it.
        text = QStringLiteral("Record %1 of %2 is damaged (%3); the import stopped there: %4")
                   .arg(damagedRecord_)
                   .arg(path_, damage_, counts);
        prompter.error(text);
        break;
    case State::WriteFailed:
        text = QStringLiteral("Import from ") + path_ + QStringLiteral(" stopped: ") + counts;
        prompter.warning(text);
        break;
    case State::LogChanged:
        text = QStringLiteral("Import from ") + path_ + QStringLiteral(" stopped, another log was opened: ")
            + counts;
        prompter.warning(text);
        break;
    }
    return text;
}

} // namespace adif
