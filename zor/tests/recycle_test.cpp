/*
 * Checks rings that hold on to objects and free them later, either when a slot is reused or when
 * the ring or its thread is cleaned up.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "zor/global.h"
#include "zor/memory.h"
#include "zor/recycle.h"

namespace {

// Logs values in the order they are freed, so tests can compare sequence as well as number.
std::vector<int> freed;

void recordFree(void *object)
{
    freed.push_back(*static_cast<int *>(object));
}

} // namespace

TEST(Recycle, SlotCountHasAFloorOfEight)
{
    for (auto [asked, made] : {std::pair<uint64_t, uint64_t>{0, 8}, {5, 8}, {9, 9}}) {
        gRecycle *ring = gRecycleNew(asked);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->count, made);
        gRecyleFree(ring);
    }
}

TEST(Recycle, WrapFreesTheOldestAndDeinitFreesTheRestInSlotOrder)
{
    int values[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    freed.clear();
    gRecycle ring;
    ASSERT_TRUE(gRecycleInit(&ring, 8));
    ASSERT_TRUE(gRecyclePut(&ring, nullptr, recordFree));
    EXPECT_EQ(ring.next, 0u);
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(gRecyclePut(&ring, &values[i], recordFree));
    // The null put took no slot, so nine values meet eight slots: 8 lands in slot 0 and pushes out
    // 0. Deinit then walks from slot 0, giving 8 before 1 to 7.
    EXPECT_EQ(freed, std::vector<int>({0}));
    gRecycleDeinit(&ring);
    EXPECT_EQ(freed, std::vector<int>({0, 8, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(gRecyclePut(nullptr, values, recordFree));
}

TEST(Recycle, ThreadCleanupFreesTheThreadsResults)
{
    freed.clear();
    static int value = 42;
    std::thread worker([] {
        ASSERT_TRUE(gGlobalRecyclePut(&value, recordFree));
        ASSERT_TRUE(gGlobalRecyclePut(gMalloc(16), nullptr));
        gThreadCleanup();
        EXPECT_EQ(freed, std::vector<int>({42}));
        // A second cleanup must find nothing left to free.
        gThreadCleanup();
    });
    worker.join();
    EXPECT_EQ(freed, std::vector<int>({42}));
}
