#include "engine/product/TarvoInst.h"

#include "engine/buses/InBuffer2.h"

TarvoInst_c::TarvoInst_c() : Instrument_c(2)
{
    addChild(0, &chorus);
    chorusPart = &chorus;
    setMonoVelocityLegato(true);
}

// Audio thread.
void TarvoInst_c::beginPieceBuses(int32_t frames)
{
    Instrument_c::beginPieceBuses(frames);
    InBuffer2_c* sum = chorusPart != nullptr ? chorusPart->getInput() : nullptr;
    if (sum == nullptr)
        return;
    const uint32_t start = pieceStart();
    const bool continues = haveLastPiece && start == lastPieceEnd;
    const int32_t ahead = voiceLead + voiceSpan - frames;  // frames past this piece's end
    sum->continueAhead(frames, ahead, lastPieceFrames, continues ? lastAhead : 0, voiceLead, start & 1u);
    lastPieceEnd = start + static_cast<uint32_t>(frames);
    lastPieceFrames = frames;
    lastAhead = ahead;
    haveLastPiece = true;
}

// Audio thread. The chorus is not run through processWithTail, which counts its tail in
// whole pieces: here the tail ends at the same frame of the clock however the pieces fall.
bool TarvoInst_c::isSounding(int32_t frames)
{
    if (chorusPart == nullptr)
        return sounding;
    InBuffer2_c* sum = chorusPart->getInput();
    if (sum != nullptr)
        sum->rewind();  // the voices wrote from the lead on; the chorus reads the piece
    const uint32_t start = pieceStart();
    if (pieceOutputEnd > 0) {
        outputEnd = start + static_cast<uint32_t>(pieceOutputEnd);
        haveOutput = true;
    }
    // Frames of this piece up to the end of the voices' output and the tail after it.
    const int32_t tail = static_cast<int32_t>(chorusPart->getTailSeconds() * sampleRate);
    int64_t until = 0;
    if (haveOutput)
        until = static_cast<int64_t>(static_cast<int32_t>(outputEnd - start)) + (tail > 0 ? tail : 0);
    if (voicesInUse > 0 && until < frames)
        until = frames;
    const int32_t count = until <= 0 ? 0 : (until < frames ? static_cast<int32_t>(until) : frames);
    if (count > 0) {
        if (!chorusRunning || chorusUntil != start)
            chorusPart->markRestart();  // a fresh start after full silence
        chorusPart->render(count);
        chorusUntil = start + static_cast<uint32_t>(count);
        chorusRunning = true;
    }
    sounding = voicesInUse > 0 || until > frames;
    if (!sounding) {
        haveOutput = false;
        chorusRunning = false;
    }
    return sounding;
}

InBuffer2_c* TarvoInst_c::getProductData(int32_t flag)
{
    return flag == 0 ? outBus : nullptr;
}

void TarvoInst_c::beginBlockBuses(int32_t frames)
{
    if (outBus != nullptr)
        outBus->setViewFrames(frames);
}

void TarvoInst_c::advanceBuses(int32_t frames)
{
    if (outBus != nullptr)
        outBus->advance(frames);
}

void TarvoInst_c::rewindBuses()
{
    if (outBus != nullptr)
        outBus->rewind();
}
