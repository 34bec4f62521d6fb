// The challenge stage select's rules: the 30 flower panels on a 5 x 6 grid
// with their shown and earned states and the reveal of new marks, the cursor
// with its held-direction repeat, the stage's shown values, the one- or
// two-player choice and the leap of the squad into the chosen panel. The
// select's screens draw what this keeps; the display member carries the
// section's stage list in and the choice out.
#pragma once

#include <cstdint>

#include "Halvick/SelectInput.h"
#include "Screen/DispMembers.h"

namespace Game::VsGame {
struct Challenge2DStage;
struct Challenge2DStageList;
} // namespace Game::VsGame

namespace Halvick {

inline constexpr int kChallengeStages = 30;
inline constexpr int kChallengeColumns = 5;

// The select's member ('HVHV', 'CHSELECT'). State: 0 choosing, 1 leaving,
// then 2 left without a stage or 3 stage chosen.
class DispMemberChallengeSelect final
    : public dr::Screen::DispMember<DispMemberChallengeSelect, dr::Screen::kHvhvOwner, ::Screen::tag("CHSELECT")> {
public:
    const Game::VsGame::Challenge2DStageList* stageList = nullptr;
    QKRHeap* heap = nullptr;
    std::int32_t stage = -1;
    std::int32_t startStage = 0;
    std::int32_t players = 0;
    std::int32_t state = 0;
};

// What a panel shows: 0 seed, 1 leaf, 2 flower, 3 completed flower.
enum class PanelState : std::int32_t { Seed = 0, Leaf = 1, Flower = 2, Completed = 3 };
PanelState earnedPanelState(std::uint32_t flags);
// What the panel shows when the screen opens: a new mark holds back the
// state it brings until it is revealed.
PanelState shownPanelState(std::uint32_t flags);
bool hasNewMark(std::uint32_t flags);
// The panel pictures by state.
const char* panelTextureName(PanelState state);

// The first stage shown as a seed without an opened-is-new mark, or 30.
int findFirstLocked(const Game::VsGame::Challenge2DStageList& list);
// The last stage the cursor may reach, from the first locked one.
int lastSelectableStage(int firstLocked);

// The shown values of a stage. A hi-score of -1 shows blank digits.
struct ChallengeStageInfo {
    std::int32_t hiScore1P = -1;
    std::int32_t hiScore2P = -1;
    // Red, yellow, blue, white, purple.
    std::int32_t colours[5] = {};
    std::int32_t sprayA = 0;
    std::int32_t sprayB = 0;
    std::int32_t floors = 0;
    bool blank1P() const { return hiScore1P < 0; }
    bool blank2P() const { return hiScore2P < 0; }
};
// The largest hi-score the five digits show.
inline constexpr std::int32_t kChallengeHiScoreShown = 999999;
// Hi-scores come from the common save data: one above what the counters
// show is clamped and logged once per run. Counts and floors are the
// stage data's and stop the program above 100.
ChallengeStageInfo readStageInfo(const Game::VsGame::Challenge2DStage& stage);
// Whether readStageInfo has logged a clamped hi-score since the last reset.
bool stageInfoClampLogged();
void resetStageInfoClampLog();

enum class SlideDirection : std::int32_t { Rest = -1, Up = 0, Down = 1, Left = 2, Right = 3 };

struct ChallengeCursor {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::int32_t last = 0;
    // Game ticks a direction has been held since the last move.
    std::int32_t repeatCounter = 0;
    float repeatInterval = 1.0f;
    SlideDirection slide = SlideDirection::Rest;
    // The direction held last frame.
    SlideDirection held = SlideDirection::Rest;
    std::int32_t index() const { return row * kChallengeColumns + column; }
    void placeAt(int stageIndex);
};

struct ChallengePanel {
    // The wobble that runs through the cursor's row and column.
    void wobble(int self, int cursorIndex, bool moved, FrameStep step);
    float wobbleX = 0.0f, wobbleY = 0.0f;
    float phase = 0.0f;
    PanelState shown = PanelState::Seed;
    PanelState earned = PanelState::Seed;
    bool revealPending = false;
    float highlight = 0.0f;
    float size = 1.0f;
    // Counts the pops asked of the panel (a move onto it, its reveal); the
    // screen plays one scale pop for each.
    std::uint32_t pops = 0;
};

// Sounds of the select.
namespace challenge_select_se {
inline constexpr std::uint32_t kMove = 6146;
inline constexpr std::uint32_t kConfirm = 6144;
inline constexpr std::uint32_t kRefused = 6151;
inline constexpr std::uint32_t kWindow = 6161;
inline constexpr std::uint32_t kReveal = 6192;
} // namespace challenge_select_se

// The play-mode panel: 0 hidden, 1 sliding in, 2 open, 3 sliding out.
enum class PlayModeState : std::int32_t { Hidden = 0, SlidingIn = 1, Open = 2, SlidingOut = 3 };

// A spray count's gauge: its bar grows to count / 3 of its height and its
// three pips light as it passes each third.
struct ChallengeSprayGauge {
    void setValue(int count);
    void update();
    float current = 0.0f;
    float target = 0.0f;
    bool pips[3] = {};
};

// The message of a stage's name: '49nn_00' for name number nn.
std::uint64_t challengeStageNameTag(int nameNumber);

// The squad leaping into the chosen panel: at most 50 creatures a colour.
inline constexpr int kLeapersPerColour = 50;
int leapersOfColour(int count);

// One colour's leaping creatures: each hops on its counter, rises to the
// top line, flies over to the panel and drops in.
struct ChallengeDive {
    struct Leaper {
        // 0 in, 2 hop, 3 rise, 4 flight, 5 drop.
        std::int32_t state = 0;
        float phase = 0.0f;
        std::int32_t lane = 0;
        float x = 0.0f, y = 0.0f;
        float startX = 0.0f, startY = 0.0f;
        float jitter = 0.0f;
        float height = 0.0f;
    };
    void clear();
    // Sends min(count, 50) creatures from (fromX, fromY) to the panel at
    // (toX, toY); later groups wait by the start offset.
    void start(int creatures, float fromX, float fromY, float toX, float toY, float startOffset);
    // One frame; the creatures that dropped into the panel are counted.
    void update(int& entered);
    bool isDone() const;

