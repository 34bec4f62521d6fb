// The eggs' ear for a whistled do-mi-sol-mi: the whistle reports made into
// notes (a sample near the note joins it, three far ones in a row start the
// next), the last four notes matched against the tune, and the dance asked
// for once the whistle ends.
#include <cmath>
#include <cstdio>

#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr double kReportFresh = 0.5, kNoteEndsAfter = 0.07;
constexpr double kNoteShortest = 0.1, kNoteLongest = 2.0;
constexpr float kSameNote = 1.0f;
constexpr int kJumpsToMove = 3;
constexpr double kTuneForgotten = 5.0, kTuneGapLongest = 0.9, kTuneLongest = 5.0;
constexpr float kThird = 4.0f, kFifth = 7.0f, kIntervalSlack = 1.3f;
constexpr double kTuneRest = 15.0, kWhistleEnded = 0.35, kPendingLongest = 8.0;

float semitones(float hz) { return 12.0f * std::log2(hz / 440.0f) + 69.0f; }

void startNote(QuirkTuneEar& ear, float note, double now) {
    ear.active = 1;
    ear.samples = 1;
    ear.sum = note;
    ear.start = now;
    ear.jumpCount = 0;
}

// The note ends; kept when it lasted 0.1 to 2 s (the oldest of six goes).
void endNote(QuirkState& st, double now) {
    QuirkTuneEar& ear = st.tuneEar;
    if (!ear.active) return;
    ear.active = 0;
    const double length = now - ear.start;
    if (length < kNoteShortest || length > kNoteLongest) return;
    if (ear.noteCount == kQuirkTuneNotes) {
        for (int i = 1; i < kQuirkTuneNotes; ++i) ear.notes[i - 1] = ear.notes[i];
        --ear.noteCount;
    }
    ear.notes[ear.noteCount++] = {ear.sum / float(ear.samples), ear.start, now};
    ++st.counters.tuneNotes;
}

void hearSample(QuirkState& st, float note, double now) {
    QuirkTuneEar& ear = st.tuneEar;
    if (!ear.active) return startNote(ear, note, now);
    if (std::fabs(note - ear.sum / float(ear.samples)) <= kSameNote) {
        ear.sum += note;
        ++ear.samples;
        ear.jumpCount = 0;
        return;
    }
    ear.jumps[ear.jumpCount++] = note;
    if (ear.jumpCount < kJumpsToMove) return;
    const float next = (ear.jumps[0] + ear.jumps[1] + ear.jumps[2]) / 3.0f;
    endNote(st, now);
    startNote(ear, next, now);
}

bool near(float value, float want, float slack) { return std::fabs(value - want) <= slack; }

// The last four notes are do-mi-sol-mi: close together, short, a third, a
// fifth and the third again above the first.
bool doMiSolMi(const QuirkTuneNote* n) {
    for (int i = 1; i < 4; ++i)
        if (n[i].start - n[i - 1].end > kTuneGapLongest) return false;
    if (n[3].end - n[0].start > kTuneLongest) return false;
    const float b = n[1].mean - n[0].mean, c = n[2].mean - n[0].mean, d = n[3].mean - n[0].mean;
    return near(b, kThird, kIntervalSlack) && near(c, kFifth, kIntervalSlack) && near(d, kThird, kIntervalSlack) &&
           near(n[3].mean, n[1].mean, kSameNote);
}

void tuneHeard(QuirkState& st, const QuirkTuneNote* n) {
    QuirkTuneEar& ear = st.tuneEar;
    ear.noteCount = 0;
    char text[120];
    std::snprintf(text, sizeof text, "do-mi-sol-mi, +%.1f / +%.1f / +%.1f semitones from %.0f Hz in %.1f s",
                  double(n[1].mean - n[0].mean), double(n[2].mean - n[0].mean), double(n[3].mean - n[0].mean),
                  440.0 * std::pow(2.0, (double(n[0].mean) - 69.0) / 12.0), n[3].end - n[0].start);
    const double since = st.clock - st.tuneEggTime;
    if (since < kTuneRest) {
        bw_quirks_log("egg tune heard again (%s) - resting, %.0f s to go", text, kTuneRest - since);
        return;
    }
    ear.pending = 1;
    ear.heardTime = st.clock;
    ear.whistleEndStart = -1.0;
    bw_quirks_log("egg tune heard: %s (they dance when the whistle ends)", text);
}

// A heard tune dances once the whistle has ended a moment, or at the latest
// 8 s after it was heard.
void pendingTune(QuirkState& st, bool sampled) {
    QuirkTuneEar& ear = st.tuneEar;
    if (!ear.pending) return;
    if (sampled || st.whistling)
        ear.whistleEndStart = -1.0;
    else if (ear.whistleEndStart < 0.0)
        ear.whistleEndStart = st.clock;
    const bool ended = ear.whistleEndStart >= 0.0 && st.clock - ear.whistleEndStart >= kWhistleEnded;
    if (!ended && st.clock - ear.heardTime < kPendingLongest) return;
    ear.pending = 0;
    bw_quirks_egg_tune("do-mi-sol-mi");
}

} // namespace

void bw_quirks_tune_ear() {
    QuirkState& st = bw_quirks_state();
    QuirkTuneEar& ear = st.tuneEar;
    const QuirkWhistleReport& r = st.whistleReport;
    const bool sampled = r.hz > 0.0f && r.time > ear.lastSample && st.clock - r.time < kReportFresh;
    if (sampled) {
        ear.lastSample = r.time;
        hearSample(st, semitones(r.hz), st.clock);
    } else if (ear.active && st.clock - ear.lastSample > kNoteEndsAfter) {
        endNote(st, st.clock);
    }
    if (ear.noteCount > 0 && st.clock - ear.notes[ear.noteCount - 1].end > kTuneForgotten) ear.noteCount = 0;
    if (ear.noteCount >= 4 && doMiSolMi(&ear.notes[ear.noteCount - 4])) tuneHeard(st, &ear.notes[ear.noteCount - 4]);
    pendingTune(st, sampled);
}
