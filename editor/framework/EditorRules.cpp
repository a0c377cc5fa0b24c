/*
 * Does the arithmetic behind the controls' drawing and mouse handling, keeping no state between
 * calls. Values turn into strip frames, cells or text, and mouse positions turn back into values.
 * The angle and factor made by knobStartAngle and knobInverseRange are inputs of knobAngleValue,
 * and modDepthText builds on semitoneCents.
 */
#include "editor/framework/EditorRules.h"

#include <cmath>
#include <cstdlib>

#include "foundation/text/NumberText.h"

namespace editor_rules {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

float clampUnit(float value) {
    // The negated test is also true for NaN, which value <= 0 would let through.
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return value > 1.0f ? 1.0f : value;
}

int32_t stripFrame(int32_t frames, float value) {
    if (frames <= 1) {
        return 0;
    }
    const int32_t frame = static_cast<int32_t>(static_cast<float>(frames - 1) * value + 0.001f);
    if (frame < 0) {
        return 0;
    }
    return frame >= frames ? frames - 1 : frame;
}

StripCell knobStripCell(int32_t frame, int32_t frameCount, bool singleColumn) {
    if (singleColumn) {
        return {0, frame};
    }
    // The row count is rounded up: 64 frames give 13 rows, so frame 30 lies in column 2, row 4.
    int32_t rows = frameCount / 5;
    if (frameCount % 5 != 0) {
        ++rows;
    }
    if (rows <= 0) {
        return {0, 0};
    }
    return {frame / rows, frame % rows};
}

float knobDragValue(float start, int32_t lastY, int32_t y, float range, bool fine, bool endless) {
    const float f = fine ? 10.0f : 1.0f;
    const float span = range * f;
    float v = start;
    if (span != 0.0f) {
        // Moving up lowers y and so raises the value. With range 120, 24 pixels up add 24 / 120 x
        // 0.5 = 0.1, or 0.01 when fine.
        v += static_cast<float>(lastY - y) / span * 0.5f;
    }
    if (endless) {
        while (v > 1.0f) v -= 1.0f;
        while (v < 0.0f) v += 1.0f;
        return v;
    }
    return clampUnit(v);
}

float knobAngleValue(int32_t dx, int32_t dy, float startAngle, float invRange, float current,
                     float dragValue, bool endless) {
    if (dx == 0 && dy == 0) {
        return dragValue;
    }
    // The swapped arguments put zero at 12 o'clock and make clockwise positive, as y grows
    // downwards. With a start angle of 2.618 and a 300 degree range (factor 0.191), straight up
    // gives 0.5.
    const double angle = std::atan2(static_cast<double>(dx), static_cast<double>(-dy));
    const float v = clampUnit(static_cast<float>((angle + startAngle) * invRange));
    if (!endless && std::fabs(v - current) > 0.7f) {
        return current;
    }
    return v;
}

float knobStartAngle(float degrees) {
    double a = degrees * kTwoPi / 360.0 + 2.618;
    while (a < 0.0) a += kTwoPi;
    while (a > kTwoPi) a -= kTwoPi;
    return static_cast<float>(a);
}

float knobInverseRange(float degrees) {
    const double radians = degrees * kTwoPi / 360.0;
    if (radians == 0.0) {
        return 1e9f;
    }
    return static_cast<float>(1.0 / radians);
}

bool lampLit(int32_t mode, float value) {
    switch (mode) {
    case 0:
        return value > 0.00001f;
    case 1:
        return value < 0.99999f;
    case 2:
        return std::fabs(value - 0.5f) > 0.00001f;
    default:
        return value > 0.5f;  // not used by the product
    }
}

float onOffNextValue(float value, int32_t states, bool leftButton) {
    if (states < 2) {
        return value;
    }
    const float step = 1.0f / static_cast<float>(states - 1);
    // The margins at 0.99 and 0.01 absorb float error in the summed steps. With three states the
    // left button goes 0, 0.5, 1 and back to 0.
    if (leftButton) {
        return value > 0.99f ? 0.0f : value + step;
    }
    return value < 0.01f ? 1.0f : value - step;
}

float radioValueAt(const RadioGrid& grid, int32_t x, int32_t y) {
    const int32_t cells = grid.columns * grid.rows;
    if (grid.cellWidth <= 0 || grid.cellHeight <= 0 || cells <= 1) {
        return 0.0f;
    }
    // With 4 columns, 1 row and cells 20 wide, x = 45 gives column 44 / 20 = 2 and the value 2 /
    // 3.
    const int32_t column = (x - 1) / grid.cellWidth;
    const int32_t row = (y - 1) / grid.cellHeight;
    const int32_t index = grid.rowMajor ? grid.columns * row + column : grid.rows * column + row;
    return clampUnit(static_cast<float>(index) / static_cast<float>(cells - 1));
}

StripCell radioCellOfValue(const RadioGrid& grid, float value) {
    if (grid.columns <= 0 || grid.rows <= 0) {
        return {0, 0};
    }
    // The factor 0.99 keeps the value 1 on the last cell: 4 cells give 3.96, cut to 3, where 4
    // would lie outside the grid.
    const int32_t n = static_cast<int32_t>(value * static_cast<float>(grid.columns * grid.rows) * 0.99f);
    if (grid.rowMajor) {
        return {n % grid.columns, n / grid.columns};
    }
    return {n / grid.rows, n % grid.rows};
}

int32_t semitoneCents(float value, int32_t range) {
    const double c = (2.0 * value - 1.0) * 100.0 * range;
    return static_cast<int32_t>(c < 0.0 ? -std::floor(-c + 0.5) : std::floor(c + 0.5));
}

std::string modDepthText(float value, int32_t range) {
    if (range == 0) {
        return formatFixed(2.0 * value - 1.0, 4);
    }
    const int32_t c = semitoneCents(value, range);
    const int32_t a = c < 0 ? -c : c;
    // The sign is written apart from the digits, because -24 / 100 is 0 and would lose it: -24 has
    // to read "-0:24".
    std::string text = c < 0 ? "-" : "";
    text += formatInt(a / 100);
    text += ':';
    const int32_t cents = a % 100;
    if (cents < 10) {
        text += '0';
    }
    text += formatInt(cents);
    return text;
}

float modDepthDragValue(float startValue, int32_t d, int32_t range) {
    const int32_t a = d < 0 ? -d : d;
    const float sign = d > 0 ? 1.0f : (d < 0 ? -1.0f : 0.0f);
    // The pieces of each curve meet at their limits, so the value does not jump: at 60 both
    // neighbours give 90, in either curve.
    int32_t accel = 0;
    if (range == 0) {
        if (a <= 30) accel = a;
        else if (a <= 60) accel = 2 * a - 30;
        else if (a <= 90) accel = 3 * a - 90;
        else if (a <= 120) accel = 6 * a - 360;
        else accel = 9 * a - 720;
        return startValue - sign * static_cast<float>(accel) / 3000.0f;
    }
    if (a <= 30) accel = a;
    else if (a <= 60) accel = 2 * a - 30;
    else if (a <= 90) accel = 4 * a - 150;
    else if (a <= 120) accel = 8 * a - 510;
    else accel = 16 * a - 1470;
    // Here accel counts hundredths of a semitone. With range 12, 60 pixels up give 90 / 2400 =
    // 0.0375, which modDepthText shows as 90 cents more.
    return startValue - sign * static_cast<float>(accel) / (200.0f * static_cast<float>(range));
}

std::string varDisplayText(uint32_t kind, float value, int32_t minimum, int32_t maximum,
                           int32_t decimals) {
    if (kind == 5) {
        // The cast drops the fraction before the minimum is added. For -300..0, the value 0.5
        // gives -150 and the text "-30".
        const int32_t n = static_cast<int32_t>(value * static_cast<float>(maximum - minimum)) + minimum;
        if (n == minimum) {
            return "-oo";
        }
        return formatInt(n / 5);
    }
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    const double scale = std::pow(10.0, decimals);
    const double shown = value * static_cast<double>(maximum - minimum) / scale +
                         static_cast<double>(minimum) / scale;
    return formatFixed(shown, decimals);
}

int32_t nextRepeatInterval(int32_t interval) {
    const int32_t next = interval - 40;
    return next < 200 ? 200 : next;
}

}  // namespace editor_rules
