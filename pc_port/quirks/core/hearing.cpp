// Hearing the voice: the microphone's report turned into reactions - a
// shout startles those near, singing makes the nearest sway along and hum,
// a whisper makes the ones in front lean in. Once a frame with Zibbet Hear
// You on; the test words "shout", "sing" and "whisper" stand in for the
// microphone.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr double kReportFresh = 0.5, kQuirksPaused = 0.5;
constexpr double kShoutRest = 4.0, kHearRefresh = 0.5, kHearTouchRest = 1.5;
constexpr float kShoutMetres = 5.0f, kShoutTooClose = 0.9f, kSongMetres = 4.0f, kWhisperMetres = 2.5f;
constexpr float kWhisperCone = 0.5f; // cosine of 60 degrees
constexpr int kShoutMost = 10, kSongMost = 6, kWhisperMost = 4;
constexpr float kHearSingSeconds = 2.5f, kHearLeanSeconds = 2.4f;
constexpr double kStartledCooldown = 3.0;
constexpr int kShoutVoice = 10305, kShoutOtherVoice = 10288;
constexpr int kHearHumVoices[3] = {10370, 10371, 10372};
constexpr int kHearRoleSquad = 1, kHearRoleIdle = 2;
constexpr int kDefaultSingSeconds = 6, kDefaultWhisperSeconds = 4;

// The census creatures free, squad or idle and not under a hand within the
// radius of the head, nearest first.
int hearNearHead(const QuirkState& st, float metres, int* list, int count) {
    // Runs beside the caller's list, slot for slot, so the count asked for must not exceed
    // kQuirkCensusMax.
    float distances[kQuirkCensusMax];
    int kept = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (!e.quirkFree || !(e.role == kHearRoleSquad || e.role == kHearRoleIdle) || bw_quirks_under_hand(e.index))
            continue;
        const float d = bw_quirks_flat_distance(e.pos, st.headPosition) / st.unitsPerMetre;
        if (d <= metres) bw_quirks_keep_nearest(list, distances, kept, count, e.index, d);
    }
    bw_quirks_sort_nearest(list, distances, kept);
    return kept;
}

bool hearTouchedLately(const QuirkState& st, int creature) {
    return st.clock - st.records[creature].lastTouchTime < kHearTouchRest;
}

bool hearJoins(const QuirkRecord& r) {
    // Those already swaying or leaning in are let through, so the half second refresh can carry
    // them on; a creature busy with another quirk is left to it.
    return r.kind == kQuirkNone || r.kind == kQuirkSingAlong || r.kind == kQuirkLeanIn;
}

// "sing" and "whisper" with their seconds (a missing or small number: the default).
int hearTestSeconds(const char* digits, int fallback) {
    const int n = *digits ? std::atoi(digits) : 0;
    // "sing" and "sing0" give 6 s, "sing30" gives 30 and "sing9999" is cut to 600.
    return n < 1 ? fallback : (n > 600 ? 600 : n);
}

// The test words with a number of seconds after them.
struct TimedWord {
    const char* word;
    int fallback;
    // Points at the QuirkHearing field that takes the end time, so one loop serves both words.
    double QuirkHearing::*until;
    const char* line;
};
constexpr TimedWord kTimedWords[] = {
    {"sing", kDefaultSingSeconds, &QuirkHearing::testSingUntil, "test quirk sing: %d s of singing"},
    {"whisper", kDefaultWhisperSeconds, &QuirkHearing::testWhisperUntil, "test quirk whisper: %d s of whispering"},
};

bool hearTimedWord(QuirkState& st, const char* name) {
    for (const TimedWord& w : kTimedWords) {
        // What follows the word must be nothing but digits: "sing" and "sing12" match, "singer"
        // does not.
        const size_t n = std::strlen(w.word);
        if (std::strncmp(name, w.word, n) != 0 || std::strspn(name + n, "0123456789") != std::strlen(name + n))
            continue;
        const int seconds = hearTestSeconds(name + n, w.fallback);
        st.hearingVoice.*w.until = st.clock + seconds;
        bw_quirks_log(w.line, seconds);
        return true;
    }
    return false;
}

void hearTestWords(QuirkState& st) {
    QuirkHearing& h = st.hearingVoice;
    for (int i = 0; i < st.testCount; ++i) {
        QuirkTestEntry& e = st.tests[i];
        // A plus entry counts its seconds from liveStart and waits while that is negative; the
        // others go by the clock alone.
        const bool due = e.plus ? st.liveStart >= 0.0 && st.clock >= st.liveStart + e.seconds : st.clock >= e.seconds;
        if (e.done || !due) continue;
        if (std::strcmp(e.name, "shout") == 0) {
            e.done = 1;
            h.testShout = 1;
            // Puts the last shout far in the past, so the rest between shouts does not swallow the
            // test.
            h.lastShoutTime = -100.0;
            bw_quirks_log("test quirk shout: as if Zibbet Hear You heard a shout");
        } else if (hearTimedWord(st, e.name)) {
            e.done = 1;
        }
    }
}

