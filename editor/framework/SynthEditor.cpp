/*
 * Runs the editor window and moves values between its controls and the plug-in. open builds the
 * frame and its containers, idle works off what was reported since the last call, and destroyGui
 * takes everything apart and resets the tables so that the object can be opened again. A control's
 * change enters through valueChanged, which picks the way of writing by the kind in the control
 * table; a plug-in change goes through queueChangedParameter to refreshControl. guiOpen and the
 * GUI-thread test decide whether work is done now, left for idle, or dropped.
 */
#include "editor/framework/SynthEditor.h"

#include <new>
#include <string>

#include "editor/controls/ControlVs.h"
#include "editor/framework/BitmapTable.h"
#include "editor/framework/EditorRules.h"
#include "editor/menus/Menus.h"
#include "editor/menus/ModulFrameVs.h"
#include "foundation/runtime/Clock.h"
#include "host/settings/SysGlo.h"
#include "host/synth/Commands.h"
#include "host/synth/HostInfo.h"
#include "host/synth/Synth.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CTextEdit.h"

namespace {
// Longest display text, in bytes, that refreshControl hands to a kit text field; the rest is cut
// off.
constexpr size_t kMaxFieldText = 318;
// getSlot returns a reference to this for a tag out of range, so it has to outlive every call.
const ControlSlot_c kEmptySlot{};
}  // namespace

// The count is held to 0..kMaxTags, the size of the tag tables: -5 becomes 0 and 10000 becomes
// 8192. The call of resetControlTables at the end runs this class's version, because a derived
// editor is not constructed yet.
SynthEditor_c::SynthEditor_c(Synth* plugin, int32_t parameterCount, int32_t mainResource,
                             int32_t backResource)
    : AEffGUIEditor(plugin), plugin(plugin),
      parameterCount(parameterCount < 0 ? 0 : (parameterCount > kMaxTags ? kMaxTags : parameterCount)),
      mainResource(mainResource), backResource(backResource) {
    if (plugin) {
        plugin->setParamEditor(this);
    }
    // Filled before the artwork check, so getParamOfTag gives valid answers even for an editor
    // that cannot open.
    for (int32_t i = 0; i < kMaxTags; ++i) {
        tagToParam[i] = i;
    }
    bitmapTableAttach();
    mainBackground = getSharedBitmap(mainResource);
    if (backResource >= 0) {
        backBackground = getSharedBitmap(backResource);
    }
    if (!mainBackground || (backResource >= 0 && !backBackground)) {
        return;  // no artwork: open fails
    }
    width = mainBackground->getWidth();
    height = mainBackground->getHeight();
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<int16_t>(height);
    rect.right = static_cast<int16_t>(width);
    artworkReady = true;
    backPanelShown = false;
    controlColour = {255, 255, 255, 255};
    resetControlTables();
}

// A virtual call from a destructor stays in this class, so a derived destroyGui is not reached
// from here. The bitmap table is left last, because the containers draw with its bitmaps.
SynthEditor_c::~SynthEditor_c() {
    guiOpen = false;
    if (frame) {
        destroyGui();
    }
    bitmapTableDetach();
}

const ControlSlot_c& SynthEditor_c::getSlot(int32_t tag) const {
    return tag >= 0 && tag < kMaxTags ? controlTable[tag] : kEmptySlot;
}

// With 100 parameters, tag 150 becomes 99 and tag -3 becomes 0, so an event with a stray tag acts
// on the nearest parameter instead of being dropped.
int32_t SynthEditor_c::clampTag(int32_t tag) const {
    if (tag < 0) return 0;
    if (parameterCount > 0 && tag > parameterCount - 1) return parameterCount - 1;
    return tag;
}

