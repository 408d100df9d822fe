/*
 * Reads CSV text into rows with libcsv and writes rows back as UTF-8 CSV. parse() settles the
 * encoding for the whole input, then feeds libcsv one file line at a time; the callbacks
 * fieldDone() and rowDone() gather values in a ParseState and append finished rows to the
 * document. The first problem ends the parse with a message and no document. For output, Writer
 * collects the rows made by formatRow() and writes them in larger pieces, so finish() must be
 * called after the last row.
 */
#include "platform/csv/CsvText.h"

#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <csv.h>

namespace csv {

namespace {

    // Blanks are data: libcsv would otherwise cut them off unquoted values.
    int noBlanks(unsigned char)
    {
        return 0;
    }

    // A unit is used just when it divides the size exactly, so a limit is not rounded: 2097152
    // gives "2 MB", 1536 gives "1536 bytes".
    QString sizeText(qint64 bytes)
    {
        if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
            return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MB");
        if (bytes >= 1024 && bytes % 1024 == 0)
            return QString::number(bytes / 1024) + QStringLiteral(" KB");
        return QString::number(bytes) + QStringLiteral(" bytes");
    }

    QString lineText(int line)
    {
        return QStringLiteral("line ") + QString::number(line);
    }

    // What the libcsv callbacks share with parse(), handed to them through the context pointer. It
    // outlives a single csv_parse() call, because a quoted value may run over several file lines.
    struct ParseState {
        Document* doc = nullptr;
        const Limits* limits = nullptr;
        QStringList fields;
        // Counts values past the limit too, which are not added to fields.
        qsizetype fieldCount = 0;
        int rowLine = 0;
        bool atRowStart = true;
        bool tooManyFields = false;
    };

    void fieldDone(void* data, size_t size, void* context)
    {
        auto& s = *static_cast<ParseState*>(context);
        // The callback has no return value to stop libcsv with, so it sets a flag that parse()
        // checks after the call. With maxFields at 3, the fourth value sets it and is not stored.
        if (++s.fieldCount > s.limits->maxFields) {
            s.tooManyFields = true;
            return;
        }
        const char* text = static_cast<const char*>(data);
        const auto n = qsizetype(size);
        s.fields << (s.doc->utf8 ? QString::fromUtf8(text, n) : QString::fromLatin1(text, n));
    }

    void rowDone(int, void* context)
    {
        auto& s = *static_cast<ParseState*>(context);
        if (s.tooManyFields)
            return;
        // The row gets the line it started on, not the one it ended on. The list is moved out, so
        // it is set anew for the next row.
        s.doc->rows.append(Row { s.rowLine, std::move(s.fields) });
        s.fields = {};
        s.fieldCount = 0;
        s.atRowStart = true;
    }

    // Owns the libcsv parser and frees its buffer on each way out of parse(). Copying is barred
    // because two copies would free the same buffer. The strict flags make a misplaced quote an
    // error, and a quote still open at the end an error from csv_fini().
    class Parser {
    public:
        Parser() { ready_ = csv_init(&p_, CSV_STRICT | CSV_STRICT_FINI) == 0; }
        ~Parser()
        {
            if (ready_)
                csv_free(&p_);
        }
        Parser(const Parser&) = delete;
        Parser& operator=(const Parser&) = delete;
        bool ready() const { return ready_; }
        csv_parser* get() { return &p_; }

    private:
        csv_parser p_ {};
        bool ready_ = false;
    };

