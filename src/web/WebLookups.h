#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

struct Settings;

namespace web {

// What the browser is asked to open; the numbers are what callers pass.
enum PageKind : int {
    TropoForecast = 0, // "URL Tropo"
    CallLookup = 1, // "URL QSL lookup" followed by the call
    HomePage = 2, // "URL Q3CCC home"
    EqslPage = 3, // "URL eQSL"
    NoPage = 4, // the window only
};

// Calls from received text are cut to this many characters before encoding.
constexpr int kMaxLookupCallChars = 30;

// The address for `kind`: the configured address, for a look-up followed by
// the call, trimmed and percent-encoded so that "&", "#" or "?" in it can
// never change the query. Empty for NoPage, an unknown kind or an address
// that is not configured.
QString pageAddress(const Settings& settings, int kind, const QByteArray& call = {});

// What may be opened from an address typed or chosen by the operator: only
// http, https and file. A text without a scheme is taken as https ("a.b/c"
// and "localhost:8080" alike), an absolute path as a local file. An empty
// result is refused, with the reason in `refusal` when given.
QUrl navigableUrl(const QString& text, QString* refusal = nullptr);

// The browser's address list ("URLfile.ini", one address per line): no
// duplicates, in the order added, bounded so that a damaged file cannot
// fill memory or the address box.
class AddressList {
public:
    static constexpr int kMaxEntries = 200;
    static constexpr int kMaxAddressChars = 2048;
    // More than the longest list of the longest addresses could take.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    struct LoadResult {
        enum Status { Loaded, Missing, Unreadable };
        Status status = Missing;
        int kept = 0;
        // Lines passed over: too long, holding control characters (binary
        // junk) or beyond the list's limit; the file was also cut at
        // kMaxFileBytes when `cut`.
        int skipped = 0;
        bool cut = false;
        QString reason; // for Unreadable
        bool ok() const { return status == Loaded && skipped == 0 && !cut; }
        // A line for the window's status, empty when all went well.
        QString message() const;
    };

    const QStringList& addresses() const { return addresses_; }
    bool isEmpty() const { return addresses_.isEmpty(); }
    bool contains(const QString& address) const;

    // Adds a trimmed address not yet listed; false when it was listed
    // already, empty or too long. A full list drops its oldest address.
    bool add(const QString& address);
    void clear() { addresses_.clear(); }

    // Replaces the list by the file's lines when it can be read; when it is
    // missing or unreadable the list stays as it was.
    LoadResult load(const QString& path);
    // Writes every address through a temporary file and a rename.
    bool save(const QString& path, QString* reason = nullptr) const;
    // Empties the list and the file (an empty file, written the same way).
    bool clearFile(const QString& path, QString* reason = nullptr);

    // "URLfile.ini" in the station directory, found without regard to case.
    static QString filePath(const QString& stationDir);

private:
    QStringList addresses_;
};

} // namespace web
