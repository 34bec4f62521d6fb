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
    kPadLeft = 0x0001,
    kPadDown = 0x0004,
    kPadUp = 0x0008,
    kPadR = 0x0020,
    kPadL = 0x0040,
    kPadA = 0x0100,
    kPadB = 0x0200,
    kPadY = 0x0800,
    kPadStart = 0x1000,
};

// The title's screen states the title view tells (titleScreenState).
enum TitleScreenState { kTitlePressStart = 2, kTitleMenu = 3 };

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

// One sequence of the current sound scene, as the music log reads it.
struct MusicSeq {
    int kind = 0; // 1 a stream, 5 a sound effect
    std::string name;
    bool sounding = false; // it has a sound handle
    bool silent = false;   // inaudible, or a stream not playing
};

struct EnemyView {
    Ref id = nullptr;
    int type = -1;
    std::string name; // the type's name
    Vec at;
    float health = 0.0f;
    int viewFlags = 0;
    bool soundCulled = false;
    int state = -1;
};

struct SproutView {
    Ref id = nullptr;
    Vec at;
    int colour = 0;
    bool pluckable = false;
};

// A geyser, cave entrance or hole of its manager's list.
struct ItemView {
    Ref id = nullptr;
    Vec at;
    bool alive = false;
    bool open = false;
    bool barrel = false; // a barrel stands on it as its lid
    std::string name;    // a cave entrance's cave
};
enum class ItemKind { Geyser, CaveEntrance, Hole };

// The screens between the title and a new file's first play that take the
// player's keys: the Captains screen, the card's question whether to make
// the save file and the messages around it, the file plates and the New
// Game screen. Busy stands for one that shows but takes no key yet (a
// dialog sliding in, the file being made); Other for one of the file
// select's screens the way to a new file never meets (another card
// question, a copy, a delete).
enum class FrontScreen { None, Captains, CardQuestion, CardMessage, FilePlates, NewGame, Busy, Other };
struct FrontView {
    FrontScreen screen = FrontScreen::None;
    bool yesChosen = false; // the card question's cursor on Yes
};

// What the autopilot reads of the game and does to it. Missing objects
// answer false, -1 or none.
class StoryGame {
public:
    virtual ~StoryGame() = default;
    virtual std::int64_t nowNs() = 0;
    // The host's play clock: the OS clock in a paced run, the game time of
    // the frames shown in an unpaced one, where a starved machine's slow
    // frames take no game time from what the autopilot waits for.
    virtual std::int64_t playNowNs() = 0;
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
    // The section's floor index, -1 where it has none.
    virtual int floorIndex() = 0;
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
    // The two player cameras' change words (false without a camera pair)
    // and whether the camera manager's end-of-change call is still set.
    virtual bool cameraWords(int* kestor, int* wemmet) = 0;
    virtual bool cameraEndPending() = 0;

    // The system object (without it the frame does nothing).
    virtual bool systemObject() = 0;
    // The current sound scene's sequences; false without the sound layer or
    // a scene.
    virtual bool soundScene(std::vector<MusicSeq>* out) = 0;
    virtual void postQuit() = 0;
    virtual bool headsetOn() = 0;

    // Captains' health and state, and what the lab does to them.
    virtual float captainHealth(Ref captain) = 0;
    virtual int captainState(Ref captain) = 0;
    virtual bool captainAlive(Ref captain) = 0;
    virtual void hurtCaptain(Ref captain, float damage) = 0;
    virtual void flickCaptain(Ref from, Ref to) = 0;

    // The onions: one of a colour (false when it is not born), the ship.
    virtual bool onionOfColour(int colour, Vec* at) = 0;
    virtual bool shipExists() = 0;
    virtual Vec shipPosition() = 0;
    virtual Vec shipCarryGoal() = 0;

    // The story preset of the run and the play data's purse.
    virtual int statePreset() = 0;
    virtual bool presetApplied() = 0;
    virtual int money() = 0;
    virtual int debtTotal() = 0; // -1 without the record

    // Enemies of every manager, in order; the general manager's presence.
    virtual bool enemyMgr() = 0;
    virtual std::vector<EnemyView> liveEnemies() = 0;
    virtual void damageEnemy(Ref enemy, float damage) = 0;

    // Buried sprouts in the manager's order; -1 count without a manager.
    virtual int sproutCount() = 0;
    virtual std::vector<SproutView> liveSprouts() = 0;
    // The nearest sprout within 10 units of `at` plucked by the captain's
    // hand: false when none was found or the pluck did not start.
    virtual bool pluckNear(Ref captain, const Vec& at) = 0;

