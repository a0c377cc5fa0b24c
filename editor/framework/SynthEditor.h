#pragma once
// SynthEditor_c: the editor framework on which a product's editor is built. It owns the
// window's content while open (a CFrame holding the named containers "MainEditFrame" and,
// when configured, "MainBackFrame"), keeps a table of the panel's controls by tag, where a
// tag is the index of the host parameter the control shows and sets, and carries values
// both ways:
//   - a control's change is written to the plug-in at once (valueChanged), with the
//     plug-in's callsInProgress raised;
//   - a change the plug-in reports (ParamEditor_i::onParameterChanged) is shown at once
//     when it comes from inside a host or editor call, and otherwise waits in the
//     changed-parameter set for the next idle call, which also drains the idle queue.
// The plug-in object owns the editor for its whole life; the host opens and closes the
// window any number of times in between. The bitmaps come from a table shared by every
// editor of the process (BitmapTable.h).
//
// Threads: only the GUI thread touches controls. open remembers the thread it runs on as
// the GUI thread. The plug-in reports changes from whatever thread makes them (the audio
// thread, or a host thread that automates between processing blocks): from any thread
// other than the GUI thread a report only marks the change (the changed-parameter set, or
// a pending flag for the colour, the panel swap and the end of mouse tracking), and the
// next idle on the GUI thread carries it out.

#include <atomic>
#include <cstdint>
#include <thread>

#include "editor/framework/ChangedParamSet.h"
#include "editor/framework/ControlKind.h"
#include "editor/framework/ControlListenerVs.h"
#include "editor/framework/EditLink.h"
#include "editor/framework/PendingNotes.h"
#include "foundation/files/PatternList.h"
#include "host/params/ParamEditor.h"
#include "platform/gui/AEffGUIEditor.h"

class CBitmap;
class CControlVs;
class CFileDialog4Vs;
class CKeyboardDisplayVs;
class CModDepthDisp;
class CModulFrameVs;
class CTextEdit;
class FolderList_c;
class Synth;

// A rectangle as the panel layout gives it: left, top, width, height (pixels).
struct PanelRect {
    CCoord x;
    CCoord y;
    CCoord w;
    CCoord h;
};

// A view set: the integer value of a host parameter chooses which one of its listed views
// (ids of the editor's view table) shows in a container (also a view-table id). All
// fields -1 when cleared; the list ends at the first id <= 0.
struct ViewSet_c {
    static constexpr int32_t kMaxViews = 22;
    int32_t parameter = -1;  // <= 0: an empty set
    int32_t containerId = -1;
    int32_t viewIds[kMaxViews] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// One entry of the control table.
struct ControlSlot_c {
    CControlVs* primary = nullptr;  // the maker's value controls
    CControl* secondary = nullptr;  // menus and text fields
    int32_t kind = kKindPlain;
};

class SynthEditor_c : public AEffGUIEditor, public CControlListenerVs, public ParamEditor_i {
public:
    static constexpr int32_t kMaxTags = 8192;
    static constexpr int32_t kMaxViewSets = 256;
    static constexpr int32_t kViewTableSize = 768;  // ids 1..767
    static constexpr int32_t kKeyboardDisplays = 3;
    // The key-up offered to the plug-in; no plug-in command takes it, so the plug-in
    // answers false and the kit handles the key.
    static constexpr int32_t kCmdEditorKeyUp = 6;

    // parameterCount: host parameters with controls (tags below it); back id < 0: no back
    // panel. GUI thread.
    SynthEditor_c(Synth* plugin, int32_t parameterCount, int32_t mainResource,
                  int32_t backResource);
    ~SynthEditor_c() override;

    // --- host operations (GUI thread) --------------------------------------------------
    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    bool onKeyDown(VstKeyCode& key) override;
    bool onKeyUp(VstKeyCode& key) override;
    bool onWheel(float /*distance*/) override { return false; }
    bool setKnobMode(int32_t mode) override;

    // --- ParamEditor_i (thread of the change) -------------------------------------------
    void onParameterChanged(int32_t index, bool showNow) override;
    void requestFullRefresh() override;
    void cancelAllMouseTracking() override;  // GUI thread
    void reservedHookB(int32_t /*instrument*/) override {}

    // --- CControlListenerVs (GUI thread) -------------------------------------------------
    void valueChanged(CControl* control) override;
    void controlTouched(CControl* control, bool rightButton) override;

    // --- framework operations (GUI thread unless noted) ---------------------------------
    virtual void resetControlTables();
    virtual void destroyGui();
    virtual void setControlColour(const CColor& colour);
    virtual void applyFontColourSetting(int32_t value);
    virtual void beginHostEdit(int32_t index);
    virtual void endHostEdit(int32_t index);
    virtual void invalidateAll() { requestFullRefresh(); }
    // Any thread: the index waits for the next idle; showNow refreshes it at once too.
    virtual void queueChangedParameter(int32_t index, bool showNow);
    virtual void refreshAllControls();
    virtual void refreshControl(int32_t tag, bool updateSets);
    // Parameter-driven view switching (key: a host parameter, -1 all).
    virtual void updateViewSets(int32_t key);
    void toggleBackFrame() override;
    void onToggleCommand(bool /*on*/) override {}
    virtual void onTextEntered(int32_t /*tag*/, const char* /*text*/) {}
    virtual void followKnobModeParameter();
    // Hooks for a product's editor: queryHook answers -1, the others do nothing.
    virtual int32_t queryHook() { return -1; }
    virtual void reservedHookA() {}
    virtual void onViewSetsChanged() {}

