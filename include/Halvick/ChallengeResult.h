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
    float flashTimer = 0.0f;
    // 0 white to 1 yellow.
    float flashLevel = 0.0f;
    float promptFade = 0.0f;
    bool saveRunning = false;
    int iconTimer = 0;
    // The pad the save flow answers to.
    QUTGamePad* gamePad = nullptr;

private:
    void stepPhases(FrameStep step);
    void startInsertion();
    void updateInsertion();
    void finishShow();
    void fillIcons();
};

// Whether a clamped save-data score was logged since the last reset.
bool resultClampLogged();
void resetResultClampLog();

} // namespace Halvick
