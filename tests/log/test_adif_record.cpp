// A log row as the ADIF record other logging programs read.
#include "log/AdifRecord.h"

#include <gtest/gtest.h>

namespace {
// The baseline holds values as the log stores them: date with slashes, band without a unit, "-"
// for a QSL flag that is not set. Each test starts from a new copy, so changes cannot leak between
// cases.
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
    q.qslSent = "B";
    q.qslReceived = "-";
    q.comments = "Q=Q2BBB";
    return q;
}
} // namespace

// Each length counts the value as written, not as stored: the date loses its slashes and has 8
// characters, band "20" becomes "20M" with 3. QSL mark "B" is exported as Y, and the call after
// "Q=" appears both as QSL_VIA and inside the comment.
TEST(AdifRecord, AFullRowWritesEveryFieldWithItsLength)
{
    EXPECT_EQ(adifRecordLine(row()),
        "<QSO_DATE:8>20100307 <TIME_ON:4>1405 <BAND:3>20M <CALL:5>Q1AAA <RST_RCVD:3>599 <RST_SENT:3>579 "
        "<MODE:4>RTTY <TX_PWR:3>100 <QSL_SENT:1>Y <QSL_VIA:5>Q2BBB <COMMENT:7>Q=Q2BBB <EOR>");
}

TEST(AdifRecord, FieldsFollowTheirConditions)
{
    // A case changes one aspect of the baseline row and names text the record must contain and,
    // optionally, text it must not. For example, date "2010/3" becomes "20103" with length 5, not
    // a fixed 8.
    struct Case {
        const char* what;
        void (*change)(TQsoRecord&);
        const char* has;
        // Null when nothing needs to be absent; the loop then skips that check.
        const char* lacks;
    };
    const Case cases[] = {
        { "empty reports", [](TQsoRecord& q) { q.reportReceived = ""; }, "<RST_SENT:3>579", "RST_RCVD" },
        { "QSL received only",
            [](TQsoRecord& q) {
                q.qslSent = "-";
                q.qslReceived = "R";
            },
            " <QSL_RCVD:1>Y", "QSL_SENT" },
        { "blank QSL flags",
            [](TQsoRecord& q) {
                // A blank and an empty flag count as not set, like "-". The expected text runs
                // from TX_PWR straight into QSL_VIA, so neither QSL field can stand between them.
                q.qslSent = " ";
                q.qslReceived = "";
            },
            "<TX_PWR:3>100 <QSL_VIA", "QSL_SENT" },
        { "band 0.7", [](TQsoRecord& q) { q.band = "0.7"; }, "<BAND:4>0.7M", nullptr },
        { "AMTOR", [](TQsoRecord& q) { q.mode = "AMTOR"; }, "<MODE:3>TOR", nullptr },
        { "packet", [](TQsoRecord& q) { q.mode = "PCKT"; }, "<MODE:3>PKT", nullptr },
        { "pactor", [](TQsoRecord& q) { q.mode = "PACTR"; }, "<MODE:3>PAC", nullptr },
        { "via up to the blank", [](TQsoRecord& q) { q.comments = "Q=Q2BBB via bureau"; },
            "<QSL_VIA:5>Q2BBB <COMMENT:18>Q=Q2BBB via bureau <EOR>", nullptr },
        { "20-character comment", [](TQsoRecord& q) { q.comments = "ABCDEFGHIJKLMNOPQRST"; },
            "<COMMENT:20>ABCDEFGHIJKLMNOPQRST <EOR>", "QSL_VIA" },
        { "no comment, no power, no mode",
            [](TQsoRecord& q) {
                // Empty values drop their whole field instead of writing length 0. Without a
                // comment there is no QSL_VIA either, so QSL_SENT is followed directly by the end
                // mark.
                q.comments = "";
                q.power = "";
                q.mode = "";
            },
            "<RST_SENT:3>579 <QSL_SENT:1>Y <EOR>", "COMMENT" },
        { "a damaged date keeps the lengths true", [](TQsoRecord& q) { q.date = "2010/3"; },
            "<QSO_DATE:5>20103 <TIME_ON:4>", nullptr },
    };
    for (const Case& c : cases) {
        TQsoRecord q = row();
        c.change(q);
        const QByteArray line = adifRecordLine(q);
        EXPECT_TRUE(line.contains(c.has)) << c.what << ": " << line.constData();
        if (c.lacks) {
            EXPECT_FALSE(line.contains(c.lacks)) << c.what << ": " << line.constData();
        }
        EXPECT_TRUE(line.endsWith(" <EOR>")) << c.what;
    }
}
