// ADIF and Digipan: reading records as others write them, records as log
// rows, imports into a log (progress, Cancel, damaged files), the ADIF and
// eQSL exports, the round trip, and every export read back by a second,
// independent ADIF reader (an npm package, tests/adif-check).
#include "../platform/tables/TableTestTools.h"
#include "log/AdifExport.h"
#include "log/AdifImport.h"
#include "log/AdifRecord.h"
#include "log/LogTable.h"
#include "support/ScriptedPrompter.h"
#include "support/TestClock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The ADIF reader over a text: the calls of its records and how it ended.
struct ReadOut {
    bool header = true;
    QByteArray calls; // comma-separated
    QString damage;
    qint64 damagedRecord = 0;
};

// Keeps the calls read before any damage, because both ways out of the loop still join them. A
// header that fails returns early with no calls and no damage text, so a bad header and a damaged
// record stay apart in the result.
ReadOut readAdif(const QByteArray& text)
{
    ReadOut out;
    adif::AdifReader reader(text);
    out.header = reader.readHeader();
    if (!out.header)
        return out;
    adif::RawRecord r;
    QList<QByteArray> calls;
    for (;;) {
        const adif::ReadResult result = reader.next(r);
        if (result == adif::ReadResult::End)
            break;
        if (result == adif::ReadResult::Damaged) {
            out.damage = reader.damage();
            // Records count from 1: with one good record before the broken one, this is 2.
            out.damagedRecord = reader.recordNumber();
            break;
        }
        calls << r.value(adif::Field::Call).toByteArray();
    }
    out.calls = calls.join(',');
    return out;
}

// A row as "date|time|band|call|rx|tx|mode|power|S|R|comments".
std::string describe(const TQsoRecord& q)
{
    // An empty field leaves its bars side by side, so "2010/03/07|1405|20|Q1AAA|||RTTY||-|-|" has
    // no reports, no power and no comments. The received report stands before the sent one.
    return QList<QByteArray> { q.date, q.time, q.band, q.call, q.reportReceived, q.reportSent, q.mode,
        q.power, q.qslSent, q.qslReceived, q.comments }
        .join('|')
        .toStdString();
}

// Rows or calls as one text, for readable failures.
std::string lines(const QList<QByteArray>& rows)
{
    return rows.join('\n').toStdString();
}

// The first record of an ADIF text as a log row.
adif::ImportedQso firstRecord(const QByteArray& text, bool utf8 = false)
{
    // The reader's own finding about the encoding is not used here; the caller's utf8 decides how
    // the values are converted. A text without a readable first record gives a default
    // ImportedQso.
    adif::AdifReader reader(text);
    adif::RawRecord r;
    if (!reader.readHeader() || reader.next(r) != adif::ReadResult::Record)
        return {};
    return adif::qsoFromAdif(r, utf8);
}

// Counts the length in bytes, so field("CALL", "Q2BBB") gives "<CALL:5>Q2BBB".
QByteArray field(const char* name, const QByteArray& value)
{
    return '<' + QByteArray(name) + ':' + QByteArray::number(value.size()) + '>' + value;
}

} // namespace

TEST(AdifReading, RecordsAsOtherProgramsWriteThem)
{
    // 24 bytes: 6 for "x<EOR>", 13 for the CALL field and 5 for the last "<EOR>". The case that
    // uses it gives COMMENT a length of 22, so the value takes in a whole record end and the next
    // CALL and stops inside the last tag. That must count as damage, not as a long comment.
    const QByteArray swallowed = "x<EOR>" + field("CALL", "Q2BBB") + "<EOR>";
    struct Case {
        const char* what;
        QByteArray text;
        const char* calls;
        const char* damage = nullptr; // part of the reason
        // Compared only when damage is set.
        qint64 damagedRecord = 0;
        bool header = true;
    };
    // Texts with zero bytes are given an explicit size, 32 and 7, since a plain literal would end
    // at the first zero. The literal is also split after \xFF, because the "A" that follows would
    // be read as another hex digit. In the case of tags held as text the 12 bytes are exactly
    // "a<EOR>b<c:1>", so the length decides where the value ends and the <EOR> inside it closes
    // nothing.
    const Case cases[] = {
        { "a header of free text", "Made by hand\r\n<EOH>\r\n<CALL:5>Q1AAA<EOR>\r\n", "Q1AAA" },
        { "a header of tags only", "<ADIF_VER:5>3.1.4<PROGRAMID:4>TEST<EOH><CALL:5>Q1AAA<EOR>", "Q1AAA" },
        { "a header holding a record's tags", "Log\n<CALL:5>Q9ZZZ<EOH><CALL:5>Q1AAA<EOR>", "Q1AAA" },
        { "no header", "<CALL:5>Q1AAA <EOR>\n<CALL:5>Q2BBB <EOR>\n", "Q1AAA,Q2BBB" },
        { "blank lines and no header", "\r\n\r\n<CALL:5>Q1AAA<EOR>", "Q1AAA" },
        { "a byte order mark", "\xEF\xBB\xBFMy log\n<EOH><CALL:5>Q1AAA<EOR>", "Q1AAA" },
        { "lower-case tags, type indicators", "<eoh><call:5:s>Q1AAA<qso_date:8:d>20100307<eor>", "Q1AAA" },
        { "every digit of a length", "<CALL:0000010>Q1AAAAAAAA<EOR>", "Q1AAAAAAAA" },
        { "a value longer than 9", "<COMMENT:12>twelve chars<CALL:10>Q1AAAAAAAA<EOR>", "Q1AAAAAAAA" },
        { "a record over lines, two on one line",
            "<CALL:5>Q1AAA\r\n<QSO_DATE:8>20100307\r\n<EOR><CALL:5>Q2BBB<EOR>", "Q1AAA,Q2BBB" },
        { "unknown tags and free text", "<CALL:5>Q1AAA some text <APP_X_Y:3>abc <USERDEF1:2>xy a<b c> <EOR>",
            "Q1AAA" },
        { "the first CALL counts", "<CALL:5>Q1AAA<CALL:5>Q2BBB<EOR>", "Q1AAA" },
        { "a value holding tags as text", "<COMMENT:12>a<EOR>b<c:1> <CALL:5>Q1AAA<EOR>", "Q1AAA" },
        { "a last record without <EOR>", "<CALL:5>Q1AAA<EOR><CALL:5>Q2BBB", "Q1AAA,Q2BBB" },
        { "an end marker", "<CALL:5>Q1AAA<EOR><EOF>\n<CALL:5>Q2BBB<EOR>", "Q1AAA" },
        { "empty records", "<EOR><EOR><CALL:5>Q1AAA<EOR>", "Q1AAA" },
        { "binary bytes in a value",
            QByteArray("<COMMENT:3>\0\0\0<CALL:5>Q1\x01\xFF"
                       "A<EOR>",
                32),
            "Q1\x01\xFF"
            "A" },
        { "an empty file", "", "" },
        { "a value cut by the end", "<CALL:5>Q1AAA<EOR><CALL:5>Q2B", "Q1AAA", "CALL value runs past the end",
            2 },
        { "a length beyond the file", "<CALL:5>Q1AAA<EOR><COMMENT:999999999>x<EOR>", "Q1AAA",
            "COMMENT value runs past the end", 2 },
        { "a 2 GB field", "<call:2147483648>x<eor>", "", "CALL value runs past the end", 1 },
        { "a length of 40 digits",
            "<CALL:5>Q1AAA<EOR><CALL:9999999999999999999999999999999999999999>Q2BBB<EOR>", "Q1AAA",
            "CALL value runs past", 2 },
        { "a tag cut short", "<CALL:5>Q1AAA<EOR><QSO_DATE:8", "Q1AAA", "cuts it short", 2 },
        { "a length that swallows the next record",
            "<CALL:5>Q1AAA<COMMENT:" + QByteArray::number(swallowed.size() - 2) + ">" + swallowed + "<EOR>",
            "", "COMMENT value runs into the next record", 1 },
        { "free text that never ends its header", "Some text\n<CALL:5>Q1AAA<EOR>", "", nullptr, 0, false },
        { "binary junk", QByteArray("\x01\x02\0<\0>\xFF", 7), "", nullptr, 0, false },
    };
    for (const Case& c : cases) {
        const ReadOut out = readAdif(c.text);
        EXPECT_EQ(out.header, c.header) << c.what;
        EXPECT_EQ(out.calls.toStdString(), std::string(c.calls)) << c.what;
        // Cases with a bad header have no damage text, so they take the other branch and must
        // leave the reason empty. For damaged texts the calls compared above are the records that
        // came before the damage.
        if (c.damage) {
            EXPECT_TRUE(out.damage.contains(QLatin1String(c.damage)))
                << c.what << ": " << out.damage.toStdString();
            EXPECT_EQ(out.damagedRecord, c.damagedRecord) << c.what;
        } else {
            EXPECT_TRUE(out.damage.isEmpty()) << c.what << ": " << out.damage.toStdString();
        }
    }
}

