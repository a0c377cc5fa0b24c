#include "engine/product/TarvoInst.h"

#include "engine/buses/InBuffer2.h"

TarvoInst_c::TarvoInst_c() : Instrument_c(2)
{
    addChild(0, &chorus);
    chorusPart = &chorus;
    setMonoVelocityLegato(true);
}

// Audio thread.
bool TarvoInst_c::isSounding(int32_t frames)
{
    if (chorusPart == nullptr)
        return sounding;
    const bool voicesNow = voicesInUse > 0;
    const bool active = voicesNow || hadVoices;
    sounding = chorusPart->processWithTail(active, frames);
    hadVoices = voicesNow;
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
