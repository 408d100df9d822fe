// A log row as the ADIF record other logging programs read, and the band
// and mode names between the log and ADIF.
#include "log/AdifRecord.h"

#include <gtest/gtest.h>

namespace {
// Baseline for the record tests. It fills each field that the expected line needs, so a case can
// change one or two values in its own copy and any other difference in the output points to a
// fault.
TQsoRecord row()
{
    TQsoRecord q;
    q.date = "2010/03/07";
    q.time = "1405";
    q.band = "20";
    q.call = "Q1AAA";
    q.reportReceived = "599";
    q.reportSent = "579";
    q.mode = "RTTY";
    q.power = "100";
    // The letter B comes out twice: as the plain Y of QSL_SENT, and as itself in the program's own
    // APP_HALVIX_QSL_SENT field, which keeps what Y alone would lose.
    q.qslSent = "B";
    // A dash means no flag, so the full row has neither QSL_RCVD nor an own field for it.
    q.qslReceived = "-";
    q.comments = "Q=Q2BBB";
    return q;
}
} // namespace

// Comparing the whole line pins the field order and the single blanks between fields as well as
// the values. A length counts the value as written, not as logged: 2010/03/07 has ten characters
// in the log but goes out as 20100307 with length 8, and band 20 becomes 20M with length 3.
TEST(AdifRecord, AFullRowWritesEveryFieldWithItsLength)
{
    EXPECT_EQ(adifRecordLine(row()),
        "<QSO_DATE:8>20100307 <TIME_ON:4>1405 <BAND:3>20M <CALL:5>Q1AAA <RST_RCVD:3>599 <RST_SENT:3>579 "
        "<MODE:4>RTTY <TX_PWR:3>100 <QSL_SENT:1>Y <QSL_VIA:5>Q2BBB <COMMENT:7>Q=Q2BBB "
        "<APP_HALVIX_QSL_SENT:1>B <EOR>");
}

