#pragma once
// A view that holds child views, drawn in the order they were added (the last on top),
// at coordinates relative to the container's top-left corner. A mouse press goes to the
// topmost child under the point that handles it; that child then receives the moves and
// the release. GUI thread.

#include <vector>

#include "platform/gui/CView.h"

class CViewContainer : public CView {
public:
    CViewContainer(const CRect& size, CFrame* frame = nullptr, CBitmap* background = nullptr);
    ~CViewContainer() override;

    // Takes over the caller's reference (a new view starts with one). false for null or a
    // view that already has a parent.
    virtual bool addView(CView* view);
    bool addView(CView* view, CView* before);
    // withForget: the container's reference is dropped (the view may be deleted).
    virtual bool removeView(CView* view, bool withForget = true);
    virtual bool removeAll(bool withForget = true);
    bool isChild(CView* view) const;
    bool isChild(CView* view, bool deep) const;
    int32_t getNbViews() const { return int32_t(children.size()); }
    CView* getView(int32_t index) const;
    // Topmost visible child under where (container coordinates), or null.
    CView* getViewAt(const CPoint& where, bool deep = false) const;

    void setBackgroundColor(const CColor& c) { backgroundColor = c; }
    CColor getBackgroundColor() const { return backgroundColor; }
    void setBackgroundOffset(const CPoint& p) { backOffset = p; }
    const CPoint& getBackgroundOffset() const { return backOffset; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // Draws the container's background in r (container coordinates) only.
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& r);

    CMouseEventResult onMouseDown(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const int32_t& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const int32_t& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const int32_t& buttons) override;

    // True when this container or any child (deep) is dirty.
    bool isDirty() const override;
    void setDirty(bool dirty = true) override;
    // Union of the dirty views' rectangles, in this container's parent coordinates.
    CRect collectDirtyRect() const;
    // Clears the dirty state of this container and every child (deep).
    void clearDirtyDeep();

    CFrame* getFrame() const override;
    bool isTypeOf(const char* name) const override;
    bool isContainer() const override { return true; }
    CView* getMouseDownView() const { return mouseDownView; }
    // Forgets the tracked press (the view is going away).
    void clearMouseDownView(CView* view);

protected:
    std::vector<CView*> children;
    CFrame* ownerFrame;
    CColor backgroundColor = kTransparentCColor;
    CView* mouseDownView = nullptr;
};
