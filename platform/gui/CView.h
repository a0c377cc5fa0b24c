#pragma once
// The base of everything on an editor panel. A view's size is in the coordinates of its
// parent container (the container's top-left corner is 0, 0); mouse points given to a view
// are in the same coordinates. A view belongs to the container it is added to: the
// container forgets it when it is removed with release or when the container goes.
// GUI thread.

#include <cstdint>

#include "platform/gui/CBaseObject.h"
#include "platform/gui/GuiTypes.h"
#include "platform/vst2/VstRecords.h"

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;
class VSTGUIEditorInterface;

class CView : public CBaseObject {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    // Draws the view at its size (context coordinates = parent coordinates); the base
    // draws the background bitmap, if any, and clears the dirty state.
    virtual void draw(CDrawContext* context);
    // Draws what lies in updateRect (parent coordinates); the base calls draw().
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    virtual CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons);
    // distance: wheel steps, positive away from the user. true when used.
    virtual bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons);
    // 1 when used, -1 when not.
    virtual int32_t onKeyDown(VstKeyCode& key);
    virtual int32_t onKeyUp(VstKeyCode& key);
    // Whether a press at where (parent coordinates) belongs to this view.
    virtual bool hitTest(const CPoint& where, const int32_t& buttons = 0);

    virtual void setDirty(bool dirty = true) { dirtyFlag = dirty; }
    virtual bool isDirty() const { return dirtyFlag; }
    // Marks the view for the next redraw of its frame.
    virtual void invalid() { setDirty(true); }
    void invalidRect(const CRect& rect);

    void setMouseEnabled(bool on) { mouseEnabled = on; }
    bool getMouseEnabled() const { return mouseEnabled; }
    void setVisible(bool on);
    bool isVisible() const { return visible; }
    void setTransparency(bool on) { transparent = on; }
    bool getTransparency() const { return transparent; }

    CRect& getViewSize(CRect& r) const {
        r = size;
        return r;
    }
    const CRect& getViewSize() const { return size; }
    virtual void setViewSize(const CRect& r, bool invalidate = true);
    CRect& getMouseableArea(CRect& r) const {
        r = mouseableArea;
        return r;
    }
    const CRect& getMouseableArea() const { return mouseableArea; }
    void setMouseableArea(const CRect& r) { mouseableArea = r; }
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }

    virtual void setBackground(CBitmap* bitmap);  // remembers it
    virtual CBitmap* getBackground() const { return background; }
    void setBackOffset(const CPoint& p) { backOffset = p; }
    const CPoint& getBackOffset() const { return backOffset; }

    // Parent container and frame; set while the view is attached.
    CViewContainer* getParentView() const { return parent; }
    virtual CFrame* getFrame() const;
    VSTGUIEditorInterface* getEditor() const;
    bool isAttached() const { return parent != nullptr; }
    virtual void attached(CViewContainer* newParent) { parent = newParent; }
    virtual void removed(CViewContainer* /*oldParent*/) { parent = nullptr; }

    // Converts a point between this view's parent coordinates and frame coordinates.
    CPoint& localToFrame(CPoint& p) const;
    CPoint& frameToLocal(CPoint& p) const;

    // Class names along the hierarchy: "CView", and what subclasses add.
    virtual bool isTypeOf(const char* name) const;
    virtual bool isContainer() const { return false; }
    // A copy of the view (no parent, own state); the base copies the size and settings.
    virtual CView* newCopy() const;

    // Focus: called by the frame when the view gains or loses the keyboard focus.
    virtual void takeFocus() {}
    virtual void looseFocus() {}

protected:
    CRect size;
    CRect mouseableArea;
    CViewContainer* parent = nullptr;
    CBitmap* background = nullptr;
    CPoint backOffset;
    bool dirtyFlag = true;
    bool mouseEnabled = true;
    bool visible = true;
    bool transparent = false;
};

// True when s names the class or one of its bases; helper for isTypeOf.
bool kitTypeIs(const char* name, const char* const* names, int count);
