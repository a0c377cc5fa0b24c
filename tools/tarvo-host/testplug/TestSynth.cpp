// A tiny instrument for testing tarvo-host and the VST layer: one sine voice that follows the
// last note played, two parameters, two programs, and its state as a chunk.
// Setting TARVO_TESTPLUG_NULL in the environment makes the entry point return null;
// TARVO_TESTPLUG_EDITOR gives it a small editor (a panel with one knob from the artwork).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CMovieBitmap.h"
#include "platform/vst2/AudioEffectX.h"
#include "platform/vst2/HostText.h"

namespace {

constexpr int kParams = 2;    // 0 gain, 1 pitch offset
constexpr int kPrograms = 2;
// Room in the event queue; what arrives beyond it before the next processReplacing is dropped.
constexpr int kMaxEvents = 256;

// GUI thread. 120 x 60 pixels: a dark panel, and a knob from column 0 of the knob strip
// showing parameter 0.
class TestEditor : public AEffGUIEditor {
public:
    explicit TestEditor(AudioEffect* effect) : AEffGUIEditor(effect) {
        rect.right = 120;
        rect.bottom = 60;
    }
    bool open(void* window) override {
        AEffGUIEditor::open(window);
        frame = new CFrame(CRect(0, 0, 120, 60), window, this);
        frame->setBackgroundColor(MakeCColor(30, 40, 60));
        CBitmap* strip = new CBitmap(5);
        auto* knob = new CMovieBitmap(CRect(10, 10, 35, 35), nullptr, 0, 11, strip);
        // Gives up the reference that came with new. The knob goes on drawing from the strip, so
        // it has to hold a reference of its own.
        strip->forget();
        knob->setValue(effect->getParameter(0));
        frame->addView(knob);
        return true;
    }
    void close() override {
        if (frame) frame->forget();
        // Cleared so that a second close does not release the frame again.
        frame = nullptr;
        AEffGUIEditor::close();
    }
};

// Copied byte for byte into and out of chunks, so it must stay trivially copyable, without
// pointers or strings that own memory. Changing a field changes the chunk size and makes saved
// chunks unloadable.
struct Program {
    float values[kParams];
    char name[24];
};

// MIDI waits in queue from processEvents until the next processReplacing, which applies each event
// at its frame and then empties the queue. Parameters have no storage besides the current program,
// so an edit stays with that program and goes into its chunk.
class TestSynth : public AudioEffectX {
public:
    explicit TestSynth(audioMasterCallback host) : AudioEffectX(host, kPrograms, kParams) {
        setUniqueID(vst2::fourCC("TtSn"));
        setNumInputs(0);
        setNumOutputs(2);
        isSynth();
        canProcessReplacing();
        programsAreChunks();
        programs[0] = {{0.5f, 0.5f}, "Sine A"};
        programs[1] = {{0.8f, 0.75f}, "Sine B"};
        if (std::getenv("TARVO_TESTPLUG_EDITOR") != nullptr) setEditor(new TestEditor(this));
    }

