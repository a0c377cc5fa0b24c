#pragma once
// The numeric rules the editor's controls share: which frame of an image strip a value
// shows, how a mouse position becomes a value, and how a value is written as text. They
// are kept apart from the controls so that each rule is stated (and tested) once.
//
// Values are normalised 0..1 unless said otherwise. Any thread (pure functions).

#include <cstdint>
#include <string>

namespace editor_rules {

// Frame of an image strip of `frames` frames that shows `value`: (int)((frames - 1) x value
// + 0.001). The small bias keeps values that are meant to hit a frame exactly (k / (n - 1)
// computed in floats) from falling one frame short.
int32_t stripFrame(int32_t frames, float value);

// Column and row of a knob frame in its film strip. singleColumn: one column, row = frame.
// Otherwise 5 columns filled column by column, each of ceil(frameCount / 5) rows.
struct StripCell {
    int32_t column;
    int32_t row;
};
StripCell knobStripCell(int32_t frame, int32_t frameCount, bool singleColumn);

// Linear knob drag: start + (lastY - y) / (range x (fine ? 10 : 1)) x 0.5; endless knobs
// wrap into 0..1, the others clamp. range: drag range in pixels (120 by default).
float knobDragValue(float start, int32_t lastY, int32_t y, float range, bool fine, bool endless);

// Circular knob: the clockwise angle of (dx, dy) from 12 o'clock plus startAngle (radians),
// times invRange (1 / rotation range in radians), clamped to 0..1. A jump of more than 0.7
// away from `current` is refused (current comes back) unless the knob is endless. dx = dy
// = 0 gives `dragValue`.
float knobAngleValue(int32_t dx, int32_t dy, float startAngle, float invRange, float current,
                     float dragValue, bool endless);

// Start angle in radians of a knob given in degrees: degrees x 2 pi / 360 + 2.618 (about
// 150 degrees), brought into 0..2 pi.
float knobStartAngle(float degrees);
// 1 / rotation range in radians (1e9 for a zero range).
float knobInverseRange(float degrees);

// Lamp: lit by mode 0: value > 0.00001; 1: value < 0.99999; 2: |value - 0.5| > 0.00001.
bool lampLit(int32_t mode, float value);

// On/off button of `states` states (>= 2): one step up for the left button (0 after the
// top: value above 0.99), one step down otherwise (1 below the bottom: value below 0.01).
float onOffNextValue(float value, int32_t states, bool leftButton);

// Radio grid of columns x rows cells. Index of the cell at a point inside the control
// (x, y relative to the control's left and top) and its value; the cell shown for a value.
struct RadioGrid {
    int32_t columns;
    int32_t rows;
    bool rowMajor;
    int32_t cellWidth;   // pixels
    int32_t cellHeight;  // pixels
};
float radioValueAt(const RadioGrid& grid, int32_t x, int32_t y);
StripCell radioCellOfValue(const RadioGrid& grid, float value);

// Modulation-depth display. Hundredths of a semitone shown for value v with semitone range
// r: (2v - 1) x 100 r, rounded half away from zero.
int32_t semitoneCents(float value, int32_t range);
// "%1.4f" of 2v - 1 for r = 0; otherwise "s:cc" (with a leading '-' below 0).
std::string modDepthText(float value, int32_t range);
// The value that a drag gives, measured from the press: d is the pixel offset of the mouse
// from the control's vertical centre (positive below it). Accelerates with the distance.
float modDepthDragValue(float startValue, int32_t d, int32_t range);

// Value display without a display text: kind 5 (levels in dB x 5) shows "-oo" at the
// minimum, else n / 5; other kinds value x (max - min) / 10^decimals + min / 10^decimals
// with that many decimals. Independent of the locale.
std::string varDisplayText(uint32_t kind, float value, int32_t minimum, int32_t maximum,
                           int32_t decimals);

// Touch-area repeat: the next interval after `interval` ms (40 ms shorter, at least 200).
int32_t nextRepeatInterval(int32_t interval);

// Clamps to 0..1 (NaN gives 0).
float clampUnit(float value);

}  // namespace editor_rules
