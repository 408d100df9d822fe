/*
 * Splits INI text into sections of items, where an item is one key line or a run of other lines,
 * and joins them again for writing. parse() builds the items together with two hash indexes of
 * lower-cased names; value() and setValue() go through these indexes. load() enters through
 * parse() as well, which leaves sections_ with at least one element: the headerless lines at the
 * top. save() writes what toBytes() joins.
 */
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

bool isBlank(QByteArrayView line)
{
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\f' && c != '\v')
            return false;
    return true;
}

qsizetype firstNonSpace(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return i;
}

} // namespace

// The one form used both for storing and for looking up names, so "[ Radio ]" and "radio" meet in
// the index.
QByteArray IniFile::normalisedName(QByteArrayView name)
{
    return name.toByteArray().trimmed().toLower();
}

void IniFile::parse(QByteArray content)
{
    sections_.clear();
    sectionIndex_.clear();
    // The mark is cut off before the lines are split, or it would stick to the first line and hide
    // a section header there; toBytes() puts it back.
    utf8Bom_ = content.startsWith(kUtf8Bom);
    if (utf8Bom_)
        content.remove(0, 3);

    sections_.emplace_back(); // the lines before the first section

    // Runs of lines that are not keys, split into the part up to the last
    // non-blank line and the blank lines after it: new keys of a section go
    // between the two.
    QByteArray opaque;
    // A flag is needed because a run of one empty line is an empty string, which looks the same as
    // no run.
    bool haveOpaque = false;
    QByteArray blanks;
    bool haveBlanks = false;

    auto appendTo = [](QByteArray& run, bool& have, QByteArrayView line) {
        if (have)
            run.append('\n');
        run.append(line);
        have = true;
    };
    auto flushOpaque = [&](Section& s) {
        if (haveOpaque)
            s.items.push_back(Item { opaque, -1 });
        opaque.clear();
        haveOpaque = false;
    };
    auto flushBlanks = [&](Section& s) {
        if (haveBlanks)
            s.items.push_back(Item { blanks, -1 });
        blanks.clear();
        haveBlanks = false;
    };
    // trailingBlankLines counts items, not lines: five blank lines at the end form one item, so it
    // is 0 or 1, which is what setValue() subtracts.
    auto closeSection = [&](Section& s) {
        flushOpaque(s);
        s.trailingBlankLines = haveBlanks ? 1 : 0;
        flushBlanks(s);
    };

    const qsizetype n = content.size();
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype eol = content.indexOf('\n', pos);
        if (eol < 0)
            eol = n;
        // Every CR before the line end goes: one would come back as a CRLF
        // line end once the line is written with its LF.
        qsizetype end = eol;
        while (end > pos && content[end - 1] == '\r')
            --end;
        const QByteArrayView line(content.constData() + pos, end - pos);
        pos = eol + 1;

        if (isBlank(line)) {
            appendTo(blanks, haveBlanks, line);
            continue;
        }
        const qsizetype start = firstNonSpace(line);
        const char first = line[start];
        Section& current = sections_.back();

        if (first == '[') {
            const qsizetype close = line.indexOf(']', start + 1);
            if (close > start) {
                // Must come before the push_back below, which may move the sections and leave
                // `current` dangling.
                closeSection(current);
                Section next;
                next.header = line.toByteArray();
                const QByteArray name = normalisedName(line.sliced(start + 1, close - start - 1));
                sections_.push_back(std::move(next));
                if (!sectionIndex_.contains(name))
                    sectionIndex_.insert(name, sections_.size() - 1);
                continue;
            }
        }
        // Comments and a "[" without its closing bracket are not keys, even with an "=" in them,
        // nor is a line with nothing before the "=". For "Port = 5", eq is 5 and the value starts
        // at offset 6, so it keeps its leading space.
        const qsizetype eq = (first == ';' || first == '#' || first == '[') ? -1 : line.indexOf('=');
        const QByteArray key = eq > 0 ? normalisedName(line.first(eq)) : QByteArray();
        if (key.isEmpty()) {
            // Blank lines between two non-key lines belong inside the run, so they join it before
            // the new line does.
            if (haveBlanks) {
                appendTo(opaque, haveOpaque, blanks);
                blanks.clear();
                haveBlanks = false;
            }
            appendTo(opaque, haveOpaque, line);
            continue;
        }
        flushOpaque(current);
        flushBlanks(current);
        current.items.push_back(Item { line.toByteArray(), eq + 1 });
        if (!current.keyIndex.contains(key))
            current.keyIndex.insert(key, current.items.size() - 1);
    }
    closeSection(sections_.back());
}

