// The battle stage select's rules: both players' handicaps with their icon
// columns, player 1's walk through the stage list with its end buzz, the win
// counters and the captains' portraits that follow the score, and the
// decided dive: the zoom into the stage picture and the two pods that fly in
// and land. The select's screens draw what this keeps; the display member
// carries the stage list in and the chosen index and handicaps out.
#pragma once

#include <cstdint>

#include "Halvick/SelectInput.h"
#include "Screen/DispMembers.h"

namespace Game::VsGame {
struct Vs2DStageList;
}

namespace Halvick {

// The select's member ('HVHV', 'VSSELECT'). Result: 0 running, 1 leaving,
// then 2 left or 3 decided.
class DispMemberVsSelect final
    : public dr::Screen::DispMember<DispMemberVsSelect, dr::Screen::kHvhvOwner, ::Screen::tag("VSSELECT")> {
public:
    const Game::VsGame::Vs2DStageList* stageList = nullptr;
    QKRHeap* heap = nullptr;
    void* confirmMember = nullptr;
    std::int32_t chosenIndex = -1;
    std::int32_t initialIndex = 0;
    std::int32_t handicap1 = 1;
    std::int32_t handicap2 = 1;
    std::int32_t wins1 = 0;
    std::int32_t wins2 = 0;
    // 0 player 1, 1 player 2, any other value none.
    std::int32_t lastWinner = -1;
    std::int32_t stageCount = 0;
    std::int32_t result = 0;
};

namespace vs_select_se {
inline constexpr std::uint32_t kDecide = 0x1800;
inline constexpr std::uint32_t kCancel = 0x1801;
inline constexpr std::uint32_t kRow = 0x1802;
inline constexpr std::uint32_t kEndBuzz = 0x1807;
inline constexpr std::uint32_t kRules = 0x1811;
inline constexpr std::uint32_t kHandicapUp = 0x1828;
inline constexpr std::uint32_t kHandicapDown = 0x182a;
inline constexpr std::uint32_t kPodLaunch = 0x182c;
inline constexpr std::uint32_t kPodLands = 0x1839;
inline constexpr std::uint32_t kWinCounts = 0x1873;
} // namespace vs_select_se

inline constexpr int kMinVsStages = 5;
inline constexpr int kMaxVsStages = 10;
// The stage count of a member; one outside 5..10 stops the program.
int checkedVsStageCount(int count);
// The picture of a stage number: ten pictures by number, the scene's stand-in
// picture for a number outside them.
const char* vsStagePictureName(int stageNo);
inline constexpr const char* kVsMissingPicture = "timg/wemsy_icon.bti";
// The message tag of a stage's name: '477n_00' for stage number n (0..9).
std::uint64_t vsStageNameTag(int stageNo);
// The stage number of a list index; an index outside the list stops the
// program.
int vsStageNo(const Game::VsGame::Vs2DStageList& list, int index);

// The captains' faces by the shown win difference (player 1 - player 2):
// 0 for -3 or less up to 4 for 3 or more; player 2 shows 4 - e.
int vsExpression(int difference);
const char* vsKestoPortrait(int expression);
const char* vsWemmuPortrait(int expression);

// One player's column of ten creature icons showing the handicap.
struct VsHandicapColumn {
    enum SlotState : std::int32_t { kIn = 0, kDropping = 1, kRising = 2, kOut = 3 };
    struct Slot {
        std::int32_t state = kIn;
        float angle = 0.0f;
        float x = 0.0f;
        float offset = 0.0f;
    };
    static constexpr float kSpacing = 12.5f;
    static constexpr float kOutOffset = 20.0f;
    void reset(int handicap);
    void update(int handicap, FrameStep step);
    Slot slots[10];
};

// A pod that flies onto the stage picture and dives into it.
struct VsPod {
    void reset();
    // f is 2 while zooming out, else 1.
    void update(float f, FrameStep step);
    float turnAngle() const;
    // The pod's scale: 0.4 or less once landed.
    float scale() const;
    bool landed() const { return scale() <= 0.4f; }

