// The story autopilot's shared pieces: its clock and lines, the one pad
// press request, the tour's progress, the switches that shape a run, and
// the view of the game it decides from. The game's side
// (storytest_game.cpp) answers `StoryGame`; tests hand the autopilot a
// game of their own. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace storytest {

struct Vec {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
// A game object the autopilot points at; only the game's side looks inside.
using Ref = const void*;

// Console pad buttons the autopilot presses.
enum PadButton : std::uint16_t {
    kPadDown = 0x0004,
    kPadUp = 0x0008,
    kPadR = 0x0020,
    kPadL = 0x0040,
    kPadA = 0x0100,
    kPadB = 0x0200,
    kPadY = 0x0800,
    kPadStart = 0x1000,
};

// A press carried out by the pad hook over its next three pad reads.
struct PressRequest {
    int framesLeft = 0;
    std::uint16_t buttons = 0;
    std::string label;
};
inline constexpr int kPressReads = 3;

struct TourProgress {
    int phase = 0;
    float phaseTimer = 0.0f;
    float playTimer = 0.0f;
    int subPhase = 0;
    float subPhaseTimer = 0.0f;
    int retries = 0;
    bool done = false;
    bool treasureCollected = false;
    Ref chosenPellet = nullptr;
    float nextReport = 0.0f;
    int remembered = 0;
    int holeFloor = 0;
    int deliveryFloor = 0;
    int marker = 0;
    float markerTimer = 0.0f;
};

// The day-1 steps' record: a step that gives up goes to kStepGaveUp.
struct StepRecord {
    float timer = 0.0f;
    int state = 0;
};
inline constexpr int kStepGaveUp = 9;

// The real collected-treasure marks lent to the game by the ending preset.
struct SavedMarks {
    static constexpr int kMaxBytes = 1024;
    std::uint8_t treasures[kMaxBytes] = {};
    std::uint8_t upgrades[kMaxBytes] = {};
    int treasureCount = -1;
    int upgradeCount = -1;
};

struct ZibbiView {
    Ref id = nullptr;
    Vec at;
    Ref leader = nullptr;
    int action = -1; // 0 in formation
    bool wild = false;
    int colour = 0;
    int state = -1;
    bool throwable = false;
};
inline constexpr int kActionFormation = 0;
inline constexpr int kActionCarry = 4;

struct PelletView {
    Ref id = nullptr;
    Vec at;
    std::string name;
    int kind = 0; // 3 treasure, 4 upgrade
    int state = -1;
    bool held = false;         // on another object's matrix
    bool captureEnded = false; // its capture-end hook ran
    int minCarriers = 1;
    int maxCarriers = 1;
    int carrying = 0; // total carry power
    int configIndex = 0;
};
inline constexpr int kPelletTreasure = 3;
inline constexpr int kPelletUpgrade = 4;
inline constexpr int kPelletBuried = 2;

// The play data's collected-treasure memory, as two byte arrays.
struct TreasureMarks {
    std::uint8_t* treasures = nullptr;
    int treasureLength = 0;
    std::uint8_t* upgrades = nullptr;
    int upgradeLength = 0;
};

// What the autopilot reads of the game and does to it. Missing objects
// answer false, -1 or none.
class StoryGame {
public:
    virtual ~StoryGame() = default;
    virtual std::int64_t nowNs() = 0;
    virtual void print(const std::string& line) = 0;
    virtual void capture(const std::string& name) = 0;

    // The cutscene log: the ended list ("|a|b|"), the current name (empty
    // between scenes), the number of starts, and the time the pad hook first
    // saw the current one with its text layer (-1 at every start).
    virtual std::string endedCutscenes() = 0;
    virtual std::string currentCutscene() = 0;
    virtual int cutsceneStarts() = 0;
    virtual double cutsceneFirstSeen() = 0;
    virtual void setCutsceneFirstSeen(double t) = 0;

    // The movie player: none gives -1 for the state.
    virtual int movieState() = 0;
    virtual std::uint32_t movieFlags() = 0;
    virtual bool movieHasMessages() = 0;
    virtual bool textBoxOpen() = 0;

    // The game system.
    virtual bool gameSystem() = 0;
    virtual int systemFlags() = 0;
    virtual bool paused() = 0;
    virtual bool inCave() = 0;
    virtual float frameSeconds() = 0;
    // The section's game mode (-1 without a section) and its state id (-1
    // without a current state).
    virtual int gameMode() = 0;
    virtual int stateId() = 0;
    virtual bool courseKnown() = 0;
    virtual int courseIndex() = 0;
    // The day count from 0; -1 without a time manager.
    virtual int dayCount() = 0;

