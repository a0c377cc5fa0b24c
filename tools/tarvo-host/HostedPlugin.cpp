/*
 * Keeps one plug-in effect from load to close and forwards calls to it. load opens the library,
 * calls its entry point with hostCallback and keeps the returned record; later requests go through
 * dispatch or through the record's own parameter pointers. With no record held, requests do
 * nothing or answer 0 or no data.
 */
#include "tools/tarvo-host/HostedPlugin.h"

#include <cstring>

#include "platform/vst2/VstAbi.h"
#include "tools/tarvo-host/HostCallback.h"

namespace tarvohost {

// The body runs before the members are destroyed, so effClose reaches the plug-in while its
// library is still loaded.
HostedPlugin::~HostedPlugin() { close(); }

bool HostedPlugin::load(const std::string& path, std::string& error) {
    if (!library.load(path, error)) {
        return false;
    }
    AEffect* e = library.entry()(&hostCallback);
    if (e == nullptr) {
        error = path + ": the plug-in's entry point returned no effect";
        return false;
    }
    if (e->magic != vst2::kEffectMagic || e->dispatcher == nullptr) {
        error = path + ": the entry point returned something that is not a VST effect";
        return false;
    }
    // Stored only after both checks pass, so a refused effect is never called by dispatch or
    // close.
    record = e;
    return true;
}

intptr_t HostedPlugin::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    if (record == nullptr) {
        return 0;
    }
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

std::string HostedPlugin::text(int32_t opcode, int32_t index, intptr_t value, std::size_t capacity) {
    // A generous zeroed buffer, in case a plug-in writes past the size it should.
    char buffer[1024];
    std::memset(buffer, 0, sizeof(buffer));
    dispatch(opcode, index, value, buffer);
    // capacity must be at least 1, since the terminator goes at capacity - 1; the default 64 keeps
    // at most 63 characters.
    if (capacity > sizeof(buffer)) capacity = sizeof(buffer);
    buffer[capacity - 1] = '\0';
    return buffer;
}

void HostedPlugin::setParameter(int32_t index, float value) {
    if (record != nullptr && record->setParameter != nullptr) {
        record->setParameter(record, index, value);
    }
}

float HostedPlugin::getParameter(int32_t index) {
    if (record == nullptr || record->getParameter == nullptr) {
        return 0.0f;
    }
    return record->getParameter(record, index);
}

bool HostedPlugin::getChunk(bool isPreset, std::vector<unsigned char>& bytes) {
    void* data = nullptr;
    intptr_t size = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr) {
        return false;
    }
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // data points at memory held by the plug-in, so the caller gets its own copy.
    bytes.assign(p, p + size);
    return true;
}

intptr_t HostedPlugin::setChunk(std::vector<unsigned char>& bytes, bool isPreset) {
    if (bytes.empty()) {
        return 0;
    }
    return dispatch(effSetChunk, isPreset ? 1 : 0, static_cast<intptr_t>(bytes.size()), bytes.data());
}

void HostedPlugin::close() {
    if (record != nullptr) {
        dispatch(effClose);
        // With the record cleared, a second close, such as the destructor's, does nothing.
        record = nullptr;
    }
}

}  // namespace tarvohost
