/*
 * Formats a point in time as the fixed UTC texts the program uses. Each function converts to UTC
 * first, so a local time may be passed in, and builds its text from zero-padded numbers.
 */
#include "core/UtcTexts.h"

namespace {
// Pads but never cuts: 5 gives "05", 123 stays "123".
QByteArray two(int v)
{
    return QByteArray::number(v).rightJustified(2, '0');
}
QByteArray four(int v)
{
    return QByteArray::number(v).rightJustified(4, '0');
}
// Fixed English names, independent of the system's language; indexed by month - 1.
const char* const kMonths[]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
} // namespace

namespace UtcTexts {
QByteArray date(const QDateTime& utc)
{
    const QDate d = utc.toUTC().date();
    return four(d.year()) + '/' + two(d.month()) + '/' + two(d.day());
}
QByteArray time(const QDateTime& utc)
{
    const QTime t = utc.toUTC().time();
    return two(t.hour()) + two(t.minute());
}
QByteArray compactDate(const QDateTime& utc)
{
    const QDate d = utc.toUTC().date();
    return four(d.year()) + two(d.month()) + two(d.day());
}
QByteArray stamp(const QDateTime& utc)
{
    const QDateTime u = utc.toUTC();
    return two(u.date().day()) + '-' + kMonths[u.date().month() - 1] + '-' + four(u.date().year()) + ' '
        + two(u.time().hour()) + ':' + two(u.time().minute());
}
QByteArray tncDay(const QDateTime& utc)
{
    const QDateTime u = utc.toUTC();
    // The year is reduced to two digits: 5 March 2024, 07:09 UTC gives "DAY 2403050709".
    return "DAY " + two(u.date().year() % 100) + two(u.date().month()) + two(u.date().day())
        + two(u.time().hour()) + two(u.time().minute());
}
QByteArray statusTime(const QDateTime& utc)
{
    const QTime t = utc.toUTC().time();
    return two(t.hour()) + ':' + two(t.minute()) + " UTC";
}
} // namespace UtcTexts
