// The glide module: previous notes per slot, ramps and holding.
#include <gtest/gtest.h>

#include "engine/modules/base/ModSegment.h"
#include "engine/modules/glide/RampGlide.h"

namespace {

// Drives a glide module through a connected segment and checks the pitch offset, length and end of
// the ramp that a note start leaves there. The fixture binds four slots, then the segment, then
// the sample rate, so a test only has to choose modes and previous notes. The previous note must
// be stored before noteOn, which turns its distance to the new note into a start value that run()
// then walks to zero.
class GlideFixture : public ::testing::Test {
protected:
    ParaSet_c* set = nullptr;
    RampGlide_c glide;
    ModSegment_c seg;
    void SetUp() override
    {
        glide.defineParameters(&set, 4);
        glide.connect(&seg);
        glide.setSampleRate(44100.0f);
    }
    void mode(int32_t slot, int32_t m) { glide.setValue(slot, RampGlide_c::kMode, m); }
    void run(int n)
    {
        // A true result from step() is the cue to fetch the next segment; this request is what
        // replaces a finished ramp with the endless hold.
        for (int i = 0; i < n; ++i)
            if (seg.step())
                glide.requestSegment();
    }
};

TEST_F(GlideFixture, GlidesFromThePreviousNoteAndHolds)
{
    mode(1, kGlideOn);
    EXPECT_EQ(glide.getSlotCount(), 4);
    glide.setPreviousNote(1, 60, true);
    glide.noteOn(1, Note_c(72, 100), false, false);
    // The old note lies 12 semitones below the new one and 48 semitones make 1.0, so the start is
    // -12/48.
    EXPECT_FLOAT_EQ(seg.value, -0.25f);
    EXPECT_EQ(seg.steps, 165);
    EXPECT_FALSE(glide.isFinished());
    run(82);
    EXPECT_NEAR(seg.value, -0.25f * (1 - 82.0f / 165.0f), 1e-5);
    run(83);
    EXPECT_NEAR(seg.value, 0.0f, 1e-6);
    EXPECT_EQ(seg.steps, ModSegment_c::kForever);
    EXPECT_EQ(seg.increment, 0.0f);
}

TEST_F(GlideFixture, PreviousNotesAreKeptPerSlot)
{
    mode(0, kGlideHeld);
    mode(2, kGlideHeld);
    glide.setPreviousNote(0, 60, false); // released before the new note
    glide.setPreviousNote(2, 48, true);
    glide.noteOn(0, Note_c(72, 100), false, false);
    EXPECT_EQ(seg.value, 0.0f);
    glide.noteOn(2, Note_c(60, 100), false, false);
    EXPECT_FLOAT_EQ(seg.value, -0.25f);
    // Slots beyond the range land on the last one.
    glide.setPreviousNote(99, 40, true);
    EXPECT_EQ(glide.getPreviousNote(3), 40);
    EXPECT_EQ(glide.getPreviousNote(1), -1); // never set
}

TEST_F(GlideFixture, KeepLevelAddsTheIntervalToARunningGlide)
{
    mode(0, kGlideOn);
    glide.setPreviousNote(0, 60, true);
    glide.noteOn(0, Note_c(72, 100), false, false);
    run(100);
    float running = seg.value;
    glide.setPreviousNote(0, 72, true);
    // The first ramp still has 65 of its 165 steps left, about -0.098. Going from 72 down to 67
    // adds 5/48, so the pitch continues from where it was heard.
    glide.noteOn(0, Note_c(67, 100), true, false);
    EXPECT_NEAR(seg.value, running + 5.0f / 48.0f, 1e-6);
}

TEST_F(GlideFixture, QuickReleaseRampsToZeroAndHolds)
{
    mode(0, kGlideBend);
    glide.setValue(0, RampGlide_c::kBend, 12);
    glide.setValue(0, RampGlide_c::kTime, 1200);
    glide.noteOn(0, Note_c(50, 100), false, false);
    EXPECT_FLOAT_EQ(seg.value, 0.25f);
    run(10);
    glide.quickRelease();
    EXPECT_EQ(seg.steps, 28);
    run(28);
    EXPECT_NEAR(seg.value, 0.0f, 1e-6);
    EXPECT_EQ(seg.steps, ModSegment_c::kForever);
}

TEST(GlideModule, WithoutSlotsThereIsNoPreviousNote)
{
    ParaSet_c* set = nullptr;
    RampGlide_c glide;
    ModSegment_c seg;
    glide.defineParameters(&set, 0);
    glide.connect(&seg);
    glide.setSampleRate(44100.0f);
    glide.setPreviousNote(0, 60, true); // nothing stored
    EXPECT_EQ(glide.getPreviousNote(0), -1);
}

} // namespace