    std::int32_t count = 0;
    float targetX = 0.0f, targetY = 0.0f;
    Leaper leapers[kLeapersPerColour];
};

// The alpha of a fully lit panel's light: the grid's colour animation's,
// never below `kDivingLight` while the squad dives into the chosen panel.
constexpr std::uint8_t kDivingLight = 150;
std::uint8_t challengeLightAlpha(std::uint8_t animAlpha, bool diving);

// The select's run: one instance at a time, over the section's member.
class ChallengeSelectLogic {
public:
    // Opens on the member's start stage; the second pad's presence decides
    // whether the member's two-player play type is kept.
    void open(DispMemberChallengeSelect& member, bool secondController);
    // One frame of input and animation.
    void frame(const PadWords& pad, bool secondController, FrameStep step);
    // The scene ended and the fade-out is over: 3 with a stage, else 2.
    void onClosed();
    // The dive is over: the scene ends.
    bool leapDone() const { return leapFinished; }
    // The end window's answer to the quit question: 1 leaves.
    void answerQuit(int answer);
    // The message of the cursor stage's name.
    std::uint64_t cursorNameTag() const;
    // B asked the quit question; the scene is to end.
    bool quitAsked = false;
    bool endRequested = false;
    // The rules window over the grid.
    SlideWindow rules;

    DispMemberChallengeSelect* member = nullptr;
    ChallengeCursor cursor;
    ChallengePanel panels[kChallengeStages];
    ChallengeStageInfo info;
    // Counts the stages shown, so the screen bounces its counters once for
    // each newly shown stage.
    std::uint32_t infoShownCount = 0;
    ChallengeSprayGauge gauges[2];
    // The stage name slides out the way the cursor went and the new one in
    // from the other side; the name changes when the old one is out.
    bool infoSlide = false;
    float infoProgress = 1.0f;
    std::uint64_t shownName = 0;
    // The names' offset from their place, for a box of this size.
    void nameOffset(float width, float height, float& dx, float& dy) const;
    PlayModeState playMode = PlayModeState::Hidden;
    float playModeTimer = 0.0f;
    bool onePlayer = true;
    bool secondController = false;
    bool warning = false;
    // The play-mode panel's fades: the one- and two-player pictures and the
    // warning text, which takes the place of the hint.
    float onePlayerFade = 0.0f;
    float twoPlayerFade = 0.0f;
    float warningFade = 0.0f;
    bool leavingWithStage = true;
    bool diving = false;
    bool leapFinished = false;
    // The colours' leaps, red, yellow, blue, white, purple; where each
    // colour's counter stands and where the chosen panel's flower is.
    ChallengeDive dives[5];
    float counterPositions[5][2] = {{60, 400}, {130, 400}, {200, 400}, {270, 400}, {340, 400}};
    float panelPositions[kChallengeStages][2] = {};
    int entered = 0;
    // The chosen panel tips over as the squad dives in: degrees about X.
    float diveAngle = 0.0f;

private:
    void input(const PadWords& pad, FrameStep step);
    void toggleRuleWindow();
    void closeRuleWindow();
    void openPlayMode();
    void confirm();
    void backOutOfPlayMode();
    void choiceByDirection(const PadWords& pad);
    bool moveCursor(const PadWords& pad, FrameStep step);
    void updatePanels(FrameStep step);
    void showStageInfo(int index);
    void updateInfoSlide(FrameStep step);
    void updatePlayMode(FrameStep step);
    void updateLeap();
};

} // namespace Halvick
