/*
 * Proves that a directory admits one InstanceLock holder at a time, that the hold ends with the
 * holding object, and that a directory which cannot be used is reported as an error, not as
 * another holder.
 */
#include "platform/InstanceLock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(InstanceLock, OneHolderPerStationDirectory)
{
    QTemporaryDir a;
    QTemporaryDir b;
    InstanceLock first(a.path());
    ASSERT_TRUE(first.tryLock());
    InstanceLock second(a.path());
    EXPECT_FALSE(second.tryLock());
    EXPECT_TRUE(second.heldByOther());
    InstanceLock other(b.path());
    EXPECT_TRUE(other.tryLock()) << "another station directory is another station";
    EXPECT_EQ(alreadyLoadedMessage(QStringLiteral("/usr/bin/halvix")), "/usr/bin/halvix is already loaded");
}

TEST(InstanceLock, ReleasedWhenTheHolderGoes)
{
    QTemporaryDir a;
    {
        InstanceLock first(a.path());
        ASSERT_TRUE(first.tryLock());
    }
    InstanceLock next(a.path());
    EXPECT_TRUE(next.tryLock());
}

TEST(InstanceLock, UnwritableDirectoryIsAnErrorNotAnotherInstance)
{
    // /proc refuses new directories even to root, so this failure does not depend on which user
    // runs the test.
    InstanceLock lock(QStringLiteral("/proc/halvix-no-such-dir"));
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.heldByOther());
    EXPECT_FALSE(lock.errorString().isEmpty());
}
