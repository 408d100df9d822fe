/*
 * Checks how page addresses are built from settings, which typed addresses may be opened, and how
 * the list of visited addresses survives its file. Building an address joins a configured base
 * with an encoded call, while typed text either becomes a full URL or is refused with a reason.
 * The list tests share a fixture with a temporary directory and an empty list, and most go through
 * save and load. A load replaces the list when the file can be read and leaves it alone when it
 * cannot.
 */
#include "config/Settings.h"
#include "support/TestSupport.h"
#include "web/WebLookups.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using web::AddressList;

namespace {

// The spaces around the first address are deliberate: the result has to come back without them.
Settings lookupSettings()
{
    Settings s;
    s.urlTropo = QStringLiteral(" https://tropo.test/forecast.html ");
    s.urlQslLookup = QStringLiteral("https://callbook.test/db/");
    s.urlQ3cccHome = QStringLiteral("https://home.test/");
    s.urlEqsl = QStringLiteral("https://eqsl.test/qslcard/");
    return s;
}

TEST(PageAddress, BuildsEachKindAndEncodesTheCall)
{
    const Settings s = lookupSettings();
    struct Case {
        // A plain int, so that numbers outside the known kinds, such as 9 and -1, can be passed
        // and must give an empty address.
        int kind;
        QByteArray call;
        const char* expected;
    };
    // Reserved characters in a call are percent-encoded, so a slash becomes %2F and stays inside
    // the last path part. The Latin-1 byte E9 is turned into UTF-8 first and gives %C3%A9. Outer
    // spaces are dropped, and a call of 40 characters is cut short.
    const Case cases[] = {
        { web::TropoForecast, {}, "https://tropo.test/forecast.html" },
        { web::CallLookup, "Q1ABC", "https://callbook.test/db/Q1ABC" },
        { web::CallLookup, " Q1ABC/P ", "https://callbook.test/db/Q1ABC%2FP" },
        // Text from another station must not add a query or a fragment.
        { web::CallLookup, "Q1&AB", "https://callbook.test/db/Q1%26AB" },
        { web::CallLookup, "Q1#AB", "https://callbook.test/db/Q1%23AB" },
        { web::CallLookup, "Q1?x=1 y", "https://callbook.test/db/Q1%3Fx%3D1%20y" },
        { web::CallLookup, "Q1\xE9", "https://callbook.test/db/Q1%C3%A9" }, // Latin-1 e acute
        { web::CallLookup, QByteArray(40, 'A'), "https://callbook.test/db/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA" },
        { web::HomePage, {}, "https://home.test/" },
        { web::EqslPage, "ignored", "https://eqsl.test/qslcard/" },
        { web::NoPage, "Q1ABC", "" },
        { 9, {}, "" },
        { -1, {}, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(web::pageAddress(s, c.kind, c.call), QString::fromLatin1(c.expected))
            << c.kind << " " << c.call.constData();

    // With no base address the result is empty, not the bare call, which could be mistaken for an
    // address.
    Settings unset = s;
    unset.urlQslLookup.clear();
    EXPECT_TRUE(web::pageAddress(unset, web::CallLookup, "Q1ABC").isEmpty());
}

TEST(PageAddress, DefaultsNameRealServicesOfEachKind)
{
    const Settings s;
    EXPECT_EQ(web::pageAddress(s, web::CallLookup, "Q1ABC"), "https://www.qrz.com/db/Q1ABC");
    EXPECT_TRUE(web::pageAddress(s, web::TropoForecast).startsWith("https://"));
    EXPECT_TRUE(web::pageAddress(s, web::EqslPage).endsWith("/qslcard/"));
}

TEST(NavigableUrl, OpensOnlyWebAndFileAddresses)
{
    struct Case {
        const char* typed;
        const char* expected; // empty: refused
    };
    // Text without a scheme gets https, and an absolute path becomes a file address.
    // "localhost:8080/x" is the awkward case: a URL parser can take "localhost" for the scheme,
    // but it has to be read as host and port, while "mailto:" and "about:" remain schemes and are
    // refused.
    const Case cases[] = {
        { "https://www.qrz.com/db/Q1%26AB", "https://www.qrz.com/db/Q1%26AB" },
        { "HTTP://Example.test/a", "http://example.test/a" },
        { "example.test/page?x=1", "https://example.test/page?x=1" },
        { "  example.test  ", "https://example.test" },
        { "localhost:8080/x", "https://localhost:8080/x" },
        { "127.0.0.1:8080", "https://127.0.0.1:8080" },
        { "file:///tmp/page.html", "file:///tmp/page.html" },
        { "/tmp/page.html", "file:///tmp/page.html" },
        { "javascript:alert(1)", "" },
        { "JavaScript:alert(1)", "" },
        { "data:text/html,<b>x</b>", "" },
        { "ftp://example.test/", "" },
        { "mailto:q1abc@example.test", "" },
        { "about:blank", "" },
        { "http://", "" },
        { "", "" },
        { "   ", "" },
    };
    for (const Case& c : cases) {
        QString refusal;
        const QUrl url = web::navigableUrl(QString::fromLatin1(c.typed), &refusal);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.expected)) << c.typed;
        // A reason is given exactly when the address is refused.
        EXPECT_EQ(refusal.isEmpty(), !url.isEmpty()) << c.typed;
    }
}

struct AddressFile : ::testing::Test {
    QTemporaryDir dir;
    // Uses dir, so it has to be declared after it: members are initialised in the order of their
    // declaration.
    QString path = AddressList::filePath(dir.path());
    AddressList list;
};

TEST_F(AddressFile, AddsEachAddressOnceAndKeepsTheOrderThroughTheFile)
{
    EXPECT_TRUE(list.add("https://a.test/"));
    // Outer spaces are removed before the comparison, so this counts as a duplicate.
    EXPECT_FALSE(list.add(" https://a.test/ "));
    EXPECT_FALSE(list.add(""));
    EXPECT_FALSE(list.add(QString(AddressList::kMaxAddressChars + 1, QLatin1Char('x'))));
    EXPECT_TRUE(list.add("https://b.test/x?y=%26"));
    EXPECT_TRUE(list.add("https://c.test/\u00e9"));
    ASSERT_TRUE(list.save(path));
    EXPECT_EQ(path, QDir(dir.path()).filePath("URLfile.ini"));
    // The file has one address per line with CR LF ends and UTF-8 text. The %26 is stored as it
    // was typed, neither decoded nor encoded again.
    EXPECT_EQ(readFile(path), "https://a.test/\r\nhttps://b.test/x?y=%26\r\nhttps://c.test/\xC3\xA9\r\n");

    AddressList back;
    // An address that is not in the file shows that load() replaces the list instead of adding to
    // it.
    back.add("https://old.test/");
    const AddressList::LoadResult r = back.load(path);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.kept, 3);
    EXPECT_EQ(back.addresses(), list.addresses());
}

