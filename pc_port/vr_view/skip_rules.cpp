// Which cutscenes the player may skip in the headset, what Skip All
// Cutscenes skips and when, and the story record the developer automation
// reads: the current scene, whether it was skipped, the scenes that ended.
// The day's results lead to the save, so they are never skipped.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_view/cutscene.h"
#include "pc_port/vr_view/cutscene_calls.h"

namespace {

// Keeps the story record of cutscenes as they start, get skipped and end, and answers whether a
// scene may be skipped. Events come in through bw_view_log_cutscene, whose kind picks the handler;
// the answers read the same g_skip. A start has to be logged before bw_view_skip_all_at_start is
// asked, because that answer compares the count of starts with the count already handled. The
// day's results are matched by the front of the name, so a longer name with the same beginning is
// protected too.
constexpr char kDayResults[] = "s02_dayend_result";

struct SkipSwitches {
    int skipAll = -1;     // BRIMWATER_SKIP_ALL: -1 the setting, 0 off, 1 on
    const char* testNote; // BRIMWATER_STORY_TEST_NOTE, null when unset or empty
};

SkipSwitches readSwitches() {
    SkipSwitches s{-1, nullptr};
    // Unset or empty leaves -1, so the player's setting decides. Otherwise the text is read as a
    // number: "1" forces Skip All on, while "0" or a word such as "yes" reads as 0 and forces it
    // off.
    if (const char* v = std::getenv("BRIMWATER_SKIP_ALL"); v && *v) s.skipAll = std::atoi(v) != 0 ? 1 : 0;
    if (const char* v = std::getenv("BRIMWATER_STORY_TEST_NOTE"); v && *v) s.testNote = v;
    return s;
}

const SkipSwitches& switches() {
    static const SkipSwitches s = readSwitches();
    return s;
}

struct SkipRules {
    // Far enough in the past that the first refusal passes the two-second test and is logged.
    double lastRefusal = -1e9;
    int starts = 0;
    int handled = 0;
    StoryRecord story{};
};
SkipRules g_skip;

void storyLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void storyLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

bool beginsWith(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

bool dayResults(const char* name) { return beginsWith(name, kDayResults); }

bool skipAllOn() {
    const int c = switches().skipAll;
    return c == 1 || (c == -1 && bw_view_cutscene_calls().skipAllSetting());
}

double skipRulesNow() { return bw_view_cutscene_calls().now(); }

// The history stops growing at its size rather than writing past it.
void appendHistory(StoryRecord& story, const char* name) {
    const size_t used = std::strlen(story.history);
    const size_t length = std::strlen(name);
    // Room is needed for the name, its '|' and the closing zero. A name that doesn't fit is left
    // out whole, though a shorter one may still fit later.
    if (used + length + 2 > sizeof story.history - 1) return;
    std::memcpy(story.history + used, name, length);
    story.history[used + length] = '|';
    story.history[used + length + 1] = '\0';
}

void sceneStarts(const char* name) {
    StoryRecord& story = g_skip.story;
    std::snprintf(story.scene, sizeof story.scene, "%s", name);
    ++g_skip.starts;
    ++story.starts;
    story.skipped = false;
    story.autopilotTime = -1.0;
    storyLog("[story] cutscene %s starts (t=%.1f)\n", name, skipRulesNow());
    const char* note = switches().testNote;
    // Shown at one scene's start until the record is reset. The value 2 picks kind 1, the results
    // line; other values pick kind 0.
    if (!note || story.testNoteShown) return;
    story.testNoteShown = true;
    vr_show_skip_note(std::atoi(note) == 2 ? 1 : 0);
    storyLog("[story test] the note shown at %s's start (BRIMWATER_STORY_TEST_NOTE=%s)\n", name, note);
}

void sceneEnds(const char* name, uint32_t frame) {
    StoryRecord& story = g_skip.story;
    if (beginsWith(name, "s13_zibbet_supply")) story.supplyEnded = true;
    if (beginsWith(name, "x03_find_red_onyon")) story.redOnyonEnded = true;
    storyLog("[story] cutscene %s ends (%s, frame %u, t=%.1f)\n", name, story.skipped ? "skipped" : "played to its end",
             frame, skipRulesNow());
    // The name goes into the history before the current scene is emptied.
    appendHistory(story, name);
    story.scene[0] = '\0';
}

} // namespace

StoryRecord& bw_view_story() { return g_skip.story; }

bool bw_view_skip_all_applies(const char* scene) { return skipAllOn() && scene && !dayResults(scene); }

bool bw_view_skip_all_at_start(const char* scene, uint32_t frame) {
    // Frame 0 returns before the start is marked handled, so the question stays open for the next
    // frame.
    if (!skipAllOn() || !scene || frame == 0) return false;
    // Each scene is decided once, on its first frame after frame 0.
    if (g_skip.starts == g_skip.handled) return false;
    // Marked before the results check, so the line saying that the results play is logged once per
    // start too.
    g_skip.handled = g_skip.starts;
    if (dayResults(scene)) {
        storyLog("[story] Skip All Cutscenes: %s plays (the day's results lead to the save)\n", scene);
        return false;
    }
    storyLog("[story] Skip All Cutscenes: %s skipped at its frame %u\n", scene, frame);
    return true;
}

bool bw_view_refuse_skip(const char* scene) {
    if (!scene || !bw_vr_active() || !dayResults(scene)) return false;
    const double t = skipRulesNow();
    // The time is renewed by each refusal, logged or not: presses at 0, 1.5 and 3 s log just the
    // first, yet each one shows the note again.
    if (t - g_skip.lastRefusal > 2.0) storyLog("[story] skip refused: %s can't be skipped (the note shows)\n", scene);
    g_skip.lastRefusal = t;
    vr_show_skip_note(1);
    return true;
}

void bw_view_log_cutscene(int kind, const char* scene, uint32_t frame) {
    const char* name = scene ? scene : "?";
    switch (kind) {
    case 0: sceneStarts(name); break;
    case 1:
        // Stays set until the next start, so that sceneEnds can tell a skipped scene from one
        // played out.
        g_skip.story.skipped = true;
        storyLog("[story] cutscene %s skipped by the player at frame %u\n", name, frame);
        break;
    case 2: sceneEnds(name, frame); break;
    case 3: storyLog("[story] cutscene %s queued (another one plays)\n", name); break;
    default: break;
    }
}

// Clears the counters and the record; the environment switches were read once and keep their
// values.
void bw_view_skip_rules_reset() { g_skip = SkipRules{}; }
