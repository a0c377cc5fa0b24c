// The voice owner of the plug-in object: a voice started on the product's plug-in reads its
// instrument, the velocity curve, the bend amounts and the tuning's step size from it.

#include <gtest/gtest.h>

#include "engine/product/Tarvo.h"
#include "engine/tone/SynthVoiceOwner.h"
#include "host/settings/SynGlo.h"
#include "platform/vst2/AudioEffect.h"
#include "tone_support.h"

namespace {

intptr_t VSTCALL versionHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class VoiceOwnerOfPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        plugin.open();
        owner.bind(&plugin);
        voice.attach(&owner, &matrix, 0, nullptr, nullptr, 0, 0);
    }

    Tarvo_c plugin{&versionHost};
    SynthVoiceOwner_c owner;
    tonetest::MatrixPart matrix;
    Tone_c voice{false};
};

TEST_F(VoiceOwnerOfPlugin, AnswersFromTheSettingsAndTheInstrument)
{
    Instrument_c* instrument = &plugin.getProductInstrument();
    EXPECT_EQ(owner.getInstrumentOfSet(0), instrument);
    // Sets without an instrument of their own have none, rather than a neighbour's.
    EXPECT_EQ(owner.getInstrumentOfSet(1), nullptr);
    EXPECT_EQ(owner.getInstrumentOfSet(-1), nullptr);
    EXPECT_NEAR(owner.getVelocityCurve(), 5.0f / 9.0f, 1e-6);  // the default 5 of 0..9
    EXPECT_EQ(owner.getBendUpSemitones(0), 2);
    EXPECT_EQ(owner.getBendDownSemitones(0), -1);
    EXPECT_NEAR(owner.getTuningStepSize(), 1.0f, 1e-5);  // twelve-tone equal temperament

    instrument->channelPressure(0.5f);
    EXPECT_FLOAT_EQ(owner.getChannelPressure(instrument), 0.5f);
    EXPECT_FLOAT_EQ(owner.getChannelPressure(nullptr), 0.0f);
    owner.nextSmoothingStep(nullptr);

    SynthVoiceOwner_c unbound;
    EXPECT_EQ(unbound.getInstrumentOfSet(0), nullptr);
    EXPECT_FLOAT_EQ(unbound.getTuningStepSize(), 1.0f);
}

TEST_F(VoiceOwnerOfPlugin, VoiceTakesTheCurrentSettingsAtNoteStart)
{
    plugin.getSynGlo().setValue(0, SynGlo_c::kRowVelCurve, 9);
    plugin.setInstrumentSetting(0, Synth::kInsRowBendUp, 12);
    plugin.setInstrumentSetting(0, Synth::kInsRowBendDown, 5);
    plugin.getProductInstrument().channelPressure(0.25f);
    voice.startVoice(0, NoteC_c(60, 107, 0), false, false);
    EXPECT_EQ(voice.getInstrument(), &plugin.getProductInstrument());
    EXPECT_NEAR(voice.getVelocityUnipolar(), 0.36788f, 1e-4);
    EXPECT_NEAR(voice.getBendUp(), 0.25f, 1e-6);
    EXPECT_NEAR(voice.getBendDown(), 5.0f / 48.0f, 1e-6);
    EXPECT_FLOAT_EQ(voice.getPressureSmoothed(), 0.25f);

    plugin.setInstrumentSetting(0, Synth::kInsRowBendDown, -1);  // link
    voice.startVoice(0, NoteC_c(60, 107, 0), false, false);
    EXPECT_NEAR(voice.getBendDown(), 0.25f, 1e-6);
}

} // namespace