    float side = 1.0f;
    float x = -100.0f, y = 0.0f;
    float targetX = 0.0f, targetY = 0.0f;
    float smoothVx = 0.0f, smoothVy = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float heading = 0.0f;
    float landedTimer = 0.0f;
    float power = 0.2f;
    std::int32_t delay = 0;
    bool firstLanding = true;
    bool visible = false;
};

// How the screens stand during the dive's zoom: their scale and offset,
// and the spot light over the picture.
struct VsZoomView {
    float screenScale = 0.95f;
    float offsetX = -15.2f, offsetY = -15.2f;
    float spotScale = 1.0f;
    float spotX = 324.0f, spotY = 243.0f;
};

// Where a landed pod's silhouette goes in the 336 x 240 dive picture: its
// top-left corner and size.
struct VsSilhouette {
    float x = 0.0f, y = 0.0f, size = 0.0f;
};

VsSilhouette vsPodSilhouette(const VsPod& pod);

enum class VsDiveState : std::int32_t { Selecting = 0, ZoomingIn = 1, ZoomingOut = 2, Decided = 3 };

class VsSelectLogic {
public:
    VsSelectLogic() = default;
    VsSelectLogic(const VsSelectLogic&) = delete;
    VsSelectLogic& operator=(const VsSelectLogic&) = delete;
    ~VsSelectLogic();
    void open(DispMemberVsSelect& member);
    // Opened on a member of another kind: a default member of its own on a
    // 2 MiB heap in the debug heap parent (none set stops the program); A
    // and Start only sound, and nothing ends the scene.
    void openTestMode();
    // One frame: player 1's and player 2's pads.
    void frame(const PadWords& pad1, const PadWords& pad2, FrameStep step);
    // The confirmation window's answer: 1 leaves.
    void answerQuit(int answer);
    // The fade-out is over: the member takes the outcome; 2 left, 3 decided.
    int onClosed();
    int stageNo(int index) const;
    std::uint64_t cursorNameTag() const { return vsStageNameTag(stageNo(cursor)); }
    // The scene is to end (the owner's endScene).
    bool endRequested = false;
    // B asked the quit question.
    bool quitAsked = false;

    DispMemberVsSelect* member = nullptr;
    DispMemberVsSelect testMember;
    QKRHeap* testHeap = nullptr;
    bool testMode = false;
    int stageCount = 0;
    int cursor = 0;
    int handicaps[2] = {1, 1};
    int creatureCounts[2] = {5, 5};
    int shownWins[2] = {};
    VsHandicapColumn columns[2];
    VsPod pods[2];
    VsDiveState dive = VsDiveState::Selecting;
    float diveFrames = 0.0f;
    float zoom = 1.0f;
    float shift = 0.0f;
    // 0 inside the list, 1 at the first entry, 2 at the last.
    int listEnd = 0;
    std::uint8_t endBuzz = 0;
    // Frames the list still turns after a move.
    int motionFrames = 0;
    bool decided = true;
    bool winCountPending = true;
    bool diveCancelArmed = false;
    float bothLandedFrames = 0.0f;
    // The win counter that bounces up: -1 none.
    int bouncingCounter = -1;
    int expression = -1;
    float spinAngle = 0.0f;
    // Textures shown: indexes of the five faces of each captain.
    int portraits[2] = {2, 2};
    VsZoomView zoomView() const;
    // The stage name's slide: it follows the list's turn and comes back.
    float nameSlide = 0.0f;
    bool lastMoveForward = true;
    // The rows' brightness and the decoration's fade, which dim in a dive.
    float brightness = 1.0f;
    float diveFade = 1.0f;
    // The two-page rules window and its page flip.
    SlideWindow rules;
    int rulePage = 0;
    bool flipping = false;
    bool flipSwapPending = true;
    float flipAngle = 0.0f;
    float pageOffset = 0.0f;
    // The picture of each row's stage.
    const char* pictureOf(int index) const { return vsStagePictureName(stageNo(index)); }

private:
    void handicapInput(int player, const PadWords& pad);
    void rulesInput(const PadWords& pad);
    void toggleRules();
    void updatePageFlip();
    void updateDetail();
    void startDive();
    void updateZoom();
    void updateDiveEnd();
    void setPortraits();
    void updatePortraitSpin();
    void countWin();
};

} // namespace Halvick
