/*
 * Gives a frame a plain memory buffer to draw into and answers its menus and text edits from two
 * scripts shared by all instances. The scripts are looked up at each call, so one may be set
 * before or after the backend is created, and setting another replaces it.
 */
#include <utility>

#include "platform/gui/FrameBackend.h"

namespace {

OffscreenMenuScript& menuScript() {
    static OffscreenMenuScript script;
    return script;
}
OffscreenTextScript& textScript() {
    static OffscreenTextScript script;
    return script;
}

class OffscreenBackend : public FrameBackend {
public:
    OffscreenBackend(int32_t width, int32_t height) : pixels(width, height) {}
    PixelSurface& surface() override { return pixels; }
    void present(const CRect&) override {}
    bool resize(int32_t width, int32_t height) override {
        pixels.resize(width, height);
        return true;
    }
    bool popupMenu(COptionMenu* menu, const CPoint&, MenuChoice& choice) override {
        // An empty script tests false and is not called. An accepting script must also name a menu
        // and an index of at least 0, or the result counts as cancelled.
        return menuScript() && menuScript()(menu, choice) && choice.menu && choice.index >= 0;
    }
    bool editText(CTextEdit* field, const CRect&, std::string& text) override {
        return textScript() && textScript()(field, text);
    }

private:
    PixelSurface pixels;
};

}  // namespace

void setOffscreenMenuScript(OffscreenMenuScript script) { menuScript() = std::move(script); }
void setOffscreenTextScript(OffscreenTextScript script) { textScript() = std::move(script); }

std::unique_ptr<FrameBackend> createOffscreenBackend(CFrame*, int32_t width, int32_t height) {
    return std::make_unique<OffscreenBackend>(width, height);
}
