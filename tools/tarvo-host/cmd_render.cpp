// tarvo-host render: MIDI in, a 32-bit float stereo WAV file out.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/tarvo-host/Commands.h"
#include "tools/tarvo-host/FileAccess.h"
#include "tools/tarvo-host/HostCallback.h"
#include "tools/tarvo-host/NoteList.h"
#include "tools/tarvo-host/Renderer.h"
#include "tools/tarvo-host/SmfReader.h"
#include "tools/tarvo-host/WavWriter.h"

namespace tarvohost {

// All MIDI input is read and parsed before the plug-in is opened, so bad input fails early. A
// faulty note list ends with code 2, other failures with 1.
int commandRender(const Options& o) {
    std::vector<TimedMidi> timed;
    std::string error;
    double end = 0.0;
    if (!o.notes.empty() && !parseNoteList(o.notes, timed, error)) {
        reportError(error);
        return 2;
    }
    if (!o.midiFile.empty()) {
        std::vector<unsigned char> bytes;
        SmfSong song;
        if (!readWholeFile(o.midiFile, bytes, error) || !parseSmf(bytes.data(), bytes.size(), song, error)) {
            reportError(o.midiFile + ": " + error);
            return 1;
        }
        // File messages are numbered after those of the note list: with 3 notes messages already
        // there, sequence 0 becomes 3. At equal times the note list therefore goes first, except
        // that note-offs still lead.
        int32_t base = static_cast<int32_t>(timed.size());
        for (TimedMidi m : song.events) {
            m.sequence += base;
            timed.push_back(m);
        }
        end = std::max(end, song.endSeconds);
    }
    sortTimedMidi(timed);
    for (const TimedMidi& m : timed) end = std::max(end, m.seconds);
    // Without a given length, one second is added after the last message or the end of the song
    // for notes to ring out. No MIDI at all gives one second.
    const double seconds = o.seconds > 0 ? o.seconds : end + 1.0;
    const int64_t total = static_cast<int64_t>(std::floor(seconds * o.rate + 0.5));

    HostedPlugin plugin;
    if (!preparePlugin(plugin, o.positional[0], o)) return 1;
    if (plugin.effect()->numOutputs < 1) {
        reportError("the plug-in has no outputs");
        return 1;
    }
    std::vector<FrameMidi> events = toFrames(timed, o.rate);
    Renderer renderer(plugin, o.block);
    std::vector<float> stereo;
    stereo.reserve(static_cast<std::size_t>(total) * 2);
    renderer.start();
    std::size_t next = 0;
    while (renderer.position() < total) {
        const int64_t pos = renderer.position();
        const int32_t frames = static_cast<int32_t>(std::min<int64_t>(o.block, total - pos));
        // Takes the events before this block's end; one exactly on the end goes to the next block.
        // Events at or after total are never sent, as when the given length is shorter than the
        // song.
        std::size_t first = next;
        while (next < events.size() && events[next].frame < pos + frames) ++next;
        renderer.renderBlock(events.data() + first, next - first, frames, &stereo);
    }
    renderer.stop();
    plugin.close();

    // The header holds a whole number of hertz, so a fractional rate is rounded.
    if (!writeWavFloat(o.positional[1], stereo, 2, static_cast<uint32_t>(std::lround(o.rate)), error)) {
        reportError(error);
        return 1;
    }
    float peak = 0.0f;
    bool finite = true;
    for (float s : stereo) {
        // A NaN leaves peak unchanged, because comparing with it is false, so it needs this flag
        // of its own. The file is already written by then; the exit code reports the problem.
        if (!std::isfinite(s)) finite = false;
        peak = std::max(peak, std::fabs(s));
    }
    const HostState& host = hostState();
    std::printf("rendered %lld frames at %.0f Hz in blocks of %d, %zu events, peak %.9g%s\n",
                static_cast<long long>(total), o.rate, o.block, events.size(), static_cast<double>(peak),
                finite ? "" : " (NOT FINITE SAMPLES)");
    std::printf("plug-in sent: %zu automation changes, %zu MIDI events, %d IO changes, %d display updates\n",
                host.automation.size(), host.midiOut.size(), host.ioChangedCount, host.updateDisplayCount);
    return finite ? 0 : 1;
}

}  // namespace tarvohost
