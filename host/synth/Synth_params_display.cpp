// Synth: display groups. A group copies the text of a changed record (its display text,
// optionally with its name and label) into the "Global Display" text row of the
// per-instrument settings, where the editor shows it. At most two groups exist; the
// records that take part are those defined with showInDisplay.

#include <string>

#include "foundation/parts/Part.h"
#include "host/synth/Synth.h"

// GUI thread (open).
void Synth::addDisplayGroup(int32_t displayRecord, int32_t low, int32_t high, int32_t mode,
                            int32_t form) {
    if (displayGroupCount >= kMaxDisplayGroups) {
        return;
    }
    displayGroups[displayGroupCount++] = {displayRecord, low, high, mode, form};
}

// GUI thread (editor): after a record changed through setParameterAutomated.
void Synth::updateDisplayGroups(int32_t record) {
    if (record < 0 || displayGroupCount == 0) {
        return;
    }
    const int32_t r = paramStride > 0 ? record % paramStride : record;
    Part_c* part = nullptr;
    int32_t param = -1;
    int32_t set = -1;
    if (!resolveHostParamEntry(r, &part, &param, &set)) {
        return;
    }
    for (int32_t g = 0; g < displayGroupCount; ++g) {
        if (displayGroups[g].low <= set && set < displayGroups[g].high) {
            showInDisplayGroup(g, r);
        }
    }
}

void Synth::showInDisplayGroup(int32_t group, int32_t record) {
    if (group < 0 || group >= displayGroupCount) {
        return;
    }
    const DisplayGroup& g = displayGroups[group];
    if (g.displayRecord < 0 || g.displayRecord == record) {
        return;
    }
    if (g.mode > 0) {
        showParamOnGroup(group, record);
    } else {
        showParamOnInstrument(group, record);
    }
}

bool Synth::composeDisplayText(const DisplayGroup& group, int32_t record, std::string& out,
                               int32_t* set) {
    Part_c* part = nullptr;
    int32_t param = -1;
    bool show = false;
    if (!resolveHostParamEntryFlag(record, &part, &param, set, &show) || !show || !part ||
        param < 0) {
        return false;
    }
    std::string display;
    part->getDisplayText(*set, param, display);
    const std::string label = part->getLabel(*set, param);
    if (group.form == 2) {
        out = display + " " + label;
    } else if (group.form == 3) {
        const char* name = hostParams[record].getName();
        out = std::string(name ? name : "") + " " + display + " " + label;
    } else {
        out = display;
    }
    return true;
}

void Synth::showParamOnInstrument(int32_t group, int32_t record) {
    if (group < 0 || group >= displayGroupCount || !perInstrumentSettings) {
        return;
    }
    std::string text;
    int32_t set = -1;
    if (!composeDisplayText(displayGroups[group], record, text, &set)) {
        return;
    }
    perInstrumentSettings->setText(set, kInsRowDisplay, text.c_str());
    notifyEditor(displayGroups[group].displayRecord, callsInProgress.load() > 0);
}

void Synth::showParamOnGroup(int32_t group, int32_t record) {
    if (group < 0 || group >= displayGroupCount || !perInstrumentSettings) {
        return;
    }
    std::string text;
    int32_t set = -1;
    if (!composeDisplayText(displayGroups[group], record, text, &set)) {
        return;
    }
    for (int32_t i = displayGroups[group].low; i < displayGroups[group].high; ++i) {
        perInstrumentSettings->setText(i, kInsRowDisplay, text.c_str());
        requestEditorRefresh();
    }
}
