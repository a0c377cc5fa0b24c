/*
 * Provides a named container that refuses null views and can tell whether a view lies on its
 * parent chain.
 */
#include "editor/menus/ModulFrameVs.h"

CModulFrameVs::CModulFrameVs(CCoord x, CCoord y, CCoord width, CCoord height, CFrame* frame,
                             CBitmap* background, const char* name)
    : CViewContainer(CRect(x, y, x + width, y + height), frame, background), name(name) {}

bool CModulFrameVs::addView(CView* view) {
    if (!view) {
        return false;
    }
    return CViewContainer::addView(view);
}

bool CModulFrameVs::hasAncestor(const CView* view) const {
    const CView* child = this;
    CViewContainer* parent = getParentView();
    if (view == this) {
        return true;
    }
    while (parent) {
        // Each link is checked from the parent's side too: a parent that does not list the child
        // ends the search with false, even if the view sits higher up.
        if (!parent->isChild(const_cast<CView*>(child))) {
            return false;
        }
        if (parent == view) {
            return true;
        }
        child = parent;
        parent = parent->getParentView();
    }
    return false;
}
