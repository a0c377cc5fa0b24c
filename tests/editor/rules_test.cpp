// The numeric rules of the controls: strip frames, knob mapping, lamp, on/off and radio
// steps, and the texts of the value displays.

#include <gtest/gtest.h>

#include <clocale>

#include "editor/framework/EditorRules.h"

using namespace editor_rules;

TEST(EditorRules, StripFrameAndKnobCell) {
    struct Case {
        float value;
        int32_t frame;
        int32_t column;
        int32_t row;
    };
    // 55 frames in 5 columns of 11, filled column by column.
    const Case cases[] = {
        {0.0f, 0, 0, 0},     {1.0f, 54, 4, 10},  {0.5f, 27, 2, 5},
        {10.0f / 54.0f, 10, 0, 10}, {11.0f / 54.0f, 11, 1, 0}, {-0.5f, 0, 0, 0}, {2.0f, 54, 4, 10},
    };
    for (const Case& c : cases) {
        const int32_t frame = stripFrame(55, c.value);
        EXPECT_EQ(frame, c.frame) << c.value;
        const StripCell cell = knobStripCell(frame, 55, false);
        EXPECT_EQ(cell.column, c.column) << c.value;
        EXPECT_EQ(cell.row, c.row) << c.value;
    }
    // Integer parameters land exactly on their frame although k / (n - 1) is inexact.
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(stripFrame(4, static_cast<float>(k) / 3.0f), k);
    }
    EXPECT_EQ(knobStripCell(7, 55, true).row, 7);
    EXPECT_EQ(knobStripCell(7, 56, false).row, 7 % 12);  // 56 frames: 12 rows per column
}

TEST(EditorRules, KnobDragAndAngle) {
    // 24 pixels up raise by 0.1, with Shift by 0.01; the ends clamp or wrap.
    EXPECT_NEAR(knobDragValue(0.5f, 100, 76, 120.0f, false, false), 0.6f, 1e-6);
    EXPECT_NEAR(knobDragValue(0.5f, 100, 76, 120.0f, true, false), 0.51f, 1e-6);
    EXPECT_EQ(knobDragValue(0.95f, 100, 76, 120.0f, false, false), 1.0f);
    EXPECT_NEAR(knobDragValue(0.95f, 100, 76, 120.0f, false, true), 0.05f, 1e-6);

    const float start = knobStartAngle(0.0f);
    const float inv = knobInverseRange(330.0f);
    // Straight above the centre: 150 / 330.
    EXPECT_NEAR(knobAngleValue(0, -10, start, inv, 0.4f, 0.4f, false), 150.0f / 330.0f, 1e-4);
    // Straight below from 0: a jump of more than 0.7, refused.
    EXPECT_EQ(knobAngleValue(0, 10, start, inv, 0.0f, 0.0f, false), 0.0f);
    // The centre itself keeps the drag value.
    EXPECT_EQ(knobAngleValue(0, 0, start, inv, 0.3f, 0.25f, false), 0.25f);
    EXPECT_EQ(knobInverseRange(0.0f), 1e9f);
}

TEST(EditorRules, LampOnOffRadio) {
    EXPECT_FALSE(lampLit(2, 0.5f));
    EXPECT_TRUE(lampLit(2, 0.49f));
    EXPECT_FALSE(lampLit(0, 0.0f));
    EXPECT_TRUE(lampLit(1, 0.5f));
    EXPECT_FALSE(lampLit(1, 1.0f));

    EXPECT_EQ(onOffNextValue(1.0f, 4, true), 0.0f);
    EXPECT_NEAR(onOffNextValue(1.0f, 4, false), 2.0f / 3.0f, 1e-6);
    EXPECT_EQ(onOffNextValue(0.0f, 4, false), 1.0f);
    EXPECT_NEAR(onOffNextValue(0.0f, 4, true), 1.0f / 3.0f, 1e-6);

    const RadioGrid grid{5, 1, true, 18, 12};
    EXPECT_EQ(radioValueAt(grid, 2 * 18 + 5, 5), 0.5f);  // third cell
    EXPECT_EQ(radioValueAt(grid, 1, 1), 0.0f);
    EXPECT_EQ(radioValueAt(grid, 5 * 18, 5), 1.0f);
    EXPECT_EQ(radioCellOfValue(grid, 0.75f).column, 3);  // fourth cell
    EXPECT_EQ(radioCellOfValue(grid, 1.0f).column, 4);
    const RadioGrid columns{2, 3, false, 10, 10};
    EXPECT_EQ(radioValueAt(columns, 15, 25), 1.0f);  // column 1, row 2: index 5 of 6
    EXPECT_EQ(radioCellOfValue(columns, 0.5f).row, 2);  // n = int(0.5 x 6 x 0.99) = 2
    EXPECT_EQ(radioCellOfValue(columns, 0.5f).column, 0);
}

TEST(EditorRules, ModDepthTextsAndDrag) {
    struct Case {
        float value;
        int32_t range;
        const char* text;
    };
    const Case cases[] = {
        {0.5f, 0, "0.0000"}, {0.75f, 0, "0.5000"}, {0.0f, 0, "-1.0000"},
        {0.75f, 48, "24:00"}, {0.25f, 48, "-24:00"}, {0.5f, 48, "0:00"},
        {0.5f + 0.05f / 96.0f, 48, "0:05"},
    };
    // A comma locale must not change the texts.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        EXPECT_EQ(modDepthText(c.value, c.range), c.text) << c.value << " " << c.range;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(semitoneCents(0.75f, 48), 2400);

    // 40 pixels above the centre of a plain display: (2 x 40 - 30) / 3000.
    EXPECT_NEAR(modDepthDragValue(0.5f, -40, 0), 0.5f + 50.0f / 3000.0f, 1e-6);
    EXPECT_NEAR(modDepthDragValue(0.5f, 40, 0), 0.5f - 50.0f / 3000.0f, 1e-6);
    // Semitone mode: near the centre one pixel is one cent.
    EXPECT_NEAR(modDepthDragValue(0.5f, -1, 48), 0.5f + 1.0f / 9600.0f, 1e-7);
    EXPECT_NEAR(modDepthDragValue(0.5f, 130, 48), 0.5f - (16.0f * 130 - 1470) / 9600.0f, 1e-6);
}

TEST(EditorRules, VarDisplayTexts) {
    EXPECT_EQ(varDisplayText(5, 0.0f, -720, 60, 0), "-oo");
    EXPECT_EQ(varDisplayText(5, 1.0f, -720, 60, 0), "12");
    EXPECT_EQ(varDisplayText(1, 0.5f, 0, 200, 2), "1.00");
    EXPECT_EQ(varDisplayText(1, 1.0f, -100, 100, 1), "10.0");
    EXPECT_EQ(nextRepeatInterval(600), 560);
    EXPECT_EQ(nextRepeatInterval(220), 200);
    EXPECT_EQ(clampUnit(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}