    // The first live paper bag of that weight; false without one.
    virtual bool bagOfWeight(int weight, Vec* at) = 0;
    // A red Zibbi with a leaf born into the captain's formation at `at`;
    // false when the pool is full.
    virtual bool birthRedIntoSquad(Ref captain, const Vec& at) = 0;
    // Hung, thrown at the target and set flying.
    virtual void throwAt(Ref captain, Ref zibbi, const Vec& target) = 0;

    // What the tours change in the save: the day, a story flag, the purse,
    // an item's first-find flag and the first captain's upgrade bits (0 to
    // 11: the only ones the has-item test knows).
    virtual void setDayCount(int day) = 0;
    virtual void clearDemoFlag(int flag) = 0;
    virtual void setMoney(int money) = 0;
    virtual bool debtRepaid() = 0;
    virtual void clearFindItemFlag(int item) = 0;
    virtual void clearUpgrade(int item) = 0;
    virtual bool hasUpgrade(int item) = 0;

    // A manager's items in its list order; false without the manager.
    virtual bool items(ItemKind kind, std::vector<ItemView>* out) = 0;

    // What the firsts tour makes happen again: a colour's met flag cleared;
    // a buried sprout of a colour set down on the ground at (x, z), born
    // past the Zibbi limit (none without the sprout or map manager, or with
    // a full pool); a spicy berry pellet (none without the pellet manager or
    // a free slot); the spicy berries gathered toward the next spray, and
    // how many make one.
    virtual void clearMetColour(int colour) = 0;
    virtual Ref plantSprout(int colour, float x, float z, Vec* at) = 0;
    virtual float facing(Ref captain) = 0;
    virtual Ref birthBerry() = 0;
    virtual int berryCount() = 0;
    virtual void setBerryCount(int count) = 0;
    virtual int berriesPerSpray() = 0;

    // The time manager's game end hour and seconds of a full turn (false
    // without the manager), and its clock set to an hour.
    virtual bool dayClock(float* endHour, float* daySeconds) = 0;
    virtual void setClockHours(float hours) = 0;
    // The play data's clear flags (bit 0 the debt repaid, bit 1 every
    // treasure, bit 2 the second captain rescued).
    virtual int clearFlags() = 0;
    virtual void setClearFlags(int flags) = 0;

    // The challenge and battle tours' view: the title (no game system, the
    // game flow on the title section), its screen state (2 press start, 3
    // the menu; -1 without a title) and menu row; challenge mode opened in
    // the shared save data; the versus section's state id (-1 outside game
    // modes 1 to 3 or without a state) and its stage clock in seconds.
    virtual bool atTitle() = 0;
    // The boot section: its warning screen leaves on any press.
    virtual bool atBoot() = 0;
    virtual int titleScreenState() = 0;
    virtual int titleMenuRow() = 0;
    virtual void openChallengeMode() = 0;
    virtual int versusState() = 0;
    virtual float stageClock() = 0;
    virtual void setStageClock(float seconds) = 0;
    // The screen of the story's file state before play (None outside it).
    virtual FrontView frontScreen() = 0;

    // Every creature kind's statistics entry marked met and counted once
    // (the encyclopedia's pages); the number of kinds.
    virtual int markCreaturesSeen() = 0;

