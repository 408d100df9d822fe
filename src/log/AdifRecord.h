#pragma once
#include "log/QsoRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>

// One log row as an ADIF record line (no line end): the fields other logging
// programs read, each with the length of its value, ending " <EOR>".
//
// Bands go out by their ADIF names (20M, 70CM, 1.25M, 630M) and modes as
// ADIF MODE and SUBMODE (PSK31 is MODE PSK, SUBMODE PSK31). What ADIF has no
// place for travels in this program's own fields, which other programs pass
// over: APP_HALVIX_BAND for a band without an ADIF name of its own (75, V/U,
// anything typed), APP_HALVIX_QSL_SENT and APP_HALVIX_QSL_RCVD for the QSL
// letters, so an export read back gives the same rows.
QByteArray adifRecordLine(const TQsoRecord& qso);

namespace adif {

// The program's name in its own fields (APP_HALVIX_...) and in PROGRAMID.
inline constexpr const char* kProgramId = "HALVIX";
inline constexpr const char* kAdifVersion = "3.1.4";

// The header of an export: three lines of text (program, own call, the UTC
// stamp dd-Mon-yyyy hh:mm), the ADIF version and program fields, "<EOH>".
QList<QByteArray> headerLines(const QByteArray& myCall, const QDateTime& utcNow);

// The ADIF name of a log band ("20" gives "20M", "0.7" "70CM", "1.2"
// "1.25M"); empty for a band ADIF does not know.
QByteArray adifBand(const QByteArray& logBand);
// The log band of an ADIF band name, any case ("20m" gives "20", "1.25M"
// "1.2"). Empty when the name is unknown, and for a band whose name the
// 3-character BAND field cannot hold (2190M, and 9CM upwards): `known` then
// says whether the name was an ADIF band at all.
QByteArray logBandForAdif(QByteArrayView adifBand, bool* known = nullptr);
// The log band of a frequency in MHz, inside a band's edges; empty outside
// every band and for bands the field cannot hold.
QByteArray logBandForFrequency(double mhz);

// A log mode as ADIF MODE and SUBMODE (the submode empty when there is none).
struct Mode {
    QByteArray mode;
    QByteArray submode;
};
Mode adifMode(const QByteArray& logMode);
// The log's name for an ADIF MODE and SUBMODE (either in any case): the
// names the log stores (PSK31, PCKT, AMTR...); a mode the log has no name for
// keeps its own name (the submode's when there is one), cut to the field.
QByteArray logMode(QByteArrayView mode, QByteArrayView submode);

} // namespace adif