    // --- view sets (GUI thread) ---------------------------------------------------------
    // Shows the n-th listed view (ids of the view table) in the container; changed is set
    // when the container's content changed.
    virtual void showViewOfSet(CViewContainer* container, const int32_t* ids, int32_t n, bool& changed);
    // Shows views[n] of a list of count views in the container, hiding the others.
    virtual void showViewFromList(CViewContainer* container, CView* const* views, int32_t count,
                                  int32_t n);
    // Puts the view of id2 into the container of id1 in place of what it held of it.
    virtual void swapViews(int32_t id1, int32_t id2);
    // Empties and releases a registered view and clears its entry.
    virtual void disposeView(int32_t id);
    // Registers a view under id 1..767; the table takes a reference. false when the id is
    // out of range or taken.
    bool registerView(int32_t id, CView* view);
    // The registered view of id 1..767, else null.
    CView* getView(int32_t id) const;
    // Adds a view set (the parameter's value minus its minimum picks the view); false
    // when the table is full.
    bool addViewSet(int32_t parameter, int32_t containerId, const int32_t* viewIds, int32_t count);
    int32_t getViewSetCount() const { return viewSetCount; }

    // --- keyboard displays --------------------------------------------------------------
    // A note on the keyboard displays: all three, or the one the plug-in's
    // getNoteDisplayChannel names. Any thread: off the GUI thread the note waits for idle.
    virtual void showNote(bool all, const NoteC_c& note);
    virtual void clearKeyboards();
    // Sets keyboard display i (0..2); the display belongs to its container.
    void setKeyboardDisplay(int32_t i, CKeyboardDisplayVs* display);

    // --- Edit records -------------------------------------------------------------------
    // Binds the record of a tag to a host parameter and its value and display controls.
    void bindEditRecord(int32_t tag, int32_t parameter, CControlVs* value, CControlVs* display);
    Edit* getEditRecord(int32_t tag);
    // The host parameter a tag shows and sets.
    int32_t getParamOfTag(int32_t tag) const {
        return tag >= 0 && tag < kMaxTags ? tagToParam[tag] : tag;
    }
    virtual CModDepthDisp* createModDepthDisplay(CViewContainer* container, int32_t tag,
                                                 CCoord x, CCoord y, CCoord width, CCoord height);

    // Factories: each creates a control with this editor as listener, registers it under
    // its tag and adds it to the container. Rectangles are left, top, width, height.
    void addControl(CControlVs* control, int32_t tag, CViewContainer* container);
    void addMenuControl(CControl* menu, int32_t tag, CViewContainer* container);
    void createPlainMenuWithSub(CViewContainer* container, const CColor& colour, int32_t tag,
                                const PanelRect& rect, bool textFlag, int32_t alignment);
    void createEcsMenu(CViewContainer* container, const CColor& colour, CBitmap* bitmap,
                       int32_t tag, CCoord x, CCoord y);
    void createTouchArea(CViewContainer* container, int32_t tag, int32_t code, int32_t a,
                         int32_t b, const PanelRect& rect, bool repeat, CBitmap* bitmap,
                         int32_t altCode = -1, int32_t altA = -1, int32_t altB = -1);
    void createFrameSwitchArea(CViewContainer* container, int32_t tag, const PanelRect& rect);
    void createVarDisplay(CViewContainer* container, int32_t tag, const PanelRect& rect,
                          const CColor& colour);
    void createRadioButton(CViewContainer* container, int32_t tag, CCoord x, CCoord y,
                           int32_t columns, int32_t rows, CBitmap* bitmap, bool rowMajor);
    void createOnOffButton(CViewContainer* container, int32_t tag, CCoord x, CCoord y,
                           CBitmap* bitmap, bool transparentDraw);
    void createOnLight(CViewContainer* container, int32_t tag, CCoord x, CCoord y,
                       CBitmap* bitmap, int32_t mode);
    void createPlainFileListMenu(CViewContainer* container, int32_t tag, int32_t instrument,
                                 const PanelRect& rect, bool bankList, const char* placeholder);
    // mode: FileDialog_c::kModeOpen or kModeSave. Alternative command: code -1 none.
    void createPlainFileDialogButton(CViewContainer* container, int32_t tag, const char* title,
                                     const char* description, const PatternList_c& patterns,
                                     const char* rememberName, int32_t mode, const PanelRect& rect,
                                     int32_t altCode = -1, int32_t altA = -1, int32_t altB = -1);
    // The same with artwork: a menu drawn on its bitmap (suffixOnly: submenu entries show
    // the part after the group prefix), a file-list menu on a bitmap, a file-dialog button
    // with a two-frame bitmap.
    void createMenuWithSub(CViewContainer* container, const CColor& colour, int32_t tag,
                           CBitmap* bitmap, const PanelRect& rect, int32_t alignment,
                           bool suffixOnly, bool textFlag);
    void createFileListMenu(CViewContainer* container, int32_t tag, int32_t instrument,
                            CBitmap* bitmap, const PanelRect& rect, bool bankList,
                            const char* placeholder);
    void createFileDialogButton(CViewContainer* container, int32_t tag, const char* title,
                                const char* description, const PatternList_c& patterns,
                                const char* rememberName, int32_t mode, CBitmap* bitmap,
                                const PanelRect& rect);
    // A kit text field showing the parameter's display text; toEditor: its text goes to
    // onTextEntered instead of the parameter. Returns the field (null when none was made).
    CTextEdit* createTextEdit(CViewContainer* container, int32_t tag, const PanelRect& rect,
                              const CColor& colour, int32_t style, int32_t alignment,
                              bool toEditor, bool transparent);
    void setTagMouseEnabled(int32_t tag, bool on);
    void setModDepthRange(int32_t tag, int32_t semitones);