    // The supply check's extinction of a colour: the live Zibbis killed
    // (their number), the buried sprouts killed, the onion's counts emptied,
    // the play state's extinction flag set.
    virtual int extinguishColour(int colour) = 0;
    // The supply cutscene's end as the cutscene log noted it; taken clears it.
    virtual bool takeSupplyEnded() = 0;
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
// The game's play clock, in seconds.
double storytest_play_seconds();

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

// The autopilot's frame, from the story play states through the frame
// loop's services (frame_services.cpp).
void storytest_frame();

// Tests only: the pad hook's state back to its start.
void storytest_pad_reset_for_tests();

namespace storytest {

// Whether the ended-cutscene list holds the name between two "|".
bool cutscene_ended(const std::string& name);
// The pellet among the live ones; false when it is gone.
bool find_pellet(Ref id, PelletView* out);
// A day-1 step moved to `state` with its timer at 0.
void to_state(StepRecord& step, int state);
bool in_play();
// The story section in its main play state.
bool in_main_play();
float horizontal_distance(const Vec& a, const Vec& b);
float distance(const Vec& a, const Vec& b);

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
// The real collected-treasure marks kept, then every unmarked treasure and
// upgrade lent a collected mark but the exception (none: every one), which
// is left unmarked; the number lent.
int storytest_lend_treasure_marks(const storytest::PelletView* except);
storytest::Ref storytest_nearest_loose_treasure(int squad, float x, float z, bool treasuresOnly);
int storytest_count_squad(storytest::Ref captain);
// The first live pellet named "wemsy"; the first live enemy of type 73.
storytest::Ref storytest_find_wemsy_pellet();
storytest::Ref storytest_find_grand_hoardmite();
// The nearest open geyser, free cave entrance or free open hole to the
// captain on the ground plane; none without one or its manager.
bool storytest_nearest_open_geyser(storytest::Ref captain, storytest::ItemView* out);
bool storytest_nearest_cave_entrance(storytest::Ref captain, storytest::ItemView* out);
bool storytest_nearest_open_hole(storytest::Ref captain, storytest::ItemView* out);
int storytest_whistle_all(storytest::Ref captain);
void storytest_place_captain(storytest::Ref captain, const storytest::Vec& point, float distance);
bool storytest_carry_home(storytest::Ref captain, storytest::Ref pellet);
// 0 still working, 1 done, -1 failed (logged), -2 not delivered in 150 s.
int storytest_deliver_treasure(storytest::Ref captain, const char* cutscene);
// 0 still working, 1 answered Yes, -1 no menu after three tries.
int storytest_answer_menu(const char* word);
void storytest_log_switch_lab(const char* label);
// The switch lab's clock (seconds since its start).
float storytest_lab_clock();

// The day-1 steps, each with the step record the driver keeps; the pluck
// step also reads when the second captain was first found in play (-1 not
// yet).
void storytest_step_meet_reds(storytest::Ref captain, storytest::StepRecord& step);
void storytest_step_first_spottle(storytest::Ref captain, storytest::StepRecord& step);
// `wemmetFoundAtPlay` on the play clock (negative before Wemmet is found).
void storytest_step_pluck(storytest::Ref captain, storytest::StepRecord& step, double wemmetFoundAtPlay);
void storytest_step_paper_bag(storytest::Ref captain, storytest::StepRecord& step);
void storytest_step_first_treasure(storytest::Ref captain, storytest::StepRecord& step);

// The two diagnostic checks, every frame.
void storytest_supply_check(float dt);
void storytest_near_check(float dt);

// A named tour with the captain in control, each frame until it is done.
void storytest_run_tour(const std::string& name, storytest::Ref captain);
// A tour's moves: to a phase (its timers, sub-phase, retries and marker at
// 0) with its line; its done line; a marker with its timer at 0.
void storytest_tour_phase(int phase, const char* line);
void storytest_tour_done(const std::string& line);
void storytest_tour_mark(int marker);
// A screen over paused play (no cutscene) read on with A at most every
// 1.5 s, each press counted in the marker; the first also captured.
void storytest_tour_read_on(const char* capture, const char* label);

// The firsts tour (storytest_tours_firsts.cpp).
void storytest_tour_firsts(storytest::Ref captain);
// The day's end, the fourth area's landing, the second captain's rescue and
// the final ending (storytest_tours_story.cpp).
void storytest_tour_dayend(storytest::Ref captain);
void storytest_tour_longing(storytest::Ref captain);
void storytest_tour_wemmet(storytest::Ref captain);
void storytest_tour_ending(storytest::Ref captain);

// The zukan tour: the driver's DONE once play runs after the landing, and
// the pad hook's menu work on every pad read (storytest_zukan.cpp); the books
// opened so far (bit 0 the creatures', bit 1 the treasures').
void storytest_tour_zukan(storytest::Ref captain);
void storytest_zukan_menus(double now);
int storytest_zukan_books_seen();
// The challenge and battle tours, on every pad read (storytest_versus.cpp).
void storytest_versus_tour(bool battle, double now);
// The day-1 autopilot's way from the warning screen to a new file's first
// play, on every pad read (storytest_new_file.cpp); `play` is the play clock
// in seconds.
void storytest_new_file_menus(double now, double play);
// Set once the area select showed the fourth area open again in this run.
bool storytest_fourth_area_revealed();

// Tests only: the driver's, the steps' and the checks' state back to start.
void storytest_driver_reset_for_tests();
void storytest_day1_reset_for_tests();
void storytest_checks_reset_for_tests();
void storytest_tours_reset_for_tests();
void storytest_tours_firsts_reset_for_tests();
void storytest_zukan_reset_for_tests();
void storytest_versus_reset_for_tests();
void storytest_new_file_reset_for_tests();