    // GUI thread.
    void setSampleRate(float rate) override { AudioEffectX::setSampleRate(rate); }
    // Drops events queued before the suspend and closes the gate, so that a held note fades in
    // instead of starting with a jump.
    void resume() override {
        phase = 0.0;
        level = 0.0;
        pending = 0;
        wantEvents();
    }
    // Audio thread.
    int32_t processEvents(VstEvents* events) override {
        // Copies the events out, so rendering does not depend on the host's list. Several calls
        // before one block add up, and skipped entries take no slot.
        for (int32_t i = 0; i < events->numEvents && pending < kMaxEvents; ++i) {
            VstEvent* e = events->events[i];
            if (e == nullptr || e->type != kVstMidiType) continue;
            auto* m = reinterpret_cast<VstMidiEvent*>(e);
            queue[pending][0] = m->deltaFrames;
            // Without the cast, a status of 0x90 would be stored as -112 where char is signed.
            queue[pending][1] = static_cast<unsigned char>(m->midiData[0]);
            queue[pending][2] = static_cast<unsigned char>(m->midiData[1]);
            queue[pending][3] = static_cast<unsigned char>(m->midiData[2]);
            ++pending;
        }
        return 1;
    }
    // Audio thread.
    void processReplacing(float**, float** outputs, int32_t frames) override {
        const Program& p = programs[curProgram];
        const double gain = p.values[0];
        const double rate = getSampleRate();
        int next = 0;
        for (int32_t i = 0; i < frames; ++i) {
            // Events with deltas 0 and 64 take effect at samples 0 and 64; a negative delta takes
            // effect at once. The queue is not sorted, so an event placed behind a later one waits
            // for it.
            while (next < pending && queue[next][0] <= i) {
                apply(queue[next]);
                ++next;
            }
            const double target = note >= 0 ? 1.0 : 0.0;
            // Moves 1% of the remaining way per sample (0, 0.01, 0.0199, ...), about 63% after 100
            // samples, so that notes start and stop without a click.
            level += (target - level) * 0.01;
            // Note 69 is 440 Hz, and parameter 1 shifts by -12 to +12 semitones around 0.5: at
            // 0.75 the shift is +6, so note 69 sounds at about 622 Hz.
            const double hz = 440.0 * std::pow(2.0, (note - 69 + (p.values[1] - 0.5) * 24.0) / 12.0);
            phase += hz / rate;
            // Wraps to 0..1, so the phase keeps its precision however long the note lasts.
            phase -= std::floor(phase);
            const float s = static_cast<float>(std::sin(phase * 6.283185307179586) * level * gain * 0.5);
            outputs[0][i] = s;
            outputs[1][i] = s;
        }
        while (next < pending) apply(queue[next++]);
        // Events at or past the end of the block have been applied by now too, so emptying the
        // queue loses no note-off.
        pending = 0;
    }

    // Audio or GUI thread.
    // The VST layer passes every index that is not negative; only ours are used.
    void setParameter(int32_t index, float value) override {
        if (index < kParams) programs[curProgram].values[index] = value;
    }
    float getParameter(int32_t index) override { return index < kParams ? programs[curProgram].values[index] : 0.0f; }
    void getParameterName(int32_t index, char* text) override { vst2::copyText(text, index == 0 ? "Gain" : "Pitch", 24); }
    void getParameterLabel(int32_t index, char* text) override { vst2::copyText(text, index == 0 ? "dB" : "semi", 24); }
    void getParameterDisplay(int32_t index, char* text) override {
        if (index >= kParams) return;
        const float v = programs[curProgram].values[index];
        if (index == 0) {
            // Zero is handled apart because its logarithm is minus infinity; 0.5 shows as -6.0.
            if (v <= 0.0f) vst2::copyText(text, "-inf", 24);
            else std::snprintf(text, 24, "%.1f", 20.0 * std::log10(double(v)));
        } else {
            std::snprintf(text, 24, "%+.1f", (v - 0.5) * 24.0);
        }
    }

