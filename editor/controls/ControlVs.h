#pragma once
// CControlVs: the base of the maker's value controls. In place of the kit's single value it
// keeps a small table of value entries, each bound to a host-parameter tag, and gives every
// control the same mouse conventions:
//   - a press or drag asks the subclass for a value (valueFromMouse) and reports it;
//   - Ctrl+click sends the entry's default;
//   - Alt+click steps up (upper half) or down (lower half) once and then every 200 ms while
//     held (the listener turns the step flags into one-step changes of the parameter);
//   - optional double-click detection defers a single click by the double-click time;
//   - the wheel steps, except for controls of kind 0 and 16;
//   - every press tells the listener controlTouched (controller learning).
// Between a press and its end the host's edit gesture is open (beginEdit ... endEdit),
// except for text controls.
//
// A value entry holds four numbers: the drag value (what the mouse made of it), the
// reference value (the drag value the listener took last), the value (the plug-in's, the
// one shown) and the drawn value (at the last draw). The listener takes changed entries
// with takeChangedEntry and pushes the plug-in's values back with setValueByTag.
//
// GUI thread (mouse, timers, drawing).

#include <cstdint>
#include <string>

#include "editor/framework/ControlKind.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CVSTGUITimer.h"

class CControlListenerVs;
class VSTGUIEditorInterface;

struct ValueEntry_c {
    int32_t tag = -1;
    float dragValue = 0.0f;
    float referenceValue = 0.0f;
    float value = 0.0f;
    float drawnValue = 0.0f;
    float defaultValue = 0.5f;
};

class CControlVs : public CControl {
public:
    static constexpr int32_t kAltRepeatMs = 200;

    CControlVs(const CRect& size, CControlListenerVs* listener, int32_t tag);
    ~CControlVs() override;
    CControlVs(const CControlVs&) = delete;
    CControlVs& operator=(const CControlVs&) = delete;

    // --- kit operations ----------------------------------------------------------------
    CMessageResult notify(CBaseObject* sender, const char* message) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;
    void setBackground(CBitmap* /*bitmap*/) override {}  // a control draws its own background
    CBitmap* getBackground() const override { return nullptr; }
    bool isTypeOf(const char* name) const override;
    CView* newCopy() const override;
    void setValue(float v) override;
    float getValue() const override;
    void setMin(float /*v*/) override {}
    float getMin() const override { return 0.0f; }
    void setMax(float /*v*/) override {}
    float getMax() const override { return 0.0f; }
    void setOldValue(float /*v*/) override {}
    float getOldValue() const override { return 0.0f; }
    void setDefaultValue(float v) override;
    float getDefaultValue() const override { return 0.0f; }
    int32_t getTag() const override;
    bool isDirty() const override;
    void setDirty(bool dirty = true) override;

    // --- own operations ----------------------------------------------------------------
    // x (clamped, 1 - x when inverted) becomes the value of the entry with that tag.
    virtual void setValueByTag(int32_t tag, float x);
    // The first entry whose drag value differs from its reference value: its tag and drag
    // value; the reference catches up. false when none.
    virtual bool takeChangedEntry(int32_t* tag, float* value);
    virtual void setCircularMode(bool on) {
        if (!modeLocked) circular = on;
    }
    virtual void setModeLocked(bool on) { modeLocked = on; }
    virtual void setEntryTag(int32_t i, int32_t tag);
    virtual void setDefaultByTag(int32_t tag, float x);
    virtual void setDoubleClickEnabled(bool on) { doubleClickEnabled = on; }
    virtual void onDoubleClick() {}
    // Ends a press in progress (a dialog or a program change interrupts it).
    virtual void cancelMouseTracking();
    virtual void reservedHookA() {}
    virtual void reservedHookB() {}
    // The value for a mouse point (parent coordinates); fine: Shift held.
    virtual float valueFromMouse(const CPoint& where, bool /*fine*/) { return valueFromPoint(where); }
    virtual float valueFromPoint(const CPoint& /*where*/) { return 0.0f; }
    // Text controls: true when the click produced a change to send.
    virtual bool handleClick(const CPoint& /*where*/) { return false; }
    virtual const std::string& getText() const { return text; }
    virtual void setText(const std::string& newText);
    virtual void setMainTag(int32_t tag) { entries[0].tag = tag; }
    virtual bool isTracking() const { return tracking; }
    virtual void setKind(int32_t newKind) { kind = newKind; }
    virtual void setColour(const CColor& colour);

    // --- plain accessors ---------------------------------------------------------------
    int32_t getKind() const { return kind; }
    const CColor& getColour() const { return colour; }
    float getDragValue() const { return entries[0].dragValue; }
    float getShownValue() const { return entries[0].value; }
    // Sets entry i's drag value and tells the listener.
    void setDragValue(int32_t i, float x);
    int32_t getEntryCount() const { return entryCount; }
    const ValueEntry_c& getEntry(int32_t i) const { return entries[i]; }
    bool isStepUp() const { return stepUp; }
    bool isStepDown() const { return stepDown; }
    bool hasTextFlag() const { return textFlag; }
    bool isRightButton() const { return rightButton; }
    bool hasNoData() const { return noData; }
    bool isCircular() const { return circular; }
    const std::string& getDisplayText() const { return displayText; }
    float getStartValue() const { return startValue; }
    void setTextFlag(bool on) { textFlag = on; }
    void setButtonFlag(bool on) { buttonFlag = on; }
    void setTransparentDraw(bool on) { transparentDraw = on; }
    CControlListenerVs* getListenerVs() const { return listenerVs; }

protected:
    // Tells the listener valueChanged(this).
    void notifyListener();
    // Marks the control for the next redraw when anything changed.
    void redrawWhenDirty();
    // Opens the host's edit gesture; false when one was open already (or there is no
    // editor to tell).
    bool beginEditGesture();
    void endEditGesture();
    void stopTimer(CVSTGUITimer*& timer);
    void copyStateTo(CControlVs& copy) const;

    bool stepDown = false;
    bool stepUp = false;
    bool textFlag = false;
    bool moveClick = false;
    bool buttonFlag = false;
    bool transparentDraw = false;
    bool inverted = false;
    bool rightButton = false;
    bool noData = false;
    bool circular = true;
    bool modeLocked = false;
    bool doubleClickEnabled = false;
    float startValue = 0.0f;
    std::string text;
    std::string displayText;
    CColor colour = {255, 0, 0, 255};
    ValueEntry_c* entries = nullptr;
    int32_t entryCount = 0;
    CControlListenerVs* listenerVs;
    CPoint lastPoint;
    CVSTGUITimer* repeatTimer = nullptr;
    CVSTGUITimer* doubleClickTimer = nullptr;
    CPoint savedPoint;
    int32_t savedButtons = 0;
    int32_t kind = kKindPlain;
    bool tracking = false;
    bool releasedWhileWaiting = false;  // the button went up before the double-click time
    VSTGUIEditorInterface* gestureEditor = nullptr;  // heard beginEdit of gestureTag
    int32_t gestureTag = -1;
};
