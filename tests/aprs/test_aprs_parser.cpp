/*
 * Tests the APRS parser on monitor lines. One test feeds the same packets to the parser and to
 * direwolf's decode_aprs, run as a separate process, and compares the positions in signed minutes.
 * The others need no outside program: they check the fields of a report, the carry when minutes
 * round up to sixty, lines that must give no report, and the calls taken from a header. The cases
 * sit in tables, and SCOPED_TRACE names the row in a failure message.
 */
#include "aprs/AprsParser.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>

using aprs::Encoding;
using aprs::examineLine;
using aprs::Kind;

namespace {

// "SRC>DEST,PATH:info" as the TNC's monitor shows it: the header on a line
// of its own, the information field on the next.
struct MonitorForm {
    QByteArray header;
    QByteArray line;
};

// Splits at the first colon only, so later ones stay in the information field: "Q1ABC>APRS::Q1DEF
// :hello{1" gives the header "Q1ABC>APRS <UI>:" and the line ":Q1DEF    :hello{1". The packet must
// contain a colon.
MonitorForm monitorForm(const QByteArray& packet)
{
    const qsizetype colon = packet.indexOf(':');
    return { packet.left(colon) + " <UI>:", packet.mid(colon + 1) };
}

// Minutes from the equator / prime meridian, signed, from "3455.20S" or
// "13835.50E".
double textMinutes(const QByteArray& text, int degreeDigits)
{
    // degreeDigits is 2 for a latitude and 3 for a longitude, and the five characters after them
    // are the minutes. "3455.20S" gives 34 * 60 + 55.20 = 2095.20, returned as -2095.20;
    // "13835.50E" gives 8315.50. The text must not be empty, as its last character is read.
    const double degrees = text.left(degreeDigits).toDouble();
    const double minutes = text.mid(degreeDigits, 5).toDouble();
    const char hemisphere = text.back();
    const double value = degrees * 60 + minutes;
    return hemisphere == 'S' || hemisphere == 'W' ? -value : value;
}

// Signed minutes, south and west negative, to match textMinutes. The two numbers mean something
// only when position is true.
struct Decoded {
    bool position = false;
    double latitudeMinutes = 0;
    double longitudeMinutes = 0;
};

// Runs the decoder that ships with direwolf on one packet.
Decoded referenceDecode(const QByteArray& packet)
{
    QProcess process;
    process.start(QStringLiteral("decode_aprs"), {});
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one.
    EXPECT_TRUE(process.waitForStarted()) << "cannot run decode_aprs";
    process.write(packet + "\n");
    // The end of input tells the decoder that no more packets follow, so that it can finish;
    // without it the wait below could run into its ten seconds.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(10000)) << "decode_aprs did not finish";
    QString out = QString::fromLatin1(process.readAllStandardOutput());
    // Colour sequences are removed first, since one in the middle of the position would keep the
    // pattern below from matching.
    out.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]")));
    // Groups 1 to 3 are the latitude's hemisphere, degrees and minutes, groups 4 to 6 the
    // longitude's. "S 34 55.2000, E 138 35.5000" becomes -2095.2 and 8315.5.
    static const QRegularExpression position(
        QStringLiteral(R"(([NS]) (\d+) (\d+\.\d+), ([EW]) (\d+) (\d+\.\d+))"));
    const auto match = position.match(out);
    Decoded decoded;
    // Output without a position is a normal result, not a failure; the caller decides whether one
    // was expected.
    if (!match.hasMatch())
        return decoded;
    decoded.position = true;
    decoded.latitudeMinutes = match.captured(2).toDouble() * 60 + match.captured(3).toDouble();
    if (match.captured(1) == QLatin1String("S"))
        decoded.latitudeMinutes = -decoded.latitudeMinutes;
    decoded.longitudeMinutes = match.captured(5).toDouble() * 60 + match.captured(6).toDouble();
    if (match.captured(4) == QLatin1String("W"))
        decoded.longitudeMinutes = -decoded.longitudeMinutes;
    return decoded;
}

// How our result relates to the reference decoder's.
enum class Expect {
    Same, // both find the position, equal to the hundredth of a minute
    Neither,
    OursOnly, // a status with a position after its time stamp: the decoder shows a status
    TheirsOnly, // forms this station does not track
};

