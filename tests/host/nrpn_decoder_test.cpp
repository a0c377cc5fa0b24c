// The NRPN decoder: controller sequences in, completed NRPN messages out, with ages
// measured across the wrap of the millisecond clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/controllers/NrpnDecoder.h"

namespace {

// One controller event and the expected outcome. The last two fields are left out for steps that
// complete nothing; there the decoder must hand back controller and value unchanged.
struct Step {
    int32_t atMs;  // ms after the sequence's start
    int32_t channel;
    int32_t controller;
    int32_t value;
    bool complete;
    int32_t number = 0;    // expected when complete
    int32_t outValue = 0;  // expected when complete
};

// The start time is kept apart from the steps so that a sequence can be placed right before the
// clock wraps, or below zero.
struct Sequence {
    const char* name;
    int32_t startMs;
    std::vector<Step> steps;
};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(NrpnDecoder, Sequences) {
    // Controllers 99 and 98 select the high and low 7 bits of the number, 6 enters the value and
    // 38 adds its low 7 bits. So 99=8, 98=0 gives 8 * 128 + 0 = 1024, and value 3 followed by 5
    // gives 3 * 128 + 5 = 389. A selection that is already 1000 ms old at its first data entry is
    // stale and stays so until a new 99 or 98. A new 98 alone is enough, since the old high part
    // is kept: 1 * 128 + 3 = 131. Once an entry has completed, later ones work even after 5000 ms.
    const Sequence sequences[] = {
        {"MSB, LSB, data entry", 1000,
         {{0, 0, 99, 8, false}, {1, 0, 98, 0, false}, {2, 0, 6, 64, true, 1024, 64}}},
        {"LSB only numbers below 128", 1000,
         {{0, 0, 99, 0, false}, {0, 0, 98, 38, false}, {0, 0, 6, 10, true, 38, 10}}},
        {"data entry after a second is a plain controller", 1000,
         {{0, 0, 99, 0, false}, {0, 0, 98, 38, false}, {1500, 0, 6, 10, false}}},
        {"stale until the next selection", 1000,
         {{0, 0, 99, 1, false},
          {0, 0, 98, 2, false},
          {1000, 0, 6, 10, false},
          {1001, 0, 6, 11, false},
          {1002, 0, 98, 3, false},
          {1003, 0, 6, 12, true, 131, 12}}},
        {"further data entries reuse the number", 1000,
         {{0, 0, 99, 0, false},
          {0, 0, 98, 5, false},
          {10, 0, 6, 1, true, 5, 1},
          {5000, 0, 6, 2, true, 5, 2}}},
        {"value LSB joins the last data entry", 1000,
         {{0, 0, 99, 1, false},
          {0, 0, 98, 1, false},
          {0, 0, 6, 3, true, 129, 3},
          {0, 0, 38, 5, true, 129, 3 * 128 + 5}}},
        {"data entry without a full number", 1000,
         {{0, 0, 99, 1, false}, {0, 0, 6, 3, false}, {0, 0, 38, 3, false}}},
        {"channels keep their own state", 1000,
         {{0, 0, 99, 1, false}, {0, 0, 98, 1, false}, {0, 1, 6, 3, false}, {0, 0, 6, 3, true, 129, 3}}},
        {"channels outside 0..15", 1000,
         {{0, 16, 99, 1, false}, {0, 16, 98, 1, false}, {0, 16, 6, 3, false}, {0, -1, 6, 3, false}}},
        {"other controllers pass", 1000, {{0, 0, 99, 1, false}, {0, 0, 98, 1, false}, {0, 0, 7, 3, false}}},
        {"fresh across the clock wrap", kMax - 100,
         {{0, 0, 99, 8, false}, {0, 0, 98, 1, false}, {500, 0, 6, 64, true, 1025, 64}}},
        {"stale across the clock wrap", kMax - 100,
         {{0, 0, 99, 8, false}, {0, 0, 98, 1, false}, {1500, 0, 6, 64, false}}},
        {"fresh around zero", -300,
         {{0, 0, 99, 8, false}, {0, 0, 98, 1, false}, {600, 0, 6, 64, true, 1025, 64}}},
    };
    for (const Sequence& seq : sequences) {
        // A new decoder for each sequence, so no selection leaks from one into the next.
        NrpnDecoder_c d;
        int index = 0;
        for (const Step& s : seq.steps) {
            // Copies, because decode writes the number and the value back through these pointers.
            int32_t controller = s.controller;
            int32_t value = s.value;
            // Added as unsigned, since signed overflow is undefined. Starting at kMax - 100, a
            // step at 500 ms gives -2147483249, which the decoder must still see as 500 ms later.
            const int32_t now = static_cast<int32_t>(static_cast<uint32_t>(seq.startMs) +
                                                     static_cast<uint32_t>(s.atMs));
            const bool complete = d.decode(s.channel, &controller, &value, now);
            const std::string where = std::string(seq.name) + ", step " + std::to_string(index++);
            // Ends the test at the first wrong step, as the steps after it depend on the decoder's
            // state.
            ASSERT_EQ(complete, s.complete) << where;
            if (complete) {
                EXPECT_EQ(controller, s.number) << where;
                EXPECT_EQ(value, s.outValue) << where;
            } else {
                EXPECT_EQ(controller, s.controller) << where;
                EXPECT_EQ(value, s.value) << where;
            }
        }
    }
}

TEST(NrpnDecoder, ResetForgetsTheNumber) {
    NrpnDecoder_c d;
    // Both variables are set again before each call, because decode may rewrite them.
    int32_t c = 99, v = 1;
    d.decode(0, &c, &v, 10);
    c = 98;
    v = 2;
    d.decode(0, &c, &v, 10);
    // Without the reset, the data entry 10 ms later would complete number 1 * 128 + 2 = 130.
    resetNrpnDecoder(d);
    c = 6;
    v = 3;
    EXPECT_FALSE(d.decode(0, &c, &v, 20));
    EXPECT_FALSE(d.decode(0, nullptr, &v, 20));
}

}  // namespace