TEST(AdifReading, Utf8LengthsInBytesOrInCharacters)
{
    // "José" is 4 characters and 5 bytes; writers count either.
    for (const QByteArray& name : { QByteArray("<NAME:5>Jos\xC3\xA9"), QByteArray("<NAME:4>Jos\xC3\xA9") }) {
        // The 6 of QTH covers the five bytes of the town and the blank after it; the expected
        // comment shows that this blank is dropped. NAME:4 ends, counted in bytes, between the two
        // bytes of its last letter, and must still give the whole letter.
        const QByteArray text
            = "<CALL:5>Q1AAA<QSO_DATE:8>20100307<TIME_ON:4>1405 " + name + " <QTH:6>K\xC3\xB6ln <EOR>";
        adif::AdifReader reader(text);
        ASSERT_TRUE(reader.readHeader());
        // Known once readHeader() has run, before any record is read, and here without any header
        // in the text.
        EXPECT_TRUE(reader.utf8());
        adif::RawRecord r;
        ASSERT_EQ(reader.next(r), adif::ReadResult::Record) << name.constData();
        const adif::ImportedQso q = adif::qsoFromAdif(r, reader.utf8());
        // The log row holds Latin-1, so each two-byte letter becomes one byte, \xE9 and \xF6.
        EXPECT_EQ(q.qso.comments.text(), QByteArray("Jos\xE9 K\xF6ln")) << name.constData();
    }
    // A Latin-1 file keeps its bytes.
    const adif::ImportedQso latin1
        = firstRecord("<CALL:5>Q1AAA<QSO_DATE:8>20100307<TIME_ON:4>1405<NAME:4>Jos\xE9<EOR>");
    // Here 4 bytes are also 4 characters, and firstRecord() passes utf8 as false, so \xE9 goes
    // through unchanged.
    EXPECT_EQ(latin1.qso.comments.text(), QByteArray("Jos\xE9"));
}

