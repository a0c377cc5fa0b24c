/*
 * Pushes records into the command queue in append, unique and replace mode and compares what pops
 * out with what the drop handler receives. A record may carry a payload pointer, and a record the
 * queue gives up goes to the handler so that its payload can be released; a popped record passes
 * to the caller. A table of small cases covers the modes, followed by tests for a full queue,
 * wrap-around, cancelled notes and destruction. The last tests post from inside the handler and
 * from several threads at once.
 */
#include "foundation/runtime/CmdBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

CmdRecord_c rec(uint8_t code, int16_t a = 0, int16_t b = 0, void* d = nullptr) {
    CmdRecord_c r;
    r.code = code;
    r.a = a;
    r.b = b;
    r.d = d;
    return r;
}

// The queue's records, oldest first, as "code:a:b" items, drained.
std::string drainAll(CmdBuffer_c& q) {
    // Empties the queue as it builds the text, so a second call would return an empty string.
    std::string out;
    CmdRecord_c r;
    while (q.pop(&r)) {
        if (!out.empty())
            out += ' ';
        // Cancelled records keep their place with code 0; printing the digit makes them visible
        // where a null character would not be.
        out += (r.code == 0 ? '0' : static_cast<char>(r.code));
        out += ':' + std::to_string(r.a) + ':' + std::to_string(r.b);
    }
    return out;
}

// Collects what the queue drops.
struct DropLog {
    std::vector<CmdRecord_c> dropped;
    // Static because the queue takes a plain function with a context pointer, here the log itself.
    static void handler(void* context, const CmdRecord_c& r) {
        static_cast<DropLog*>(context)->dropped.push_back(r);
    }
};

// Payloads are told apart by address alone; the values are not used.
int gPayloadA, gPayloadB;

struct PushCase {
    const char* name;
    std::vector<CmdRecord_c> queued; // pushed with kPushAppend first
    CmdRecord_c pushed;
    int32_t mode;
    // What push returns. A unique push that finds an equal record waiting adds nothing and still
    // answers true.
    bool result;
    const char* after;
    size_t drops; // records handed to the drop handler
};

// Makes the test framework print the case name instead of the raw bytes of the struct.
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class CmdBufferPushModes : public ::testing::TestWithParam<PushCase> {};

TEST_P(CmdBufferPushModes, ResultAndQueueContents) {
    const PushCase& c = GetParam();
    CmdBuffer_c q(640);
    DropLog log;
    q.setDropHandler(&DropLog::handler, &log);
    for (const CmdRecord_c& r : c.queued)
        ASSERT_TRUE(q.push(r, kPushAppend));
    EXPECT_EQ(q.push(c.pushed, c.mode), c.result);
    // Draining also leaves the queue empty before the log, declared after it and so destroyed
    // first, goes away. The queue's destructor then has nothing to report to it.
    EXPECT_EQ(drainAll(q), c.after);
    // Popped records are not counted, even those with a payload: they now belong to the caller.
    EXPECT_EQ(log.dropped.size(), c.drops);
}

