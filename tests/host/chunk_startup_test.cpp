// A program chunk that the host sets before the first resume, on a machine with a bank
// folder: the start-up load of the bank's first program must not replace it.

#include "host/progfile_fixture.h"
#include "platform/vst2/AEffect.h"

namespace {
using namespace pf;

// Opens its bank folder at first use, as the product does.
class BankSynth : public ProgSynth {
public:
    void initBanks() override { openBankFolder(PathName_c("Tarvo 3 Banks\\TarvoFREE"), true); }
};

class ChunkBeforeResume : public ProgFileTest {
protected:
    std::unique_ptr<BankSynth> makeBank() {
        auto s = std::make_unique<BankSynth>();
        s->open();
        s->setBaseFolder(folder.path());
        return s;
    }
};

TEST_F(ChunkBeforeResume, AProgramChunkIsWhatPlaysAfterTheFirstResume)
{
    ScopedRegistryDir settings{{"TarvoSysGlo"}};
    folder.makeFolder("Tarvo 3 Banks/TarvoFREE");
    saveWithPitch("Tarvo 3 Banks\\TarvoFREE\\alpha.fxp", 5);
    auto source = makeProg();
    source->setPitch(9);
    const std::vector<uint8_t> program = source->chunk(true);
    ASSERT_FALSE(program.empty());

    auto s = makeBank();
    EXPECT_EQ(s->load(program, true), static_cast<int32_t>(program.size()));
    EXPECT_EQ(s->pitch(), 9);
    s->dispatcher(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    s->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(s->pitch(), 9);
    EXPECT_TRUE(s->getBanksInitialised());
    // The lists show the bank all the same.
    char name[64] = {};
    EXPECT_TRUE(s->getProgramNameIndexed(0, 0, name));
    EXPECT_STREQ(name, "alpha");

    // A chunk that is refused opens nothing: the first resume still loads the bank.
    auto t = makeBank();
    std::vector<uint8_t> broken(program.begin(), program.end() - 4);
    EXPECT_EQ(t->load(broken, true), 0);
    EXPECT_FALSE(t->getBanksInitialised());
    t->dispatcher(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    t->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(t->pitch(), 5);
}

}  // namespace
