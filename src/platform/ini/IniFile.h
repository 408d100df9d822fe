#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// A Windows-style INI file kept as the operator wrote it.
//
// Sections and keys are matched without regard to (ASCII) case and without
// the spaces around them; a value is everything after the first "=" of its
// line, exactly as it stands. Lines the program does not own (comments,
// unknown sections and keys, garbage) are kept byte for byte. Setting a key
// that exists rewrites that one line; a new key goes after the last non-blank
// line of its section, a new section at the end of the file.
//
// Text is 8-bit throughout. CRLF and LF files are read; LF is written.
class IniFile {
public:
    // Larger files are refused: a configuration is a few tens of kilobytes,
    // and the limit keeps a wrong or hostile file from exhausting memory.
    static constexpr qsizetype kMaxFileSize = 8 * 1024 * 1024;

    enum class LoadStatus { Ok, Missing, Error };

    IniFile() { parse(QByteArray()); }
    explicit IniFile(const QByteArray& content) { parse(content); }

    // Replaces the contents with the file at `path`. A missing file leaves an
    // empty INI and gives Missing; a file that cannot be read gives Error and
    // a reason in `detail`.
    LoadStatus load(const QString& path, QString* detail = nullptr);

    // Writes the contents to `path` through a temporary file in the same
    // folder that is flushed to disk and then renamed over the old file, so a
    // crash or a full disk never leaves a half-written file. False on failure,
    // with the reason in `detail`; the old file is then untouched.
    bool save(const QString& path, QString* detail = nullptr) const;

    QByteArray toBytes() const;

    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;
    bool contains(QByteArrayView section, QByteArrayView key) const
    {
        return value(section, key).has_value();
    }
    bool hasSection(QByteArrayView section) const;

    // Sets a key. CR and LF are removed from the value: a line break would
    // split the line and turn the rest of the value into a line of its own.
    void setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

private:
    // One stored piece of a section: a key line, or a run of lines that are
    // not keys (comments, garbage), kept together so that a big file of
    // non-key lines costs little memory.
    struct Item {
        QByteArray text; // the line(s), without the final LF
        qsizetype valuePos = -1; // key line: offset of the value; -1 otherwise
    };
    struct Section {
        QByteArray header; // the "[...]" line as written; empty for the lines before the first section
        std::vector<Item> items;
        int trailingBlankLines = 0;
        QHash<QByteArray, std::size_t> keyIndex; // lower-cased key -> item (first occurrence)
    };

    void parse(QByteArray content);
    Section* findSection(QByteArrayView section);
    const Section* findSection(QByteArrayView section) const;
    static QByteArray normalisedName(QByteArrayView name);

    std::vector<Section> sections_;
    QHash<QByteArray, std::size_t> sectionIndex_; // lower-cased name -> section (first occurrence)
    bool utf8Bom_ = false;
};