// Brings the object back to its closed state. Pointers are only forgotten here, not released, so
// destroyGui has to release views and containers before it calls this. With collectingChanges
// down, later reports are no longer queued.
void SynthEditor_c::resetControlTables() {
    guiOpen = false;
    collectingChanges = false;
    idlePassRunning = false;
    changedParams.clear();
    pendingNotes.clear();
    // Requests for a panel that is gone do not reach the next one.
    colourPending.store(false);
    backFrameTogglePending.store(false);
    trackingCancelPending.store(false);
    for (int32_t i = 0; i < kMaxTags; ++i) {
        controlTable[i] = ControlSlot_c();
        tagToParam[i] = i;
    }
    // The controls were released with their containers; the bindings stay.
    for (int32_t i = 0; i < parameterCount; ++i) {
        editLinks[i].clearControls();
    }
    for (CView*& view : viewTable) {
        view = nullptr;  // disposed by destroyGui
    }
    viewSetCount = 0;
    for (CKeyboardDisplayVs*& display : keyboardDisplays) {
        display = nullptr;
    }
}

// --- open, close, idle ------------------------------------------------------------------

bool SynthEditor_c::open(void* parentWindow) {
    if (!plugin || !artworkReady) {
        return false;
    }
    Synth::CallScope call(*plugin);
    // Stored before the first control exists, because isOnGuiThread compares against it to decide
    // between acting at once and waiting for idle.
    guiThread.store(std::this_thread::get_id());
    AEffGUIEditor::open(parentWindow);
    // A window that is still there is taken down first. This must happen before collectingChanges
    // is raised below, since destroyGui ends in resetControlTables, which lowers it again.
    if (frame) {
        destroyGui();
    }
    frame = new (std::nothrow) CFrame(CRect(0, 0, width, height), parentWindow, this);
    if (frame && !frame->isOpen()) {
        // No window in the host's window (no display, or not a window): no editor.
        frame->forget();
        frame = nullptr;
    }
    if (!frame) {
        return false;
    }
    collectingChanges = true;
    backPanelShown = false;
    mainContainer = new (std::nothrow) CModulFrameVs(
        0, 0, mainBackground->getWidth(), mainBackground->getHeight(), frame, mainBackground,
        "MainEditFrame");
    // The back container is not added to the frame yet. It waits with the editor's reference alone
    // until toggleBackFrame shows it.
    if (backBackground) {
        backContainer = new (std::nothrow) CModulFrameVs(
            0, 0, backBackground->getWidth(), backBackground->getHeight(), frame,
            backBackground, "MainBackFrame");
    }
    if (!mainContainer) {
        destroyGui();
        return false;
    }
    mainContainer->remember();  // the editor keeps its own reference beside the frame's
    frame->addView(mainContainer);
    applyFontColourSetting(plugin->getSystemSetting(SysGlo_c::kRowFontColor));
    return true;
}

void SynthEditor_c::close() {
    if (guiOpen) {
        // Lowered before the teardown, so that an event which a control sends while it is being
        // removed is ignored by valueChanged.
        guiOpen = false;
        destroyGui();
    }
    AEffGUIEditor::close();
}

void SynthEditor_c::destroyGui() {
    if (!frame) {
        return;
    }
    // A refresh pass still running gets up to 250 ms (5 x 50) to finish; after that the teardown
    // goes on regardless.
    for (int32_t i = 0; i < 5 && idlePassRunning; ++i) {
        sleepMs(50);
    }
    // A press in progress ends here, so the host's edit gesture is closed.
    endAllMouseTracking();
    // The registered views go before the containers that may hold them. The two named containers
    // are not given to disposeView, because the steps below still need them. Id 0 is not a valid
    // id, so the loop starts at 1.
    for (int32_t id = 1; id < kViewTableSize; ++id) {
        if (viewTable[id] && viewTable[id] != mainContainer && viewTable[id] != backContainer) {
            disposeView(id);
        } else if (viewTable[id]) {
            viewTable[id]->forget();  // a named container: only the table's reference
            viewTable[id] = nullptr;
        }
    }
    // A shown container has two references: the frame's, given up by removeView with true, and the
    // editor's own, given up by forget. A container that is not shown has only the second, hence
    // the isChild test.
    if (mainContainer) {
        mainContainer->removeAll(true);
        if (frame->isChild(mainContainer)) {
            frame->removeView(mainContainer, true);
        }
        mainContainer->forget();
        mainContainer = nullptr;
    }
    if (backContainer) {
        backContainer->removeAll(true);
        if (frame->isChild(backContainer)) {
            frame->removeView(backContainer, true);
        }
        backContainer->forget();
        backContainer = nullptr;
    }
    frame->forget();
    frame = nullptr;
    clearViewSets();
    resetControlTables();
    // The panel shown next is the main one.
    if (mainBackground) {
        width = mainBackground->getWidth();
        height = mainBackground->getHeight();
        rect.bottom = static_cast<int16_t>(height);
        rect.right = static_cast<int16_t>(width);
    }
    backPanelShown = false;
}

