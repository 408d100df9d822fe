/*
 * Keeps one row per station or object in a DBF table and supplies the geometry and row colours for
 * showing it. open finds or creates the file and must succeed before store, which looks a call up
 * and then updates or appends its row. clear and pack need the file exclusively, so they reopen it
 * and afterwards return to shared mode in the order used before. These reopenings all use the path
 * that open resolved. The free functions hold no state: they measure distance and bearing, read
 * stored angles back into degrees and choose a row's marks.
 */
#include "aprs/AprsTable.h"

#include "core/UtcTexts.h"
#include "platform/Prompter.h"
#include "platform/StationDir.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace aprs {

namespace {

    // Mean radius of a spherical Earth, so flattening is ignored.
    constexpr double kEarthRadiusKm = 6371.0;

    double radians(double degrees)
    {
        return degrees * std::numbers::pi / 180.0;
    }

    // "DDMM.mmH" / "DDDMM.mmH": degrees, then minutes under 60, then the hemisphere.
    std::optional<double> storedAngle(QByteArrayView text, int degreeDigits, char positive, char negative)
    {
        text = text.trimmed();
        // The shortest form has degrees, two minute digits and the letter; the decimals are
        // optional.
        if (text.size() < degreeDigits + 3)
            return std::nullopt;
        const char hemisphere = text.back();
        if (hemisphere != positive && hemisphere != negative)
            return std::nullopt;
        const QByteArrayView number = text.first(text.size() - 1);
        for (int i = 0; i < degreeDigits + 2; ++i)
            if (number[i] < '0' || number[i] > '9')
                return std::nullopt;
        bool ok = false;
        const double degrees = number.first(degreeDigits).toByteArray().toDouble(&ok);
        // "3455.20S" splits into 34 and 55.20, giving 34.92, then -34.92 for the south.
        const double minutes = ok ? number.sliced(degreeDigits).toByteArray().toDouble(&ok) : 0.0;
        if (!ok || minutes >= 60.0)
            return std::nullopt;
        const double value = degrees + minutes / 60.0;
        return hemisphere == negative ? -value : value;
    }

    // Every string starts with an empty prefix, so a call that is not set would otherwise mark
    // every row.
    bool beginsWith(const QByteArray& call, const QByteArray& prefix)
    {
        return !prefix.isEmpty() && call.startsWith(prefix);
    }

} // namespace

double distanceKm(double fromLat, double fromLong, double toLat, double toLong)
{
    // Haversine: well-conditioned for the short distances most stations are at.
    const double dLat = radians(toLat - fromLat);
    const double dLong = radians(toLong - fromLong);
    const double a = std::pow(std::sin(dLat / 2), 2)
        + std::cos(radians(fromLat)) * std::cos(radians(toLat)) * std::pow(std::sin(dLong / 2), 2);
    // Rounding can lift the sum just above 1 for opposite points, and asin would then return NaN.
    // One degree of latitude comes to about 111.2 km.
    return 2 * kEarthRadiusKm * std::asin(std::sqrt(std::clamp(a, 0.0, 1.0)));
}

// Initial great-circle direction, 0 for north and 90 for east. From 0/0 to a point due east x is 0
// and y positive, which gives 90.
double bearingDegrees(double fromLat, double fromLong, double toLat, double toLong)
{
    const double f1 = radians(fromLat);
    const double f2 = radians(toLat);
    const double dl = radians(toLong - fromLong);
    const double y = std::sin(dl) * std::cos(f2);
    const double x = std::cos(f1) * std::sin(f2) - std::sin(f1) * std::cos(f2) * std::cos(dl);
    // For coincident points both terms vanish and no direction exists; 0 is returned instead of an
    // angle made of rounding noise.
    if (std::abs(x) < 1e-15 && std::abs(y) < 1e-15)
        return 0.0;
    double bearing = std::atan2(y, x) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180, so due west turns from -90 into 270.
    bearing = std::fmod(bearing + 360.0, 360.0);
    return bearing >= 360.0 ? 0.0 : bearing;
}

std::optional<double> storedLatitude(QByteArrayView text)
{
    const auto v = storedAngle(text, 2, 'N', 'S');
    // storedAngle checks only the minutes, so the limit on the whole value belongs here:
    // "9000.01N" is refused.
    return v && std::abs(*v) <= 90.0 ? v : std::nullopt;
}

std::optional<double> storedLongitude(QByteArrayView text)
{
    const auto v = storedAngle(text, 3, 'E', 'W');
    return v && std::abs(*v) <= 180.0 ? v : std::nullopt;
}

// Later tests overwrite earlier ones: for the text, alert beats buddy and buddy beats the own
// call; for the background, moved beats current. The two are independent. Calls match as prefixes,
// so Q1ABC also marks Q1ABC-9.
RowMarks rowMarks(const QByteArray& rowCall, const QByteArray& moved, const MarkCalls& calls)
{
    RowMarks marks;
    if (beginsWith(rowCall, calls.own))
        marks.text = TextMark::MyCall;
    if (beginsWith(rowCall, calls.current))
        marks.back = BackMark::Current;
    if (beginsWith(rowCall, calls.buddy))
        marks.text = TextMark::Buddy;
    if (beginsWith(rowCall, calls.alert))
        marks.text = TextMark::Alert;
    // Any non-blank mark counts, so the "F" of a new station colours the row just as "M" does.
    if (!moved.trimmed().isEmpty())
        marks.back = BackMark::Moved;
    return marks;
}

