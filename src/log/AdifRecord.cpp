#include "log/AdifRecord.h"

#include "core/UtcTexts.h"

namespace {

struct Band {
    const char* adif;
    const char* log; // "" when the log's 3-character field cannot hold it
    double lowMhz;
    double highMhz;
};

// ADIF's bands with their edges. The log names a band in metres, cut to its
// three characters as typing it would be (1.25 is "1.2", 0.33 is "0.3");
// from 9 cm up the cut names would run together, and 2190 m is too long.
constexpr Band kBands[] = {
    { "2190M", "", 0.1357, 0.1378 },
    { "630M", "630", 0.472, 0.479 },
    { "560M", "560", 0.501, 0.504 },
    { "160M", "160", 1.8, 2.0 },
    { "80M", "80", 3.5, 4.0 },
    { "60M", "60", 5.06, 5.45 },
    { "40M", "40", 7.0, 7.3 },
    { "30M", "30", 10.1, 10.15 },
    { "20M", "20", 14.0, 14.35 },
    { "17M", "17", 18.068, 18.168 },
    { "15M", "15", 21.0, 21.45 },
    { "12M", "12", 24.89, 24.99 },
    { "10M", "10", 28.0, 29.7 },
    { "8M", "8", 40.0, 45.0 },
    { "6M", "6", 50.0, 54.0 },
    { "5M", "5", 54.000001, 69.9 },
    { "4M", "4", 70.0, 71.0 },
    { "2M", "2", 144.0, 148.0 },
    { "1.25M", "1.2", 222.0, 225.0 },
    { "70CM", "0.7", 420.0, 450.0 },
    { "33CM", "0.3", 902.0, 928.0 },
    { "23CM", "0.2", 1240.0, 1300.0 },
    { "13CM", "0.1", 2300.0, 2450.0 },
    { "9CM", "", 3300.0, 3500.0 },
    { "6CM", "", 5650.0, 5925.0 },
    { "3CM", "", 10000.0, 10500.0 },
    { "1.25CM", "", 24000.0, 24250.0 },
    { "6MM", "", 47000.0, 47200.0 },
    { "4MM", "", 75500.0, 81000.0 },
    { "2.5MM", "", 119980.0, 123000.0 },
    { "2MM", "", 134000.0, 149000.0 },
    { "1MM", "", 241000.0, 250000.0 },
    { "SUBMM", "", 300000.0, 7500000.0 },
};

// The satellite cross-band names: up on the first band, down on the second.
struct CrossBand {
    const char* log;
    const char* up;
    const char* down;
};
constexpr CrossBand kCrossBands[] = { { "V/U", "2M", "70CM" }, { "U/V", "70CM", "2M" } };

struct ModeName {
    const char* log;
    const char* mode;
    const char* submode;
};
// Log modes whose ADIF form differs from their name. Every other mode is
// written as the log holds it (CW, RTTY, SSB, FM, SSTV, FT8...).
constexpr ModeName kModes[] = {
    { "PCKT", "PKT", "" },
    { "AMTR", "TOR", "" },
    { "AMTOR", "TOR", "" },
    { "PCTR", "PAC", "" },
    { "PACTR", "PAC", "" },
    { "GTOR", "TOR", "GTOR" },
    { "NVTX", "TOR", "NAVTEX" },
    { "ASCII", "RTTY", "ASCI" },
    { "PSK31", "PSK", "PSK31" },
    { "PSK63", "PSK", "PSK63" },
    { "PSK12", "PSK", "PSK125" }, // PSK125 cut to the field
    { "QPSK", "PSK", "QPSK31" },
    { "USB", "SSB", "USB" },
    { "LSB", "SSB", "LSB" },
    { "FT4", "MFSK", "FT4" },
    { "JS8", "MFSK", "JS8" },
};

void addField(QByteArray& line, const char* name, const QByteArray& value)
{
    if (!line.isEmpty())
        line += ' ';
    line += '<';
    line += name;
    line += ':';
    line += QByteArray::number(value.size());
    line += '>';
    line += value;
}

bool qslMarked(const QByteArray& flag)
{
    // Any mark other than a dash or a blank counts, so the "e" of an eQSL gives "Y" just as a
    // bureau "B" does.
    return !flag.isEmpty() && flag != "-" && flag != " ";
}

bool equalsUpper(QByteArrayView a, const char* upper)
{
    return a.compare(QByteArrayView(upper), Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray adifRecordLine(const TQsoRecord& qso)
{
    QByteArray line;
    line.reserve(200);
    // The stored date is yyyy/mm/dd. Each length is the value's own, so a
    // damaged date or time cannot make the record unreadable.
    const QByteArray& date = qso.date;
    addField(line, "QSO_DATE", date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2));
    addField(line, "TIME_ON", qso.time);

    const QByteArray band = qso.band.text().trimmed();
    const QByteArray adifBand = adif::adifBand(band);
    bool ownBand = !band.isEmpty() && adif::logBandForAdif(adifBand) != band;
    if (!adifBand.isEmpty()) {
        addField(line, "BAND", adifBand);
    } else {
        for (const CrossBand& c : kCrossBands) {
            if (band == c.log) {
                addField(line, "BAND", c.up);
                addField(line, "BAND_RX", c.down);
                addField(line, "PROP_MODE", "SAT");
            }
        }
    }
    addField(line, "CALL", qso.call);
    if (!qso.reportReceived.isEmpty())
        addField(line, "RST_RCVD", qso.reportReceived);
    if (!qso.reportSent.isEmpty())
        addField(line, "RST_SENT", qso.reportSent);
    if (!qso.mode.isEmpty()) {
        const adif::Mode m = adif::adifMode(qso.mode);
        addField(line, "MODE", m.mode);
        if (!m.submode.isEmpty())
            addField(line, "SUBMODE", m.submode);
    }
    if (!qso.power.isEmpty())
        addField(line, "TX_PWR", qso.power);
    if (qslMarked(qso.qslSent))
        addField(line, "QSL_SENT", "Y");
    if (qslMarked(qso.qslReceived))
        addField(line, "QSL_RCVD", "Y");
    const QByteArray& comments = qso.comments;
    if (const qsizetype via = comments.indexOf("Q="); via >= 0) {
        const qsizetype from = via + 2;
        const qsizetype blank = comments.indexOf(' ', from);
        addField(line, "QSL_VIA", comments.mid(from, blank < 0 ? -1 : blank - from));
    }
    if (!comments.isEmpty())
        addField(line, "COMMENT", comments);
    if (ownBand)
        addField(line, "APP_HALVIX_BAND", band);
    if (qslMarked(qso.qslSent))
        addField(line, "APP_HALVIX_QSL_SENT", qso.qslSent);
    if (qslMarked(qso.qslReceived))
        addField(line, "APP_HALVIX_QSL_RCVD", qso.qslReceived);
    line += " <EOR>";
    return line;
}

namespace adif {

QList<QByteArray> headerLines(const QByteArray& myCall, const QDateTime& utcNow)
{
    // Free text may hold anything but the start of a tag.
    QByteArray call = myCall.trimmed();
    call.replace('<', ' ');
    QByteArray version
        = QByteArray("<ADIF_VER:") + QByteArray::number(qstrlen(kAdifVersion)) + '>' + kAdifVersion;
    QByteArray program
        = QByteArray("<PROGRAMID:") + QByteArray::number(qstrlen(kProgramId)) + '>' + kProgramId;
    return { "Export from HAL-VIX 4.01", "Station Callsign " + call, UtcTexts::stamp(utcNow), version,
        program, "<EOH>" };
}

QByteArray adifBand(const QByteArray& logBand)
{
    const QByteArray b = logBand.trimmed();
    if (b.isEmpty())
        return {};
    if (b == "75")
        return "80M"; // the phone end of 80 m
    for (const Band& band : kBands)
        if (b == band.log)
            return band.adif;
    return {};
}

QByteArray logBandForAdif(QByteArrayView adifBand, bool* known)
{
    const QByteArrayView b = adifBand.trimmed();
    for (const Band& band : kBands) {
        if (equalsUpper(b, band.adif)) {
            if (known)
                *known = true;
            return band.log;
        }
    }
    if (known)
        *known = false;
    return {};
}

QByteArray logBandForFrequency(double mhz)
{
    // A little slack at the edges for a frequency given to a few decimals.
    constexpr double kSlack = 1e-9;
    for (const Band& band : kBands)
        if (mhz >= band.lowMhz - kSlack && mhz <= band.highMhz + kSlack)
            return band.log;
    return {};
}

Mode adifMode(const QByteArray& logMode)
{
    const QByteArray m = logMode.trimmed();
    for (const ModeName& name : kModes)
        if (equalsUpper(m, name.log))
            return { name.mode, name.submode };
    return { m, {} };
}

QByteArray logMode(QByteArrayView modeIn, QByteArrayView submodeIn)
{
    const QByteArray mode = modeIn.trimmed().toByteArray().toUpper();
    const QByteArray sub = submodeIn.trimmed().toByteArray().toUpper();
    constexpr int kField = 5;
    auto cut = [](const QByteArray& v) { return v.left(kField); };
    // Families where the log keeps one name whatever the submode.
    if (mode == "PKT")
        return "PCKT";
    if (mode == "PAC" || mode == "PAC2" || mode == "PAC3")
        return "PCTR";
    if (mode == "SSB")
        return "SSB";
    if (mode == "TOR")
        return sub == "GTOR" ? "GTOR" : sub == "NAVTEX" ? "NVTX" : "AMTR";
    if (mode == "RTTY")
        return sub == "ASCI" ? "ASCII" : "RTTY";
    // PSK and its rates, also under the names older files and Digipan use.
    struct Alias {
        const char* name;
        const char* log;
    };
    static constexpr Alias kPsk[] = { { "PSK31", "PSK31" }, { "BPSK31", "PSK31" }, { "BPSK", "PSK31" },
        { "PSK63", "PSK63" }, { "BPSK63", "PSK63" }, { "PSK125", "PSK12" }, { "BPSK125", "PSK12" },
        { "QPSK31", "QPSK" }, { "QPSK", "QPSK" } };
    const QByteArray& rate = mode == "PSK" && !sub.isEmpty() ? sub : mode;
    for (const Alias& a : kPsk)
        if (rate == a.name)
            return a.log;
    if (mode == "ASCI")
        return "ASCII";
    if (mode == "AMTORFEC")
        return "AMTR";
    if (!sub.isEmpty())
        return cut(sub);
    return cut(mode);
}

} // namespace adif
