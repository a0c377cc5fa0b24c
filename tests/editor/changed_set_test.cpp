// The set of changed host parameters that waits for the editor's idle call.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor/framework/ChangedParamSet.h"

TEST(ChangedParamSet, CoalescesAndDrainsLastFirst) {
    ChangedParamSet_c set;
    set.queue(4);
    set.queue(9);
    set.queue(4);
    set.queue(2);
    int32_t out[ChangedParamSet_c::kCapacity];
    bool full = true;
    ASSERT_EQ(set.take(out, &full), 3);
    EXPECT_FALSE(full);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(out[2], 4);
    EXPECT_TRUE(set.isEmpty());
}

TEST(ChangedParamSet, SixtyFifthIndexAsksForFullRefresh) {
    ChangedParamSet_c set;
    for (int32_t i = 0; i < 64; ++i) {
        set.queue(i);
    }
    EXPECT_FALSE(set.isFullPending());
    set.queue(3);  // a repeat is still no overflow
    EXPECT_FALSE(set.isFullPending());
    set.queue(64);
    EXPECT_TRUE(set.isFullPending());
    int32_t out[ChangedParamSet_c::kCapacity];
    bool full = false;
    EXPECT_EQ(set.take(out, &full), 64);
    EXPECT_TRUE(full);
    EXPECT_TRUE(set.isEmpty());
}

// A producer on another thread never loses a change: each index it queues is either taken
// by a drain or covered by a full refresh.
TEST(ChangedParamSet, ConcurrentProducerLosesNothing) {
    ChangedParamSet_c set;
    std::atomic<bool> done{false};
    std::atomic<int32_t> lastQueued{-1};
    std::thread producer([&] {
        for (int32_t i = 0; i < 20000; ++i) {
            set.queue(i % 50);
            lastQueued.store(i % 50);
        }
        done.store(true);
    });
    int32_t out[ChangedParamSet_c::kCapacity];
    bool seen[50] = {};
    bool anyFull = false;
    while (!done.load()) {
        bool full = false;
        const int32_t n = set.take(out, &full);
        anyFull |= full;
        for (int32_t i = 0; i < n; ++i) {
            ASSERT_GE(out[i], 0);
            ASSERT_LT(out[i], 50);
            seen[out[i]] = true;
        }
    }
    producer.join();
    bool full = false;
    const int32_t n = set.take(out, &full);
    anyFull |= full;
    for (int32_t i = 0; i < n; ++i) {
        seen[out[i]] = true;
    }
    if (!anyFull) {
        for (bool s : seen) {
            EXPECT_TRUE(s);
        }
    }
    EXPECT_TRUE(seen[lastQueued.load()] || anyFull);
}