TEST(AdifImportRows, TheFieldsOfARecordAsALogRow)
{
    // The least a record needs to be usable: call, date and time. It has no band and no <EOR>, so
    // rows built on it show an empty band unless the case adds one, and each case closes its own
    // record.
    const QByteArray when = "<CALL:5>Q1AAA<QSO_DATE:8>20100307<TIME_ON:4>1405";
    struct Case {
        const char* what;
        QByteArray text;
        const char* row; // date|time|band|call|rx|tx|mode|power|S|R|comments; nullptr: refused
        // Handed to firstRecord() as it stands, so a case with UTF-8 bytes has to set it.
        bool utf8 = false;
    };
    // Several rows show a value cut to its field: TIME_ON 140512 becomes 1405, report 5999 becomes
    // 599, power 100.0 becomes "100.", DOMINO becomes DOMIN and 1.25 becomes 1.2. Comments stop at
    // 20: "Christina Copenhagen" is 9 + 1 + 10, so "Thanks!" finds no room. The band 2190 is
    // different: it is left empty instead of being cut to a number that would name another band.
    const Case cases[] = {
        { "a record of lower-case values",
            "<CALL:5>q1aaa <QSO_DATE:8>20100307 <TIME_ON:6>140512 <BAND:3>20m <MODE:4>RTTY <EOR>",
            "2010/03/07|1405|20|Q1AAA|||RTTY||-|-|" },
        { "FREQ without BAND", when + "<FREQ:6>14.070<EOR>", "2010/03/07|1405|20|Q1AAA|||||-|-|" },
        { "BAND wins over FREQ", when + "<FREQ:6>14.070<BAND:3>40M<EOR>",
            "2010/03/07|1405|40|Q1AAA|||||-|-|" },
        { "FREQ with a comma", when + "<FREQ:6>7,0745<EOR>", "2010/03/07|1405|40|Q1AAA|||||-|-|" },
        { "FREQ outside every band", when + "<FREQ:4>14.5<EOR>", "2010/03/07|1405||Q1AAA|||||-|-|" },
        { "a band too long for the field", when + "<BAND:5>2190m<FREQ:6>0.1365<EOR>",
            "2010/03/07|1405||Q1AAA|||||-|-|" },
        { "630 m and 1.25 m", when + "<BAND:4>630M<EOR>", "2010/03/07|1405|630|Q1AAA|||||-|-|" },
        { "1.25 m in the field", when + "<BAND:5>1.25m<EOR>", "2010/03/07|1405|1.2|Q1AAA|||||-|-|" },
        { "a band by another name", when + "<BAND:3>75M<EOR>", "2010/03/07|1405|75|Q1AAA|||||-|-|" },
        { "our own band field wins", when + "<BAND:2>2M<APP_HALVIX_BAND:3>V/U<EOR>",
            "2010/03/07|1405|V/U|Q1AAA|||||-|-|" },
        { "JOHN LEEDS TNX", when + "<NAME:4>JOHN<QTH:5>LEEDS<COMMENT:3>TNX<EOR>",
            "2010/03/07|1405||Q1AAA|||||-|-|JOHN LEEDS TNX" },
        { "RX_PWR without a COMMENT", when + "<RX_PWR:3>100<EOR>", "2010/03/07|1405||Q1AAA|||||-|-|100" },
        { "a COMMENT replaces RX_PWR", when + "<RX_PWR:3>100<COMMENT:3>TNX<EOR>",
            "2010/03/07|1405||Q1AAA|||||-|-|TNX" },
        { "comments cut to 20", when + "<NAME:9>Christina<QTH:10>Copenhagen<COMMENT:7>Thanks!<EOR>",
            "2010/03/07|1405||Q1AAA|||||-|-|Christina Copenhagen" },
        { "the QSL manager", when + "<QSL_VIA:5>Q5MGR<COMMENT:3>TNX<EOR>",
            "2010/03/07|1405||Q1AAA|||||-|-|Q=Q5MGR TNX" },
        { "a comment naming the manager", when + "<QSL_VIA:5>Q5MGR<COMMENT:11>Q=Q5MGR TNX<EOR>",
            "2010/03/07|1405||Q1AAA|||||-|-|Q=Q5MGR TNX" },
        { "PSK31 as MODE and SUBMODE", when + "<MODE:3>PSK<SUBMODE:5>PSK31<EOR>",
            "2010/03/07|1405||Q1AAA|||PSK31||-|-|" },
        { "PSK31 as an old MODE", when + "<MODE:5>PSK31<EOR>", "2010/03/07|1405||Q1AAA|||PSK31||-|-|" },
        { "a mode the log has no name for", when + "<MODE:6>DOMINO<EOR>",
            "2010/03/07|1405||Q1AAA|||DOMIN||-|-|" },
        { "reports and power", when + "<RST_SENT:4>5999<RST_RCVD:3>-10<TX_PWR:5>100.0<EOR>",
            "2010/03/07|1405||Q1AAA|-10|599||100.|-|-|" },
        { "a card sent by bureau, one received", when + "<QSL_SENT:1>Y<QSL_SENT_VIA:1>b<QSL_RCVD:1>y<EOR>",
            "2010/03/07|1405||Q1AAA|||||B|R|" },
        { "a card sent some way", when + "<QSL_SENT:1>Y<QSL_RCVD:1>N<EOR>",
            "2010/03/07|1405||Q1AAA|||||X|-|" },
        { "an eQSL each way", when + "<EQSL_QSL_SENT:1>Y<EQSL_QSL_RCVD:1>Y<EOR>",
            "2010/03/07|1405||Q1AAA|||||E|E|" },
        { "our own QSL letters win",
            when + "<QSL_SENT:1>Y<APP_HALVIX_QSL_SENT:1>e<APP_HALVIX_QSL_RCVD:1>R<EOR>",
            "2010/03/07|1405||Q1AAA|||||e|R|" },
        { "a call in lower case with blanks", "<CALL:8> q1aaa  <QSO_DATE:8>20100307<TIME_ON:4>1405<EOR>",
            "2010/03/07|1405||Q1AAA|||||-|-|" },
        { "control characters", when + "<COMMENT:5>a\tb\rc<EOR>", "2010/03/07|1405||Q1AAA|||||-|-|a b c" },
        { "UTF-8 names in Latin-1",
            when
                + "<NAME:4>Zo\xC3\xAB<QTH:7>\xC5\x81\xC3\xB3"
                  "d\xC5\xBA<COMMENT:14>\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9<EOR>",
            "2010/03/07|1405||Q1AAA|||||-|-|Zo\xEB L\xF3"
            "dz ???????",
            true },
        { "quotes and dashes", when + "<COMMENT:13>\xE2\x80\x9CQ\xE2\x80\x9D \xE2\x80\x93 1<EOR>",
            "2010/03/07|1405||Q1AAA|||||-|-|\"Q\" - 1", true },
        { "no call", "<QSO_DATE:8>20100307<TIME_ON:4>1405<EOR>", nullptr },
        { "a blank call", "<CALL:2>  <QSO_DATE:8>20100307<TIME_ON:4>1405<EOR>", nullptr },
        { "no date", "<CALL:5>Q1AAA<TIME_ON:4>1405<EOR>", nullptr },
        { "a date with seven digits", "<CALL:5>Q1AAA<QSO_DATE:7>2010037<TIME_ON:4>1405<EOR>", nullptr },
        { "30 February", "<CALL:5>Q1AAA<QSO_DATE:8>20100230<TIME_ON:4>1405<EOR>", nullptr },
        { "no time", "<CALL:5>Q1AAA<QSO_DATE:8>20100307<EOR>", nullptr },
        { "hour 24", "<CALL:5>Q1AAA<QSO_DATE:8>20100307<TIME_ON:4>2400<EOR>", nullptr },
        { "a time with a colon", "<CALL:5>Q1AAA<QSO_DATE:8>20100307<TIME_ON:5>14:05<EOR>", nullptr },
    };
    // A refused case stops at the usable check, since its row has no meaning. In the UTF-8 case,
    // letters with a near Latin-1 form are replaced by it, and the 14 bytes of Cyrillic are 7
    // letters, so they become 7 question marks.
    for (const Case& c : cases) {
        const adif::ImportedQso q = firstRecord(c.text, c.utf8);
        EXPECT_EQ(q.usable, c.row != nullptr) << c.what;
        if (c.row) {
            EXPECT_EQ(describe(q.qso), std::string(c.row)) << c.what;
            // The flag has to agree with the row whichever way the band was lost: no BAND and no
            // FREQ, a frequency outside the bands, or a name too long.
            EXPECT_EQ(q.bandEmpty, q.qso.band.isEmpty()) << c.what;
        }
    }
}

