#pragma once
// SysGloBase_c: a settings part whose one set lives in the registry, shared by every plug-in
// object on the machine. The value (named prefix + suffix) holds the parameter-set block of
// set 0 as hexadecimal text; it is read when the part is loaded and rewritten whole after
// every change.
//
// Sharing: an object reads the value once (load); afterwards its own set is the current copy
// and every change it makes rewrites the value. An object whose load found nothing (a fresh
// machine) tries again at its next change: a value that another object stored meanwhile is
// taken over, except for the parameter being changed, so the change is never lost.
//
// Threads: GUI thread only (registry work); never the audio thread.

#include <cstdint>
#include <string>

#include "foundation/parts/Part.h"

class SysGloBase_c : public Part_c {
public:
    static constexpr int32_t kMaxNameLength = 320;

    // The registry value name is prefix + suffix, set only when both are given.
    SysGloBase_c(const char* prefix, const char* suffix);
    ~SysGloBase_c() override = default;

    int32_t getTypeCode() const override { return 0; }
    // Change reaction: loads first when not loaded, then the Part_c reaction, then the set
    // is written to the registry.
    void parameterChanged(int32_t set, int32_t param) override;

    // Reads the registry value into set 0; returns the loaded flag.
    virtual bool load();
    virtual bool isLoaded() const { return loaded; }

    const std::string& getValueName() const { return valueName; }
    // Writes set 0 to the registry value; true when it was stored.
    bool save();

private:
    std::string valueName;  // at most kMaxNameLength characters
    bool loaded = false;
};