// The song and the whisper answer at most every half second: true when due,
// `began` when it was not on yet (it is on from now).
bool hearRefreshDue(const QuirkState& st, double& refresh, uint8_t& on, bool* began) {
    if (st.clock < refresh) return false;
    refresh = st.clock + kHearRefresh;
    *began = !on;
    on = 1;
    return true;
}

struct Heard {
    bool shout, singing, whispering;
};

Heard hearReadReport(QuirkState& st) {
    QuirkHearing& h = st.hearingVoice;
    const QuirkVoiceReport& v = st.voiceReport;
    Heard heard{false, false, false};
    if (v.heard && st.clock - v.time < kReportFresh) {
        // The report carries a running count, so a shout is a change in it: from 3 to 4 is one,
        // and so is 3 to 5. The first report after silence only stores the count, or shouts made
        // before listening began would startle everyone.
        heard.shout = h.hearing && v.shouts != h.lastShoutCounter;
        h.hearing = 1;
        h.lastShoutCounter = v.shouts;
        heard.singing = v.singing != 0;
        heard.whispering = v.whispering != 0;
    } else {
        h.hearing = 0;
    }
    // Used up here whether or not the caller goes on to react, so a test shout while travelling or
    // whistling is spent.
    if (h.testShout) {
        heard.shout = true;
        h.testShout = 0;
    }
    heard.singing = heard.singing || st.clock < h.testSingUntil;
    heard.whispering = heard.whispering || st.clock < h.testWhisperUntil;
    return heard;
}

void answerShout(QuirkState& st) {
    QuirkHearing& h = st.hearingVoice;
    if (st.clock - h.lastShoutTime < kShoutRest) return;
    // The rest begins even if no creature startles below.
    h.lastShoutTime = st.clock;
    int list[kShoutMost];
    const int n = hearNearHead(st, kShoutMetres, list, kShoutMost);
    int startled = 0;
    for (int i = 0; i < n; ++i) {
        const int c = list[i];
        const QuirkCensusEntry* e = bw_quirks_entry(c);
        // Those touched lately or within 0.9 m of the head stay calm, though they still took
        // places among the ten nearest.
        if (hearTouchedLately(st, c) ||
            bw_quirks_flat_distance(e->pos, st.headPosition) / st.unitsPerMetre < kShoutTooClose)
            continue;
        if (!bw_quirks_start(c, kMoveStartle, 0.0f, kQuirkStartledByShout)) continue;
        bw_anims_look_at(c, st.headPosition);
        QuirkRecord& r = st.records[c];
        // The earlier cooldown is stored before the short one replaces it; swapping these two
        // lines would lose it.
        r.savedCooldown = r.cooldownUntil;
        r.cooldownUntil = st.clock + kStartledCooldown;
        // Only the first three to startle cry out, the first with a fixed voice and the others
        // with a random one of two; the random delay keeps them from all sounding at once.
        if (startled < 3) {
            const int voice =
                startled == 0 ? kShoutVoice : ((bw_quirks_random() & 1u) ? kShoutOtherVoice : kShoutVoice);
            bw_quirks_queue_voice(c, voice, 0.2f * bw_quirks_uniform());
        }
        ++startled;
    }
    bw_quirks_log("hear: you shout - %d Zibbet startle", startled);
}

void singAlong(QuirkState& st) {
    QuirkHearing& h = st.hearingVoice;
    bool newSong = false;
    if (!hearRefreshDue(st, h.songRefresh, h.songOn, &newSong)) return;
    if (newSong) {
        // The tallies belong to one song and are reported by hearSongEnd, so they are cleared only
        // when a new one begins.
        h.songSwayedMax = h.songHums = 0;
        h.songStart = st.clock;
        h.nextHumTime = st.clock + 0.6 + 0.6 * double(bw_quirks_uniform());
    }
    int list[kSongMost], singers[kSongMost];
    const int n = hearNearHead(st, kSongMetres, list, kSongMost);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int c = list[i];
        if (hearTouchedLately(st, c) || !hearJoins(st.records[c])) continue;
        if (!bw_quirks_start(c, kMoveSway, kHearSingSeconds, kQuirkSingAlong)) continue;
        bw_anims_look_at(c, st.headPosition);
        // Holds just those whose sway was accepted this time, and the hum below picks from them.
        singers[count++] = c;
    }
    if (count > h.songSwayedMax) h.songSwayedMax = count;
    if (newSong) bw_quirks_log("hear: you sing - %d Zibbet sway along", count);
    // Leaving on a count of zero also protects the remainder by count below.
    if (count < 1 || st.clock < h.nextHumTime) return;
    const int voice = kHearHumVoices[bw_quirks_random() % 3u];
    const int singer = singers[bw_quirks_random() % uint32_t(count)];
    if (st.clock >= st.records[singer].nextSoundTime && bw_quirks_voice_now(singer, voice)) ++h.songHums;
    // Moved on even when the chosen singer could not hum, so a failed try is not repeated at the
    // next refresh.
    h.nextHumTime = st.clock + 1.4 + 1.0 * double(bw_quirks_uniform());
}

