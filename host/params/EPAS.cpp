/*
 * Fills a host-parameter record, which owns its name: define() can run again on the same record,
 * freeing the earlier name before it copies the new one, and the destructor frees the last.
 */
#include "host/params/EPAS.h"

#include <cstring>
#include <new>

EPAS_c::~EPAS_c() { delete[] name; }

// GUI thread (open).
void EPAS_c::define(int32_t hostIndex_, const char* name_, bool showInDisplay_, int32_t code,
                    int32_t selector_, Part_c* part_, int32_t param_, bool hostReadOnly_,
                    int32_t extra_, HostParamChange_t onChange_) {
    if (!name_) {
        return;
    }
    hostIndex = hostIndex_;
    delete[] name;
    name = nullptr;
    const size_t length = std::strlen(name_);
    if (length > 0) {
        name = new (std::nothrow) char[length + 1];
        if (name) {
            std::memcpy(name, name_, length + 1);
        }
    }
    showInDisplay = showInDisplay_;
    set = code % 1000;  // remainder with the sign of the code: -1 stays -1
    // Code 1003 gives set 3 and false; -1 gives true too.
    ownInstrument = code < 1000;
    selector = selector_;
    part = part_;
    param = param_;
    hostReadOnly = hostReadOnly_;
    extra = extra_;
    onChange = onChange_;
}