TEST_F(AddressFile, AFullListDropsItsOldestAddress)
{
    for (int i = 0; i < AddressList::kMaxEntries; ++i)
        ASSERT_TRUE(list.add(QStringLiteral("https://a.test/%1").arg(i)));
    // Address 0 makes room for the new one, so the size stays at the limit and address 1 becomes
    // the first.
    EXPECT_TRUE(list.add("https://new.test/"));
    ASSERT_EQ(list.addresses().size(), AddressList::kMaxEntries);
    EXPECT_EQ(list.addresses().first(), "https://a.test/1");
    EXPECT_EQ(list.addresses().last(), "https://new.test/");
}

TEST_F(AddressFile, ClearingEmptiesTheListAndTheFile)
{
    list.add("https://a.test/");
    ASSERT_TRUE(list.save(path));
    ASSERT_TRUE(list.clearFile(path));
    EXPECT_TRUE(list.isEmpty());
    // The file is emptied, not deleted. That matters to load(): an empty file empties the list,
    // whereas a missing one leaves it unchanged.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(readFile(path), QByteArray());

    AddressList back;
    back.add("https://old.test/");
    EXPECT_TRUE(back.load(path).ok());
    EXPECT_TRUE(back.isEmpty());
}

TEST_F(AddressFile, AMissingFileLeavesTheListAsItWas)
{
    list.add("https://a.test/");
    const AddressList::LoadResult r = list.load(path);
    EXPECT_EQ(r.status, AddressList::LoadResult::Missing);
    // A missing file has its own status and no message, so there is nothing to show the user.
    EXPECT_TRUE(r.message().isEmpty());
    EXPECT_EQ(list.addresses(), QStringList { "https://a.test/" });
}

