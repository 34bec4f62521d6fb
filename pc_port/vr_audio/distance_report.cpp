// The distance self-test's arithmetic and its report: where the flat game's
// ear sits behind the captain, how far a test sound is from it, which step
// a moment belongs to, and the table that sets what the mix played against
// what the flat game would have played at each distance.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "pc_port/vr_audio/vr_audio.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// Stands for "no level" wherever a ratio can't be taken or nothing played. It lies below
// kLeastValidDb, so such values drop out of the comparison.
constexpr double kSilentDb = -200.0;
// A flat value at or below this was not there to compare.
constexpr double kLeastValidDb = -199.0;
// Step to step, a played mean this much louder still counts as level.
constexpr double kLevelSlackDb = 1.0;
// The flat game's range is widened by this on each side.
constexpr double kRangeSlackDb = 2.0;
// The highest priority number that still gets the everyday label: 128 does, 129 does not.
constexpr int kLeastEverydayPriority = 128;

// A played level against its reference, both in dB.
struct Played {
    bool played = false;
    double peak = kSilentDb, mean = kSilentDb, left = kSilentDb, right = kSilentDb;
    uint64_t samples = 0;
};

// valid counts the steps with a flat level on both sides and is the total that within is reported
// against. levelOrQuieter includes the first step that played, which has nothing before it.
struct SoundSummary {
    int played = 0, levelOrQuieter = 0, within = 0, valid = 0;
};

bool everydayCategory(int32_t c) { return c == 0 || c == 2 || c == 5; }

const char* lawOf(const BwDistanceRow* first) {
    if (!first) return "never started";
    return everydayCategory(first->category) && first->priority <= kLeastEverydayPriority
               ? "everyday: the headset's extra fade"
               : "the game's own law";
}

// The result points into rows, so it lasts only as long as they do. Null means the sound played at
// no step.
const BwDistanceRow* firstPlayedRow(const BwDistanceRows& rows, int sound, int steps) {
    for (int k = 0; k < steps; ++k)
        if (rows[k][sound].played) return &rows[k][sound];
    return nullptr;
}

// Picks the row whose flat levels serve as 0 dB. Only flatAhead is tested; if flatBehind is 0 in
// that row, ratioDb returns kSilentDb for the behind side at every step.
const BwDistanceRow* firstFlatRow(const BwDistanceRows& rows, int sound, int steps) {
    for (int k = 0; k < steps; ++k)
        if (rows[k][sound].flatAhead > 0.0f) return &rows[k][sound];
    return nullptr;
}

Played measured(int sound, int step) {
    Played p;
    // The && makes sure samples is read only after the call has had its chance to fill it. A
    // measurement without samples counts as silent.
    p.played = bw_audio_distance_measurement(unsigned(sound), unsigned(step), &p.peak, &p.mean, &p.left, &p.right,
                                             &p.samples) &&
               p.samples != 0;
    return p;
}

// 0.5 against 1.0 gives about -6 dB. A zero or negative value on either side gives kSilentDb
// instead of an infinity or NaN.
double ratioDb(float value, float reference) {
    return value > 0.0f && reference > 0.0f ? 20.0 * std::log10(double(value) / double(reference)) : kSilentDb;
}

// The attribute lets the compiler check the arguments against the format string.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut off, and its closing newline with it.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

std::string soundHeading(uint32_t id, const BwDistanceRow* first) {
    return formatted("[VR audio] distance sound 0x%X: category %d, priority %d (%s)\n", id,
                     first ? first->category : -1, first ? first->priority : -1, lawOf(first));
}