// Queued commands and deferred requests run first, since they can change parameters, swap the
// panels or close the window; the refresh then works on the result, and the frame gets its own
// idle last. That is why guiOpen and frame are tested again on the way.
void SynthEditor_c::idle() {
    if (!plugin || !guiOpen) {
        return;
    }
    Synth::CallScope call(*plugin);
    plugin->drainIdleQueue();
    runDeferredRequests();
    PendingNote_c notes[PendingNotes_c::kCapacity];
    const int32_t noteCount = pendingNotes.take(notes);
    for (int32_t i = 0; i < noteCount; ++i) {
        deliverNote(notes[i]);
    }
    if (!guiOpen) {
        return;  // a command of the queue closed the editor
    }
    if (artworkReady && guiOpen && !changedParams.isEmpty()) {
        idlePassRunning = true;
        int32_t indexes[ChangedParamSet_c::kCapacity];
        bool full = false;
        // When full comes back true the single indexes are not looked at, because
        // refreshAllControls goes through every tag below parameterCount.
        const int32_t n = changedParams.take(indexes, &full);
        if (full) {
            refreshAllControls();
            if (mainContainer) {
                mainContainer->setDirty(true);
            }
        } else {
            for (int32_t i = 0; i < n; ++i) {
                refreshControl(indexes[i], true);
            }
        }
        if (full && plugin->getHostKind() == kHostFruity) {
            // The full pass asked for itself again (updateViewSets): that is done now.
            changedParams.clearFullRequest();
        }
        idlePassRunning = false;
    }
    if (frame) {
        frame->idle();
    }
}

// --- changes the plug-in reports ----------------------------------------------------------

void SynthEditor_c::onParameterChanged(int32_t index, bool showNow) {
    if (!collectingChanges || index < 0) {
        return;
    }
    queueChangedParameter(index, showNow);
}

void SynthEditor_c::queueChangedParameter(int32_t index, bool showNow) {
    if (!collectingChanges) {
        return;
    }
    // The index is queued even when it is also refreshed below, so the next idle refreshes it once
    // more. Without a window, or on another thread, the queue entry is all that happens.
    changedParams.queue(index);
    // Controls are GUI objects: a change reported on another thread (a host that automates
    // from its own thread, the audio thread, where texts must not allocate either) waits
    // for the idle call.
    if (showNow && guiOpen && isOnGuiThread() && !(plugin && plugin->isOnAudioThread())) {
        refreshControl(index, true);
    }
}

// exchange reads and clears a flag in one step, so a request raised by another thread just
// afterwards stays set for the next idle. Presses are ended before a panel swap takes their
// controls out of the frame.
void SynthEditor_c::runDeferredRequests() {
    if (trackingCancelPending.exchange(false)) {
        cancelAllMouseTracking();
    }
    if (colourPending.exchange(false)) {
        setControlColour(controlColour);
    }
    if (backFrameTogglePending.exchange(false)) {
        toggleBackFrame();
    }
}

void SynthEditor_c::requestFullRefresh() {
    if (guiOpen) {
        changedParams.requestFull();
    }
}

void SynthEditor_c::refreshAllControls() {
    for (int32_t tag = 0; tag < parameterCount; ++tag) {
        refreshControl(tag, false);
    }
    // The loop passes false for updateSets, and the view sets are brought up to date once here for
    // all parameters (-1) instead of once per tag.
    updateViewSets(-1);
    if (knobModeTag >= 0) {
        followKnobModeParameter();
    }
}