// Any two 'I' records count as equal whatever their other fields, so I:0:9 is not added while
// I:0:5 waits. A duplicate or replaced record reaches the handler only if it brings a payload of
// its own, while one refused for an unknown mode is handed over even without a payload. Code 0 is
// refused without a call to the handler.
INSTANTIATE_TEST_SUITE_P(
    Table, CmdBufferPushModes,
    ::testing::Values(
        PushCase{"AppendToEmpty", {}, rec('S', 1), kPushAppend, true, "S:1:0", 0},
        PushCase{"AppendKeepsDuplicates", {rec('S', 1)}, rec('S', 1), kPushAppend, true,
                 "S:1:0 S:1:0", 0},
        PushCase{"UniqueEqualToOnlyRecord", {rec('S', 1)}, rec('S', 1), kPushUnique, true,
                 "S:1:0", 0},
        PushCase{"UniqueDifferentArgument", {rec('S', 1)}, rec('S', 2), kPushUnique, true,
                 "S:1:0 S:2:0", 0},
        PushCase{"UniqueProgramChangeWhileOneQueued", {rec('I', 0, 5)}, rec('I', 0, 9),
                 kPushUnique, true, "I:0:5", 0},
        PushCase{"UniqueProgramChangeDropsItsOwnPayload", {rec('I', 0, 5)},
                 rec('I', 0, 9, &gPayloadA), kPushUnique, true, "I:0:5", 1},
        PushCase{"ReplaceMovesEqualToEnd", {rec('Y', 1, 2), rec('S', 3), rec('Y', 1, 2)},
                 rec('Y', 1, 2), kPushReplace, true, "S:3:0 Y:1:2", 0},
        PushCase{"ReplaceProgramChangeKeepsOthersInOrder",
                 {rec('I', 0, 1), rec('M', 0, 7), rec('I', 0, 2), rec('N', 0, 3)},
                 rec('I', 0, 4), kPushReplace, true, "M:0:7 N:0:3 I:0:4", 0},
        PushCase{"ReplaceProgramChangeDropsOtherPayloads",
                 {rec('I', 0, 1, &gPayloadA), rec('I', 0, 2, &gPayloadB)}, rec('I', 0, 4),
                 kPushReplace, true, "I:0:4", 2},
        PushCase{"ReplaceWithNothingEqual", {rec('M', 0, 7)}, rec('N', 0, 7), kPushReplace, true,
                 "M:0:7 N:0:7", 0},
        PushCase{"CodeZeroAppend", {}, rec(0), kPushAppend, false, "", 0},
        PushCase{"CodeZeroUnique", {}, rec(0), kPushUnique, false, "", 0},
        PushCase{"CodeZeroReplace", {}, rec(0), kPushReplace, false, "", 0},
        PushCase{"UnknownMode", {rec('S', 1)}, rec('S', 2), 3, false, "S:1:0", 1},
        PushCase{"EqualityTakesPointers", {rec('L', 0, 0, &gPayloadA)},
                 rec('L', 0, 0, &gPayloadB), kPushUnique, true, "L:0:0 L:0:0", 0}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

TEST(CmdRecord, EqualityCoversEveryFieldAndTheProgramChangeRule) {
    CmdRecord_c base = rec('Q', 1, 2);
    base.status = 0x90;
    base.data1 = 60;
    base.data2 = 100;
    // Each copy differs from the base in a single field, so the index printed on failure names the
    // field that the comparison missed.
    std::vector<CmdRecord_c> changed(9, base);
    changed[0].code = 'X';
    changed[1].a = 9;
    changed[2].b = 9;
    changed[3].c = 9;
    changed[4].d = &gPayloadA;
    changed[5].e = &gPayloadA;
    changed[6].status = 0x80;
    changed[7].data1 = 61;
    changed[8].extra = 1;
    EXPECT_TRUE(base.equals(base));
    for (size_t i = 0; i < changed.size(); ++i)
        EXPECT_FALSE(base.equals(changed[i])) << "field " << i;
    CmdRecord_c i1 = rec('I', 1, 2, &gPayloadA), i2 = rec('I', 5, 6);
    i2.status = 3;
    EXPECT_TRUE(i1.equals(i2));
    CmdRecord_c cleared = base;
    cleared.clear();
    // Clearing has to give the same state as a new record, leaving no field behind.
    EXPECT_TRUE(cleared.equals(CmdRecord_c()));
}

TEST(CmdBuffer, HoldsOneRecordFewerThanItsSlots) {
    CmdBuffer_c q(640);
    DropLog log;
    q.setDropHandler(&DropLog::handler, &log);
    for (int i = 0; i < 639; ++i)
        ASSERT_TRUE(q.push(rec('Y', 0, static_cast<int16_t>(i)), kPushAppend)) << i;
    // The 640 slots take 639 records. The refused one goes to the drop handler, since the queue
    // did not keep it.
    EXPECT_FALSE(q.push(rec('Y', 0, 999), kPushAppend));
    ASSERT_EQ(log.dropped.size(), 1u);
    EXPECT_EQ(log.dropped[0].b, 999);
    EXPECT_EQ(q.count(), 639);
    // Unique of a queued record still answers true when full; replace frees room first.
    EXPECT_TRUE(q.push(rec('Y', 0, 5), kPushUnique));
    // The old record 5 is taken out before the new one is added at the end, so the count stays at
    // 639 and the push succeeds in a full queue.
    EXPECT_TRUE(q.push(rec('Y', 0, 5), kPushReplace));
    EXPECT_EQ(q.count(), 639);
    CmdRecord_c r;
    for (int i = 0; i < 639; ++i) {
        ASSERT_TRUE(q.pop(&r));
        // The order is 0 to 4, then 6 to 638, then 5: at i = 5 the record is 6, and at i = 638 it
        // is the moved 5.
        EXPECT_EQ(r.b, i < 5 ? i : (i < 638 ? i + 1 : 5)) << i;
    }
    EXPECT_FALSE(q.pop(&r));
}

TEST(CmdBuffer, WrapsAroundKeepingOrder) {
    CmdBuffer_c q(4); // 3 usable
    CmdRecord_c r;
    int16_t next = 0, expected = 0;
    for (int round = 0; round < 50; ++round) {
        // The refused push that ends the loop does not advance next, so the same number is offered
        // again in the following round.
        while (q.push(rec('Y', 0, next), kPushAppend))
            ++next;
        ASSERT_EQ(q.count(), 3);
        // Popping two of three records moves the start on by two slots each round, so the contents
        // keep crossing the end of the four slots.
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(q.pop(&r));
            EXPECT_EQ(r.b, expected++);
        }
    }
    // Replace compaction over the wrap point.
    ASSERT_TRUE(q.push(rec('Y', 0, next), kPushAppend)); // queue: e, n (wrapped somewhere)
    // After 50 rounds record 100 is left and 101 has just been added. Replacing 100 moves it
    // behind 101, so 101 pops first.
    ASSERT_TRUE(q.push(rec('Y', 0, expected), kPushReplace));
    EXPECT_EQ(q.count(), 2);
    ASSERT_TRUE(q.pop(&r));
    EXPECT_EQ(r.b, next);
    ASSERT_TRUE(q.pop(&r));
    EXPECT_EQ(r.b, expected);
    EXPECT_FALSE(q.pop(&r));
}

TEST(CmdBuffer, PopOnEmptyLeavesOutUnchanged) {
    CmdBuffer_c q(8);
    CmdRecord_c out = rec('Z', 7, 8);
    EXPECT_FALSE(q.pop(&out));
    EXPECT_EQ(out.code, 'Z');
    EXPECT_EQ(out.a, 7);
    // A null target is refused and not treated as a request to discard a record.
    EXPECT_FALSE(q.pop(nullptr));
}

TEST(CmdBuffer, CancelNotesBlanksOnlyNoteRecordsWhichStillPop) {
    CmdBuffer_c q(16);
    DropLog log;
    q.setDropHandler(&DropLog::handler, &log);
    q.push(rec('Q', 0, 1), kPushAppend);
    q.push(rec('Y', 0, 2), kPushAppend);
    q.push(rec('Q', 0, 3, &gPayloadA), kPushAppend);
    q.push(rec('X', 0, 4), kPushAppend);
    // Both 'Q' records are blanked where they stand and keep their arguments, so the count and
    // order do not change. The handler gets both, with or without a payload.
    q.cancelNotes();
    EXPECT_EQ(log.dropped.size(), 2u);
    EXPECT_EQ(drainAll(q), "0:0:1 Y:0:2 0:0:3 X:0:4");
}

TEST(CmdBuffer, RemoveEqualKeepsTheRestInOrder) {
    CmdBuffer_c q(16);
    // The equal records stand first, in the middle and last, so the closing of gaps is tried at
    // each of these places.
    for (int16_t b : {1, 2, 1, 3, 1})
        q.push(rec('M', 0, b), kPushAppend);
    const CmdRecord_c probe = rec('M', 0, 1);
    q.removeEqual(&probe);
    EXPECT_EQ(drainAll(q), "M:0:2 M:0:3");
}

TEST(CmdBuffer, QueueWithoutRecordsRefusesEverything) {
    // With no slots nothing can be stored. Each call has to answer false without touching memory.
    CmdBuffer_c q(0);
    CmdRecord_c r = rec('S');
    EXPECT_FALSE(q.hasRecords());
    EXPECT_FALSE(q.push(r, kPushAppend));
    EXPECT_FALSE(q.pop(&r));
    EXPECT_FALSE(q.contains(r));
    EXPECT_FALSE(q.push(nullptr, kPushAppend));
}

TEST(CmdBuffer, DestructionHandsLeftoverPayloadsToTheDropHandler) {
    // Declared outside the block so that it outlives the queue, whose destructor still calls the
    // handler.
    DropLog log;
    {
        CmdBuffer_c q(8);
        q.setDropHandler(&DropLog::handler, &log);
        q.push(rec('P', 0, 0, &gPayloadA), kPushReplace);
        // The payload differs, so this record is not equal to the first and both stay queued.
        q.push(rec('P', 0, 0, &gPayloadB), kPushReplace);
        // The same payload again replaces without freeing it: it lives on in the new record.
        q.push(rec('P', 0, 0, &gPayloadB), kPushReplace);
        EXPECT_TRUE(log.dropped.empty());
    }
    ASSERT_EQ(log.dropped.size(), 2u);
    // Leftovers are handed over oldest first.
    EXPECT_EQ(log.dropped[0].d, &gPayloadA);
    EXPECT_EQ(log.dropped[1].d, &gPayloadB);
}

// A post made while the queue is busy (here: from inside the drop handler, which runs under
// the queue's guard) is deferred and applied in order once the guard is released.
TEST(CmdBuffer, PostWhileBusyIsAppliedAfterwards) {
    struct Reposter {
        CmdBuffer_c* q;
        int calls = 0;
        static void handler(void* context, const CmdRecord_c& r) {
            auto* self = static_cast<Reposter*>(context);
            ++self->calls;
            // Carries the arguments of the dropped record, so the final text shows which drop
            // caused the post.
            CmdRecord_c again = rec('Z', r.a, r.b);
            EXPECT_TRUE(self->q->push(again, kPushAppend)); // deferred: accepted
            CmdRecord_c out;
            EXPECT_FALSE(self->q->pop(&out)); // busy: the drainer gets nothing now
        }
    };
    CmdBuffer_c q(8);
    Reposter rp{&q};
    q.setDropHandler(&Reposter::handler, &rp);
    q.push(rec('I', 1, 1, &gPayloadA), kPushAppend);
    q.push(rec('M', 0, 2), kPushAppend);
    q.push(rec('I', 3, 3, &gPayloadB), kPushReplace); // drops the first 'I' -> handler posts 'Z'
    EXPECT_EQ(rp.calls, 1);
    // Z was posted while the replace was still running, but it is applied after that push has
    // finished and so stands behind I:3:3.
    EXPECT_EQ(drainAll(q), "M:0:2 I:3:3 Z:1:1");
}

// Several producers (append, replace and unique posts, cancels) against one drainer: every
// record is either delivered once with its code or handed once to the drop handler.
TEST(CmdBufferStress, EveryRecordDeliveredOnceOrDroppedOnce) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 20000;
    constexpr int kTotal = kProducers * kPerProducer;
    // Static so that the handler of the local struct can reach it without a capture. It therefore
    // keeps its counts between repeated runs and is zeroed first.
    static std::atomic<int> seen[kTotal];
    for (auto& s : seen)
        s.store(0);
    struct Dropper {
        static void handler(void*, const CmdRecord_c& r) {
            // The payload pointer carries the record's number and is not a real address, so it is
            // turned back into an index and not followed.
            seen[reinterpret_cast<intptr_t>(r.d)].fetch_add(1);
        }
    };
    CmdBuffer_c q(64); // small, so the queue runs full now and then
    q.setDropHandler(&Dropper::handler, nullptr);

    std::atomic<int> producersLeft{kProducers};
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i) {
                // Numbers run without gaps from 0 to 79999: producer 2 starts at 40000.
                const intptr_t id = p * kPerProducer + i;
                CmdRecord_c r;
                r.a = static_cast<int16_t>(p);
                r.d = reinterpret_cast<void*>(id);
                int32_t mode = kPushAppend;
                // Of eight records two are 'I', one is 'Q' and five are 'Y', so drops through
                // replacement, duplicates, cancelling and a full queue all mix with normal
                // delivery.
                switch (i % 8) {
                case 0: r.code = 'I'; mode = kPushReplace; break; // replaces any queued 'I'
                case 1: r.code = 'I'; mode = kPushUnique; break;  // dropped while one is queued
                case 2: r.code = 'Q'; break;                      // may be cancelled
                default: r.code = 'Y'; break;
                }
                q.push(r, mode);
                if (p == 0 && i % 97 == 0)
                    q.cancelNotes();
                if (i % 64 == 0)
                    std::this_thread::yield();
            }
            // Counted down after the last push, so once the drainer reads zero no more records
            // will come.
            producersLeft.fetch_sub(1);
        });
    }
    std::thread drainer([&] {
        CmdRecord_c r;
        for (;;) {
            // Read before draining. Read afterwards, it could turn true for a record pushed just
            // after the last empty pop, and the drainer would leave that record behind.
            const bool done = producersLeft.load() == 0;
            bool any = false;
            while (q.pop(&r)) {
                any = true;
                // A blanked record was already counted by the handler when it was cancelled;
                // counting it again would make two.
                if (r.code != 0)
                    seen[reinterpret_cast<intptr_t>(r.d)].fetch_add(1);
            }
            // A pop may also fail because the queue is busy, so an empty pass is not enough and
            // the count has to be zero too.
            if (done && !any && q.count() == 0)
                break;
            std::this_thread::yield();
        }
    });
    for (auto& t : threads)
        t.join();
    drainer.join();
    int wrong = 0;
    // A count of 0 means a lost record and 2 means one that was both delivered and dropped, or
    // delivered twice.
    for (int i = 0; i < kTotal; ++i)
        if (seen[i].load() != 1)
            ++wrong;
    EXPECT_EQ(wrong, 0);
}

} // namespace