TEST(AdifRecord, FieldsFollowTheirConditions)
{
    // One change to the baseline row. The text in has must occur in the line; lacks must not, and
    // is null where absence proves nothing. Several has texts span two neighbouring fields, which
    // also shows that nothing was written between them.
    struct Case {
        const char* what;
        void (*change)(TQsoRecord&);
        const char* has;
        const char* lacks;
    };
    const Case cases[] = {
        { "empty reports", [](TQsoRecord& q) { q.reportReceived = ""; }, "<RST_SENT:3>579", "RST_RCVD" },
        { "QSL received only",
            [](TQsoRecord& q) {
                // Both sent fields must go: the lacks text QSL_SENT is also part of
                // APP_HALVIX_QSL_SENT, so one search covers the two.
                q.qslSent = "-";
                q.qslReceived = "R";
            },
            " <QSL_RCVD:1>Y", "QSL_SENT" },
        { "blank QSL flags",
            [](TQsoRecord& q) {
                // A blank and an empty flag count the same as a dash. TX_PWR is followed directly
                // by QSL_VIA, so neither QSL field stands between them.
                q.qslSent = " ";
                q.qslReceived = "";
            },
            "<TX_PWR:3>100 <QSL_VIA", "QSL_SENT" },
        { "a row with nothing to add writes no field of ours",
            [](TQsoRecord& q) {
                // The own fields appear only where the standard ones lose something. Here no QSL
                // letter is left to keep, and 160 maps to 160M and back without loss, so no APP_
                // field is due.
                q.qslSent = "-";
                q.band = "160";
            },
            "<BAND:4>160M", "APP_" },
        { "band 0.7", [](TQsoRecord& q) { q.band = "0.7"; }, "<BAND:4>70CM", "APP_HALVIX_BAND" },
        { "band 1.2", [](TQsoRecord& q) { q.band = "1.2"; }, "<BAND:5>1.25M", "APP_HALVIX_BAND" },
        { "AMTOR", [](TQsoRecord& q) { q.mode = "AMTR"; }, "<MODE:3>TOR <TX_PWR", "SUBMODE" },
        { "packet", [](TQsoRecord& q) { q.mode = "PCKT"; }, "<MODE:3>PKT <TX_PWR", "SUBMODE" },
        { "pactor", [](TQsoRecord& q) { q.mode = "PCTR"; }, "<MODE:3>PAC <TX_PWR", "SUBMODE" },
        { "PSK31 is a submode", [](TQsoRecord& q) { q.mode = "PSK31"; },
            "<MODE:3>PSK <SUBMODE:5>PSK31 <TX_PWR", nullptr },
        { "a mode ADIF names alike", [](TQsoRecord& q) { q.mode = "FT8"; }, "<MODE:3>FT8 <TX_PWR",
            "SUBMODE" },
        { "band 75 goes as 80M", [](TQsoRecord& q) { q.band = "75"; }, "<BAND:3>80M <CALL", nullptr },
        { "and as itself in our own field", [](TQsoRecord& q) { q.band = "75"; },
            "<APP_HALVIX_BAND:2>75 <APP_HALVIX_QSL_SENT", nullptr },
        { "a satellite's bands", [](TQsoRecord& q) { q.band = "V/U"; },
            "<BAND:2>2M <BAND_RX:4>70CM <PROP_MODE:3>SAT <CALL", nullptr },
        { "a band ADIF has no name for", [](TQsoRecord& q) { q.band = "XYZ"; },
            "<TIME_ON:4>1405 <CALL:5>Q1AAA", "<BAND:" },
        { "no band, no band field", [](TQsoRecord& q) { q.band = ""; }, "<TIME_ON:4>1405 <CALL:5>Q1AAA",
            "BAND" },
        { "QSL letters in our own fields", [](TQsoRecord& q) { q.qslReceived = "E"; },
            "<APP_HALVIX_QSL_SENT:1>B <APP_HALVIX_QSL_RCVD:1>E <EOR>", nullptr },
        { "via up to the blank", [](TQsoRecord& q) { q.comments = "Q=Q2BBB via bureau"; },
            "<QSL_VIA:5>Q2BBB <COMMENT:18>Q=Q2BBB via bureau <APP_HALVIX_QSL_SENT:1>B <EOR>", nullptr },
        { "20-character comment", [](TQsoRecord& q) { q.comments = "ABCDEFGHIJKLMNOPQRST"; },
            "<COMMENT:20>ABCDEFGHIJKLMNOPQRST <APP_HALVIX_QSL_SENT:1>B <EOR>", "QSL_VIA" },
        { "no comment, no power, no mode",
            [](TQsoRecord& q) {
                // Emptying the comment removes QSL_VIA as well, because the manager's call is
                // taken from the Q= text in it. RST_SENT then runs straight on to QSL_SENT, which
                // shows that mode and power are gone too.
                q.comments = "";
                q.power = "";
                q.mode = "";
            },
            "<RST_SENT:3>579 <QSL_SENT:1>Y <APP_HALVIX_QSL_SENT:1>B <EOR>", "COMMENT" },
        { "a damaged date keeps the lengths true", [](TQsoRecord& q) { q.date = "2010/3"; },
            "<QSO_DATE:5>20103 <TIME_ON:4>", nullptr },
    };
    for (const Case& c : cases) {
        // A fresh row for each case keeps one change from leaking into the next.
        TQsoRecord q = row();
        c.change(q);
        const QByteArray line = adifRecordLine(q);
        EXPECT_TRUE(line.contains(c.has)) << c.what << ": " << line.constData();
        if (c.lacks) {
            EXPECT_FALSE(line.contains(c.lacks)) << c.what << ": " << line.constData();
        }
        // The end marker must survive whatever fields are dropped, as a reader needs it to tell
        // where the record stops.
        EXPECT_TRUE(line.endsWith(" <EOR>")) << c.what;
    }
}