TEST(DigipanReading, LinesAsLogRows)
{
    struct Case {
        const char* what;
        QByteArray line;
        const char* row; // as describe(); nullptr: refused or damaged
        // Tells the two kinds of nullptr apart: a damaged line yields no record at all, while a
        // refused one is read and then found unusable, as with month 13.
        bool damaged = false;
    };
    // Date and time come from the long second field: in the third case the two short time fields
    // are 0 and the row still says 1530. The frequency is in Hz, so 14070150 is 14.07 MHz. The
    // first report is the one sent, so 599;579 appears in the row as 579|599. The number before
    // the call is dropped, and BPSK31 and QPSK31 become PSK31 and QPSK.
    const Case cases[] = {
        { "a full line", "1 Q1AAA;2010030714052010;0714;1405;14070150;20;BPSK31;599;579;1;0;JOHN;LEEDS;TNX;",
            "2010/03/07|1405|20|Q1AAA|579|599|PSK31||-|-|JOHN LEEDS TNX" },
        { "empty name and QTH, no last ;",
            "2 q2bbb;2010030715302010;0715;1530;7035000;40;QPSK31;579;589;1;0;;;FB",
            "2010/03/07|1530|40|Q2BBB|589|579|QPSK||-|-|FB" },
        { "a frequency outside every band", "3 Q3CCC;2010030715302010;0;0;14500000;;BPSK63;599;599;;;;;;",
            "2010/03/07|1530||Q3CCC|599|599|PSK63||-|-|" },
        { "a date that is not one", "3 Q3CCC;20101307153020;0;0;14070000;;BPSK;599;599;;;;;;", nullptr },
        { "after a byte order mark",
            "\xEF\xBB\xBF"
            "1 Q1AAA;2010030714052010;0714;1405;14070150;20;BPSK31;599;579;1;0;;;;",
            "2010/03/07|1405|20|Q1AAA|579|599|PSK31||-|-|" },
        { "too few fields", "4 Q4DDD;2010030715302010;0715;1530;7035000;40;QPSK31", nullptr, true },
        { "no field at all", "just some text", nullptr, true },
    };
    for (const Case& c : cases) {
        // The extra empty line is there for the last check: after the record, next() must report
        // End for it and not a line with too few fields.
        adif::DigipanReader reader(c.line + "\r\n\r\n");
        adif::DigipanRecord r;
        const adif::ReadResult result = reader.next(r);
        EXPECT_EQ(result == adif::ReadResult::Damaged, c.damaged) << c.what;
        // A damaged line leaves nothing to convert, so the remaining checks are skipped.
        if (result != adif::ReadResult::Record)
            continue;
        const adif::ImportedQso q = adif::qsoFromDigipan(r, reader.utf8());
        EXPECT_EQ(q.usable, c.row != nullptr) << c.what;
        if (c.row) {
            EXPECT_EQ(describe(q.qso), std::string(c.row)) << c.what;
        }
        EXPECT_EQ(reader.next(r), adif::ReadResult::End) << c.what << ": blank lines are passed over";
    }
}

namespace {

// Gives each test an open, empty log in a temporary folder, with a fixed clock and scripted
// answers. The helpers write rows, read them back as text and run an import to its closing
// message.
class AdifLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The export test expects this moment in the file header, as "07-Mar-2010 14:05".
        clock.setUtc(QDateTime(QDate(2010, 3, 7), QTime(14, 5), Qt::UTC));
        book = makeBook(QStringLiteral("hflog"));
    }

    // Makes the table and opens it as a LogBook of its own, so one test can hold several logs side
    // by side. The name comes without an extension, and a second call with the same name would
    // meet the file of the first. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::unique_ptr<LogBook> makeBook(const QString& name)
    {
        EXPECT_TRUE(logtable::createLogTable(dir.filePath(name)));
        auto b = std::make_unique<LogBook>(prompter, clock, dir.path());
        EXPECT_TRUE(b->openLog(dir.filePath(name + QStringLiteral(".dbf"))));
        return b;
    }

    // Replaces whatever is in b.current. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    static void add(LogBook& b, const TQsoRecord& q)
    {
        b.current = q;
        ASSERT_TRUE(b.writeRow());
    }

    // s and r are the QSL letters sent and received. The two reports differ, 599 received and 579
    // sent, so a mix-up of the two shows in the exported text.
    static TQsoRecord qso(const char* date, const char* time, const char* band, const char* call,
        const char* mode = "RTTY", const char* s = "-", const char* r = "-", const char* comments = "")
    {
        TQsoRecord q;
        q.date = date;
        q.time = time;
        q.band = band;
        q.call = call;
        q.mode = mode;
        q.reportReceived = "599";
        q.reportSent = "579";
        q.power = "100";
        q.qslSent = s;
        q.qslReceived = r;
        q.comments = comments;
        return q;
    }

    // Every row in date order, as tab-separated texts.
    static QList<QByteArray> rows(LogBook& b)
    {
        QList<QByteArray> out;
        auto& t = b.table();
        dbf::CursorGuard keep(t);
        // The tag sets the order of the walk, so tests can write rows in any order and still
        // compare them by date.
        t.setTag(logtable::kDateTag);
        for (bool more = t.first(); more; more = t.next())
            out << logtable::rowText(t);
        return out;
    }

    // Imports a file to its end; the closing message.
    QString importFile(LogBook& b, const QString& path, AdifSource source = AdifSource::Adif)
    {
        // No job means the import could not start. The reason is then the newest message in the
        // prompter, so a test that expects such a failure clears the older messages first.
        auto job = adif::ImportJob::start(b, source, path);
        if (!job)
            return prompter.shown.empty() ? QString() : prompter.shown.back().text;
        job->runToEnd();
        return job->finish();
    }

    // Each call overwrites the same in.adi, and that path is the one that appears in the messages
    // about damaged records.
    QString importText(LogBook& b, const QByteArray& text, AdifSource source = AdifSource::Adif)
    {
        const QString path = dir.filePath(QStringLiteral("in.adi"));
        writeAll(path, text);
        return importFile(b, path, source);
    }

    // A log of every band and mode the log knows, QSL letters and comments
    // of every kind.
    void fillVaried(LogBook& b, int count)
    {
        // The lists differ in length and several are stepped at a slower pace: bands every row,
        // modes every 3 rows, received letters every 2, comments every 5. Values therefore meet in
        // changing combinations. The longest cycle is that of the 18 modes, 54 rows, so 300 rows
        // use every value.
        const char* bands[] = { "160", "80", "75", "60", "40", "30", "20", "17", "15", "12", "10", "6", "4",
            "2", "1.2", "0.7", "0.3", "0.2", "0.1", "630", "V/U", "U/V", "XYZ", "" };
        const char* modes[] = { "PCKT", "RTTY", "AMTR", "PCTR", "CW", "ASCII", "NVTX", "GTOR", "PSK31",
            "PSK63", "PSK12", "QPSK", "FM", "SSB", "SSTV", "FT8", "XXXX", "" };
        // An empty or blank QSL letter reads back as "-", which means the same.
        const char* sent[] = { "-", "M", "D", "B", "X", "e", "E" };
        const char* received[] = { "-", "R", "E" };
        // Chosen to strain the round trip: a text of exactly 20 characters, a leading blank,
        // Latin-1 letters, an <EOR> that must stay text, and a manager with and without words
        // after it.
        const char* comments[] = { "", "Q=Q2BBB via bureau", "ABCDEFGHIJKLMNOPQRST", " leading blank",
            "Jos\xE9 K\xF6ln", "a <EOR> in the text", "Q=Q3CCC", "CQ WW AO-51" };
        for (int i = 0; i < count; ++i) {
            TQsoRecord q;
            // Stops at 28, so the day exists in every month. Row 30 gets 2010/07/03.
            const int day = i % 28 + 1;
            q.date = "2010/" + QByteArray::number(i % 12 + 1).rightJustified(2, '0') + '/'
                + QByteArray::number(day).rightJustified(2, '0');
            // Hour and minute are worked out apart so that both stay in range: row 2 has hour 74 %
            // 24 = 2 and minute 26, giving "0226". Dates repeat after 84 rows and times after 120,
            // so no two of the first 840 rows share both.
            q.time = QByteArray::number((i * 37) % 24 * 100 + (i * 13) % 60).rightJustified(4, '0');
            q.band = bands[i % std::size(bands)];
            q.mode = modes[(i / 3) % std::size(modes)];
            // Ends in the row number, which makes every call different: row 123 is Q3A123.
            q.call = "Q" + QByteArray::number(i % 10) + "A" + QByteArray::number(i);
            // Each fifth row has no received report, each seventh a signed one sent and each
            // fourth no power, so empty fields are written and read back as well.
            q.reportReceived = i % 5 ? "599" : "";
            q.reportSent = i % 7 ? "57" : "-10";
            q.power = i % 4 ? QByteArray::number(i % 1500) : "";
            q.qslSent = sent[i % std::size(sent)];
            q.qslReceived = received[(i / 2) % std::size(received)];
            q.comments = comments[(i / 5) % std::size(comments)];
            add(b, q);
        }
    }

    QTemporaryDir dir;
    TestClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<LogBook> book;
};

} // namespace