    bool isLineEnd(char c)
    {
        return c == '\r' || c == '\n';
    }

} // namespace

std::optional<Document> parse(const QByteArray& bytes, QString* error, const Limits& limits)
{
    auto fail = [error](const QString& why) -> std::optional<Document> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (bytes.size() > limits.maxFileBytes)
        return fail(QStringLiteral("the file is larger than ") + sizeText(limits.maxFileBytes));
    QByteArrayView body(bytes);
    if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF"))
        return fail(QStringLiteral("the file is UTF-16 text; save it as UTF-8 or Latin-1"));
    // Left in, the mark would become part of the first value.
    if (body.startsWith(kByteOrderMark))
        body = body.sliced(kByteOrderMark.size());

    Document doc;
    Utf8Validator utf8;
    // The whole body is checked before the first value is decoded, so one invalid sequence
    // anywhere makes all values Latin-1 rather than a mixture.
    utf8.feed(body.data(), body.size());
    doc.utf8 = utf8.valid();

    Parser parser;
    if (!parser.ready())
        return fail(QStringLiteral("out of memory"));
    csv_parser* p = parser.get();
    csv_set_space_func(p, noBlanks);

    ParseState state;
    state.doc = &doc;
    state.limits = &limits;
    // One file line at a time, so that every problem is known by its line.
    const char* data = body.data();
    const qsizetype size = body.size();
    qsizetype pos = 0;
    qsizetype rowBytes = 0;
    int line = 1;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && !isLineEnd(data[end]) && data[end] != '\0')
            ++end;
        if (end < size && data[end] == '\0')
            return fail(lineText(line) + QStringLiteral(" holds a NUL byte: this is not a text file"));
        // CR LF is taken as one line end; split in two, the LF would count as a line of its own
        // and shift the later line numbers.
        if (end < size)
            end += (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1;
        const qsizetype length = end - pos;
        const bool blank = isLineEnd(data[pos]);
        // Blank lines between rows start no row. Inside an open quoted value atRowStart is false,
        // so a blank line there belongs to the row and counts towards its length.
        if (state.atRowStart && !blank) {
            state.atRowStart = false;
            state.rowLine = line;
            rowBytes = 0;
        }
        if (!state.atRowStart) {
            rowBytes += length;
            // Checked before libcsv gets the line, so an unclosed quote cannot make it gather the
            // rest of a large file as one value.
            if (rowBytes > limits.maxRowBytes) {
                QString why = lineText(state.rowLine) + QStringLiteral(": the row is longer than ")
                    + sizeText(limits.maxRowBytes);
                if (line > state.rowLine)
                    why += QStringLiteral(" (a quoted value is not closed?)");
                return fail(why);
            }
        }
        const size_t done = csv_parse(p, data + pos, size_t(length), fieldDone, rowDone, &state);
        if (state.tooManyFields)
            return fail(lineText(state.rowLine) + QStringLiteral(": more than ")
                + QString::number(limits.maxFields) + QStringLiteral(" values in one row"));
        // libcsv stops early just on an error, and the count of bytes taken shows it.
        if (done < size_t(length)) {
            if (csv_error(p) != CSV_EPARSE)
                return fail(lineText(line) + QStringLiteral(": out of memory"));
            // The value being read is not counted yet: after two finished values the trouble is in
            // value 3.
            return fail(lineText(line) + QStringLiteral(", value ") + QString::number(state.fieldCount + 1)
                + QStringLiteral(": a double quote out of place (a quoted value must end right before a "
                                 "comma or the line end, and a quote inside it is written twice)"));
        }
        if (isLineEnd(data[end - 1]))
            ++line;
        pos = end;
    }
    // Hands over a last row that has no line end, which is why the limit on values is checked once
    // more below.
    if (csv_fini(p, fieldDone, rowDone, &state) != 0)
        return fail(QStringLiteral("the row that starts on ") + lineText(state.rowLine)
            + QStringLiteral(" has a quoted value that is never closed"));
    if (state.tooManyFields)
        return fail(lineText(state.rowLine) + QStringLiteral(": more than ")
            + QString::number(limits.maxFields) + QStringLiteral(" values in one row"));
    return doc;
}

std::optional<Document> parseFile(const QString& path, QString* error, const Limits& limits)
{
    auto fail = [error](const QString& why) -> std::optional<Document> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (info.isDir())
        return fail(QStringLiteral("it is a folder, not a file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Checked before reading, so an oversized file is not loaded first.
    if (file.size() > limits.maxFileBytes)
        return fail(QStringLiteral("the file is larger than ") + sizeText(limits.maxFileBytes));
    // One byte more than allowed tells a file that grew meanwhile.
    const QByteArray bytes = file.read(limits.maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return parse(bytes, error, limits);
}

QByteArray formatRow(const QStringList& fields)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        const QByteArray value = fields[i].toUtf8();
        // Quoted so that readers which trim unquoted values keep the blanks.
        const bool edgeBlank = !value.isEmpty()
            && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t');
        // A row of one empty value would be a blank line, which is no row.
        const bool lonelyEmpty = fields.size() == 1 && value.isEmpty();
        const bool quote = edgeBlank || lonelyEmpty || value.contains(',') || value.contains('"')
            || value.contains('\r') || value.contains('\n');
        if (!quote) {
            out += value;
            continue;
        }
        // The first call, without a buffer, just gives the length with the quotes: a"b needs 6
        // bytes, as "a""b". The second writes into the room made for it.
        const size_t needed = csv_write(nullptr, 0, value.constData(), size_t(value.size()));
        const qsizetype at = out.size();
        out.resize(at + qsizetype(needed));
        csv_write(out.data() + at, needed, value.constData(), size_t(value.size()));
    }
    out += "\r\n";
    return out;
}

// The device is used by reference, so it must outlive the Writer.
Writer::Writer(QIODevice& out, bool byteOrderMark)
    : out_(out)
    , byteOrderMark_(byteOrderMark)
{
}

// True may mean that the row is still waiting in memory; a write error then shows in a later call
// or in finish(). After a failure every further row is refused.
bool Writer::writeRow(const QStringList& fields)
{
    if (!ok_)
        return false;
    if (!started_) {
        started_ = true;
        // The mark goes out with the first row, so a Writer given no rows writes nothing at all.
        if (byteOrderMark_)
            pending_ = kByteOrderMark;
    }
    pending_ += formatRow(fields);
    constexpr qsizetype kPiece = 64 * 1024;
    return pending_.size() < kPiece || flush();
}

bool Writer::finish()
{
    return ok_ && flush();
}

bool Writer::flush()
{
    if (!pending_.isEmpty()) {
        // A short count is a failure too: a full disk takes part of a piece.
        ok_ = out_.write(pending_) == pending_.size();
        // Cleared after a failure as well: part of the piece may already be written, and ok_ now
        // stops any further writing.
        pending_.clear();
    }
    return ok_;
}

} // namespace csv