const QList<dbf::FieldDesc>& AprsTable::fields()
{
    using dbf::FieldType;
    static const QList<dbf::FieldDesc> f = {
        { "APRSCALL", FieldType::Character, 10, 0 },
        { "APRSLAT", FieldType::Character, 10, 0 },
        { "APRSLONG", FieldType::Character, 10, 0 },
        { "PKTS", FieldType::Numeric, 6, 0 },
        { "STN", FieldType::Character, 2, 0 },
        { "APRSTEXT", FieldType::Character, 40, 0 },
        { "APRSGATE", FieldType::Character, 10, 0 },
        { "TIME", FieldType::Character, 5, 0 },
        { "MOVED", FieldType::Character, 1, 0 },
    };
    return f;
}

const QList<dbf::TagDesc>& AprsTable::tags()
{
    // store depends on the APRSCALL tag to find a row. A tag may be named differently from its
    // field, as LASTHEARD is for TIME.
    static const QList<dbf::TagDesc> t = { { "APRSCALL", { "APRSCALL" } }, { "APRSLAT", { "APRSLAT" } },
        { "APRSLONG", { "APRSLONG" } }, { "APRSPACKET", { "PKTS" } }, { "LASTHEARD", { "TIME" } } };
    return t;
}

AprsTable::AprsTable(Prompter& prompter)
    : prompter_(prompter)
{
}

bool AprsTable::open(const QString& path)
{
    table_.close();
    error_.clear();
    const QFileInfo info(path);
    path_ = resolveStationFile(info.absolutePath(), info.fileName());
    // No installer ships the table: a station without one starts empty.
    const bool ok = (QFileInfo::exists(path_) || dbf::DbfTable::create(path_, fields(), tags(), &error_))
        && reopen(dbf::DbfTable::Mode::Shared);
    if (!ok)
        prompter_.error(QStringLiteral("Opening ") + path_ + QStringLiteral("\n") + errorString());
    return ok;
}

// Changes the access mode by closing and opening again. On success the order is by call, whatever
// it was before; on failure the table is left closed with the reason in error_.
bool AprsTable::reopen(dbf::DbfTable::Mode mode)
{
    table_.close();
    if (!table_.open(path_, mode, tags())) {
        error_ = table_.errorString();
        table_.close();
        return false;
    }
    table_.setTag("APRSCALL");
    return true;
}

// Brings back the given order and goes to the first row. A failure is only reported to the user;
// the table then stays closed and store does nothing.
void AprsTable::reopenShared(const QByteArray& tag)
{
    if (!reopen(dbf::DbfTable::Mode::Shared)) {
        prompter_.error(QStringLiteral("Opening ") + path_);
        return;
    }
    table_.setTag(tag);
    table_.first();
}

QString AprsTable::caption()
{
    return QStringLiteral("APRS packets from %1 Stations").arg(stations());
}

// Adds the report to its station's row, or starts one, and returns what was written; nullopt when
// the table is closed, the call is empty or any write fails.
std::optional<StoredRow> AprsTable::store(const Report& report, const QDateTime& utcNow)
{
    if (!table_.isOpen() || report.call.isEmpty())
        return std::nullopt;
    // The look-up needs the call order; the view's order comes back after.
    dbf::CursorGuard keep(table_, dbf::CursorGuard::Tag | dbf::CursorGuard::Filter);
    table_.clearFilter();
    if (!table_.setTag("APRSCALL"))
        return std::nullopt;

    StoredRow stored;
    bool ok = false;
    if (table_.seekExact(report.call)) {
        const int before = int(table_.number(Packets).value_or(0));
        // A blank count starts from 0, and the count stops at kMaxPackets instead of outgrowing
        // its column.
        stored.packets = std::clamp(before + 1, 1, kMaxPackets);
        // Compares the rounded texts, so a shift that stays within the same hundredth of a minute,
        // about 18 m of latitude, is not a move.
        if (table_.value(Lat) != report.latitude || table_.value(Long) != report.longitude)
            stored.moved = "M";
        ok = table_.edit();
    } else {
        stored.packets = 1;
        stored.moved = "F";
        ok = table_.append();
    }
    // The chain stops at the first failure, so post runs only once every field has been accepted;
    // otherwise cancel drops the started edit.
    ok = ok && table_.setValue(Call, report.call) && table_.setValue(Lat, report.latitude)
        && table_.setValue(Long, report.longitude) && table_.setNumber(Packets, stored.packets)
        && table_.setValue(Symbol, report.symbol) && table_.setValue(Text, report.comment.left(40).trimmed())
        && table_.setValue(Gate, report.gateway.trimmed()) && table_.setValue(Time, UtcTexts::time(utcNow))
        && table_.setValue(Moved, stored.moved) && table_.post();
    if (!ok) {
        table_.cancel();
        return std::nullopt;
    }
    stored.recNo = table_.recNo();
    return stored;
}

bool AprsTable::clear()
{
    if (!isOpen() || !prompter_.confirm(QStringLiteral("Are you sure ?")))
        return false;
    // Read before the reopening, which switches the order to APRSCALL.
    const QByteArray tag = table_.currentTag();
    const bool ok = reopen(dbf::DbfTable::Mode::Exclusive) && table_.empty();
    if (!ok)
        prompter_.error(QStringLiteral("Error clearing table"));
    // Runs after failure too, since the table would otherwise stay exclusive or closed.
    reopenShared(tag);
    return ok;
}

bool AprsTable::pack()
{
    if (!isOpen() || !prompter_.confirm(QStringLiteral("Are you sure ?")))
        return false;
    const QByteArray tag = table_.currentTag();
    // A failed exclusive open skips the packing and ends in the same error message.
    const bool ok = reopen(dbf::DbfTable::Mode::Exclusive) && table_.pack();
    if (ok)
        prompter_.information(QStringLiteral("Packing Complete"));
    else
        prompter_.error(QStringLiteral("Unknown BDE error"));
    reopenShared(tag);
    return ok;
}

} // namespace aprs