TEST_F(AddressFile, DamagedFilesKeepTheirGoodLinesAndSaySoClearly)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList kept;
        int skipped; // -1: some
        bool cut;
    };
    // Junk may hold runs of printable bytes between its control bytes; those
    // may be listed, the address after it must be.
    QByteArray junk;
    // Since 37 is odd, each run of 256 steps yields every byte value once, starting 11, 48, 85.
    // The 4096 bytes thus hold each value 16 times, line ends and NUL included, and are the same
    // on every run.
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 37 + 11) % 256));
    QByteArray many;
    // Five lines too many. Loading keeps the first ones and counts the rest as skipped, unlike
    // add(), which drops the oldest.
    for (int i = 0; i < AddressList::kMaxEntries + 5; ++i)
        many += "https://a.test/" + QByteArray::number(i) + "\n";
    QStringList manyKept;
    for (int i = 0; i < AddressList::kMaxEntries; ++i)
        manyKept << QStringLiteral("https://a.test/%1").arg(i);
    const QByteArray longLine(AddressList::kMaxAddressChars + 1, 'x');
    QByteArray oversized = "https://first.test/\n";
    // Repeats one address until the size limit is passed, so the different address added next lies
    // wholly beyond it and must not be loaded. Duplicates are not counted as skipped.
    while (oversized.size() <= AddressList::kMaxFileBytes)
        oversized += "https://first.test/\n"; // duplicates: one address in all
    oversized += "https://beyond.test/\n";

    const Case cases[] = {
        { "line ends of every kind, blanks and a BOM",
            "\xEF\xBB\xBFhttps://a.test/\r\n\r\n  https://b.test/  \rhttps://c.test/\nhttps://a.test/", //
            { "https://a.test/", "https://b.test/", "https://c.test/" }, 0, false },
        { "binary junk around an address", junk + "\nhttps://a.test/\n" + junk, { "https://a.test/" }, -1,
            false },
        { "NUL inside a line", QByteArray("https://a\0.test/\nhttps://b.test/\n", 33), { "https://b.test/" },
            1, false },
        { "a line too long", "https://a.test/\n" + longLine + "\nhttps://b.test/\n",
            { "https://a.test/", "https://b.test/" }, 1, false },
        { "a huge line without an end", longLine + longLine + longLine, {}, 1, false },
        { "more lines than the list takes", many, manyKept, 5, false },
        { "a file over the size limit", oversized, { "https://first.test/" }, 0, true },
        { "Latin-1 text", "https://a.test/\xE9\n", { "https://a.test/\u00e9" }, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(path, c.bytes));
        AddressList loaded;
        const AddressList::LoadResult r = loaded.load(path);
        EXPECT_EQ(r.status, AddressList::LoadResult::Loaded);
        if (c.skipped >= 0) {
            EXPECT_EQ(loaded.addresses(), c.kept);
            EXPECT_EQ(r.skipped, c.skipped);
        } else {
            // How the junk splits into lines is left open, so this case asks just for the good
            // address and at least one skipped line.
            EXPECT_TRUE(loaded.contains(c.kept.first()));
            EXPECT_GT(r.skipped, 0);
        }
        EXPECT_EQ(r.cut, c.cut);
        EXPECT_EQ(r.ok(), r.skipped == 0 && !c.cut);
        if (!r.ok()) {
            EXPECT_TRUE(r.message().startsWith("URLfile.ini")) << r.message().toStdString();
        }
    }
}

TEST_F(AddressFile, AnUnreadableFileIsReportedAndChangesNothing)
{
    // A directory in the file's place makes both reading and writing fail whatever the user's
    // rights are.
    ASSERT_TRUE(QDir(dir.path()).mkdir("URLfile.ini")); // unreadable even for root
    list.add("https://a.test/");
    const AddressList::LoadResult r = list.load(path);
    EXPECT_EQ(r.status, AddressList::LoadResult::Unreadable);
    EXPECT_TRUE(r.message().startsWith("URLfile.ini could not be read: ")) << r.message().toStdString();
    EXPECT_EQ(list.addresses(), QStringList { "https://a.test/" });
    QString reason;
    EXPECT_FALSE(list.save(path, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
