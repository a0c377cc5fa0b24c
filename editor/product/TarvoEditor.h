#pragma once
// TarvoEditor_c: the product's editor. One fixed panel of 724 x 282 pixels on the library's
// PNG artwork (resource 1), a back panel of the same size (resource 25), and every control
// bound to a host parameter of the product's table through its tag. The layout is one
// table in TarvoEditor_layout.cpp.
//
// Threads: as SynthEditor_c (GUI thread; onParameterChanged from the thread of the change).

#include <cstdint>

#include "editor/framework/SynthEditor.h"

class Tarvo_c;

class TarvoEditor_c : public SynthEditor_c {
public:
    static constexpr int32_t kParameters = 110;
    static constexpr int32_t kMainPanel = 1;
    static constexpr int32_t kBackPanel = 25;
    static constexpr int32_t kKnobStrip = 5;
    static constexpr int32_t kFilterSelector = 8;
    static constexpr int32_t kGlideButton = 10;
    static constexpr int32_t kLamp = 12;
    static constexpr int32_t kEcsButton = 4;
    static constexpr int32_t kKnobModeParam = 98;  // "Cir/Lin Knob Movement"

    explicit TarvoEditor_c(Tarvo_c* plugin);
    ~TarvoEditor_c() override = default;

    bool open(void* parentWindow) override;
    void close() override;
    void onParameterChanged(int32_t index, bool showNow) override;
    void refreshAllControls() override;
    void refreshControl(int32_t tag, bool updateSets) override;

    // The modulation-depth displays show semitones where the slot's destination is a
    // pitch or a matrix depth (GUI thread, while open).
    void updateModAmountRanges();

private:
    void buildControls();

    Tarvo_c* tarvo;
    CBitmap* bitmaps[12] = {};  // resources 4, 5, 8, 9, 10, 11, 12, 13, 20, 22, 23, 24
};

// Installs the factory through which the product's plug-in object makes this editor
// (engine/product/ProductEditorFactory.h). The plug-in's entry calls it before making the
// plug-in object.
void installTarvoEditorFactory();
