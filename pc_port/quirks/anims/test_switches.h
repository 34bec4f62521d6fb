// The animation test's switch readers: the move list, the capture sequence
// and the view angles, and the numeric switches clamped before use. Pure
// text in, values out, so that any text is safe to give them.
#pragma once

namespace bwanim {

// Move ids from names separated by "," or "+" ("all": every move in id
// order); at most max; an unknown name is reported through unknown (may be
// null) and skipped. Returns the count.
int readMoveList(const char* text, int* out, int max, void (*unknown)(const char* name));
// Up to max angles in degrees separated by "," or "+"; non-finite ones are
// skipped. Returns the count.
int readViewList(const char* text, float* out, int max);

struct CaptureSequence {
    int steps = 0, beats = 0;
    float offset = 0.0f;
};
// "%d,%d,%f": steps per beat (4 when 0 or less), beats cut so that steps x
// beats stays within max captures; values are clamped before any product.
CaptureSequence readCaptureSequence(const char* text, int maxCaptures);

// A numeric switch as a finite number within lo..hi; unset or non-finite
// gives fallback (nonFinite tells which, for its one log line).
double readNumber(const char* text, double fallback, double lo, double hi, bool* nonFinite);

} // namespace bwanim