    // The play data.
    virtual bool playData() = 0;
    virtual bool demoFlag(int flag) = 0;
    virtual bool courseOpen(int course) = 0;
    // The story preset shut the fourth area, so its reopening is reported.
    virtual bool fourthAreaClosed() = 0;
    virtual TreasureMarks treasureMarks() = 0;

    // Captains by pool index (0, 1); none is null.
    virtual bool captainMgr() = 0;
    virtual Ref activeCaptain() = 0;
    virtual Ref captain(int index) = 0;
    virtual int captainIndex(Ref captain) = 0;
    virtual Vec position(Ref creature) = 0;
    virtual void setPosition(Ref creature, const Vec& at) = 0;
    virtual void setFacing(Ref captain, float angle) = 0;

    virtual bool zibbiMgr() = 0;
    virtual std::vector<ZibbiView> liveZibbis() = 0;
    virtual void whistle(Ref captain, Ref zibbi) = 0;
    virtual void startCarry(Ref zibbi, Ref pellet) = 0;

    virtual std::vector<PelletView> livePellets() = 0;
    // The ship on the surface, the pod in a cave: its carry goal.
    virtual bool onion() = 0;
    virtual Vec carryGoal() = 0;
    // The ground under (x, z); false without a map.
    virtual bool groundHeight(float x, float z, float* y) = 0;
    virtual bool cameraChanging() = 0;
};

StoryGame& game();
// Tests hand their own; null puts the game's back.
void set_game(StoryGame* g);
// The game's own (storytest_game.cpp).
StoryGame& real_game();

// Run-long records.
PressRequest& press();
TourProgress& tour();
SavedMarks& savedMarks();

// A press request, made only when none is pending; false when dropped.
bool request_press(std::uint16_t buttons, const char* label);

// Seconds since the program's static start.
double clock_seconds();

// A switch as read once: `present` when the variable exists at all, `set`
// when it also has a text (an empty value counts as unset).
struct Switch {
    bool present = false;
    bool set = false;
    std::string text;
};
// The autopilot's switches, read once on first use.
struct Switches {
    Switch test, testB, skip, skipOnly, until, supply, near, sw, tour, tourQuit, nextDay;
    double skipSeconds = -1.0; // -1 never
};
const Switches& switches();
// "on": set, non-empty and not beginning with "0".
bool switch_on(const Switch& s);

const char* captain_name(int index);

// Tests only: every record, cache and clock back to its start.
void reset_for_tests();

} // namespace storytest

// Tests only: the pad hook's state back to its start.
void storytest_pad_reset_for_tests();

namespace storytest {

// Whether the ended-cutscene list holds the name between two "|".
bool cutscene_ended(const std::string& name);
// The pellet among the live ones; false when it is gone.
bool find_pellet(Ref id, PelletView* out);

} // namespace storytest

// The helpers every step and tour shares.
void storytest_log_step(int step, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The tour's name, null when none is set.
const char* storytest_tour_name();
void storytest_tour_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void storytest_tour_fail(const char* reason);
// The challenge and battle tours' lines: their own time and which tour.
struct PadTourClock {
    const double& seconds;
    const bool& battle;
};
void storytest_log_pad_tour(const PadTourClock& clock, const char* format, ...) __attribute__((format(printf, 2, 3)));
void storytest_capture_tour_frame(const char* word);
// Seconds after a cutscene's first sight at which Start is pressed; -1 never.
double storytest_skip_delay();
void storytest_restore_treasure_marks(const char* reason);
storytest::Ref storytest_nearest_loose_treasure(int squad, float x, float z, bool treasuresOnly);
int storytest_count_squad(storytest::Ref captain);
int storytest_whistle_all(storytest::Ref captain);
void storytest_place_captain(storytest::Ref captain, const storytest::Vec& point, float distance);
bool storytest_carry_home(storytest::Ref captain, storytest::Ref pellet);
// 0 still working, 1 done, -1 failed (logged), -2 not delivered in 150 s.
int storytest_deliver_treasure(storytest::Ref captain, const char* cutscene);
// 0 still working, 1 answered Yes, -1 no menu after three tries.
int storytest_answer_menu(const char* word);