struct ReferenceCase {
    const char* name;
    QByteArray packet;
    Expect expect;
    // Kind and encoding are compared only when our parser gives a report, so rows that expect none
    // leave the defaults.
    Kind kind = Kind::Position;
    Encoding encoding = Encoding::Plain;
};

} // namespace

TEST(AprsParser, AgreesWithReferenceDecoder)
{
    // Without the decoder the test fails; it is not skipped.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("decode_aprs")).isEmpty())
        << "decode_aprs (Debian package direwolf) is needed for this test; install it";

    // The rows run through plain, compressed and Mic-E positions, then packets that give us no
    // report. Blanks in place of digits are reduced precision, and both sides must read them
    // alike. Mic-E carries its latitude in the destination address, which is why those rows have
    // unusual destinations and why the parser needs the header as well as the line. The killed
    // object differs from the live one by "_" in place of "*" after the name, and it must give no
    // report.
    const ReferenceCase cases[] = {
        { "plain", "Q1ABC>APRS,WIDE1-1:!3455.20S/13835.50E-home", Expect::Same },
        { "messaging", "Q1ABC>APRS:=4903.50N/07201.75W>mobile", Expect::Same },
        { "equator meridian", "Q1ABC>APRS:!0000.00N/00000.00E.", Expect::Same },
        { "far corner", "Q1ABC>APRS:!8959.99S/17959.99W#", Expect::Same },
        { "overlay", "Q1ABC>APRS:!3455.20SR13835.50E#digi", Expect::Same },
        { "alternate table", "Q1ABC>APRS:!3455.20S\\13835.50Ek", Expect::Same },
        { "ambiguity 1", "Q1ABC>APRS:!3455.2 S/13835.5 E-", Expect::Same },
        { "ambiguity 2", "Q1ABC>APRS:!3455.  S/13835.  E-", Expect::Same },
        { "ambiguity 4", "Q1ABC>APRS:!34  .  S/138  .  E-", Expect::Same },
        { "zulu time", "Q1ABC>APRS:@092345z3455.20S/13835.50E>test", Expect::Same, Kind::PositionWithTime },
        { "local time", "Q1ABC>APRS:/092345/3455.20N/13835.50W>", Expect::Same, Kind::PositionWithTime },
        { "hms time", "Q1ABC>APRS:@234517h3455.20N/13835.50W>", Expect::Same, Kind::PositionWithTime },
        { "object", "Q1ABC>APRS:;Q1OBJ    *092345z4903.50N/07201.75W>obj", Expect::Same, Kind::Object },
        { "status position", "Q1ABC>APRS:>092345z3455.20N/13835.50E-status", Expect::OursOnly, Kind::Status },
        { "status text", "Q1ABC>APRS:>just a status", Expect::Neither },
        { "relayed", "Q2GW>APRS,WIDE2-1:}Q1XYZ>APRS,TCPIP,Q2GW*:!3455.20S/13835.50E-relay", Expect::Same,
            Kind::Relayed },
        { "relayed time", "Q2GW>APRS:}Q1XYZ>APRS,TCPIP,Q2GW*:@092345z5130.00N/00007.50W-", Expect::Same,
            Kind::Relayed },
        { "compressed", "Q1JKL>APRS:!/`.>[qPXB>  !comp", Expect::Same, Kind::Position, Encoding::Compressed },
        { "compressed course", "Q1JKL>APRS:=\\4KkvNK@%k7P[london", Expect::Same, Kind::Position,
            Encoding::Compressed },
        { "compressed overlay time", "Q1JKL>APRS:@092345zcTcr_;##r#  !lima", Expect::Same,
            Kind::PositionWithTime, Encoding::Compressed },
        { "compressed object", "Q1JKL>APRS:;Q1OBJ    *092345z/`.>[qPXB>  !", Expect::Same, Kind::Object,
            Encoding::Compressed },
        { "mic-e south east", "Q1ABC>STU5R0:`B?N0d3>/wagon", Expect::Same, Kind::Position, Encoding::MicE },
        { "mic-e north west", "Q1DEF>TRSP0W,WIDE1-1:`c520d3>/ truck", Expect::Same, Kind::Position,
            Encoding::MicE },
        { "mic-e small longitude", "Q1GHI>PUPWT0:'}C40d3k\\", Expect::Same, Kind::Position, Encoding::MicE },
        { "mic-e ambiguity", "Q1ABC>STU5ZZ:`B?N0d3>/amb", Expect::Same, Kind::Position, Encoding::MicE },
        { "killed object", "Q1ABC>APRS:;Q1OBJ    _092345z4903.50N/07201.75W>", Expect::TheirsOnly },
        { "message", "Q1ABC>APRS::Q1DEF    :hello{1", Expect::Neither },
        { "telemetry", "Q1ABC>APRS:T#005,199,000,255,073,123,01101001", Expect::Neither },
        { "plain text", "Q1ABC>APRS:Hello 3455.20S/13835.50E", Expect::Neither },
    };

    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MonitorForm form = monitorForm(c.packet);
        // The information field goes in first and the header second, the reverse of their order on
        // the air.
        const auto ours = examineLine(form.line, form.header);
        // A relayed line carries a packet of its own, which the decoder reads.
        const QByteArray inner = form.line.startsWith('}') ? form.line.mid(1) : c.packet;
        const Decoded theirs = referenceDecode(inner);

        // The four expectations become two yes-or-no answers: OursOnly, for instance, wants a
        // report from us and no position from the decoder.
        const bool oursExpected = c.expect == Expect::Same || c.expect == Expect::OursOnly;
        const bool theirsExpected = c.expect == Expect::Same || c.expect == Expect::TheirsOnly;
        // These two are ASSERTs because the code below reads both results. A mismatch ends the
        // whole test, so later rows are not run.
        ASSERT_EQ(ours.has_value(), oursExpected);
        ASSERT_EQ(theirs.position, theirsExpected);
        // Rows marked Neither or TheirsOnly are done once the missing report is confirmed.
        if (!ours)
            continue;
        EXPECT_EQ(ours->kind, c.kind);
        EXPECT_EQ(ours->encoding, c.encoding);
        const double latitude = textMinutes(ours->latitude, 2);
        const double longitude = textMinutes(ours->longitude, 3);
        // The numbers and the texts tell the same position.
        EXPECT_NEAR(ours->latitudeDegrees * 60, latitude, 0.0051);
        // The texts show hundredths of a minute, so rounding moves a value by up to 0.005. The
        // remaining 0.0001 is room for floating-point error.
        EXPECT_NEAR(ours->longitudeDegrees * 60, longitude, 0.0051);
        // An OursOnly row stops here: its numbers have been checked against its own texts, and the
        // decoder has nothing to compare.
        if (!theirs.position)
            continue;
        // The values are signed, so a wrong hemisphere fails clearly: 2095.20 against -2095.20 is
        // 4190.40 minutes apart.
        EXPECT_NEAR(latitude, theirs.latitudeMinutes, 0.0051) << ours->latitude.constData();
        EXPECT_NEAR(longitude, theirs.longitudeMinutes, 0.0051) << ours->longitude.constData();
    }
}

