// The challenge result's count: money, creatures and time bonus roll their
// digits up one place at a time, the total follows, slides into the stage's
// hi-score list at its rank and flashes, the stage's progress icons take
// their flowers, and a prompt waits for A, which runs the save flow.
#pragma once

#include <cstdint>

#include "Halvick/SelectInput.h"
#include "Screen/DispMembers.h"

class QUTGamePad;

namespace Game::VsGame {
struct ChallengeResult;
}

namespace Halvick {

// The result's member ('HVHV', 'CHRESULT'). State: 0 running, 1 finished and
// leaving, 2 closed.
class DispMemberChallengeResult final
    : public dr::Screen::DispMember<DispMemberChallengeResult, dr::Screen::kHvhvOwner, ::Screen::tag("CHRESULT")> {
public:
    Game::VsGame::ChallengeResult* record = nullptr;
    QKRHeap* heap = nullptr;
    std::int32_t state = 0;
};

namespace challenge_result_se {
inline constexpr std::uint32_t kCarrierOff = 6188;
inline constexpr std::uint32_t kCarrierPulls = 6190;
inline constexpr std::uint32_t kRowArrives = 6191;
inline constexpr std::uint32_t kTotalTaken = 6184;
inline constexpr std::uint32_t kFlower = 6192;
inline constexpr std::uint32_t kDrop = 6189;
inline constexpr std::uint32_t kCelebration = 6197;
inline constexpr std::uint32_t kRibbon = 6196;
} // namespace challenge_result_se

// A number whose digits roll and settle from the units up.
struct ChallengeResultDigitRoll {
    enum State : std::int32_t { kIdle = 0, kRolling = 1, kDone = 2 };
    void bind(std::int32_t* shown, int capacity, int liftDivisor);
    void start();
    // One frame; one more place settles each time the countdown runs out.
    void step(FrameStep frame);
    // How far along its lane a carrier pulls the number.
    float lift() const;
    // Starts settling places every `ticks` game ticks.
    void setInterval(int ticks) { interval = countdown = ticks; }

    std::int32_t* value = nullptr;
    std::int32_t final = 0;
    std::int32_t state = kIdle;
    std::int32_t settled = 0;
    std::int32_t digits = 1;
    std::int32_t capacity = 5;
    std::int32_t liftDivisor = 5;
    std::int32_t interval = 0;
    std::int32_t countdown = 0;
    std::int32_t buffer[6] = {};
};

// A little carrier creature: it flies to a point, turns to face one,
// settles there upright, rides on a pane or spins away.
struct ChallengeResultCarrier {
    enum State : std::int32_t { kIdle = 0, kFly = 1, kTurn = 2, kArrive = 3, kStuck = 4, kSpin = 5 };
    void reset(float atX, float atY);
    void flyTo(float toX, float toY);
    // Turns (timer from 1) to face the point.
    void turnTo(float toX, float toY);
    void stickTo(float paneX, float paneY);
    // One frame at the count's speed; a stuck carrier follows its pane.
    void update(float speed, FrameStep step, float paneX, float paneY);
    bool faces(float tolerance) const;
    bool atRest() const { return state == kIdle; }

    std::int32_t state = kIdle;
    float x = 0.0f, y = 0.0f;
    float targetX = 0.0f, targetY = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float angle = 0.0f;
    float stickX = 0.0f, stickY = 0.0f;
    std::int32_t timer = 0;
    // The icon slot it fills (-1 none) and the counter it pulls (-1 none).
    std::int32_t slot = -1;
    std::int32_t counter = -1;

private:
    void turn(float speed);
};

// What the stage's five progress icons show.
enum class ResultIcon : std::int32_t { Leaf = 0, Flower = 1, Completed = 2 };

// The largest score the six digits of the list show.
inline constexpr std::int32_t kResultScoreShown = 999999;

class ChallengeResultLogic {
public:
    enum Roll { kMoney = 0, kCreatures = 1, kTimeBonus = 2, kTotal = 3 };

    // Loads the record, enters the total into the stage's table and starts
    // the count. Scores read from the save data above what the list shows
    // are clamped and logged once; values the game computed out of range
    // stop the program.
    void prepare(DispMemberChallengeResult& member);
    // One frame: A speeds the count up, then waits for A to save.
    void frame(const PadWords& pad, FrameStep step);
    void onClosed();
    // The scene is to end.
    bool endRequested = false;

    DispMemberChallengeResult* member = nullptr;
    std::uint32_t flags = 0;
    // Shown values; the old hi-scores of ranks 1 to 3 (-1 blank).
    std::int32_t total = 0, money = 0, timeBonus = 0, creatures = 0;
    std::int32_t oldScores[3] = {-1, -1, -1};
    // The rank the total entered, -1 none.
    std::int32_t enteredRank = -1;
    // The headline's message; the ribbons say '4872_00' with the
    // celebration, else '4871_00'.
    std::uint64_t headline = 0;
    bool iconPhase = false;
    bool celebration = false;
    // The closing ribbons are up: after the count with the icons' trips, or
    // with the celebration where the icons needed none.
    bool ribbonShown = false;
    std::uint64_t ribbonTag() const { return ::Screen::tag(celebration ? "4872_00" : "4871_00"); }
    ResultIcon icons[5] = {};
    int iconsFilled = 0;
    std::int32_t phase = 0;
    std::int32_t ticks = 0;
    float speed = 2.0f;
    float normalSpeed = 2.0f;
    ChallengeResultDigitRoll rolls[4];
    // The insertion: the carried total's slide, each rank copy's offset and
    // each old row's drop.
    float slideOffset = 0.0f;
    float copyOffsets[3] = {400.0f, 400.0f, 400.0f};
    float rowDrops[3] = {};
    bool flashOn = false;
    bool ridingCopy = false;
    float flashTimer = 0.0f;
    // 0 white to 1 yellow.
    float flashLevel = 0.0f;
    float promptFade = 0.0f;
    bool saveRunning = false;
    // The carriers red, yellow, blue and the order they take the total in.
    ChallengeResultCarrier carriers[3];
    int order[3] = {0, 1, 2};
    bool slotTaken[5] = {};
    // Where the layout puts the carriers, the carried total, the rank
    // copies and the icons.
    float carrierHomes[3][2] = {{120, 420}, {320, 420}, {520, 420}};
    float totalBase[2] = {200, 170};
    float rankBases[3][2] = {{360, 300}, {360, 340}, {360, 380}};
    float iconBases[5][2] = {{80, 110}, {130, 110}, {180, 110}, {230, 110}, {280, 110}};
    // The pad the save flow answers to.
    QUTGamePad* gamePad = nullptr;

private:
    void stepPhases(FrameStep step);
    void startInsertion();
    void updateInsertion();
    void finishShow();
    void countStep(FrameStep step);
    void iconStep(FrameStep step);
    void carrierPane(int i, float& px, float& py) const;
};

// Whether a clamped save-data score was logged since the last reset.
bool resultClampLogged();
void resetResultClampLog();

} // namespace Halvick
