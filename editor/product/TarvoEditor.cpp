/*
 * Connects one product's editor to the shared editor base: it registers a maker function, loads
 * the bitmaps, builds the controls on opening and keeps the display range of the seven matrix
 * amounts in step with their destinations. Parameter changes go on to the base class, some under a
 * second tag as well. The ranges are worked out afresh on opening, after a full refresh and
 * whenever a destination control is refreshed.
 */
#include "editor/product/TarvoEditor.h"

#include <cstring>
#include <new>
#include <string>

#include "editor/framework/BitmapTable.h"
#include "editor/menus/MenuLayout.h"
#include "engine/product/ProductEditorFactory.h"
#include "engine/product/Tarvo.h"

namespace {
const int32_t kBitmapIds[12] = {4, 5, 8, 9, 10, 11, 12, 13, 20, 22, 23, 24};
constexpr int32_t kFirstAmount = 41;
constexpr int32_t kFirstDestination = 84;
constexpr int32_t kMatrixSlots = 7;

// The item index of a label text in a fixed-width list, -1 when absent.
int32_t findItem(const char* labels, int32_t width, int32_t count, const char* text) {
    if (!labels || width <= 0 || width >= 320) {
        return -1;
    }
    const size_t n = std::strlen(text);
    for (int32_t i = 0; i < count; ++i) {
        const char* item = labels + static_cast<size_t>(i) * static_cast<size_t>(width);
        // Only the length of the text is compared, and the first match wins. The blanks that pad
        // the search texts take part, so a longer label with the same beginning does not match.
        if (n <= static_cast<size_t>(width) && std::strncmp(item, text, n) == 0) {
            return i;
        }
    }
    return -1;
}

// Gives null when memory runs out, so the caller has to check.
AEffEditor* makeTarvoEditor(Tarvo_c* plugin) { return new (std::nothrow) TarvoEditor_c(plugin); }
}  // namespace

void installTarvoEditorFactory() { setProductEditorFactory(&makeTarvoEditor); }

TarvoEditor_c::TarvoEditor_c(Tarvo_c* plugin)
    : SynthEditor_c(plugin, kParameters, kMainPanel, kBackPanel), tarvo(plugin) {
    controlColour = {204, 219, 237, 255};
    for (int32_t i = 0; i < 12; ++i) {
        bitmaps[i] = getSharedBitmap(kBitmapIds[i]);
    }
    knobModeTag = kKnobModeParam;
}

bool TarvoEditor_c::open(void* parentWindow) {
    if (!plugin || !plugin->isAllocated() || !SynthEditor_c::open(parentWindow)) {
        return false;
    }
    Synth::CallScope call(*plugin);
    buildControls();
    // Must be set before the ranges are updated, since updateModAmountRanges returns at once while
    // it is false.
    guiOpen = true;
    followKnobModeParameter();
    updateModAmountRanges();
    return true;
}

void TarvoEditor_c::close() {
    if (guiOpen) {
        // Cleared before the controls are destroyed, so a range update arriving meanwhile does
        // nothing.
        guiOpen = false;
        destroyGui();
    }
    SynthEditor_c::close();
}

// The extra tag is served first and the parameter's own index always follows: a change of 59
// reaches the base as 106 and then 59.
void TarvoEditor_c::onParameterChanged(int32_t index, bool showNow) {
    if (index == 59) {
        SynthEditor_c::onParameterChanged(106, showNow);  // second binding of "Spread"
    } else if (index == 64) {
        SynthEditor_c::onParameterChanged(107, showNow);  // the chorus lamp
    }
    SynthEditor_c::onParameterChanged(index, showNow);
}

void TarvoEditor_c::refreshControl(int32_t tag, bool updateSets) {
    SynthEditor_c::refreshControl(tag, updateSets);
    // A matrix destination decides how its amount is shown.
    if (tag >= kFirstDestination && tag < kFirstDestination + kMatrixSlots) {
        updateModAmountRanges();
    }
}

void TarvoEditor_c::refreshAllControls() {
    SynthEditor_c::refreshAllControls();
    updateModAmountRanges();
}

void TarvoEditor_c::updateModAmountRanges() {
    if (!guiOpen || !plugin) {
        return;
    }
    static const char* const kPitchItems[] = {"Osc 1 Pitch     ", "Osc 2 Pitch     ",
                                              "Main Pitch      "};
    static const char* const kDepthItems[] = {"Matrix Depth 1  ", "Matrix Depth 2  ",
                                              "Matrix Depth 3  "};
    // Destination and amount share the slot number, so slot 2 reads parameter 86 and sets the
    // range of parameter 43.
    for (int32_t k = 0; k < kMatrixSlots; ++k) {
        const int32_t record = kFirstDestination + k;
        const int32_t minimum = plugin->getHostParamMin(record);
        const int32_t count = plugin->getHostParamMax(record) - minimum + 1;
        const char* labels = plugin->getHostParamLabels(record);
        const int32_t width = plugin->getHostParamDecimals(record);
        const int32_t item = plugin->getHostParamValue(record) - minimum;
        // Stays 0 for other destinations and is still passed on below, which replaces the range
        // left by an earlier choice.
        int32_t range = 0;
        if (labels && count > 0) {
            for (const char* pitch : kPitchItems) {
                // Destinations are found by label, so their order in the list does not matter. A
                // missing label gives -1, and the test for item >= 0 keeps a negative item from
                // matching it.
                if (item >= 0 && item == findItem(labels, width, count, pitch)) {
                    range = 48;
                }
            }
            for (int32_t n = 0; n < 3; ++n) {
                if (item >= 0 && item == findItem(labels, width, count, kDepthItems[n])) {
                    // Here the amount acts on another slot's depth, so the range is asked from the
                    // plugin, with n as the number of that depth counted from 0.
                    range = tarvo->getModAmountRange(kFirstDestination, n, 1);
                }
            }
        }
        setModDepthRange(kFirstAmount + k, range);
    }
}