// Checks the text fields of a report against fixed values, including the cases where the call in
// the report is not the call in the header.
TEST(AprsParser, ReportFields)
{
    struct Case {
        const char* name;
        QByteArray header;
        QByteArray line;
        Kind kind;
        // The expected gateway is the station that sent the packet, when the report is about
        // another call. It is empty when a station reports itself, even if it relays its own
        // packet. The symbol is the character between latitude and longitude followed by the one
        // after the longitude.
        QByteArray call, gateway, latitude, longitude, symbol, comment;
    };
    const QByteArray header = "Q1ABC>APRS,WIDE1-1 <UI>:";
    // In the "comment cleaned" row the leading blanks, the tab and the 0x01 byte disappear, which
    // leaves "ab " and 60 times "x". The expected text is "ab " with 37 of them, 40 characters in
    // all. The "ambiguity as zeros" row shows blanks in a position coming out as zeros: "34  .  S"
    // gives "3400.00S".
    const Case cases[] = {
        { "home", header, "!3455.20S/13835.50E-home", Kind::Position, "Q1ABC", "", "3455.20S", "13835.50E",
            "/-", "home" },
        { "digipeated source", "Q1ABC*>APRS,WIDE1-1 <UI>:", "=3455.20S/13835.50E-", Kind::Position, "Q1ABC",
            "", "3455.20S", "13835.50E", "/-", "" },
        { "relayed", "Q2GW>APRS <UI>:", "}Q1XXX>APRS:!3455.20S/13835.50E-", Kind::Relayed, "Q1XXX", "Q2GW",
            "3455.20S", "13835.50E", "/-", "" },
        { "relayed from itself", "Q1XXX>APRS <UI>:", "}Q1XXX>APRS:!3455.20S/13835.50E-", Kind::Relayed,
            "Q1XXX", "", "3455.20S", "13835.50E", "/-", "" },
        { "object", header, ";Q1OBJ    *092345z4903.50N/07201.75W>obj", Kind::Object, "Q1OBJ", "Q1ABC",
            "4903.50N", "07201.75W", "/>", "obj" },
        { "ambiguity as zeros", header, "!34  .  S/138  .  E-", Kind::Position, "Q1ABC", "", "3400.00S",
            "13800.00E", "/-", "" },
        { "cmd prefix", "Q1ABC>APRS <UI>:", "}cmd:Q1XYZ>APRS:!3455.20S/13835.50E-", Kind::Relayed, "Q1XYZ",
            "Q1ABC", "3455.20S", "13835.50E", "/-", "" },
        { "comment cleaned", header, "!3455.20S/13835.50E-  a\tb\x01 " + QByteArray(60, 'x'), Kind::Position,
            "Q1ABC", "", "3455.20S", "13835.50E", "/-", "ab " + QByteArray(37, 'x') },
        { "timestamp header", "12:00:01 Q1ABC>APRS <UI>:", "!3455.20S/13835.50E-", Kind::Position, "Q1ABC",
            "", "3455.20S", "13835.50E", "/-", "" },
        { "compressed fields", header, "!/5L!!<*e7>  !", Kind::Position, "Q1ABC", "", "4930.00N", "07245.00W",
            "/>", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = examineLine(c.line, c.header);
        // The report is read through r below, so a row without one has to stop the test here.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->kind, c.kind);
        EXPECT_EQ(r->call, c.call);
        EXPECT_EQ(r->gateway, c.gateway);
        EXPECT_EQ(r->latitude, c.latitude);
        EXPECT_EQ(r->longitude, c.longitude);
        EXPECT_EQ(r->symbol, c.symbol);
        EXPECT_EQ(r->comment, c.comment);
    }
}

// Minutes of 59.999 round to 60.00 at two decimals, and the text must then carry into the degrees:
// "1300.00N" rather than "1260.00N". A compressed position is used because it can hold a value
// this close to the full degree, which the plain form with its two decimals cannot.
TEST(AprsParser, RoundingNeverShowsSixtyMinutes)
{
    // 12 degrees 59.999 minutes north, 7 degrees 59.999 minutes west.
    const double latitude = 12 + 59.999 / 60;
    const double longitude = -(7 + 59.999 / 60);
    // Writes a number as four base-91 digits, the most significant first, each as a character
    // counted from "!". The loop fills them from the right: 92 is 1 * 91 + 1 and gives two "!"
    // followed by two double quotes. The number must not be negative and must be below 91 to the
    // fourth power, 68574961.
    const auto b91 = [](long v) {
        QByteArray out(4, '!');
        for (int i = 3; i >= 0; --i, v /= 91)
            out[i] = char('!' + v % 91);
        return out;
    };
    // Latitude is counted southward from 90 degrees north and longitude eastward from 180 degrees
    // west. The latitude comes to 29331308 after rounding; one unit is about 0.00016 minutes, so
    // the minutes stay near 59.999 and still round up. The longitude's unit is about 0.0003
    // minutes, which is fine enough too.
    const QByteArray line = "!/" + b91(std::lround(380926 * (90 - latitude)))
        + b91(std::lround(190463 * (180 + longitude))) + ">  !";
    const auto r = examineLine(line, "Q1ABC>APRS <UI>:");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->latitude, "1300.00N");
    // The carry also has to keep the leading zeros: three digits for the degrees of longitude, two
    // for those of latitude.
    EXPECT_EQ(r->longitude, "00800.00W");
}

