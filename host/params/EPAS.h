#pragma once
// EPAS_c: one host-parameter record. It binds one host index to one parameter of one part:
// the part, the parameter index in the part's parameter set and the set rule (a fixed
// instrument or the current one). Every parameter access from outside the parts (host,
// editor, controller assignments) goes through a table of these records held by Synth.
//
// The set code given to define(): -1 = the current instrument (and the record selects
// nothing); 0..999 = that instrument, made the current one when the record is changed from
// outside the editor; 1000 and above = instrument (code - 1000), never selected.
//
// Records are filled on the GUI thread during open and only read afterwards.

#include <cstdint>

class Part_c;
class Synth;

// Called after every value set through the table: (plug-in, record index, part, parameter).
using HostParamChange_t = void (*)(Synth* synth, int32_t record, Part_c* part, int32_t param);

class EPAS_c {
public:
    EPAS_c() = default;
    ~EPAS_c();
    EPAS_c(const EPAS_c&) = delete;
    EPAS_c& operator=(const EPAS_c&) = delete;

    // Nothing when name is null. An empty name leaves the record without a name.
    void define(int32_t hostIndex, const char* name, bool showInDisplay, int32_t code,
                int32_t selector, Part_c* part, int32_t param, bool hostReadOnly, int32_t extra,
                HostParamChange_t onChange);

    // A record whose hostIndex differs from its position in the table is undefined.
    bool isDefinedAt(int32_t position) const { return hostIndex == position; }
    const char* getName() const { return name; }

    int32_t hostIndex = 0;
    bool showInDisplay = false;
    int32_t set = 0;          // fixed set (instrument); -1 = the current instrument
    int32_t selector = 0;     // 0 = none; 1..8: the parameter index is offset through a group
    bool ownInstrument = false;
    Part_c* part = nullptr;   // null = unbound
    int32_t param = 0;        // -1 = unbound
    bool hostReadOnly = false;
    int32_t extra = -1;
    HostParamChange_t onChange = nullptr;

private:
    char* name = nullptr;     // owned copy; null when defined with an empty name
};