void SynthEditor_c::refreshControl(int32_t tag, bool updateSets) {
    if (!plugin) {
        return;
    }
    // Done before the range check and before the search for a control, because a parameter without
    // any control of its own can still choose the view of a set.
    if (updateSets) {
        updateViewSets(tag);
    }
    if (tag < 0 || tag >= kMaxTags) {
        return;
    }
    Edit& link = editLinks[tag];
    // A bound record replaces the control table for its tag: the call ends here and the slot is
    // not refreshed.
    if (link.getIndex() >= 0) {
        link.refreshDisplay(plugin->getParamNormalised(tagToParam[link.getIndex()]));
        return;
    }
    ControlSlot_c& slot = controlTable[tag];
    if (!slot.primary && !slot.secondary) {
        return;
    }
    const int32_t parameter = tagToParam[tag];
    std::string text;
    plugin->getParamDisplayText(parameter, text);
    const float value = plugin->getParamNormalised(parameter);
    // The kind alone decides the cast, so a control must be registered under the kind that fits
    // its class. The file list is refilled from getHostParamValue, while the other kinds take the
    // normalised value.
    if (slot.secondary) {
        switch (slot.kind) {
        case kKindMenu:
            static_cast<CMenuSimple*>(slot.secondary)->setNormalisedValue(value);
            break;
        case kKindFileList:
            static_cast<CMenuFileList*>(slot.secondary)->refill(plugin->getHostParamValue(parameter));
            break;
        case kKindSecondaryValue:
            slot.secondary->setValue(value);
            break;
        case kKindTextToSynth:
        case kKindTextToEditor: {
            if (text.size() > kMaxFieldText) text.resize(kMaxFieldText);
            CTextEdit* field = static_cast<CTextEdit*>(slot.secondary);
            field->setText(text.c_str());
            field->setValue(value);
            break;
        }
        default:
            break;
        }
    }
    if (slot.primary) {
        slot.primary->setText(text);
        slot.primary->setValueByTag(tag, value);
    }
    if (tag == knobModeTag) {
        followKnobModeParameter();
    }
}

void SynthEditor_c::cancelAllMouseTracking() {
    if (!guiOpen) {
        return;
    }
    if (!isOnGuiThread()) {
        trackingCancelPending.store(true);
        return;
    }
    endAllMouseTracking();
}

// Has no test of guiOpen, unlike cancelAllMouseTracking: close has already lowered the flag when
// destroyGui calls this, and the presses still have to end.
void SynthEditor_c::endAllMouseTracking() {
    for (int32_t tag = 0; tag < parameterCount; ++tag) {
        if (controlTable[tag].primary) {
            controlTable[tag].primary->cancelMouseTracking();
        }
        if (CControlVs* value = editLinks[tag].getValueControl()) {
            value->cancelMouseTracking();
        }
    }
}

// --- changes the controls make ------------------------------------------------------------

void SynthEditor_c::valueChanged(CControl* control) {
    // A control whose editor was closed during its own event (a popup or dialog during
    // which the host closed the window) no longer speaks for the panel.
    if (!plugin || !control || !guiOpen) {
        return;
    }
    Synth::CallScope call(*plugin);
    const int32_t tag = clampTag(control->getTag());
    const int32_t parameter = tagToParam[tag];
    // The kind is looked up by tag, not asked of the control, and the casts below depend on it.
    const int32_t kind = controlTable[tag].kind;
    switch (kind) {
    case kKindMenu: {
        plugin->setParameterAutomated(parameter, control->getValue());
        // The group operation that a right-button choice would reach is empty here.
        break;
    }
    case kKindFileList: {
        const COptionMenu* menu = static_cast<const COptionMenu*>(control);
        // A list with exactly one entry writes nothing. Otherwise the entry number is scaled to a
        // parameter value: entry 100 gives 0.4830918.
        if (menu->getNbEntries() != 1) {
            plugin->setParameterAutomated(parameter, static_cast<float>(menu->getCurrent()) * 0.004830918f);
        }
        break;
    }
    case kKindTextToSynth:
        plugin->setHostParamFromText(parameter, static_cast<CTextEdit*>(control)->getText());
        break;
    case kKindTextToEditor:
        onTextEntered(tag, static_cast<CTextEdit*>(control)->getText());
        break;
    default:
        if (control->isTypeOf("CControlVs")) {
            handleControlAction(static_cast<CControlVs*>(control));
        }
        break;
    }
}

void SynthEditor_c::handleControlAction(CControlVs* control) {
    switch (control->getKind()) {
    case kKindMenu:
        break;
    case kKindFrameSwitch:
        // The pressed control outlives the swap, because the editor's own reference keeps its
        // container alive; setDirty below can therefore still use it.
        toggleBackFrame();
        break;
    default:
        applyControlValues(control);
        break;
    }
    control->setDirty(true);
}

