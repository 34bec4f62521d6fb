// The animation test's switch readers.
#include "pc_port/quirks/anims/test_switches.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/quirks/anims/moves.h"

namespace bwanim {

namespace {

// The next item of a "," or "+" separated list into item (cut to fit);
// returns the position after it, or null at the end.
const char* nextItem(const char* p, char* item, size_t size) {
    if (!p || !*p) return nullptr;
    size_t n = 0;
    while (*p && *p != ',' && *p != '+') {
        // Keeps one byte back for the terminator. A longer item is cut, but p still runs on to the
        // separator, so its tail is not taken for the next item.
        if (n + 1 < size) item[n++] = *p;
        ++p;
    }
    item[n] = '\0';
    // At the end of the text this points at the terminator, so the next call returns null and a
    // trailing separator adds no empty item.
    return *p ? p + 1 : p;
}

// An int from a double already known finite, clamped first.
int clampedInt(double v, int lo, int hi) {
    // Clamping comes before the cast because converting a double outside int's range is undefined.
    if (v < lo) return lo;
    if (v > hi) return hi;
    return int(v);
}

} // namespace

int readMoveList(const char* text, int* out, int max, void (*unknown)(const char* name)) {
    if (!text || !out || max <= 0) return 0;
    int count = 0;
    // Only the whole text counts as "all"; in a list it is looked up like a move name.
    if (std::strcmp(text, "all") == 0) {
        for (int id = 1; id <= kBwAnimMoveCount && count < max; ++id) out[count++] = id;
        return count;
    }
    char item[64];
    for (const char* p = nextItem(text, item, sizeof item); p; p = nextItem(p, item, sizeof item)) {
        if (!item[0]) continue;
        const int id = bw_anims_move_from_name(item);
        if (id == 0) {
            if (unknown) unknown(item);
            continue;
        }
        // A full list does not stop the loop, so unknown names further on are still reported.
        if (count < max) out[count++] = id;
    }
    return count;
}

int readViewList(const char* text, float* out, int max) {
    if (!text || !out || max <= 0) return 0;
    int count = 0;
    char item[64];
    for (const char* p = nextItem(text, item, sizeof item); p && count < max; p = nextItem(p, item, sizeof item)) {
        if (!item[0]) continue;
        const double v = std::atof(item);
        if (!std::isfinite(v)) continue;
        // The remainder keeps the sign of the input: 450 becomes 90 and -450 becomes -90.
        out[count++] = float(std::fmod(v, 360.0));
    }
    return count;
}

CaptureSequence readCaptureSequence(const char* text, int maxCaptures) {
    CaptureSequence seq;
    if (!text || maxCaptures <= 0) return seq;
    // Read as doubles so that huge counts clamp instead of overflowing.
    double steps = 0.0, beats = 0.0, offset = 0.0;
    const int got = std::sscanf(text, "%lf,%lf,%lf", &steps, &beats, &offset);
    if (got < 1 || !std::isfinite(steps)) return seq;
    if (got < 2 || !std::isfinite(beats)) beats = 0.0;
    if (got < 3 || !std::isfinite(offset)) offset = 0.0;
    // The cast drops the fraction, so 0.9 steps becomes 0 and gives the empty sequence below.
    seq.steps = clampedInt(steps, 0, maxCaptures);
    if (seq.steps <= 0) return CaptureSequence{};
    seq.beats = clampedInt(beats, 0, maxCaptures);
    if (seq.beats <= 0) seq.beats = 4;
    // With maxCaptures 100, "30,4" would need 120 captures, so beats drops to 100 / 30 = 3 and 90
    // remain.
    if (seq.steps * seq.beats > maxCaptures) seq.beats = maxCaptures / seq.steps;
    if (seq.beats < 1) {
        seq.beats = 1;
        seq.steps = maxCaptures;
    }
    seq.offset = float(offset < -1e6 ? -1e6 : (offset > 1e6 ? 1e6 : offset));
    return seq;
}

double readNumber(const char* text, double fallback, double lo, double hi, bool* nonFinite) {
    if (nonFinite) *nonFinite = false;
    if (!text) return fallback;
    const double v = std::atof(text);
    if (!std::isfinite(v)) {
        if (nonFinite) *nonFinite = true;
        return fallback;
    }
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace bwanim
