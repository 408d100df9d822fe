/*
 * Exercises the serial link over a pseudo-terminal pair: rates are normalised first, then one
 * block holding all 256 byte values crosses from the simulated TNC to the link and back again.
 */
#include "platform/SerialTncLink.h"
#include "support/TestSupport.h"
#include "tncsim/PtyEndpoint.h"

#include <gtest/gtest.h>

TEST(SerialTncLink, BitRatesOutsideTheFourAreTakenAs1200)
{
    for (int r : { 1200, 2400, 4800, 9600 })
        EXPECT_EQ(normaliseBitRate(r), r);
    for (int r : { 0, 300, 19200, -1 })
        EXPECT_EQ(normaliseBitRate(r), 1200);
}

TEST(SerialTncLink, CarriesBytesBothWaysUnchanged)
{
    PtyEndpoint tnc;
    ASSERT_TRUE(tnc.open());
    SerialTncLink link;
    QByteArray got;
    QObject::connect(&link, &TncLink::bytesReceived, [&](const QByteArray& b) { got += b; });
    ASSERT_TRUE(link.open({ tnc.slavePath(), 9600 })) << link.errorString().toStdString();
    QByteArray all;
    // The full range includes NUL, XON, XOFF and the interrupt character, which a terminal not in
    // raw mode would act on or swallow.
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    tnc.write(all);
    ASSERT_TRUE(waitUntil([&] { return got.size() >= 256; }));
    EXPECT_EQ(got, all) << "no translation of CR, LF or control bytes";

    link.write(all);
    QByteArray back;
    ASSERT_TRUE(waitUntil([&] {
        // A read may return only part of the block, so pieces are gathered until 256 bytes are
        // there.
        back += tnc.readAvailable();
        return back.size() >= 256;
    }));
    EXPECT_EQ(back, all);
    EXPECT_FALSE(link.carrierDetect().has_value()) << "a pseudo-terminal has no modem lines";
}
