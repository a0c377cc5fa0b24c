#include "host/settings/SysGloBase.h"

#include <cstdlib>
#include <new>

#include "foundation/params/ParaBlock.h"
#include "foundation/registry/Registry.h"

SysGloBase_c::SysGloBase_c(const char* prefix, const char* suffix)
{
    if (prefix != nullptr && suffix != nullptr) {
        valueName = std::string(prefix) + suffix;
        if (valueName.size() > static_cast<size_t>(kMaxNameLength))
            valueName.resize(kMaxNameLength);
    }
}

// GUI thread.
bool SysGloBase_c::load()
{
    if (paraSet == nullptr || valueName.empty())
        return loaded;
    unsigned char* bytes = nullptr;
    int32_t count = 0;
    if (!regGetBinary(valueName, &bytes, &count))
        return loaded;
    // The stored value is outside input: the block's own size word is bounded by the
    // bytes that were really read.
    ParaBlockHeader_c header;
    if (readParaBlockHeader(bytes, count, header) && header.typeCode == paraSet->getTypeCode()) {
        paraSet->readBlock(bytes, header.size, count, 0);
        loaded = true;
    }
    std::free(bytes);
    return loaded;
}

// GUI thread.
bool SysGloBase_c::save()
{
    if (paraSet == nullptr || valueName.empty())
        return false;
    const int32_t size = paraSet->getBlockSize(0);
    if (size <= 0)
        return false;
    unsigned char* block = new (std::nothrow) unsigned char[static_cast<size_t>(size) + 1]();
    if (block == nullptr)
        return false;  // the change stays in memory only
    const int32_t written = paraSet->writeBlock(block, size, 0);
    const bool stored = written > 0 && regSetBinary(valueName, block, written);
    delete[] block;
    return stored;
}

// GUI thread.
void SysGloBase_c::parameterChanged(int32_t set, int32_t param)
{
    if (!loaded && paraSet != nullptr) {
        // A value stored by another object since our last load replaces the set, but not
        // the parameter that has just been changed here.
        Parameter_c* changed = param >= 0 ? paraSet->getParameter(0, param) : nullptr;
        Parameter_c keep;
        if (changed != nullptr)
            keep.copyValueFrom(*changed);
        if (param < 0) {
            // Every parameter changed: the whole set is the newer state.
        } else if (load() && changed != nullptr) {
            changed->copyValueFrom(keep);
        }
    }
    Part_c::parameterChanged(set, param);
    // Once stored, this object's set is the current value: later changes need no load.
    if (save())
        loaded = true;
}