// Three ways to a band name are checked: log to ADIF, ADIF to log, and a frequency in MHz to log.
TEST(AdifNames, BandsBetweenTheLogAndAdif)
{
    struct Case {
        const char* log;
        const char* adif; // what an export writes; "" for none
    };
    // Both 80 and 75 go out as 80M, so that name cannot lead back to 75. V/U gives nothing here
    // although the record test expects two band fields for it: this function names single bands
    // only.
    const Case cases[] = { { "160", "160M" }, { "80", "80M" }, { "75", "80M" }, { "60", "60M" },
        { "40", "40M" }, { "30", "30M" }, { "20", "20M" }, { "17", "17M" }, { "15", "15M" }, { "12", "12M" },
        { "10", "10M" }, { "6", "6M" }, { "4", "4M" }, { "2", "2M" }, { "1.2", "1.25M" }, { "0.7", "70CM" },
        { "0.3", "33CM" }, { "0.2", "23CM" }, { "630", "630M" }, { "V/U", "" }, { "", "" }, { "0.5", "" } };
    for (const Case& c : cases) {
        EXPECT_EQ(adif::adifBand(c.log), QByteArray(c.adif)) << c.log;
        // Every band written reads back as itself, but for the phone end of 80 m.
        if (*c.adif && QByteArray(c.log) != "75") {
            EXPECT_EQ(adif::logBandForAdif(c.adif), QByteArray(c.log)) << c.adif;
        }
    }

    // The known flag separates two kinds of empty result: a real ADIF band that the log has no
    // name for, such as 2190M, and text that is no ADIF band, such as 0.7M.
    struct Read {
        const char* adif;
        const char* log;
        bool known;
    };
    // Case and surrounding blanks must not matter: " 70cm " still reads as 0.7.
    for (const Read& r : { Read { "20m", "20", true }, Read { " 70cm ", "0.7", true },
             Read { "1.25m", "1.2", true }, Read { "2190M", "", true }, Read { "6CM", "", true },
             Read { "0.7M", "", false }, Read { "", "", false } }) {
        // Starting from the opposite of the expected value makes the check fail if the call leaves
        // the flag untouched.
        bool known = !r.known;
        EXPECT_EQ(adif::logBandForAdif(r.adif, &known), QByteArray(r.log)) << r.adif;
        EXPECT_EQ(known, r.known) << r.adif;
    }

    struct Frequency {
        double mhz;
        const char* log;
    };
    // Band edges belong to the band: 14.0 and 14.35 both give 20, while 14.5 gives nothing. Zero,
    // negative values and bands without a log name, such as 0.1365 MHz, also give an empty name.
    for (const Frequency& f : { Frequency { 14.070, "20" }, Frequency { 14.0, "20" },
             Frequency { 14.35, "20" }, Frequency { 14.5, "" }, Frequency { 0.475, "630" },
             Frequency { 0.1365, "" }, Frequency { 5.3665, "60" }, Frequency { 3.7, "80" },
             Frequency { 50.313, "6" }, Frequency { 144.3, "2" }, Frequency { 223.5, "1.2" },
             Frequency { 432.174, "0.7" }, Frequency { 1296.2, "0.2" }, Frequency { 10368.1, "" },
             Frequency { 0.0, "" }, Frequency { -14.07, "" } })
        EXPECT_EQ(adif::logBandForFrequency(f.mhz), QByteArray(f.log)) << f.mhz;
}

TEST(AdifNames, ModesBetweenTheLogAndAdif)
{
    // The same three columns serve both tables below. In the first they are checked in both
    // directions, in the second only from ADIF to the log.
    struct Case {
        const char* log;
        const char* mode;
        const char* submode;
    };
    // Each goes out as ADIF names it and comes back as the log names it.
    const Case both[] = { { "PCKT", "PKT", "" }, { "AMTR", "TOR", "" }, { "PCTR", "PAC", "" },
        { "GTOR", "TOR", "GTOR" }, { "NVTX", "TOR", "NAVTEX" }, { "ASCII", "RTTY", "ASCI" },
        { "PSK31", "PSK", "PSK31" }, { "PSK63", "PSK", "PSK63" }, { "PSK12", "PSK", "PSK125" },
        { "QPSK", "PSK", "QPSK31" }, { "RTTY", "RTTY", "" }, { "CW", "CW", "" }, { "SSB", "SSB", "" },
        { "FM", "FM", "" }, { "SSTV", "SSTV", "" }, { "FT8", "FT8", "" }, { "FT4", "MFSK", "FT4" },
        { "XXXX", "XXXX", "" } };
    // Several log modes share one ADIF mode and are told apart by the submode: AMTR is TOR alone,
    // GTOR is TOR with GTOR. PSK12 stands for PSK125, and XXXX shows that an unknown name passes
    // through unchanged both ways.
    for (const Case& c : both) {
        const adif::Mode m = adif::adifMode(c.log);
        EXPECT_EQ(m.mode, QByteArray(c.mode)) << c.log;
        EXPECT_EQ(m.submode, QByteArray(c.submode)) << c.log;
        EXPECT_EQ(adif::logMode(c.mode, c.submode), QByteArray(c.log)) << c.mode << "/" << c.submode;
    }
    // What other programs write.
    const Case read[] = { { "SSB", "ssb", "usb" }, { "AMTR", "TOR", "AMTORFEC" }, { "PCTR", "PAC", "PAC3" },
        { "PSK31", "PSK31", "" }, { "PSK31", "BPSK31", "" }, { "QPSK", "QPSK31", "" },
        { "ASCII", "ASCI", "" }, { "PSK", "PSK", "" }, { "PSK25", "PSK", "PSK250" },
        { "OLIVI", "OLIVIA", "" }, { "JS8", "MFSK", "JS8" }, { "CONTE", "CONTESTI", "" }, { "", "", "" } };
    // These pairs are not what an export writes, so they are only read. A submode may arrive in
    // the mode field (PSK31, QPSK31), and a name the log has no entry for is cut to five
    // characters: OLIVIA becomes OLIVI, and PSK with PSK250 becomes PSK25.
    for (const Case& c : read)
        EXPECT_EQ(adif::logMode(c.mode, c.submode), QByteArray(c.log)) << c.mode << "/" << c.submode;
}