    // --- readers ------------------------------------------------------------------------
    Synth* getPlugin() const { return plugin; }
    bool isGuiOpen() const { return guiOpen; }
    bool isArtworkReady() const { return artworkReady; }
    bool isBackPanelShown() const { return backPanelShown; }
    bool isFullRefreshPending() const { return changedParams.isFullPending(); }
    // Any thread: true on the thread that opened the editor last.
    bool isOnGuiThread() const { return guiThread.load() == std::this_thread::get_id(); }
    const ControlSlot_c& getSlot(int32_t tag) const;
    CModulFrameVs* getMainContainer() const { return mainContainer; }
    CModulFrameVs* getBackContainer() const { return backContainer; }
    CBitmap* getMainBackground() const { return mainBackground; }
    const CColor& getControlColour() const { return controlColour; }
    int32_t getParameterCount() const { return parameterCount; }
    int32_t getKnobModeTag() const { return knobModeTag; }

protected:
    void handleControlAction(CControlVs* control);
    void applyControlValues(CControlVs* control);
    void sendGroupDelta(CControlVs* control, int32_t tag, float old);
    int32_t clampTag(int32_t tag) const;
    void registerPrimary(CControlVs* control, int32_t tag, int32_t kind, CViewContainer* container);
    void registerSecondary(CControl* control, int32_t tag, int32_t kind, CViewContainer* container);
    // GUI thread (idle): what other threads asked for while the GUI thread was elsewhere.
    void runDeferredRequests();
    // Ends every press in progress; the host hears the end of each open edit gesture.
    void endAllMouseTracking();
    // The view is part of the open frame (through its parents).
    bool isInFrame(const CView* view) const;
    void clearViewSets();
    void deliverNote(const PendingNote_c& entry);
    CFileDialog4Vs* makeFileDialogButton(CViewContainer* container, int32_t tag,
                                               const char* title, const char* description,
                                               const PatternList_c& patterns,
                                               const char* rememberName, int32_t mode,
                                               CBitmap* bitmap, const PanelRect& r);

    CModulFrameVs* mainContainer = nullptr;
    CModulFrameVs* backContainer = nullptr;
    CBitmap* mainBackground = nullptr;
    CBitmap* backBackground = nullptr;
    CColor controlColour = {255, 255, 255, 255};
    int32_t width = 0;   // pixels of the panel shown
    int32_t height = 0;
    Synth* plugin;
    std::atomic<bool> guiOpen{false};  // read by the thread of a reported change
    // Set from the moment the controls start reading their values, before guiOpen: a change
    // another thread reports while they are built is queued for the first idle, not lost.
    std::atomic<bool> collectingChanges{false};
    bool artworkReady = false;
    bool hostEdit = false;
    Edit editLinks[kMaxTags];
    ControlSlot_c controlTable[kMaxTags];
    int32_t tagToParam[kMaxTags];  // identity: a tag is its host parameter's index
    int32_t parameterCount;
    ViewSet_c viewSets[kMaxViewSets];
    int32_t viewSetCount = 0;
    CView* viewTable[kViewTableSize] = {};
    bool idlePassRunning = false;
    ChangedParamSet_c changedParams;
    CKeyboardDisplayVs* keyboardDisplays[kKeyboardDisplays] = {};
    PendingNotes_c pendingNotes;  // notes reported off the GUI thread
    bool backPanelShown = false;
    int32_t knobModeTag = -1;
    std::atomic<std::thread::id> guiThread{};
    // Requests of other threads, carried out by the next idle (GUI thread).
    std::atomic<bool> colourPending{false};
    std::atomic<bool> backFrameTogglePending{false};
    std::atomic<bool> trackingCancelPending{false};
    int32_t mainResource;
    int32_t backResource;
    PatternList_c tuningPatterns{"*.tun"};
    PatternList_c programPatterns{"*.fxp"};
};