void leanIn(QuirkState& st) {
    QuirkHearing& h = st.hearingVoice;
    bool newWhisper = false;
    if (!hearRefreshDue(st, h.whisperRefresh, h.whisperOn, &newWhisper)) return;
    if (newWhisper) h.whisperLeanedMax = 0;
    int list[kWhisperMost];
    const int n = bw_quirks_nearest(list, kWhisperMost, st.headPosition.x, st.headPosition.z,
                                    kWhisperMetres * st.unitsPerMetre, &st.facing, kWhisperCone, false, false);
    int leaned = 0;
    for (int i = 0; i < n; ++i) {
        const int c = list[i];
        QuirkRecord& r = st.records[c];
        if (hearTouchedLately(st, c) || !hearJoins(r)) continue;
        bool started = false;
        {
            // The relaxed rules last for this block alone, so they cover the start and nothing
            // after it.
            const QuirkRelaxScope relax(kRelaxClose);
            started = bw_quirks_start(c, kMoveContent, kHearLeanSeconds, kQuirkLeanIn);
        }
        if (started) bw_anims_look_at(c, st.headPosition);
        // The look up stands first in the test so that it is asked for even when the lean has
        // started; a creature counts as leaning in if either one worked.
        if (!bw_quirks_look_up(c, kHearLeanSeconds) && !started) continue;
        // Pushes the end of a running lean forward on each refresh, also when a new start was
        // refused, so it lasts as long as the whisper does.
        if (r.kind == kQuirkLeanIn) r.endTime = st.clock + kHearLeanSeconds;
        ++leaned;
    }
    if (leaned > h.whisperLeanedMax) h.whisperLeanedMax = leaned;
    if (newWhisper) bw_quirks_log("hear: you whisper - %d Zibbet lean in", leaned);
}

void hearSongEnd(QuirkState& st) {
    QuirkHearing& h = st.hearingVoice;
    // songRefresh is already half a second past the last answer, so short gaps between notes do
    // not end the song.
    if (!h.songOn || st.clock - h.songRefresh <= kHearRefresh) return;
    h.songOn = 0;
    bw_quirks_log("hear: the song is over (%.1f s, up to %d Zibbet swayed, %d hums along)", st.clock - h.songStart,
                  h.songSwayedMax, h.songHums);
}

void hearWhisperEnd(QuirkState& st) {
    QuirkHearing& h = st.hearingVoice;
    if (!h.whisperOn || st.clock - h.whisperRefresh <= kHearRefresh) return;
    h.whisperOn = 0;
    bw_quirks_log("hear: the whisper is over (up to %d Zibbet leaned in)", h.whisperLeanedMax);
}

} // namespace

void bw_quirks_hear_watch(const QuirkSettings& settings) {
    QuirkState& st = bw_quirks_state();
    QuirkHearing& h = st.hearingVoice;
    // After a gap of more than half a second between watches the old state is stale: the next
    // report only stores its shout count, and a song or whisper begins anew.
    if (st.clock - h.lastWatchTime > kQuirksPaused) h.hearing = h.songOn = h.whisperOn = 0;
    h.lastWatchTime = st.clock;
    hearTestWords(st);
    if (!settings.hearYou) {
        // Switching the setting off ends a song or whisper without its closing log line and drops
        // a waiting test shout.
        h.hearing = h.songOn = h.whisperOn = h.testShout = 0;
        return;
    }
    const Heard heard = hearReadReport(st);
    const bool react = !st.travelling && !st.whistling;
    if (react && heard.shout) answerShout(st);
    // Singing wins over whispering when both are heard, while a shout is answered beside either.
    if (react && heard.singing)
        singAlong(st);
    else if (react && heard.whispering)
        leanIn(st);
    // The song's end is looked for only while no singing is being answered. The whisper's is
    // checked every time, since a song can push a whisper aside and its refresh then runs out.
    if (!heard.singing || !react) hearSongEnd(st);
    hearWhisperEnd(st);
}