    // GUI thread.
    void setProgramName(char* name) override { vst2::copyText(programs[curProgram].name, name, 24); }
    void getProgramName(char* name) override { vst2::copyText(name, programs[curProgram].name, 24); }
    bool getProgramNameIndexed(int32_t, int32_t index, char* name) override {
        if (index < 0 || index >= kPrograms) return false;
        vst2::copyText(name, programs[index].name, 24);
        return true;
    }
    // Bank: the current program number and every program; program form: the current one.
    int32_t getChunk(void** data, bool isPreset) override {
        // The host receives a pointer to the member buffer, not a copy: it must outlive this call,
        // and the next request overwrites it.
        if (isPreset) {
            std::memcpy(chunk, &programs[curProgram], sizeof(Program));
            *data = chunk;
            return sizeof(Program);
        }
        // Bank layout: the program number in 4 bytes, then both programs, in the machine's own
        // byte order. setChunk reads the same layout, so the two must change together.
        std::memcpy(chunk, &curProgram, sizeof(int32_t));
        std::memcpy(chunk + sizeof(int32_t), programs, sizeof(programs));
        *data = chunk;
        return static_cast<int32_t>(sizeof(int32_t) + sizeof(programs));
    }
    int32_t setChunk(void* data, int32_t size, bool isPreset) override {
        if (isPreset) {
            // Exact size is required, so a bank chunk is refused here and a program chunk in the
            // other branch.
            if (size != static_cast<int32_t>(sizeof(Program))) return 0;
            std::memcpy(&programs[curProgram], data, sizeof(Program));
        } else {
            if (size != static_cast<int32_t>(sizeof(int32_t) + sizeof(programs))) return 0;
            int32_t program;
            // Copied rather than read through a cast pointer, as data need not be aligned for an
            // int32_t.
            std::memcpy(&program, data, sizeof(program));
            // Checked before the first write to the synth, so a refused bank leaves the current
            // state untouched.
            if (program < 0 || program >= kPrograms) return 0;
            curProgram = program;
            std::memcpy(programs, static_cast<char*>(data) + sizeof(int32_t), sizeof(programs));
        }
        // The names are raw chunk bytes that may lack a terminator, yet they are later read as C
        // strings.
        for (Program& p : programs) p.name[sizeof(p.name) - 1] = '\0';
        return 1;
    }

    bool getEffectName(char* name) override { return vst2::copyText(name, "Tarvo Test Sine", 32), true; }
    bool getVendorString(char* text) override { return vst2::copyText(text, "Tarvo Project", 64), true; }
    bool getProductString(char* text) override { return vst2::copyText(text, "Tarvo Test Sine", 64), true; }
    int32_t getVendorVersion() override { return 1; }
    bool getOutputProperties(int32_t index, VstPinProperties* pin) override {
        if (index < 0 || index > 1) return false;
        vst2::copyText(pin->label, index == 0 ? "Sine L" : "Sine R", sizeof(pin->label));
        // The stereo flag on the first pin stands for the pair it starts, so the second pin goes
        // without.
        pin->flags = kVstPinIsActive | (index == 0 ? kVstPinIsStereo : 0);
        return true;
    }
    int32_t canDo(char* text) override {
        return std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0 ? 1 : -1;
    }
    int32_t getNumMidiInputChannels() override { return 16; }

private:
    // The mask drops the channel, so all 16 channels play the one voice. A note-on with velocity 0
    // counts as a release, and only the sounding note can be released: after 60 then 64, letting
    // go of 60 leaves 64 playing.
    void apply(const int32_t* e) {
        const int kind = e[1] & 0xF0;
        if (kind == 0x90 && e[3] > 0) {
            note = e[2];
        } else if ((kind == 0x80 || kind == 0x90) && e[2] == note) {
            note = -1;
        }
    }

    Program programs[kPrograms];
    // Sized for the bank form, the larger of the two.
    char chunk[sizeof(int32_t) + sizeof(Program) * kPrograms];
    int32_t queue[kMaxEvents][4];  // frame, status, data 1, data 2
    int pending = 0;
    // -1 means no key is held; queued data bytes are never negative, so a stray note-off cannot
    // match it.
    int note = -1;
    double phase = 0.0;   // cycles, 0..1
    double level = 0.0;   // smoothed gate, 0..1
};

}  // namespace

#ifdef _WIN32
#define TESTPLUG_EXPORT extern "C" __declspec(dllexport)
#else
#define TESTPLUG_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Entry point; thread: the host's loading thread.
TESTPLUG_EXPORT AEffect* VSTCALL VSTPluginMain(audioMasterCallback host) {
    if (std::getenv("TARVO_TESTPLUG_NULL") != nullptr) return nullptr;
    if (host == nullptr || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    // An exception must not cross the C entry point into the host, so a failed construction
    // becomes a null effect.
    try {
        return (new TestSynth(host))->getAeffect();
    } catch (...) {
        return nullptr;
    }
}
