// SynthEditor_c: view sets and keyboard displays.
//
// View sets let a host parameter choose which of several registered views shows in a
// container: views are registered under ids 1..767 (the table holds a reference to each),
// and a set names a parameter, the id of its container and a list of view ids; the
// parameter's integer value minus its minimum picks the list entry. Switching views can
// change which parameters are visible, so a pass that changed something runs again, at
// most kMaxPasses times. The keyboard displays show the notes the plug-in reports; a note
// reported off the GUI thread waits for the next idle. This product registers neither.
// GUI thread unless noted.

#include "editor/controls/KeyboardDisplayVs.h"
#include "editor/framework/SynthEditor.h"
#include "host/synth/HostInfo.h"
#include "host/synth/Synth.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CViewContainer.h"

namespace {
constexpr int32_t kMaxPasses = 8;

int32_t listLength(const int32_t* ids) {
    int32_t n = 0;
    while (n < ViewSet_c::kMaxViews && ids[n] > 0) {
        ++n;
    }
    return n;
}
}  // namespace

bool SynthEditor_c::registerView(int32_t id, CView* view) {
    if (id < 1 || id >= kViewTableSize || !view || viewTable[id]) {
        return false;
    }
    view->remember();
    viewTable[id] = view;
    return true;
}

CView* SynthEditor_c::getView(int32_t id) const {
    return id >= 1 && id < kViewTableSize ? viewTable[id] : nullptr;
}

bool SynthEditor_c::addViewSet(int32_t parameter, int32_t containerId, const int32_t* viewIds,
                               int32_t count) {
    if (viewSetCount >= kMaxViewSets || !viewIds) {
        return false;
    }
    ViewSet_c& set = viewSets[viewSetCount++];
    set = ViewSet_c();
    set.parameter = parameter;
    set.containerId = containerId;
    for (int32_t i = 0; i < count && i < ViewSet_c::kMaxViews; ++i) {
        set.viewIds[i] = viewIds[i];
    }
    return true;
}

void SynthEditor_c::clearViewSets() {
    for (ViewSet_c& set : viewSets) {
        set = ViewSet_c();
    }
    viewSetCount = 0;
}

void SynthEditor_c::disposeView(int32_t id) {
    CView* view = getView(id);
    if (!view) {
        return;
    }
    viewTable[id] = nullptr;
    if (CViewContainer* parent = view->getParentView()) {
        parent->removeView(view, true);  // the parent's reference
    }
    if (view->isContainer()) {
        static_cast<CViewContainer*>(view)->removeAll(true);
    }
    view->forget();  // the table's reference
}

bool SynthEditor_c::isInFrame(const CView* view) const {
    return frame && view && view->getFrame() == frame;
}

void SynthEditor_c::updateViewSets(int32_t key) {
    if (!plugin || !guiOpen) {
        return;
    }
    bool found = key == -1;
    for (int32_t i = 0; i < viewSetCount && !found; ++i) {
        found = viewSets[i].parameter > 0 && viewSets[i].parameter == key;
    }
    if (found) {
        bool changed = true;
        for (int32_t pass = 0; changed && pass < kMaxPasses; ++pass) {
            changed = false;
            for (int32_t i = 0; i < viewSetCount; ++i) {
                const ViewSet_c& set = viewSets[i];
                if (set.parameter <= 0) {
                    continue;
                }
                CView* container = getView(set.containerId);
                if (!container || !container->isContainer()) {
                    continue;
                }
                const int32_t parameter = set.parameter;
                const int32_t n = plugin->getHostParamValue(parameter) - plugin->getHostParamMin(parameter);
                showViewOfSet(static_cast<CViewContainer*>(container), set.viewIds, n, changed);
            }
            if (changed) {
                onViewSetsChanged();
            }
        }
    }
    // FL Studio does not redraw a partly changed window: there every such pass asks for a
    // full refresh.
    if (plugin->getHostKind() == kHostFruity) {
        changedParams.requestFull();
    }
}

void SynthEditor_c::showViewOfSet(CViewContainer* container, const int32_t* ids, int32_t n,
                                  bool& changed) {
    const int32_t length = ids ? listLength(ids) : 0;
    if (!container || length == 0) {
        return;
    }
    n = n < 0 ? 0 : (n >= length ? length - 1 : n);
    CView* target = getView(ids[n]);
    if (!target) {
        return;
    }
    const bool wasThere = container->isChild(target);
    bool removed = false;
    if (!wasThere) {
        // The view of the set that shows now gives way.
        for (int32_t i = 0; i < length; ++i) {
            CView* shown = getView(ids[i]);
            if (shown && container->isChild(shown)) {
                container->removeView(shown, true);
                removed = true;
                break;
            }
        }
    }
    if (isInFrame(container)) {
        if (!wasThere) {
            target->remember();  // the container's reference
            container->addView(target);
            changed = true;
            requestFullRefresh();
            target->setDirty(true);
        }
    } else if (removed) {
        changed = true;
    }
}

void SynthEditor_c::showViewFromList(CViewContainer* container, CView* const* views, int32_t count,
                                     int32_t n) {
    if (!container || !views || n < 0 || n >= count || !views[n] || container->isChild(views[n])) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (views[i] && container->isChild(views[i])) {
            container->removeView(views[i], true);
        }
    }
    views[n]->remember();
    container->addView(views[n]);
    requestFullRefresh();
    views[n]->setDirty(true);
}

void SynthEditor_c::swapViews(int32_t id1, int32_t id2) {
    CView* first = getView(id1);
    CView* second = getView(id2);
    if (!first || !second || !first->isContainer()) {
        return;
    }
    CViewContainer* container = static_cast<CViewContainer*>(first);
    if (container->isChild(second)) {
        container->removeView(second, true);
    }
    if (isInFrame(container)) {
        second->remember();
        container->addView(second);
        second->setDirty(true);
    }
}

// --- keyboard displays --------------------------------------------------------------------

void SynthEditor_c::setKeyboardDisplay(int32_t i, CKeyboardDisplayVs* display) {
    if (i >= 0 && i < kKeyboardDisplays) {
        keyboardDisplays[i] = display;
    }
}

// Any thread.
void SynthEditor_c::showNote(bool all, const NoteC_c& note) {
    if (!guiOpen) {
        return;
    }
    PendingNote_c entry;
    entry.all = all;
    entry.note = note;
    if (isOnGuiThread() && !(plugin && plugin->isOnAudioThread())) {
        deliverNote(entry);
    } else {
        pendingNotes.push(entry);
    }
}

// Any thread.
void SynthEditor_c::clearKeyboards() {
    if (!guiOpen) {
        return;
    }
    PendingNote_c entry;
    entry.all = true;
    entry.clear = true;
    if (isOnGuiThread() && !(plugin && plugin->isOnAudioThread())) {
        deliverNote(entry);
    } else {
        pendingNotes.push(entry);
    }
}

void SynthEditor_c::deliverNote(const PendingNote_c& entry) {
    if (!guiOpen || backPanelShown) {
        return;
    }
    const int32_t only = entry.all || !plugin ? -1 : plugin->getNoteDisplayChannel(entry.note);
    for (int32_t i = 0; i < kKeyboardDisplays; ++i) {
        CKeyboardDisplayVs* display = keyboardDisplays[i];
        if (!display || (!entry.all && i != only)) {
            continue;
        }
        if (entry.clear) {
            display->clearNotes();
        } else {
            display->showNote(entry.note);
        }
        onParameterChanged(display->getTag(), false);
    }
}
