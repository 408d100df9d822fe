#pragma once
#include <QByteArray>
#include <QDateTime>

// The UTC text forms used in tables, files and TNC commands.
namespace UtcTexts {
QByteArray date(const QDateTime& utc); // yyyy/mm/dd
QByteArray time(const QDateTime& utc); // hhmm
QByteArray compactDate(const QDateTime& utc); // yyyymmdd
QByteArray stamp(const QDateTime& utc); // dd-Mon-yyyy hh:mm
QByteArray tncDay(const QDateTime& utc); // DAY yymmddhhmm
QByteArray statusTime(const QDateTime& utc); // hh:mm UTC
} // namespace UtcTexts