// One sound's lines for every step and its summary.
std::string soundSteps(const BwDistanceTest& t, const BwDistanceRows& rows, int sound) {
    // The configured list may be longer than the fixed rows, so the count is limited before it is
    // used as an index.
    const int steps = int(std::min<size_t>(t.steps.size(), kBwDistanceSteps));
    const uint32_t id = t.sounds[size_t(sound)];
    const BwDistanceRow* flatRef = firstFlatRow(rows, sound, steps);
    std::string out;
    SoundSummary sum;
    bool haveRef = false, havePrevious = false;
    double refPeak = 0, refMean = 0, previousMean = 0;
    for (int k = 0; k < steps; ++k) {
        const BwDistanceRow& row = rows[k][sound];
        const Played p = measured(sound, k);
        // The first step that played becomes 0 dB for both peak and mean, so the table shows the
        // change with distance, not absolute loudness.
        if (p.played && !haveRef) {
            haveRef = true;
            refPeak = p.peak;
            refMean = p.mean;
        }
        const double peak = p.played ? p.peak - refPeak : kSilentDb;
        const double mean = p.played ? p.mean - refMean : kSilentDb;
        const double ahead = flatRef ? ratioDb(row.flatAhead, flatRef->flatAhead) : kSilentDb;
        const double behind = flatRef ? ratioDb(row.flatBehind, flatRef->flatBehind) : kSilentDb;
        // Each side is measured against its own reference, so either one can be the louder at a
        // given step and the two are sorted into a range.
        const double low = std::min(ahead, behind), high = std::max(ahead, behind);
        out += formatted(
            "[VR audio]   0x%X %5.0f m: %s | QAudio %5.1f m, slot %3d, distance volume %.3f (fade x%.2f, camera "
            "x%.2f) | played %+6.1f dB peak %+6.1f dB mean (ears %+.1f/%+.1f dBFS, %llu samples) | original "
            "%+6.1f .. %+6.1f dB\n",
            id, double(t.steps[size_t(k)]), p.played ? "PLAYS " : "SILENT", double(row.layerDistance), row.voice,
            double(row.distanceVolume), double(row.fade), double(row.cameraVolume), peak, mean, p.left, p.right,
            (unsigned long long)p.samples, low, high);
        if (p.played) {
            ++sum.played;
            // Compared with the last step that played, skipping silent ones. After a mean of -6.0
            // dB, -5.2 still counts as level but -4.8 does not.
            if (!havePrevious || mean <= previousMean + kLevelSlackDb) ++sum.levelOrQuieter;
            havePrevious = true;
            previousMean = mean;
        }
        if (ahead > kLeastValidDb && behind > kLeastValidDb) {
            ++sum.valid;
            // For a flat range of -12 to -9 dB, a mean from -14 to -7 counts. A silent step with
            // valid flat levels raises valid but not within.
            if (p.played && mean >= low - kRangeSlackDb && mean <= high + kRangeSlackDb) ++sum.within;
        }
    }
    out += formatted(
        "[VR audio] distance summary 0x%X: played at %d of %d steps, quieter (or level) step to step at %d, within "
        "the original's range (2 dB) at %d of %d\n",
        id, sum.played, steps, sum.levelOrQuieter, sum.within, sum.valid);
    return out;
}

} // namespace

// Puts the ear tan(half the field of view) times the camera distance away from the captain, tilted
// up by the elevation. A 60 degree view at distance 100 and elevation 30 gives 57.7 units: 50
// behind and 28.9 above, plus the offset.
BwFlatEar bw_audio_flat_ear(const BwNormalView& v) {
    BwFlatEar ear;
    const double e = std::tan(double(v.fieldOfView) * 0.5 * kRadiansPerDegree) * double(v.distance);
    const double phi = double(v.elevation) * kRadiansPerDegree;
    ear.distance = float(e);
    ear.behind = float(e * std::cos(phi));
    ear.above = float(e * std::sin(phi) + double(v.offset));
    return ear;
}

// across is the level distance from the captain to the sound, and up its height above his feet.
// The first result has the sound ahead, the second behind him. With the ear 3 behind and 10 above,
// across 5 and up 4 give a rise of 6 and distances of 10 and about 6.3.
BwFlatDistances bw_audio_flat_distances(const BwFlatEar& ear, float across, float up) {
    const float rise = ear.above - up;
    return {std::sqrt((ear.behind + across) * (ear.behind + across) + rise * rise),
            std::sqrt(rise * rise + (across - ear.behind) * (across - ear.behind))};
}

// Finds the step for a time in seconds; step == count means the test is over. t.hold is a divisor
// and must be above zero. With a hold of 3 and three steps, 7 s falls in step 2, one second in,
// and 9 s returns 3.
BwDistanceStep bw_audio_distance_step_at(const BwDistanceTest& t, double sinceStart) {
    BwDistanceStep s;
    const double hold = double(t.hold);
    const int32_t count = int32_t(std::min<size_t>(t.steps.size(), kBwDistanceSteps));
    const double m = std::floor(std::max(sinceStart, 0.0) / hold);
    // Compared as a double before the cast, so a very long time can't overflow the integer.
    s.step = m >= double(count) ? count : int32_t(m);
    s.settled = s.step < count && sinceStart - double(s.step) * hold >= double(t.settle);
    return s;
}

// Rows are indexed by step and then by sound. Levels played come from the mix through measured, so
// its measurements must still be there when this runs.
std::string bw_audio_distance_report(const BwDistanceTest& t, const BwDistanceRows& rows) {
    std::string out =
        "[VR audio] distance result: each test sound at each distance - what QAudio made of it, what the DSP played "
        "(peak and mean against its first step), and the original's level for that spot (its ear ahead .. behind "
        "it, against its first step)\n";
    const int steps = int(std::min<size_t>(t.steps.size(), kBwDistanceSteps));
    const int sounds = int(std::min<size_t>(t.sounds.size(), kBwDistanceSounds));
    for (int i = 0; i < sounds; ++i) {
        out += soundHeading(t.sounds[size_t(i)], firstPlayedRow(rows, i, steps));
        out += soundSteps(t, rows, i);
    }
    out += "[VR audio] test: distance done\n";
    return out;
}
