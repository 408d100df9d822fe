/*
 * Builds the addresses the browser is asked to open and keeps a bounded list of those already
 * used. A page kind becomes address text taken from the settings, and navigableUrl turns such
 * text, or text typed by the operator, into a URL: it sorts the text by scheme and hands back an
 * empty URL with a reason when it refuses. The address list stands apart from this: load and save
 * move it between memory and a file with one address per line, and load reports damaged lines in
 * its result instead of failing.
 */
#include "web/WebLookups.h"

#include "config/Settings.h"
#include "platform/StationDir.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QRegularExpression>

namespace web {

namespace {

    const QString kFileName = QStringLiteral("URLfile.ini");

    // The cast matters: where char is signed, bytes from 0x80 up would be negative, fall below
    // 0x20 and make an address with non-ASCII letters look like binary junk. A tab is allowed.
    bool hasControlBytes(const QByteArray& line)
    {
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x20 && u != '\t') || u == 0x7F)
                return true;
        }
        return false;
    }

    // Latin-1 maps each byte to one character, so a line that is not valid UTF-8 still gives a
    // text.
    QString decodeLine(const QByteArray& line)
    {
        Utf8Validator utf8;
        utf8.feed(line);
        return utf8.valid() ? QString::fromUtf8(line) : QString::fromLatin1(line);
    }

    // The scheme the text names, lower case; empty when it names none. A host
    // with a port ("localhost:8080/x") is no scheme.
    QString schemeOf(const QString& text)
    {
        static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.*)$"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression port(
            QStringLiteral("^[0-9]+([/?#].*)?$"), QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = scheme.match(text);
        // In "localhost:8080/x" the first pattern takes "localhost" as the scheme and "8080/x" as
        // the rest. The rest is digits followed by "/", so it counts as a port and no scheme is
        // reported.
        if (!m.hasMatch() || port.match(m.captured(2)).hasMatch())
            return {};
        return m.captured(1).toLower();
    }

} // namespace

QString pageAddress(const Settings& settings, int kind, const QByteArray& call)
{
    switch (kind) {
    case TropoForecast:
        return settings.urlTropo.trimmed();
    case CallLookup: {
        const QString base = settings.urlQslLookup.trimmed();
        if (base.isEmpty())
            return {};
        // The cut comes before the encoding, so it cannot split a percent sequence. "Q1ABC/P" is
        // appended as "Q1ABC%2FP".
        const QByteArray cut = QString::fromLatin1(call.trimmed()).left(kMaxLookupCallChars).toUtf8();
        return base + QString::fromLatin1(QUrl::toPercentEncoding(cut));
    }
    case HomePage:
        return settings.urlQ3cccHome.trimmed();
    case EqslPage:
        return settings.urlEqsl.trimmed();
    default:
        return {};
    }
}

QUrl navigableUrl(const QString& text, QString* refusal)
{
    auto refuse = [refusal](const QString& why) {
        if (refusal)
            *refusal = why;
        return QUrl();
    };
    const QString address = text.trimmed();
    if (address.isEmpty())
        return refuse(QStringLiteral("No address to open"));
    if (address.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(address);

    const QString scheme = schemeOf(address);
    QUrl url;
    if (scheme.isEmpty()) {
        // With the prefix in place fromUserInput has no scheme left to guess; a bare host would
        // otherwise become http.
        url = QUrl::fromUserInput(QStringLiteral("https://") + address);
    } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("file")) {
        url = QUrl(address, QUrl::TolerantMode);
    } else {
        return refuse(
            QStringLiteral("Not opened: only http, https and file addresses are opened, not \"%1:\"")
                .arg(scheme));
    }
    // A file address normally has no host, so only the web schemes must name one: "https:" alone
    // is refused here.
    if (!url.isValid() || (url.scheme() != QLatin1String("file") && url.host().isEmpty()))
        return refuse(QStringLiteral("Not opened: \"%1\" is no valid address").arg(address));
    return url;
}

QString AddressList::LoadResult::message() const
{
    switch (status) {
    case Missing:
        return {};
    case Unreadable:
        return QStringLiteral("%1 could not be read: %2").arg(kFileName, reason);
    case Loaded:
        break;
    }
    QString text;
    if (skipped > 0)
        text = QStringLiteral("%1: %2 damaged or surplus lines passed over").arg(kFileName).arg(skipped);
    // The file name leads the message once: with 3 lines skipped and the file cut it reads
    // "URLfile.ini: 3 damaged or surplus lines passed over; only its first 1024 KB were read".
    if (cut)
        text += (text.isEmpty() ? kFileName + QStringLiteral(": ") : QStringLiteral("; "))
            + QStringLiteral("only its first %1 KB were read").arg(kMaxFileBytes / 1024);
    return text;
}

bool AddressList::contains(const QString& address) const
{
    return addresses_.contains(address.trimmed());
}

bool AddressList::add(const QString& address)
{
    const QString a = address.trimmed();
    // An address already listed keeps its place; it is not moved to the end.
    if (a.isEmpty() || a.size() > kMaxAddressChars || addresses_.contains(a))
        return false;
    if (addresses_.size() >= kMaxEntries)
        addresses_.removeFirst();
    addresses_.append(a);
    return true;
}

AddressList::LoadResult AddressList::load(const QString& path)
{
    LoadResult result;
    QFile file(path);
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = LoadResult::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    // The one extra byte tells a file of exactly kMaxFileBytes, which is complete, from a longer
    // one.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.status = LoadResult::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    if (bytes.size() > kMaxFileBytes) {
        // The line the limit cut through is incomplete: it is not kept.
        result.cut = true;
        bytes.truncate(kMaxFileBytes);
        const qsizetype lastEnd = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
        // With no line end in the whole block lastEnd is -1 and nothing is kept.
        bytes.truncate(std::max<qsizetype>(lastEnd, 0));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    QStringList loaded;
    qsizetype from = 0;
    while (from <= bytes.size()) {
        qsizetype end = from;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QByteArray line = bytes.mid(from, end - from).trimmed();
        // A "\r\n" pair ends the line at "\r" and leaves an empty line before "\n", which is
        // skipped below, so either character or both may end a line.
        from = end + 1;
        if (line.isEmpty())
            continue;
        if (line.size() > kMaxAddressChars || hasControlBytes(line)) {
            ++result.skipped;
            continue;
        }
        const QString address = decodeLine(line);
        // Repeats are dropped before the limit is checked, so one found after the list is full
        // does not count as skipped.
        if (loaded.contains(address))
            continue;
        if (loaded.size() >= kMaxEntries) {
            ++result.skipped;
            continue;
        }
        loaded.append(address);
    }
    // The list is replaced only here, after the last early return, so a failed read leaves the old
    // one untouched.
    addresses_ = loaded;
    result.status = LoadResult::Loaded;
    result.kept = int(loaded.size());
    return result;
}

bool AddressList::save(const QString& path, QString* reason) const
{
    TextFile file;
    file.encoding = TextEncoding::Utf8;
    for (const QString& a : addresses_)
        file.text += a + QLatin1Char('\n');
    return file.save(path, reason);
}

bool AddressList::clearFile(const QString& path, QString* reason)
{
    // The list is emptied first and stays empty even when the file cannot be written. A new
    // TextFile holds no text, so saving it leaves an empty file.
    addresses_.clear();
    return TextFile().save(path, reason);
}

QString AddressList::filePath(const QString& stationDir)
{
    return resolveStationFile(stationDir, kFileName);
}

} // namespace web