void SynthEditor_c::applyControlValues(CControlVs* control) {
    Synth::CallScope call(*plugin);
    const int32_t tag = clampTag(control->getTag());
    const int32_t parameter = tagToParam[tag];
    const float old = plugin->getParamNormalised(parameter);
    // The cases exclude each other in this order: a step ignores the control's text and value, and
    // a text ignores its changed entries.
    if (control->isStepUp()) {
        plugin->stepHostParam(parameter, +1);
        sendGroupDelta(control, tag, old);
        return;
    }
    if (control->isStepDown()) {
        plugin->stepHostParam(parameter, -1);
        sendGroupDelta(control, tag, old);
        return;
    }
    if (control->hasTextFlag()) {
        plugin->setHostParamFromText(parameter, control->getText());
        sendGroupDelta(control, tag, old);
        return;
    }
    int32_t entryTag = 0;
    float value = 0.0f;
    // One control can report several entries, each with its own tag; takeChangedEntry hands out
    // one per call until it returns false. Values are clamped, so 1.3 is written as 1.
    while (control->takeChangedEntry(&entryTag, &value)) {
        const int32_t t = tagToParam[clampTag(entryTag)];
        const float before = plugin->getParamNormalised(t);
        plugin->setParameterAutomated(t, editor_rules::clampUnit(value));
        sendGroupDelta(control, t, before);
    }
}

void SynthEditor_c::sendGroupDelta(CControlVs* /*control*/, int32_t /*tag*/, float /*old*/) {
    // A right-button change would hand the difference to the plug-in's group operation,
    // which this product leaves empty.
}

// A press only names the parameter for learning; no value is written.
void SynthEditor_c::controlTouched(CControl* control, bool /*rightButton*/) {
    if (plugin && control) {
        plugin->setLearnTarget(tagToParam[clampTag(control->getTag())]);
    }
}

// --- panels, colours, knob mode, keys ------------------------------------------------------

void SynthEditor_c::toggleBackFrame() {
    if (!backContainer || !plugin || !frame) {
        return;
    }
    if (!isOnGuiThread()) {
        // The idle queue may be drained on a host thread (setChunk): the swap waits.
        backFrameTogglePending.store(true);
        return;
    }
    // Exactly one panel is expected in the frame, and the one found there decides the direction.
    // width, height and rect change together with the frame, so that they describe the panel now
    // shown.
    if (frame->isChild(mainContainer) && backBackground) {
        frame->removeView(mainContainer, true);  // the editor's own reference keeps it
        width = backBackground->getWidth();
        height = backBackground->getHeight();
        frame->setSize(width, height);
        rect.bottom = static_cast<int16_t>(height);
        rect.right = static_cast<int16_t>(width);
        // Gives the frame a reference of its own, which the next removeView gives up. Without it,
        // swapping back would release the editor's reference and destroy the container.
        backContainer->remember();
        frame->addView(backContainer);
        backPanelShown = true;
    } else if (frame->isChild(backContainer)) {
        frame->removeView(backContainer, true);
        width = mainBackground->getWidth();
        height = mainBackground->getHeight();
        frame->setSize(width, height);
        rect.bottom = static_cast<int16_t>(height);
        rect.right = static_cast<int16_t>(width);
        mainContainer->remember();
        frame->addView(mainContainer);
        backPanelShown = false;
    }
    frame->setDirty(true);
}

void SynthEditor_c::followKnobModeParameter() {
    // Off the GUI thread the knob-mode parameter's queued refresh comes back here at idle.
    if (!guiOpen || knobModeTag < 0 || !plugin || !isOnGuiThread()) {
        return;
    }
    // A normalised value below 0.5 means circular knobs, 0.5 and above linear ones. The mode goes
    // to the controls of both the control table and the Edit records, as a tag may use either.
    const bool circular = plugin->getParamNormalised(tagToParam[knobModeTag]) < 0.5f;
    for (int32_t tag = 0; tag < parameterCount; ++tag) {
        if (controlTable[tag].primary) {
            controlTable[tag].primary->setCircularMode(circular);
        }
        if (CControlVs* value = editLinks[tag].getValueControl()) {
            value->setCircularMode(circular);
        }
    }
}

