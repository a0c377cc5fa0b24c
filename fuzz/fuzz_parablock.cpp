// Fuzzes the parameter-set block reader with arbitrary bytes.
//
// The input is taken as a block: its header is decoded (both header forms), and the block is
// read into a row that holds every stored parameter kind, once with the decoded size and once
// with the raw size word. Then the row must survive a write and re-read unchanged.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/params/ParaSet.h"

namespace {

constexpr int32_t kCode = makeTypeCode('F', 'U', 'Z', '1');
enum { kNum, kSwitch, kEnum, kText, kString, kArray, kNone, kLevel, kNote, kPan, kChannel, kParams };

const char* const kAlts[] = {"sine saw  pulse", nullptr};

void define(ParaSet_c& s)
{
    Parameter_c* r = s.getRow(0);
    r[kNum].defineNumeric("Num", "", 2.0f, -500, 500, 2, 0);
    r[kSwitch].defineSwitch("Sw", 0);
    r[kEnum].defineEnum("Wave", "", 0, 2, 5, 1, "Sine Saw  Pulse", kAlts);
    r[kText].defineText("Text", true, true, "default");
    s.getDef(kString)->define("Str", "", kParaStdString, 0, 0, 0, 0);
    r[kArray].defineArray("Arr", 5);
    s.getDef(kNone)->define("None", "", kParaNoValue, 0, 0, 0, 0);
    r[kLevel].defineLevel("Level", -24, 6, 0, true);
    r[kNote].defineNote("Key", 0, 12800, 2, 6000);
    s.getDef(kPan)->define("Pan", "", kParaPan, -100, 100, 0, 0);
    r[kChannel].defineMidiChannel("Ch", 0, 16, 0);
    s.copyFirstSetToAll();
}

std::vector<uint8_t> write(const ParaSet_c& s, int32_t set)
{
    const int32_t size = s.getBlockSize(set);
    std::vector<uint8_t> b(static_cast<size_t>(size > 0 ? size : 0));
    if (s.writeBlock(b.data(), size, set) != size)
        std::abort();
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // An exact copy, so that reads past the input are caught.
    std::vector<uint8_t> input(data, data + size);
    const int32_t available = static_cast<int32_t>(size);

    ParaSet_c a(kCode, 2, kParams);
    define(a);
    ParaBlockHeader_c h;
    if (readParaBlockHeader(input.data(), available, h))
        a.readBlock(input.data(), h.size, available, 1);
    if (size >= 8)
        a.readBlock(input.data(), readLE32(input.data() + 4), available, 0);
    for (int32_t set = 0; set < 2; ++set)
        for (int32_t p = 0; p < kParams; ++p)
            (void)a.getDisplayText(set, p);

    // Whatever was read writes and reads back to the same bytes.
    for (int32_t set = 0; set < 2; ++set) {
        const std::vector<uint8_t> first = write(a, set);
        ParaSet_c b(kCode, 1, kParams);
        define(b);
        if (b.readBlock(first.data(), static_cast<int32_t>(first.size()),
                        static_cast<int32_t>(first.size()), 0) != static_cast<int32_t>(first.size()))
            std::abort();
        if (write(b, 0) != first)
            std::abort();
    }
    return 0;
}