// Imports sample files from the source tree, each into a log of its own, and compares the closing
// message and all rows. Reports and power are blanked on both sides before the comparison.
TEST_F(AdifLog, RealStyleFilesImportWithTheirCallsDatesBandsAndModes)
{
    struct Row {
        const char* call;
        const char* date;
        const char* time;
        const char* band;
        const char* mode;
        const char* comments;
        const char* qsl; // S and R
    };
    struct Case {
        const char* file;
        AdifSource source;
        QList<Row> rows; // in date order
        // The end of the closing message. Refused records appear here but not in rows, and a band
        // left empty is counted although its record is imported, as with Q9PPP.
        const char* counts;
    };
    const Case cases[] = {
        { "logger_v3.adi", AdifSource::Adif,
            { { "Q1AAA", "2024/04/30", "1830", "20", "SSB", "Anna Bergen Nice sig", "--" },
                { "Q2BBB", "2024/05/01", "0712", "40", "PSK31", "Piet", "--" },
                { "Q3CCC/P", "2024/05/01", "0933", "6", "FT4", "", "--" },
                { "Q4DDD", "2024/05/02", "2359", "60", "RTTY", "Q=Q5MGR", "B-" } },
            "4 imported, 0 refused" },
        { "card_service.adi", AdifSource::Adif,
            { { "Q6EEE", "2023/11/05", "1402", "15", "CW", "", "-E" },
                { "Q7FFF", "2023/11/06", "0830", "10", "FT8", "", "-E" },
                { "Q8GGG", "2023/11/07", "1915", "2", "SSB", "", "-E" },
                { "Q1HHH", "2023/11/08", "2030", "2", "PCKT", "", "-E" } },
            "4 imported, 0 refused" },
        { "confirmations.adi", AdifSource::Adif,
            { { "Q2III", "2022/03/15", "1130", "20", "FT8", "", "-R" },
                { "Q3JJJ", "2022/03/16", "2015", "80", "FT4", "", "-R" },
                { "Q4KKK", "2022/03/17", "0645", "0.7", "CW", "", "--" } },
            "3 imported, 0 refused" },
        { "utf8_names.adi", AdifSource::Adif,
            { { "Q5LLL", "2021/01/01", "0001", "160", "CW", "Jos\xE9 M\xE1laga", "--" },
                { "Q6MMM", "2021/01/02", "0102", "1.2", "FM", "Lukasz", "--" },
                { "Q7NNN", "2021/01/03", "0203", "0.7", "FM", "???????", "--" },
                { "Q8OOO", "2021/01/04", "0304", "630", "CW", "J\xFCrgen K\xF6ln", "--" },
                { "Q9PPP", "2021/01/05", "0405", "", "CW", "", "--" },
                { "Q2RRR", "2021/01/07", "0708", "10", "PSK63", "", "--" } },
            "6 imported, 2 refused (no call, date or time), 1 with the band left empty" },
        { "digipan.log", AdifSource::Digipan,
            { { "Q1AAA", "2010/03/07", "1405", "20", "PSK31", "JOHN LEEDS TNX", "--" },
                { "Q2BBB", "2010/03/07", "1530", "40", "QPSK", "MARIA FIRST QSO", "--" },
                { "Q3CCC", "2010/03/08", "0005", "80", "PSK63", "", "--" } },
            "3 imported, 0 refused" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A log for each file, named after it, so the rows compared come from that file alone.
        std::unique_ptr<LogBook> b = makeBook(QFileInfo(QString::fromLatin1(c.file)).baseName());
        const QString path = sourceDir() + QStringLiteral("/tests/log/adif/") + QString::fromLatin1(c.file);
        const QString message = importFile(*b, path, c.source);
        EXPECT_EQ(message, QStringLiteral("Import from ") + path + QStringLiteral(" Complete: ") + c.counts);
        // Built in the column order of the log table, eleven fields joined by tabs, with empty
        // places for the two reports and the power. The two characters of qsl are split into the S
        // and R columns.
        QList<QByteArray> expected;
        for (const Row& r : c.rows)
            expected << QList<QByteArray> { r.date, r.time, r.band, r.call, "", "", r.mode, "",
                QByteArray(1, r.qsl[0]), QByteArray(1, r.qsl[1]), r.comments }
                            .join('\t');
        QList<QByteArray> got;
        for (const QByteArray& row : rows(*b)) {
            QList<QByteArray> f = row.split('\t');
            f[logtable::Rx] = f[logtable::Tx] = f[logtable::Power] = ""; // checked in the tables above
            got << f.join('\t');
        }
        EXPECT_EQ(lines(got), lines(expected));
    }
}

TEST_F(AdifLog, ADamagedFileKeepsTheRecordsBeforeItAndSaysWhichRecord)
{
    // A row that was there before the import and has to survive it.
    add(*book, qso("2009/01/01", "0000", "20", "Q9OLD"));
    // A valid header and two whole records, so whatever is added after them is record 3.
    const QByteArray good
        = "Test file\n<EOH>\n<CALL:5>Q1AAA<QSO_DATE:8>20100307<TIME_ON:4>1405<BAND:3>20M<EOR>\n"
          "<CALL:5>Q2BBB<QSO_DATE:8>20100307<TIME_ON:4>1406<BAND:3>40M<EOR>\n";
    struct Case {
        const char* what;
        QByteArray text;
        const char* message;
    };
    const Case cases[] = {
        { "a truncated file", good + "<CALL:5>Q3C",
            "Record 3 of %1 is damaged (the CALL value runs past the end of the file); the import stopped "
            "there: 2 imported, 0 refused" },
        { "a length of 999999999", good + "<CALL:5>Q3CCC<COMMENT:999999999>TNX<EOR>",
            "Record 3 of %1 is damaged (the COMMENT value runs past the end of the file); the import stopped "
            "there: 2 imported, 0 refused" },
        { "a header that never ends", "Test file\n<CALL:5>Q1AAA<EOR>", "Bad header in ADI File" },
        { "binary junk", QByteArray(300, '\xFF'), "Bad header in ADI File" },
    };
    // All cases go into this one log. The second case brings the same two calls as the first and
    // must still report 2 imported, so the counts belong to one import and a repeated record is
    // not refused.
    std::unique_ptr<LogBook> scratch = makeBook(QStringLiteral("scratch"));
    for (const Case& c : cases) {
        QString expected = QString::fromLatin1(c.message);
        // The bad-header messages name no file, and arg() on a text without a place marker would
        // make Qt print a warning.
        if (expected.contains(QLatin1String("%1")))
            expected = expected.arg(dir.filePath(QStringLiteral("in.adi")));
        EXPECT_EQ(importText(*scratch, c.text).toStdString(), expected.toStdString()) << c.what;
    }
    // Into the open log: the good records stay.
    importText(*book, good + "<CALL:5>Q3C");
    // The old row and the two good records make 3; nothing of the damaged third record is written.
    EXPECT_EQ(rows(*book).size(), 3);
    EXPECT_TRUE(book->workedBefore("Q2BBB", {}, LogBook::BandRule::AnyBand)) << "the tags know the rows";

    // importFile() returns the newest prompter message when no job starts, so earlier ones are
    // removed to make sure the text belongs to these two calls.
    prompter.shown.clear();
    const QString missing = dir.filePath(QStringLiteral("missing.adi"));
    EXPECT_EQ(importFile(*book, missing), QStringLiteral("Opening ") + missing);
    EXPECT_EQ(importFile(*book, dir.path()), QStringLiteral("Opening ") + dir.path()) << "a folder";
}

TEST_F(AdifLog, CancelKeepsTheRowsWrittenSoFarWithTheirTags)
{
    QByteArray text = "<EOH>\n";
    // Enough records that one slice cannot finish the file. The time counts minutes of the day, so
    // record 61 is 0101, and it starts again at 0000 after 1440 records.
    for (int i = 0; i < 3000; ++i)
        text += field("CALL", "Q1C" + QByteArray::number(i)) + field("QSO_DATE", "20100307")
            + field("TIME_ON", QByteArray::number(i % 1440 / 60 * 100 + i % 60).rightJustified(4, '0'))
            + field("BAND", "20M") + "<EOR>\n";
    const QString path = dir.filePath(QStringLiteral("big.adi"));
    writeAll(path, text);
    int announced = 0;
    // Counts announcements to the rest of the program: none during the import, one for a row
    // written afterwards.
    book->rowAppended = [&announced](qint64) { ++announced; };
    TQsoRecord operatorQso = qso("2026/01/01", "0000", "40", "Q9OWN");
    // Stands for a contact being entered while the import runs; the import must give it back
    // unchanged.
    book->current = operatorQso;

    auto job = adif::ImportJob::start(*book, AdifSource::Adif, path);
    ASSERT_TRUE(job);
    // Even with an argument of 0 a step gets some work done, so repeated calls always move towards
    // the end.
    EXPECT_TRUE(job->step(0)) << "a slice of work, then more to do";
    EXPECT_GT(job->done(), 0);
    EXPECT_LT(job->done(), job->total());
    EXPECT_EQ(announced, 0) << "a bulk write announces no row";
    // Called while records are still left, finish() closes the import as cancelled and keeps what
    // has been written.
    const QString message = job->finish(); // what runInSlices leaves after Cancel
    const qint64 imported = job->counts().imported;
    EXPECT_GT(imported, 0);
    EXPECT_LT(imported, 3000);
    EXPECT_EQ(message,
        QStringLiteral("Import from ") + path + QStringLiteral(" cancelled: ")
            + adif::countsText(job->counts()));
    EXPECT_EQ(book->current, operatorQso);
    EXPECT_EQ(book->rowCount(), imported);
    EXPECT_EQ(rows(*book).size(), imported);
    // Calls are numbered from 0, so with N rows imported the last one present is Q1C(N-1), and
    // Q1C(N) must be unknown. Looking them up shows that the tags were brought up to date for
    // exactly the rows that were written.
    EXPECT_TRUE(book->workedBefore("Q1C0", "20", LogBook::BandRule::SameBand));
    EXPECT_TRUE(
        book->workedBefore("Q1C" + QByteArray::number(imported - 1), "20", LogBook::BandRule::SameBand));
    EXPECT_FALSE(book->workedBefore("Q1C" + QByteArray::number(imported), {}, LogBook::BandRule::AnyBand));
    // The job is gone before the log is used again, so the write below is an ordinary one.
    job.reset();
    book->current = qso("2026/01/01", "0001", "40", "Q9OWN");
    ASSERT_TRUE(book->writeRow());
    EXPECT_EQ(announced, 1) << "the log announces rows again";
    EXPECT_TRUE(dbf::DbfTable::verifyFile(book->openPath()));
}

TEST_F(AdifLog, AnotherLogOpenedStopsTheImport)
{
    // No header is needed when the text begins with a tag.
    QByteArray text;
    for (int i = 0; i < 500; ++i)
        text += field("CALL", "Q1C" + QByteArray::number(i)) + "<QSO_DATE:8>20100307<TIME_ON:4>1405<EOR>\n";
    const QString path = dir.filePath(QStringLiteral("in.adi"));
    writeAll(path, text);
    auto job = adif::ImportJob::start(*book, AdifSource::Adif, path);
    ASSERT_TRUE(job);
    ASSERT_TRUE(job->step(0));
    // Taken before the change of log, to show that the later step adds nothing to the count.
    const qint64 before = job->counts().imported;
    ASSERT_TRUE(logtable::createLogTable(dir.filePath(QStringLiteral("other"))));
    // The same LogBook now has another file open, so a job that simply went on writing would put
    // its rows there.
    ASSERT_TRUE(book->openLog(dir.filePath(QStringLiteral("other.dbf"))));
    // A larger argument than before, yet the step must stop at once: the check for a changed log
    // comes before any further record.
    EXPECT_FALSE(job->step(1000));
    EXPECT_EQ(job->state(), adif::ImportJob::State::LogChanged);
    EXPECT_EQ(job->counts().imported, before);
    EXPECT_TRUE(job->finish().contains(QLatin1String("another log was opened")));
    EXPECT_EQ(book->rowCount(), 0) << "no row went to the other log";
}

TEST_F(AdifLog, ExportWritesTheHeaderAndEveryRowInDateOrder)
{
    const QString path = dir.filePath(QStringLiteral("hflog.adi"));
    EXPECT_EQ(adif::exportPath(book->openPath()), path);
    EXPECT_EQ(adif::eqslPath(book->openPath()), dir.filePath(QStringLiteral("hflog_eqsl.adi")));

    // An empty log: the header only.
    prompter.confirmAnswers = { true };
    ASSERT_TRUE(adif::exportLog(*book, "q9zzz", prompter));
    // The call sign is written just as it was passed, here in lower case, and the time is that of
    // the test clock.
    const QByteArray header = "Export from HAL-VIX 4.01\r\nStation Callsign q9zzz\r\n07-Mar-2010 14:05\r\n"
                              "<ADIF_VER:5>3.1.4\r\n<PROGRAMID:6>HALVIX\r\n<EOH>\r\n";
    EXPECT_EQ(readAll(path), header);
    EXPECT_EQ(
        prompter.texts(), QStringList { QStringLiteral("Export to ") + path + QStringLiteral(" Complete") });

    // Written with the later date first, so an export in record order would fail the comparison
    // below.
    add(*book, qso("2010/03/08", "0001", "40", "Q2BBB"));
    add(*book, qso("2010/03/07", "1405", "20", "Q1AAA", "PSK31", "B", "-", "Q=Q2BBB"));
    // The window's place, order and filter are its own.
    auto& t = book->table();
    t.setTag(logtable::kCallTag);
    // This hides the 20 m row, and the call tag gives another order. The export must still write
    // both rows by date and then put back tag, filter and position.
    t.setFilter([](const dbf::RecordView& v) { return v.value(logtable::Band) == "40"; });
    ASSERT_TRUE(t.first());
    const qint64 place = t.recNo();

    // The answer to the export question. The old file must stay as it was, and no message may
    // claim completion.
    prompter.confirmAnswers = { false };
    prompter.shown.clear();
    EXPECT_FALSE(adif::exportLog(*book, "Q9ZZZ", prompter));
    EXPECT_EQ(readAll(path), header) << "No writes nothing";
    EXPECT_TRUE(prompter.shown.empty());

    prompter.confirmAnswers = { true };
    adif::ExportResult result;
    ASSERT_TRUE(adif::exportLog(*book, "Q9ZZZ", prompter, {}, &result));
    EXPECT_EQ(result.records, 2);
    // The row sent by bureau is written as a plain Y with our own field holding the letter B,
    // because Y alone would read back as X. PSK31 is split into MODE and SUBMODE, the manager is
    // taken from the comment as well as left in it, and QSL letters of "-" write no field.
    EXPECT_EQ(readAll(path),
        "Export from HAL-VIX 4.01\r\nStation Callsign Q9ZZZ\r\n07-Mar-2010 14:05\r\n<ADIF_VER:5>3.1.4\r\n"
        "<PROGRAMID:6>HALVIX\r\n<EOH>\r\n"
        "<QSO_DATE:8>20100307 <TIME_ON:4>1405 <BAND:3>20M <CALL:5>Q1AAA <RST_RCVD:3>599 <RST_SENT:3>579 "
        "<MODE:3>PSK "
        "<SUBMODE:5>PSK31 <TX_PWR:3>100 <QSL_SENT:1>Y <QSL_VIA:5>Q2BBB <COMMENT:7>Q=Q2BBB "
        "<APP_HALVIX_QSL_SENT:1>B "
        "<EOR>\r\n"
        "<QSO_DATE:8>20100308 <TIME_ON:4>0001 <BAND:3>40M <CALL:5>Q2BBB <RST_RCVD:3>599 <RST_SENT:3>579 "
        "<MODE:4>RTTY "
        "<TX_PWR:3>100 <EOR>\r\n");
    EXPECT_EQ(t.currentTag().toUpper(), "CALL_BAND");
    EXPECT_TRUE(t.hasFilter());
    EXPECT_EQ(t.recNo(), place);
    // The pattern also matches names that go on after .adi, so a leftover working file beside the
    // export would be found.
    EXPECT_EQ(QDir(dir.path()).entryList({ QStringLiteral("hflog.adi*") }, QDir::Files),
        QStringList { QStringLiteral("hflog.adi") })
        << "no temporary file left";

    // Without an open log there is nothing to export, and nothing is asked.
    LogBook closed(prompter, clock, dir.path());
    // Messages and questions are both emptied, since the check is that each export says one thing
    // and asks nothing.
    prompter.shown.clear();
    prompter.questions.clear();
    EXPECT_FALSE(adif::exportLog(closed, "Q9ZZZ", prompter));
    EXPECT_FALSE(adif::exportEqsl(closed, "Q9ZZZ", prompter));
    EXPECT_EQ(prompter.texts(),
        QStringList({ QStringLiteral("No log is open"), QStringLiteral("No log is open") }));
    EXPECT_TRUE(prompter.questions.isEmpty());

    // A failure says so and is never followed by "Complete".
    prompter.confirmAnswers = { true };
    prompter.shown.clear();
    // The parent folders do not exist, so the file cannot be created.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.adi"));
    EXPECT_FALSE(adif::exportLog(*book, "Q9ZZZ", prompter, nowhere));
    // Exactly one message: the error, with no "Complete" after it. The ASSERT also guards the
    // access to shown[0] below.
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("Writing to ") + nowhere))
        << prompter.shown[0].text.toStdString();
}

