#pragma once
// EnvCurveTable_c: the table of up to 32 straight pieces into which the envelope cuts one
// curved stage, and the operations that build it and re-enter it at a given level.
//
// A stage from level s to target T lasting N control steps becomes n pieces of about
// 12.5 ms each (at most 32). Piece i ends at the curve's level for t = (i + 1) x 0.999999 / n:
//   curve c > 1:  s + (T - s) x t^e,           e = 1 / (2 - c)   (slow start, fast end)
//   curve c <= 1: s + (T - s) x (1 - (1 - t)^e), e = 1 / c       (fast start, slow end)
// and the steps are dealt out so that the pieces together last N steps. The last piece ends a
// hair short of T. Audio thread; fixed storage, no allocation.

#include <cstdint>

struct EnvCurvePiece_c {
    float endLevel = 0.0f;  // level at the end of the piece
    float increment = 0.0f; // per control step
    int32_t steps = 0;      // control steps
};

class EnvCurveTable_c {
public:
    static constexpr int32_t kMaxPieces = 32;

    // Resets the walk: no pieces.
    void clear()
    {
        pieceIndex = 0;
        pieceCount = 0;
    }

    // Builds the pieces of a stage from `start` to `target` over `steps` control steps with
    // curve `curve` (0.15..1.85) at `controlRate` steps per second. Returns false when the
    // control rate is too low for a 12.5 ms piece: nothing is built (the table is emptied) and
    // the caller keeps its straight segment. Otherwise piece 0's increment and steps.
    bool build(float start, float target, int32_t steps, float curve, float controlRate,
               float& firstIncrement, int32_t& firstSteps);

    // Re-enters a stage that was built from full level (1.0) at level `level`: finds the piece
    // whose range holds the level and keeps the part of it that is left. Outputs the segment
    // to continue with; when no piece holds the level, a one-step hold (the stage ends next).
    void resumeAtLevel(float level, float& value, float& increment, int32_t& steps);

    // Moves to the next piece. False when the stage has no piece left.
    bool next(float& increment, int32_t& steps);

    const EnvCurvePiece_c& piece(int32_t i) const { return pieces[i]; }
    int32_t getPieceIndex() const { return pieceIndex; }
    int32_t getPieceCount() const { return pieceCount; }

private:
    // The curve's values t^e (or (1 - t)^e) of the pieces depend only on the curve and the
    // piece count, and a voice builds the same few stages note after note: the last few
    // sets are kept, so a stage built again takes them instead of the power series.
    struct CurveValues {
        uint32_t curveBits = 0;
        int32_t count = 0; // 0: unused
        float value[kMaxPieces] = {};
    };
    static constexpr int32_t kKeptCurves = 4;
    const float* curveValues(float curve, float e, int32_t n, float k);

    CurveValues kept[kKeptCurves];
    int32_t nextKept = 0;
    EnvCurvePiece_c pieces[kMaxPieces];
    int32_t pieceIndex = 0; // the piece being output
    int32_t pieceCount = 0; // pieces of the current stage, 0..32
};
