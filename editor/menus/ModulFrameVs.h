#pragma once
// CModulFrameVs: a named view container ("MainEditFrame", "MainBackFrame") of the editor.
// A null view is refused. GUI thread.

#include "platform/gui/CViewContainer.h"

class CModulFrameVs : public CViewContainer {
public:
    // name: a constant text, borrowed.
    CModulFrameVs(CCoord x, CCoord y, CCoord width, CCoord height, CFrame* frame,
                  CBitmap* background, const char* name);
    bool addView(CView* view) override;
    // True when view is this container or one of its ancestors.
    bool hasAncestor(const CView* view) const;
    const char* getName() const { return name; }

private:
    const char* name;
};