IniFile::LoadStatus IniFile::load(const QString& path, QString* detail)
{
    // Cleared first, so each early return below leaves an empty INI.
    parse(QByteArray());
    const QFileInfo info(path);
    if (!info.exists())
        return LoadStatus::Missing;
    if (info.isDir()) {
        if (detail)
            *detail = QStringLiteral("is a folder");
        return LoadStatus::Error;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (detail)
            *detail = file.errorString();
        return LoadStatus::Error;
    }
    // Read one byte past the limit so that a file that grows or reports no
    // size (a device, a pipe) is caught as well.
    QByteArray data = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        if (detail)
            *detail = file.errorString();
        return LoadStatus::Error;
    }
    if (data.size() > kMaxFileSize) {
        if (detail)
            *detail = QStringLiteral("larger than %1 bytes").arg(kMaxFileSize);
        return LoadStatus::Error;
    }
    parse(std::move(data));
    return LoadStatus::Ok;
}

bool IniFile::save(const QString& path, QString* detail) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (detail)
            *detail = file.errorString();
        return false;
    }
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size()) {
        if (detail)
            *detail = file.errorString();
        file.cancelWriting();
        return false;
    }
    // Only commit() puts the new file in place; the returns above drop the temporary file with the
    // QSaveFile.
    if (!file.commit()) {
        if (detail)
            *detail = file.errorString();
        return false;
    }
    return true;
}

QByteArray IniFile::toBytes() const
{
    qsizetype size = utf8Bom_ ? 3 : 0;
    for (const Section& s : sections_) {
        size += s.header.size() + 1;
        for (const Item& item : s.items)
            size += item.text.size() + 1;
    }
    QByteArray out;
    out.reserve(size);
    if (utf8Bom_)
        out.append(kUtf8Bom);
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const Section& s = sections_[i];
        // The first section has no header; writing its empty one would add a line at the top with
        // each save.
        if (i > 0) {
            out.append(s.header);
            out.append('\n');
        }
        for (const Item& item : s.items) {
            out.append(item.text);
            // Each item gets its LF back, so a file whose last line had none gains one.
            out.append('\n');
        }
    }
    return out;
}

IniFile::Section* IniFile::findSection(QByteArrayView section)
{
    const auto it = sectionIndex_.constFind(normalisedName(section));
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[it.value()];
}

const IniFile::Section* IniFile::findSection(QByteArrayView section) const
{
    const auto it = sectionIndex_.constFind(normalisedName(section));
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[it.value()];
}

bool IniFile::hasSection(QByteArrayView section) const
{
    return findSection(section) != nullptr;
}

std::optional<QByteArray> IniFile::value(QByteArrayView section, QByteArrayView key) const
{
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto it = s->keyIndex.constFind(normalisedName(key));
    if (it == s->keyIndex.constEnd())
        return std::nullopt;
    const Item& item = s->items[it.value()];
    return item.text.mid(item.valuePos);
}

void IniFile::setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    QByteArray clean = value.toByteArray();
    clean.replace('\r', QByteArray()).replace('\n', QByteArray());

    Section* s = findSection(section);
    if (!s) {
        Section fresh;
        fresh.header = '[' + section.toByteArray() + ']';
        sections_.push_back(std::move(fresh));
        sectionIndex_.insert(normalisedName(section), sections_.size() - 1);
        // The push_back may have moved the sections, so the pointer is taken after it.
        s = &sections_.back();
    }
    const QByteArray name = normalisedName(key);
    const auto it = s->keyIndex.constFind(name);
    if (it != s->keyIndex.constEnd()) {
        Item& item = s->items[it.value()];
        // With "Port = 5" and the new value 9 the line becomes "Port =9": the part up to the "="
        // is kept, while the space after it belonged to the old value.
        item.text = item.text.left(item.valuePos) + clean;
        return;
    }
    // After the last non-blank line of the section: only the trailing blank
    // run (never a key) moves down, so the key index stays valid.
    const QByteArray keyText = key.toByteArray();
    // With four items of which the last is the blank run, `at` is 3: the key goes in there and the
    // blank run becomes item 4.
    const std::size_t at = s->items.size() - static_cast<std::size_t>(s->trailingBlankLines);
    s->items.insert(s->items.begin() + static_cast<std::ptrdiff_t>(at),
        Item { keyText + '=' + clean, keyText.size() + 1 });
    s->keyIndex.insert(name, at);
}
