/*
 * These tests run thread keys, a once guard and thread setup on real threads, and count the
 * callbacks in atomics that the main thread reads after joining.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "zor/global.h"

namespace {

std::atomic<int> destroyed{0};
std::atomic<int> onceRuns{0};

void countDestroy(void *value)
{
    // Adding the value instead of one shows which value was passed: 5 after one run, 10 after two.
    destroyed += *static_cast<int *>(value);
}

void runOnce()
{
    ++onceRuns;
}

gThreadkey testKey;

void useKey(void *argument)
{
    gThreadkeySet(&testKey, argument);
    gThreadCleanup();
    EXPECT_EQ(gThreadkeyGet(&testKey), nullptr);
    // The key is already empty, so this second cleanup must not call the destructor again.
    gThreadCleanup();
}

gThreadonce testOnce = G_THREADONCE_INIT;

void raceOnce(void *)
{
    gThreadonceRun(&testOnce, runOnce);
}

} // namespace

TEST(Threads, CleanupRunsEachKeysDestructorOnce)
{
    ASSERT_TRUE(gThreadkeyCreate(&testKey, countDestroy));
    int value = 5;
    gThread thread = gThreadCreate(useKey, &value);
    ASSERT_NE(thread, static_cast<gThread>(-1));
    ASSERT_TRUE(gThreadJoin(thread));
    EXPECT_EQ(destroyed.load(), 5);

    gThreadkeyDelete(&testKey);
    EXPECT_TRUE(gThreadCleanup());
    EXPECT_EQ(destroyed.load(), 5);
}

TEST(Threads, OnceGuardRunsOnceAcrossThreads)
{
    gThread threads[4];
    // The four threads share one guard, so whichever comes first runs the function and the count
    // stays 1.
    for (gThread &t : threads)
        t = gThreadCreate(raceOnce, nullptr);
    for (gThread &t : threads)
        ASSERT_TRUE(gThreadJoin(t));
    EXPECT_EQ(onceRuns.load(), 1);
}

TEST(Threads, AtexitRegistersNothing)
{
    EXPECT_FALSE(gThreadAtexit(nullptr, nullptr));
    EXPECT_TRUE(gThreadInit());
}
