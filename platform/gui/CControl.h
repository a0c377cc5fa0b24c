#pragma once
// A view with a value (normalised 0..1 by convention), a tag and a listener that hears of
// every change the user makes. GUI thread.

#include "platform/gui/CView.h"

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    // A click with modifiers; a non-zero answer means the listener used it.
    virtual int32_t controlModifierClicked(CControl* /*control*/, int32_t /*buttons*/) { return 0; }
    virtual void controlBeginEdit(CControl* /*control*/) {}
    virtual void controlEndEdit(CControl* /*control*/) {}
};

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, int32_t tag = 0, CBitmap* background = nullptr);
    ~CControl() override;

    virtual void setValue(float v) { value = v; }
    virtual float getValue() const { return value; }
    virtual void setMin(float v) { vmin = v; }
    virtual float getMin() const { return vmin; }
    virtual void setMax(float v) { vmax = v; }
    virtual float getMax() const { return vmax; }
    virtual void setOldValue(float v) { oldValue = v; }
    virtual float getOldValue() const { return oldValue; }
    virtual void setDefaultValue(float v) { defaultValue = v; }
    virtual float getDefaultValue() const { return defaultValue; }
    // Keeps the value within min..max.
    virtual void bounceValue();

    virtual void setTag(int32_t t) { tag = t; }
    virtual int32_t getTag() const { return tag; }
    virtual void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    // Dirty when the value changed since the last draw, or when marked.
    bool isDirty() const override;
    void setDirty(bool dirty = true) override;
    void draw(CDrawContext* context) override;

    // The host's edit gesture around a change: tells the listener and the frame's editor.
    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing; }

    void setWheelInc(float v) { wheelInc = v; }
    float getWheelInc() const { return wheelInc; }
    // The wheel moves the value by the wheel increment per step.
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;

    // Two presses within the system's double-click time at nearly the same place.
    bool isDoubleClick();

    bool isTypeOf(const char* name) const override;

protected:
    CControlListener* listener;
    int32_t tag;
    float value = 0.f;
    float oldValue = 1.f;
    float defaultValue = 0.5f;
    float vmin = 0.f;
    float vmax = 1.f;
    float wheelInc = 0.1f;
    bool editing = false;
    VSTGUIEditorInterface* editEditor = nullptr;  // heard beginEdit, waits for endEdit
    uint32_t lastClickTime = 0;
    CPoint lastClickPoint;
};
