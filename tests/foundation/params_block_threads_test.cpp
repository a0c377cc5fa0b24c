// Writing a block while another thread replaces the row's texts (the host saves a chunk
// while the editor sets a path): every block written is whole and within its room, and
// holds each text as it was at one moment. Run under the sanitizers, a text read after it
// was freed or a torn read shows as a report.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/params/ParaSet.h"

namespace {

constexpr int32_t kCode = makeTypeCode('T', 'T', 'H', '1');
enum { kNum, kText, kString, kParams };

// A number, a path text and a string, as the writer and the reader of the block both have.
void defineRows(ParaSet_c& set)
{
    Parameter_c* r = set.getRow(0);
    r[kNum].defineNumeric("N", "", 0, 0, 100, 0, 5);
    r[kText].defineText("Path", true, false, "");
    set.getDef(kString)->define("S", "", kParaStdString, 0, 0, 0, 0);
    set.copyFirstSetToAll();
}

TEST(ParaBlockThreads, TextsChangedDuringWritesNeverOverrunOrTear)
{
    ParaSet_c set(kCode, 1, kParams);
    defineRows(set);

    const std::vector<std::string> texts = {"", "abc", std::string(300, 'x'),
                                            "C:\\Banks\\Bass\\Deep.fxp", std::string(1000, 'y')};
    const std::set<std::string> allowed(texts.begin(), texts.end());
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (size_t i = 0; !stop.load(); ++i) {
            set.setText(0, kText, texts[i % texts.size()].c_str());
            set.setString(0, kString, texts[(i * 3 + 1) % texts.size()]);
        }
    });

    constexpr size_t kGuard = 64;
    int written = 0;
    for (int round = 0; round < 5000; ++round) {
        // Room for the block as it was just now; it may have grown or shrunk since.
        const int32_t room = set.getBlockSize(0);
        std::vector<uint8_t> buffer(static_cast<size_t>(room) + kGuard, 0xEE);
        const int32_t n = set.writeBlock(buffer.data(), room, 0);
        for (size_t i = static_cast<size_t>(room); i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xEE) << "written past the room at round " << round;
        if (n == 0)
            continue;  // the texts grew: refused, nothing half-written counts
        ASSERT_LE(n, room);
        ASSERT_EQ(readLE32(buffer.data() + 4), n);
        // Read back into a fresh set: each text is one of those set, whole.
        ParaSet_c back(kCode, 1, kParams);
        defineRows(back);
        ASSERT_EQ(back.readBlock(buffer.data(), n, n, 0), n);
        EXPECT_EQ(allowed.count(back.getText(0, kText)), 1u);
        EXPECT_EQ(allowed.count(back.getParameter(0, kString)->getString()), 1u);
        EXPECT_EQ(back.getValue(0, kNum), 5);
        ++written;
    }
    stop = true;
    changer.join();
    EXPECT_GT(written, 0);
}

}  // namespace