// Out-of-range modes are clamped, so 5 acts as 2. Mode 2 stores 1 in the knob-mode parameter,
// modes 0 and 1 both store 0. Without a knob-mode tag nothing is written, yet the result is still
// true.
bool SynthEditor_c::setKnobMode(int32_t mode) {
    if (!plugin || !plugin->isAllocated()) {
        return false;
    }
    if (mode < 0) mode = 0;
    if (mode > 2) mode = 2;
    Synth::CallScope call(*plugin);
    if (knobModeTag >= 0) {
        plugin->setHostParamInt(knobModeTag, mode == 2 ? 1 : 0);
        followKnobModeParameter();
        onParameterChanged(knobModeTag, true);
    }
    return true;
}

// The colour is kept even while the window is closed. With an open window each tag gives it to the
// first match only: the primary control, then a record's display, a menu's font, or a record's
// value control. Text fields in the secondary place are left alone.
void SynthEditor_c::setControlColour(const CColor& colour) {
    controlColour = colour;
    if (!guiOpen) {
        return;
    }
    for (int32_t tag = 0; tag < kMaxTags; ++tag) {
        ControlSlot_c& slot = controlTable[tag];
        if (slot.primary) {
            slot.primary->setColour(controlColour);
        } else if (slot.kind == kKindDisplayColour && editLinks[tag].getDisplayControl()) {
            editLinks[tag].getDisplayControl()->setColour(controlColour);
        } else if (slot.secondary && (slot.kind == kKindMenu || slot.kind == kKindFileList)) {
            static_cast<COptionMenu*>(slot.secondary)->setFontColor(controlColour);
        } else if (slot.kind == kKindModDepth && editLinks[tag].getValueControl()) {
            editLinks[tag].getValueControl()->setColour(controlColour);
        }
    }
}

// The setting's value is not used; the stored colour is applied again. Callers on other threads
// should come through here and not through setControlColour, which touches the controls directly.
void SynthEditor_c::applyFontColourSetting(int32_t /*value*/) {
    if (guiOpen && !isOnGuiThread()) {
        colourPending.store(true);  // resume and setting changes come on a host thread
        return;
    }
    setControlColour(controlColour);
}

// The flag goes up before the plug-in is told, so it is already set during anything beginEdit
// calls back.
void SynthEditor_c::beginHostEdit(int32_t index) {
    hostEdit = true;
    if (plugin) plugin->beginEdit(index);
}

void SynthEditor_c::endHostEdit(int32_t index) {
    hostEdit = false;
    if (plugin) plugin->endEdit(index);
}

bool SynthEditor_c::onKeyDown(VstKeyCode& key) {
    // The plug-in gets the key first and the kit only sees what it declines. Key and modifier are
    // packed into one number: virt 13 with modifier 2 gives 525.
    if (plugin && plugin->executeCommand(kCmdEditorKey, key.character,
                                         key.virt + 256 * key.modifier, nullptr)) {
        return true;
    }
    return AEffGUIEditor::onKeyDown(key);
}

bool SynthEditor_c::onKeyUp(VstKeyCode& key) {
    // Key releases are offered to the plug-in as well; this product's uses none of them.
    if (plugin && plugin->executeCommand(kCmdEditorKeyUp, key.character,
                                         key.virt + 256 * key.modifier, nullptr)) {
        return true;
    }
    return AEffGUIEditor::onKeyUp(key);
}

// Once bound with a parameter of 0 or more, the record takes over the tag in refreshControl.
// Binding with -1 gives the tag back to the control table. A tag out of range is ignored.
void SynthEditor_c::bindEditRecord(int32_t tag, int32_t parameter, CControlVs* value,
                                   CControlVs* display) {
    if (tag >= 0 && tag < kMaxTags) {
        editLinks[tag].bind(plugin, parameter, value, display);
    }
}

// Null for a tag outside 0..8191, so the result needs a check before use.
Edit* SynthEditor_c::getEditRecord(int32_t tag) {
    return tag >= 0 && tag < kMaxTags ? &editLinks[tag] : nullptr;
}