// Lines that must give no report at all: cut short, out of range, malformed, without a usable
// call, or switched off by the options.
TEST(AprsParser, NoReport)
{
    const QByteArray header = "Q1ABC>APRS <UI>:";
    struct Case {
        const char* name;
        QByteArray line;
        QByteArray header;
        aprs::Options options;
    };
    // The first flag admits packets a station sends about itself, the second relayed ones. Each
    // set is used with a packet of the kind it turns off, which would otherwise be reported.
    const aprs::Options noRelayed { true, false };
    const aprs::Options noDirect { false, true };
    // Many rows are a valid line with one thing changed, so that a single check is responsible for
    // the result: 9000.01 is just past the pole, and 3460.00 has one minute too many. The binary
    // rows pass their length, because a QByteArray made from a plain literal would stop at the
    // first zero byte. The literal with the control character is split in two, since "\x01AB"
    // would be read as one long hex escape.
    const Case cases[] = {
        { "empty", "", header, {} },
        { "bare type", "!", header, {} },
        { "short", "!34.", header, {} },
        { "cut longitude", "!3455.20S/13835.5", header, {} },
        { "cut compressed", "!/5L!!<*e7", header, {} },
        { "cut mic-e", "`B?N0d", "Q1ABC>STU5R0 <UI>:", {} },
        { "mic-e bad destination", "`B?N0d3>/", "Q1ABC>APRS <UI>:", {} },
        { "plain text", "Hello there, 3455.20S", header, {} },
        { "binary", QByteArray("!\x00\xff\x80\x1b.\x7f\xfe", 8), header, {} },
        { "binary compressed", QByteArray("=/\x00\x01\x02\x03\x04\x05\x06\x07>  !", 14), header, {} },
        { "long line", "!" + QByteArray(254, '9'), header, {} },
        { "latitude 99", "!9900.00N/13835.50E-", header, {} },
        { "call with a control character",
            "}Q1\x01"
            "AB>APRS:!3455.20S/13835.50E-",
            header, {} },
        { "kept command prefix: no call", "}CMD:Q1.Z>APRS:!3455.20S/13835.50E-", header, {} },
        { "call with other characters", "!3455.20S/13835.50E-", "Q1<A>B>APRS <UI>:", {} },
        { "latitude just over 90", "!9000.01N/13835.50E-", header, {} },
        { "longitude 181", "!3455.20S/18100.00E-", header, {} },
        { "minutes 60", "!3460.00S/13835.50E-", header, {} },
        { "no hemisphere", "!3455.20/13835.50E-", header, {} },
        { "wrong hemisphere", "!3455.20E/13835.50N-", header, {} },
        { "no longitude hemisphere", "!3455.20S/13835.50-x", header, {} },
        { "letter in latitude", "!34A5.20S/13835.50E-", header, {} },
        { "sign in latitude", "!-455.20S/13835.50E-", header, {} },
        { "space inside digits", "!34 5.20S/13835.50E-", header, {} },
        { "status without zulu", ">092345/3455.20N/13835.50E-", header, {} },
        { "object without star", ";Q1OBJ", header, {} },
        { "no header", "!3455.20S/13835.50E-", "", {} },
        { "relayed no arrow", "}Q1XYZ:!3455.20S/13835.50E-", header, {} },
        { "relayed empty call", "}>APRS:!3455.20S/13835.50E-", header, {} },
        { "relayed off", "}Q1XYZ>APRS:!3455.20S/13835.50E-", header, noRelayed },
        { "direct off", "!3455.20S/13835.50E-", header, noDirect },
        { "call too long", "}Q1ABCDEFGHIJ>APRS:!3455.20S/13835.50E-", header, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are passed in every row, so the rows for switched-off kinds run through the
        // same call as the damaged lines.
        EXPECT_FALSE(examineLine(c.line, c.header, c.options).has_value());
    }
}

// Checks the two header helpers on their own. The "*" mark, a time before the call and the
// digipeater path are left out, while a suffix such as "-7" stays part of the call. A header
// without ">" or with nothing around it gives two empty results.
TEST(AprsParser, HeaderFields)
{
    struct Case {
        QByteArray header, source, destination;
    };
    const Case cases[] = {
        { "Q1ABC>APRS,WIDE1-1 <UI>:", "Q1ABC", "APRS" },
        { "Q1ABC-7*>STU5R0-2,WIDE1-1* <UI>:", "Q1ABC-7", "STU5R0-2" },
        { "12:00:01 Q1ABC>APRS <UI>:", "Q1ABC", "APRS" },
        { "Q1ABC>APRS <UI>:", "Q1ABC", "APRS" },
        { "no arrow here", "", "" },
        { "", "", "" },
        { ">", "", "" },
    };
    for (const Case& c : cases) {
        // These rows have no name, so the header itself identifies the failing one.
        SCOPED_TRACE(c.header.constData());
        EXPECT_EQ(aprs::sourceCall(c.header), c.source);
        EXPECT_EQ(aprs::destination(c.header), c.destination);
    }
}
