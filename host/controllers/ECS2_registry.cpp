// ECS2_c: the registry copy of the assignments and the reactions to "On/Off" and "Mode".
//
// The Load and Save items of "Mode" read and write a module file of the part through the
// handler that the plug-in's module manager installs; both also store the registry copy
// and return to "Off".

#include <cstdlib>
#include <new>

#include "foundation/dialogs/MessageBox.h"
#include "foundation/params/ParaBlock.h"
#include "foundation/registry/Registry.h"
#include "host/controllers/ECS2.h"

// GUI thread.
bool ECS2_c::loadFromRegistry()
{
    if (paraSet != nullptr && !valueName.empty()) {
        unsigned char* bytes = nullptr;
        int32_t count = 0;
        if (regGetBinary(valueName, &bytes, &count)) {
            // Outside input: the block's own size word is bounded by the bytes read.
            ParaBlockHeader_c header;
            if (readParaBlockHeader(bytes, count, header) &&
                header.typeCode == paraSet->getTypeCode()) {
                paraSet->readBlock(bytes, header.size, count, 0);
                loaded = true;
            }
            std::free(bytes);
        }
    }
    setRowQuietly(kRowOnOff, 0);
    setRowQuietly(kRowMode, kModeOff);
    on = false;
    clearMode = false;
    return loaded;
}

// GUI thread.
bool ECS2_c::saveToRegistry()
{
    if (paraSet == nullptr || valueName.empty())
        return false;
    const int32_t size = paraSet->getBlockSize(0);
    if (size <= 0)
        return false;
    unsigned char* block = new (std::nothrow) unsigned char[static_cast<size_t>(size)]();
    if (block == nullptr)
        return false;
    const int32_t written = paraSet->writeBlock(block, size, 0);
    const bool stored = written > 0 && regSetBinary(valueName, block, written);
    delete[] block;
    return stored;
}

// GUI thread.
void ECS2_c::parameterChanged(int32_t set, int32_t row)
{
    Part_c::parameterChanged(set, row);
    clearMode = false;
    if (row == kRowOnOff) {
        if (rowValue(kRowOnOff) == 0) {
            saveToRegistry();
        } else {
            loadFromRegistry();
            setRowQuietly(kRowOnOff, 1);
        }
    } else if (row == kRowMode) {
        onModeChanged(rowValue(kRowMode));
    }
    on = rowValue(kRowOnOff) != 0;
}

void ECS2_c::onModeChanged(int32_t mode)
{
    switch (mode) {
    case kModeOff:
        setRowQuietly(kRowOnOff, 0);
        saveToRegistry();
        break;
    case kModeLearn:
        setRowQuietly(kRowMode, kModeLearn);
        groupLearn = false;
        setRowQuietly(kRowOnOff, 1);
        break;
    case kModeClear:
        setRowQuietly(kRowOnOff, 1);
        clearMode = true;
        break;
    case kModeClearAll:
        setRowQuietly(kRowOnOff, 0);
        if (askYesNo("Clear ECS",
                     "Do you want to clear all Controller Assigments of this instrument?")) {
            clearAll();
            saveToRegistry();
        }
        setRowQuietly(kRowMode, kModeOff);
        break;
    case kModeLoad:
        setRowQuietly(kRowOnOff, 0);
        if (moduleFiles) {
            moduleFiles(0);
        }
        saveToRegistry();
        setRowQuietly(kRowMode, kModeOff);
        break;
    case kModeSave:
        setRowQuietly(kRowOnOff, 0);
        saveToRegistry();
        if (moduleFiles) {
            moduleFiles(1);
        }
        setRowQuietly(kRowMode, kModeOff);
        break;
    case kModeRestoreFactory:
        setRowQuietly(kRowOnOff, 0);
        if (askYesNo("Restore Factory ECS", "Do you want to restore the ECS factory settings?")) {
            clearAll();
            restoreFactory();
            saveToRegistry();
        }
        setRowQuietly(kRowMode, kModeOff);
        break;
    default:
        break;
    }
}