TEST_F(AdifLog, TheEqslSelectionGoesToItsOwnFileOnceAndIsMarkedAfterwards)
{
    // A small "e" marks a row for the next eQSL export and a capital "E" one already exported. The
    // marked row of 6 March is written last but comes first by date.
    add(*book, qso("2010/03/07", "1405", "20", "Q1AAA", "PSK31", "e"));
    add(*book, qso("2010/03/07", "1406", "20", "Q2BBB", "CW", "-"));
    add(*book, qso("2010/03/06", "0900", "40", "Q3CCC", "SSB", "e", "R"));
    const QString path = dir.filePath(QStringLiteral("hflog_eqsl.adi"));

    // The sent letters in date order, one character for each row: "ee-" is Q3CCC, Q1AAA, Q2BBB.
    auto sent = [this] {
        QByteArray out;
        for (const QByteArray& row : rows(*book))
            out += row.split('\t')[logtable::S];
        return out;
    };
    // Counts record ends; none of the comments here contain <EOR>, so this is the number of
    // records.
    auto records = [&path] { return readAll(path).count("<EOR>"); };

    // A file that cannot be written leaves the rows marked for the next try.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("hflog_eqsl.adi")));
    // A folder now holds the name of the export file, so writing must fail after the question has
    // been answered with yes. The letters have to stay small, or the rows would never be sent.
    prompter.confirmAnswers = { true };
    EXPECT_FALSE(adif::exportEqsl(*book, "Q9ZZZ", prompter));
    EXPECT_TRUE(prompter.texts().value(0).startsWith(QStringLiteral("Writing to ") + path));
    EXPECT_EQ(sent(), "ee-");
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("hflog_eqsl.adi")));

    prompter.shown.clear();
    prompter.confirmAnswers = { true };
    ASSERT_TRUE(adif::exportEqsl(*book, "Q9ZZZ", prompter));
    EXPECT_EQ(prompter.texts(),
        QStringList { QStringLiteral("eQSL preselected entries to ") + path + QStringLiteral(" Complete") });
    EXPECT_EQ(sent(), "EE-");
    EXPECT_EQ(records(), 2);
    // Kept as the reference for both later runs: the next one must leave the file identical, and
    // the one after it may only add to the end.
    const QByteArray first = readAll(path);
    EXPECT_TRUE(first.startsWith("Export from HAL-VIX 4.01\r\n"));
    EXPECT_TRUE(first.contains("<CALL:5>Q3CCC"));
    EXPECT_TRUE(first.contains("<QSL_SENT:1>Y"));
    // The file already says E although the row was still "e" when the export began. An import
    // takes our own letter as it stands, so a small one would come back marked for sending again.
    EXPECT_TRUE(first.contains("<APP_HALVIX_QSL_SENT:1>E"));
    EXPECT_FALSE(first.contains("Q2BBB"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("hflog.adi")))) << "the full export is apart";

    // Run again: nothing new; then one more row marked is added after the rest.
    prompter.confirmAnswers = { true };
    // Nothing is marked any more. The export still succeeds, and it must not empty the file or
    // repeat its records.
    ASSERT_TRUE(adif::exportEqsl(*book, "Q9ZZZ", prompter));
    EXPECT_EQ(readAll(path), first);
    add(*book, qso("2010/03/09", "1000", "15", "Q4DDD", "RTTY", "e"));
    prompter.confirmAnswers = { true };
    ASSERT_TRUE(adif::exportEqsl(*book, "Q9ZZZ", prompter));
    const QByteArray second = readAll(path);
    // The new record goes after the old ones, under the one header already there.
    EXPECT_TRUE(second.startsWith(first));
    EXPECT_EQ(records(), 3);
    EXPECT_EQ(second.count("<EOH>"), 1);
    EXPECT_EQ(sent(), "EE-E");
}

