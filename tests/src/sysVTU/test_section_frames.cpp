// The main loop's frame kinds: VR pacing, movie frames held between ticks,
// frame copies shown again and the cutscene interpolation, on scripted
// services and a time base stepped by hand.
#include <cstdint>
#include <cstring>
#include <string>

#include "FrameLoopServices.h"
#include "FrameTiming.h"
#include "Section.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/host/pc_video.h"
#include "tests/src/sysVTU/system_child.h"

using heaptest::inChild;

namespace {

// What the scripted services answer.
struct Script {
    bool vr = false;
    int movieState = -1;
    bool allowsInterpolation = false;
    bool repeats = false;
    bool interpolates = false;
    bool keeps = true;
    bool soundReady = false;
    bool soundScene = true;
    int movieBusyFrames = 0;
    int frames = 8; // main-loop frames before the section stops
};
Script gScript;

// One character per event, '|' at the start of each main-loop frame followed
// by 'T' when a game tick is due on it, '.' when not.
char gLog[1024];
std::size_t gLength = 0;
void note(char c) {
    if (gLength + 1 < sizeof gLog) gLog[gLength++] = c;
}
std::string takeLog() {
    std::string s(gLog, gLength);
    gLength = 0;
    return s;
}

std::uint64_t gNow = 1000;
std::uint64_t fakeTimeBase() { return gNow; }
Section* gSection = nullptr;
int gFrame = 0;
std::uint16_t gSceneFade = 0;

int movieState() {
    // Asked once per main-loop frame, after the frame's timing update.
    note('|');
    note(frame_timing::tickDue() ? 'T' : '.');
    gNow += std::uint64_t(double(pc_os_bus_clock / 4) / 120.0);
    if (++gFrame >= gScript.frames) gSection->running = 0;
    return gScript.movieState;
}

const FrameLoopServices kScripted = {
    .vrOn = [] { return gScript.vr; },
    .movieState = movieState,
    .sectionAllowsMovieInterpolation = [] { return gScript.allowsInterpolation; },
    .vrRepeatsFrame = [](float) { return gScript.repeats; },
    .headsetOffHold = [] { return false; },
    .interpolate =
        [](float) {
            note('I');
            return gScript.interpolates;
        },
    .interpolationHeldDraw = [] { note('i'); },
    .interpolationTickDraw = [] { note('t'); },
    .recordBegin = [] { note('B'); },
    .recordEnd = [] { note('E'); },
    .plainFrame = [] { note('P'); },
    .heldFrame = [] { note('H'); },
    .keepFrame =
        [] {
            note('K');
            return gScript.keeps;
        },
    .showKeptFrame =
        [] {
            note('S');
            return true;
        },
    .immersiveCutscene = [] { return false; },
    .raiseVrFade = [](float) {},
    .soundReady = [] { return gScript.soundReady; },
    .fadeOutSoundScene =
        [](std::uint16_t frames) {
            gSceneFade = frames;
            return gScript.soundScene;
        },
    .movieBusy = [] { return gScript.movieBusyFrames-- > 0; },
};

// A wipe that notes whether a frame moved it on ('w') or only drew it ('d').
struct NotingWipe : WipeBase {
    void update() override { note('w'); }
    void draw() override { note('d'); }
};

class FrameSection : public Section {
public:
    FrameSection() : Section(nullptr, nullptr, true) { fadeTime = 0.0f; }
    bool doUpdate() override {
        note('U');
        return true;
    }
    void doDraw(Graphics&) override { note('D'); }
};

// Runs a section's main loop on the scripted services: 120 Hz with two
// retraces per game frame, so a game tick falls on every fourth frame.
// `copyBefore`: a frame copy is left from before the section.
std::string runMainLoop(std::uint8_t copyBefore = 0) {
    frame_timing::resetForTest();
    frame_timing::setTimeBase(fakeTimeBase);
    frame_timing::setFpsMode(2);
    pc_video_set_refresh_rate(60);
    sectionSetFrameLoopServices(&kScripted);
    auto* s = new FrameSection();
    System::setFrameRate(2);
    NotingWipe wipe;
    s->wipe = &wipe;
    gSection = s;
    gFrame = 0;
    haveFrameCopy = copyBefore;
    s->run();
    s->wipe = nullptr;
    s->exit();
    delete s;
    std::string log = takeLog();
    // The loading frame and the end: only the main loop's frames are kept.
    const std::size_t first = log.find('|');
    const std::size_t last = log.rfind('|');
    return log.substr(first, log.find_first_of("wd", log.find_first_of("wd", last) + 1) - first);
}

// Each frame of the log as its tick mark and its events, checked against the
// events a tick frame and a frame between ticks should have. `first` is what
// the first frame shows (it falls between ticks, and no copy exists yet), or
// empty for the same as later ones.
bool framesAre(const std::string& log, const std::string& tick, const std::string& between,
               const std::string& first = "") {
    bool sawTick = false, sawBetween = false;
    std::size_t at = 0;
    for (int frame = 0; at < log.size(); frame++) {
        std::size_t next = log.find('|', at + 1);
        if (next == std::string::npos) next = log.size();
        const bool isTick = log[at + 1] == 'T';
        const std::string events = log.substr(at + 2, next - at - 2);
        const std::string& want = frame == 0 && !first.empty() ? first : isTick ? tick : between;
        if (events != want) {
            std::fprintf(stderr, "frame %d (%s): %s, expected %s in %s\n", frame, isTick ? "tick" : "between",
                         events.c_str(), want.c_str(), log.c_str());
            return false;
        }
        (isTick ? sawTick : sawBetween) = true;
        at = next;
    }
    return sawTick && (sawBetween || between.empty());
}

struct Case {
    const char* name;
    Script script;
    const char* env; // a switch set for the child, or null
    const char* tick;
    const char* between;
    const char* first;
};

// D draw, U update, w/d the wipe moved on or only drawn, K a frame copy
// taken, S the copy shown, I the interpolation asked, i/t its in-between and
// tick draws, B/E around a recorded update, P before a plain update, H the
// held-frame hook. A movie's first frame has no copy to show or interpolate
// from: it is drawn, kept and not updated, and the held-frame hook runs.
const Case kCases[] = {
    // No VR, no movie: every display frame draws, then updates; no copy.
    {"flat", {}, nullptr, "DwPU", "DwPU", ""},
    // A movie without VR: the game runs at the tick; frames between ticks
    // show the copy of the last one again, with no update.
    {"flat movie", {.movieState = 5}, nullptr, "DwKBUE", "ISw", "DwKH"},
    // No copy could be taken: frames between ticks are drawn, not updated,
    // and the held-frame hook runs.
    {"flat movie without copies", {.movieState = 5, .keeps = false}, nullptr, "DwKBUE", "DwKH", ""},
    // A movie at state 0 is no movie frame; a live movie neither.
    {"idle movie", {.movieState = 0}, nullptr, "DwPU", "DwPU", ""},
    {"live movie", {.movieState = 5}, "ZIBBET_MOVIE_LIVE", "DwPU", "DwPU", ""},
    // VR pacing repeats the kept frame: shown again with the wipe only drawn.
    {"vr repeat", {.vr = true, .repeats = true}, nullptr, "Sd", "Sd", "DwKPU"},
    // A VR movie with the interpolation: tick frames drawn from the
    // interpolated state, kept and updated; frames between drawn in between.
    {"vr movie interpolated", {.vr = true, .movieState = 5, .interpolates = true}, nullptr, "IDtwKBUE", "IDid", "DdKH"},
    // The interpolation has nothing: a plain draw on ticks, the copy between.
    {"vr movie without scene", {.vr = true, .movieState = 5}, nullptr, "IDwKBUE", "ISd", "DdKH"},
    // The old movie timing draws tick frames plainly.
    {"vr movie old timing",
     {.vr = true, .movieState = 5, .interpolates = true},
     "BRIMWATER_TEST_OLD_MOVIE_TIMING",
     "DwKBUE",
     "IDid",
     "DdKH"},
    // The game section interpolates movies itself: no movie frame, normal VR
    // frames (a copy each, no repeat asked).
    {"vr movie left to the section",
     {.vr = true, .movieState = 5, .allowsInterpolation = true},
     nullptr,
     "DwKPU",
     "DwKPU",
     ""},
    // ...unless the old tail is asked for.
    {"vr movie old tail",
     {.vr = true, .movieState = 5, .allowsInterpolation = true, .interpolates = true},
     "BRIMWATER_TEST_OLD_TAIL",
     "IDtwKBUE",
     "IDid",
     "DdKH"},
};

TEST(SectionFrames, FrameKinds) {
    for (const Case& c : kCases) {
        zbtest::ChildOptions opt;
        if (c.env) opt.env[c.env] = "1";
        auto r = inChild(
            [&c] {
                systest::useFakeFrameClocks();
                systest::startSystem(false);
                gScript = c.script;
                HCHECK(framesAre(runMainLoop(), c.tick, c.between, c.first));
                // Whatever the last frame was, the fade-out's frames after it
                // move the wipe on.
                HCHECK(!frameHeld && !skipUpdate);
                if (c.script.movieState < 0 && !c.script.vr) HCHECK(!haveFrameCopy);
            },
            opt);
        EXPECT_CHILD_OK(r) << c.name;
    }
}

// A copy left by an earlier section is never repeated: the first frame of
// the loop draws and keeps its own, in the headset and in a movie.
TEST(SectionFrames, ACopyFromBeforeTheLoopIsNeverShown) {
    const Case cases[] = {{"vr repeat", {.vr = true, .repeats = true}, nullptr, "Sd", "Sd", "DwKPU"},
                          {"flat movie", {.movieState = 5}, nullptr, "DwKBUE", "ISw", "DwKH"}};
    for (const Case& c : cases) {
        auto r = inChild([&c] {
            systest::useFakeFrameClocks();
            systest::startSystem(false);
            gScript = c.script;
            HCHECK(framesAre(runMainLoop(1), c.tick, c.between, c.first));
        });
        EXPECT_CHILD_OK(r) << c.name;
    }
}

// The movie frames take the nominal frame time on their ticks, whatever the
// measured one was.
TEST(SectionFrames, MovieTicksRunAtTheNominalFrameTime) {
    auto r = inChild([] {
        systest::startSystem(false);
        gScript = Script{.movieState = 5};
        runMainLoop();
        HCHECK(sys->deltaTime == System::getNominalFrameTime());
        HCHECK(frame_timing::timeScale() == 1.0f);
    });
    EXPECT_CHILD_OK(r);
}

// The sound scene fades with the picture; a ready sound system without a
// scene stops the game.
TEST(SectionFrames, SoundSceneFadesOutWithTheSection) {
    auto r = inChild([] {
        systest::useFakeFrameClocks();
        systest::startSystem(false);
        gScript = Script{.soundReady = true, .frames = 1};
        sectionSetFrameLoopServices(&kScripted);
        auto* s = new FrameSection();
        s->fadeTime = 0.5f;
        gSection = s;
        s->run();
        HCHECK_EQ(gSceneFade, 30);
    });
    EXPECT_CHILD_OK(r);
    auto none = inChild([] {
        systest::useFakeFrameClocks();
        systest::startSystem(false);
        gScript = Script{.soundReady = true, .soundScene = false, .frames = 1};
        sectionSetFrameLoopServices(&kScripted);
        gSection = new FrameSection();
        gSection->run();
    });
    EXPECT_TRUE(none.aborted());
    EXPECT_NE(none.err.find("no sound scene to fade out"), std::string::npos) << none.err;
}

// The wait for the loader at a section's end also waits for the host movie
// player.
TEST(SectionFrames, LoaderWaitWaitsForTheMoviePlayer) {
    auto r = inChild([] {
        systest::startSystem(false);
        gScript = Script{.movieBusyFrames = 3, .frames = 1};
        sectionSetFrameLoopServices(&kScripted);
        auto* s = new FrameSection();
        NotingWipe wipe;
        s->wipe = &wipe;
        gSection = s;
        s->exitAndWait = 1;
        s->run();
        s->wipe = nullptr;
        const std::string log = takeLog();
        // The loading frame, then the loader wait's frames: three while the
        // player is busy and the one that finds it idle.
        HCHECK(log == "wwwww");
        if (log != "wwwww") std::fprintf(stderr, "log %s\n", log.c_str());
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