TEST_F(AdifLog, AnExportReadsBackAsTheSameRows)
{
    // 600 rows stay below the 840 after which date and time repeat together, so no two rows
    // compete for the same place in date order.
    fillVaried(*book, 600);
    prompter.confirmAnswers = { true };
    ASSERT_TRUE(adif::exportLog(*book, "Q9ZZZ", prompter));
    std::unique_ptr<LogBook> copy = makeBook(QStringLiteral("copy"));
    const QString message = importFile(*copy, adif::exportPath(book->openPath()));
    EXPECT_TRUE(message.contains(QLatin1String("Complete: 600 imported, 0 refused")))
        << message.toStdString();
    // Both logs are read by the date tag, so the comparison does not depend on the order in which
    // the copy was written.
    EXPECT_EQ(lines(rows(*copy)), lines(rows(*book)));
}

TEST_F(AdifLog, AnotherReaderReadsEveryRecordOfOurExports)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString checker = sourceDir() + QStringLiteral("/tests/adif-check");
    // A missing tool fails the test instead of skipping it, so the outside check cannot drop out
    // unnoticed.
    ASSERT_FALSE(node.isEmpty()) << "node is missing: the ADIF check needs the machine's node and npm";
    ASSERT_TRUE(QFileInfo::exists(checker + QStringLiteral("/node_modules/adif-parser-ts/package.json")))
        << "the second ADIF reader is not installed: run scripts/install-deps.sh "
           "(npm ci --prefix tests/adif-check)";

    fillVaried(*book, 300);
    // fillVaried() already marks rows 5, 12 and so on up to 299, 43 in all; this one makes 44.
    add(*book, qso("2010/01/01", "0000", "20", "Q1EQSL", "PSK31", "e"));
    // What each file should hold, in date order.
    QList<TQsoRecord> all;
    // Collected before the exports, because the eQSL export turns each "e" into "E" and the marked
    // rows could not be told apart afterwards.
    QList<TQsoRecord> marked;
    {
        auto& t = book->table();
        t.setTag(logtable::kDateTag);
        for (bool more = t.first(); more; more = t.next()) {
            TQsoRecord q;
            logtable::loadRow(t, q);
            all << q;
            if (q.qslSent == "e")
                marked << q;
        }
    }
    ASSERT_GT(marked.size(), 1);
    // One answer for each of the two exports.
    prompter.confirmAnswers = { true, true };
    ASSERT_TRUE(adif::exportLog(*book, "Q9ZZZ", prompter));
    ASSERT_TRUE(adif::exportEqsl(*book, "Q9ZZZ", prompter));
    // Adds a file with nothing but a header, which the other reader must open without finding a
    // record.
    std::unique_ptr<LogBook> empty = makeBook(QStringLiteral("empty"));
    prompter.confirmAnswers = { true };
    ASSERT_TRUE(adif::exportLog(*empty, "Q9ZZZ", prompter));

    struct File {
        QString path;
        QList<TQsoRecord> rows;
    };
    const File files[] = { { adif::exportPath(book->openPath()), all },
        { adif::eqslPath(book->openPath()), marked }, { adif::exportPath(empty->openPath()), {} } };
    for (const File& f : files) {
        SCOPED_TRACE(f.path.toStdString());
        // The field names fix the order of the values in each result, and expected below has to
        // list them in the same order.
        const ToolRun run = runTool(node,
            { checker + QStringLiteral("/read-adif.js"), f.path, "CALL", "QSO_DATE", "TIME_ON", "BAND",
                "MODE", "SUBMODE", "COMMENT" });
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonArray records = QJsonDocument::fromJson(run.out).array();
        ASSERT_EQ(records.size(), f.rows.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            const TQsoRecord& q = f.rows[i];
            const QJsonArray r = records[i].toArray();
            // The two bands with a slash are set by hand: the file must give them as ordinary ADIF
            // bands, 2M and 70CM, for other programs to read.
            QByteArray band = adif::adifBand(q.band);
            if (q.band == "V/U")
                band = "2M";
            if (q.band == "U/V")
                band = "70CM";
            const adif::Mode mode = adif::adifMode(q.mode);
            // Cuts the slashes out of the log's date: characters 0-3, 5-6 and 8-9 turn 2010/03/07
            // into 20100307.
            const QByteArray date = q.date.text().left(4) + q.date.text().mid(5, 2) + q.date.text().mid(8, 2);
            const QStringList expected { QString::fromLatin1(q.call), QString::fromLatin1(date),
                QString::fromLatin1(q.time), QString::fromLatin1(band), QString::fromLatin1(mode.mode),
                QString::fromLatin1(mode.submode), QString::fromLatin1(q.comments) };
            QStringList got;
            for (const QJsonValue& v : r)
                got << v.toString();
            EXPECT_EQ(got, expected) << "record " << i + 1;
        }
    }
}
