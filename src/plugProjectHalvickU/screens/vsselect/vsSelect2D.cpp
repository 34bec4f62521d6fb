/*
 * Runs the rules of the stage select and draws nothing: it turns two pads' input into a cursor,
 * handicaps, counters and animation values that the drawing code can read. open() copies its start
 * values from a member and keeps a pointer to it, then frame() advances everything by one step,
 * input first and animation after. A decision starts a dive, in which two pods fly in while the
 * view zooms, and once both have landed the member is told to end. onClosed() then writes the
 * handicaps, the cursor and the outcome back. The dive state decides which input is read and what
 * diveFrames counts, so a change of state and its counter belong together.
 */
#include "Halvick/VsSelect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/Sections/VsGameStates.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Halvick {

namespace {

const char* const kVsSelectSource = "plugProjectHalvickU/vsSelect2D";
constexpr float kVsPi = 3.14159265f;
constexpr float kVsTwoPi = 2.0f * kVsPi;
// The stage frame the pods land in.
constexpr float kFrameLeft = 115.0f, kFrameTop = 170.0f, kFrameRight = 470.0f, kFrameBottom = 420.0f;
constexpr int kZoomFrames = 25;
// Frames the list takes to turn by one entry.
constexpr int kListMoveFrames = 6;

// fmod keeps the sign of its input, so a negative remainder is moved up by one turn: -0.5 becomes
// about 5.78.
float vsWrapAngle(float a) {
    a = std::fmod(a, kVsTwoPi);
    return a < 0.0f ? a + kVsTwoPi : a;
}

// The signed difference from `from` to `to`, within (-pi, pi].
float vsAngleDifference(float to, float from) {
    // Wrapping first makes the short way round come out even across zero: from 6.2 to 0.1 the raw
    // difference is -6.1, which wraps to about 0.18.
    float d = vsWrapAngle(to - from);
    return d > kVsPi ? d - kVsTwoPi : d;
}

} // namespace

int checkedVsStageCount(int count) {
    if (count < kMinVsStages || count > kMaxVsStages)
        QUTException::panic(kVsSelectSource, __LINE__, "stage count = %d outside 5..10\n", count);
    return count;
}

const char* vsStagePictureName(int stageNo) {
    static const char* const kPictures[kMaxVsStages] = {
        "timg/otegaru.bti",  "timg/ujyaujya.bti", "timg/hirobiro.bti", "timg/karakuchi.bti", "timg/semai.bti",
        "timg/hiyahiya.bti", "timg/nobinobi.bti", "timg/kakukaku.bti", "timg/meiro.bti",     "timg/tile.bti"};
    if (stageNo < 0 || stageNo >= kMaxVsStages) return kVsMissingPicture;
    return kPictures[stageNo];
}

std::uint64_t vsStageNameTag(int stageNo) {
    // The character at index 3 is replaced by the stage's digit, so stage 7 gives "4777_00". The
    // clamp keeps it a single digit; a number out of range takes the nearest stage's name, while
    // vsStagePictureName falls back to the missing picture.
    char text[8] = "4770_00";
    text[3] = char('0' + std::clamp(stageNo, 0, 9));
    return ::Screen::tag(text);
}

int vsStageNo(const Game::VsGame::Vs2DStageList& list, int index) { return list.getStageNo(index); }

// Maps a win difference to a face from 0 to 4: -3 or less gives 0, a tie gives 2, 3 or more gives
// 4. The steps mirror each other around the tie, and setPortraits depends on that when it gives
// the second player 4 - e.
int vsExpression(int d) {
    if (d <= -3) return 0;
    if (d <= -1) return 1;
    if (d == 0) return 2;
    if (d <= 2) return 3;
    return 4;
}

const char* vsKestoPortrait(int e) {
    static const char* const kNames[] = {"timg/kesto001.bti", "timg/kesto002.bti", "timg/kesto003.bti",
                                         "timg/kesto004.bti", "timg/kesto005.bti"};
    return kNames[std::clamp(e, 0, 4)];
}

const char* vsWemmuPortrait(int e) {
    static const char* const kNames[] = {"timg/wemi001.bti", "timg/wemi002.bti", "timg/wemi003.bti", "timg/wemi004.bti",
                                         "timg/wemi005.bti"};
    return kNames[std::clamp(e, 0, 4)];
}

void VsHandicapColumn::reset(int handicap) {
    for (int i = 0; i < 10; ++i) {
        Slot& s = slots[i];
        s.x = float(i) * kSpacing;
        s.angle = 0.0f;
        const bool in = i < handicap;
        s.state = in ? kIn : kOut;
        s.offset = in ? 0.0f : kOutOffset;
    }
}

namespace {

// Falls into place, then one bounce of ten frames at any rate.
void dropStep(VsHandicapColumn::Slot& s, float step) {
    // The fall takes every call until the offset reaches zero; only the calls after that advance
    // the bounce, which swings the offset down to -20 at its middle and back.
    if (s.offset > 0.0f) {
        s.offset = std::max(0.0f, s.offset - step);
        return;
    }
    s.angle += kVsPi / 10.0f;
    // Ten float additions of a tenth of pi can end just short of pi, and without the tolerance the
    // bounce could run one frame longer.
    if (s.angle >= kVsPi - 1e-4f) {
        s.angle = kVsPi;
        s.offset = 0.0f;
        s.state = VsHandicapColumn::kIn;
    } else {
        s.offset = -20.0f * std::sin(s.angle);
    }
}

void riseStep(VsHandicapColumn::Slot& s, float step) {
    s.offset = std::min(VsHandicapColumn::kOutOffset, s.offset + step);
    if (s.offset >= VsHandicapColumn::kOutOffset) s.state = VsHandicapColumn::kOut;
}

} // namespace

// Moves each slot towards in or out by the current handicap. A slot that is dropping or rising
// finishes that move before the handicap is looked at again, so a quick change back shows as a
// full drop followed by a rise. Falling and rising scale with the frame's time, the bounce does
// not.
void VsHandicapColumn::update(int handicap, FrameStep frame) {
    const int n = std::min(handicap, 10);
    const float step = 5.0f * frame.timeScale;
    for (int i = 0; i < 10; ++i) {
        Slot& s = slots[i];
        const bool wanted = i < n;
        switch (s.state) {
        case kOut:
            if (wanted) {
                s.state = kDropping;
                dropStep(s, step);
            } else {
                // dropStep leaves the angle at pi after a bounce; clearing it at rest lets the
                // next drop bounce from the start.
                s.angle = 0.0f;
            }
            break;
        case kDropping: dropStep(s, step); break;
        case kRising: riseStep(s, step); break;
        default:
            if (!wanted) {
                s.state = kRising;
                riseStep(s, step);
            } else {
                s.angle = 0.0f;
            }
            break;
        }
    }
}

void VsPod::reset() {
    x = -100.0f;
    y = 0.0f;
    landedTimer = 0.0f;
    firstLanding = true;
    // A negative start holds the power at its first value for roughly 10 to 30 game ticks, so the
    // two pods seldom come down in step.
    delay = -(int(20.0f * pc_rand_fraction()) + 10);
    visible = false;
    heading = pc_rand_fraction() > 0.5f ? kVsPi : 0.0f;
    vx = vy = smoothVx = smoothVy = 0.0f;
    power = 0.2f;
}

// The drawn size falls as power rises: 0.2 gives 2, and full power gives 0.4, the smallest size,
// which update() takes as landed. Below 0.05 it stays at 8, the value the division reaches there,
// so there is no jump and no division by zero.
float VsPod::scale() const { return power < 0.05f ? 8.0f : 0.4f / power; }

float VsPod::turnAngle() const {
    float dx = targetX - x;
    // Screen y grows downwards while heading 0 points up, so y is negated here, matching the -cos
    // in update().
    float dy = -(targetY - y);
    if (dx == 0.0f) dx = 0.1f;
    if (dy == 0.0f) dy = 0.1f;
    return vsAngleDifference(std::atan2(dx, dy), heading);
}

void VsPod::update(float f, FrameStep step) {
    // Only game ticks count the delay down, but the rest of the step runs on each call, so a
    // waiting pod already flies and turns.
    if (step.gameTick) ++delay;
    if (delay > 0) {
        // f is both the speed factor and the direction switch: exactly 1 brings the pod down, any
        // other value lifts it off again. From 0.2 at 0.03 a call, full power takes 27 calls once
        // the delay is over.
        if (f == 1.0f)
            power = std::min(1.0f, power + 0.03f);
        else
            power = std::max(0.0f, power - 0.03f);
    }
    // Power also sets how sharply the pod steers: at 0.2 it turns a fifth of the way to its target
    // per call, at 1 the whole way.
    const float turn = std::clamp(turnAngle() * power, -kVsTwoPi, kVsTwoPi);
    heading = vsWrapAngle(heading + turn);
    vx = std::sin(heading) * f * 25.0f;
    vy = -std::cos(heading) * f * 25.0f;
    // At full power the scale is exactly 0.4, so the pod stops where it is and its smoothed speed
    // is dropped. If it lifts off later it speeds up again from rest.
    if (scale() > 0.4f) {
        smoothVx += (vx - smoothVx) * 0.1f;
        smoothVy += (vy - smoothVy) * 0.1f;
    } else {
        vx = vy = smoothVx = smoothVy = 0.0f;
    }
    x += smoothVx;
    y += smoothVy;
    visible = scale() > 0.4f;
}

// Maps a pod from the stage frame into the 336 by 240 picture, centred on the pod. A pod at
// (292.5, 295) with a landed timer of 2 gets a size of 50 and a corner near (128.8, 80.6).
VsSilhouette vsPodSilhouette(const VsPod& pod) {
    constexpr float kArea[2] = {336.0f, 240.0f};
    VsSilhouette s;
    s.size = 25.0f * pod.landedTimer;
    s.x = (pod.x - kFrameLeft - 15.0f) / (kFrameRight - kFrameLeft) * kArea[0] - s.size * 0.5f;
    s.y = (pod.y - kFrameTop - 15.0f) / (kFrameBottom - kFrameTop) * kArea[1] - s.size * 0.5f;
    return s;
}

// Derives the view from zoom and shift, which updateZoom keeps between 1 and 2.2 and between 0 and
// 290. At rest the spot is at (324, 243); at full zoom it is at about (179, 221) with a spot scale
// of 1 / 2.2. Zoom must not be zero.
VsZoomView VsSelectLogic::zoomView() const {
    VsZoomView v;
    v.screenScale = 0.95f * zoom;
    v.offsetX = shift - 15.2f;
    v.offsetY = -15.2f;
    v.spotScale = 1.0f / zoom;
    v.spotX = 324.0f - shift / zoom * 1.1f;
    v.spotY = 243.0f - (1.0f - 1.0f / zoom) * 40.0f;
    return v;
}

int VsSelectLogic::stageNo(int index) const {
    // Without a list (a test-mode member) the index is the stage number.
    if (!member || !member->stageList) return index;
    return vsStageNo(*member->stageList, index);
}

VsSelectLogic::~VsSelectLogic() {
    if (testHeap) {
        testHeap->freeTail();
        testHeap->destroy();
    }
}

// Fills a member of its own in place of the game's and opens that. The member pointer then points
// into this object, so the object must stay where it is while open.
void VsSelectLogic::openTestMode() {
    QKRHeap* parent = debugHeapParent();
    if (!parent) QUTException::panic(kVsSelectSource, __LINE__, "Z2Assert");
    gTestMode = true;
    testMode = true;
    testHeap = QKRExpHeap::create(0x200000, parent, false);
    testMember.stageList = nullptr;
    testMember.heap = testHeap;
    testMember.chosenIndex = -1;
    testMember.initialIndex = int(10.0f * pc_rand_fraction());
    testMember.handicap1 = 3;
    testMember.handicap2 = 3;
    testMember.wins1 = 2;
    testMember.wins2 = 0;
    testMember.lastWinner = 0;
    testMember.stageCount = 10;
    testMember.result = 0;
    open(testMember);
}

// Starts a fresh selection. The member is kept by pointer and must outlive the select, as frame()
// and onClosed() still write to it. The cursor is clamped against the checked stage count, so the
// count has to be set first.
void VsSelectLogic::open(DispMemberVsSelect& m) {
    member = &m;
    stageCount = checkedVsStageCount(m.stageCount);
    cursor = std::clamp(m.initialIndex, 0, stageCount - 1);
    handicaps[0] = std::clamp(m.handicap1, 1, 10);
    handicaps[1] = std::clamp(m.handicap2, 1, 10);
    for (int p = 0; p < 2; ++p) {
        creatureCounts[p] = handicaps[p] * 5;
        columns[p].reset(handicaps[p]);
        pods[p].reset();
    }
    // The last winner's new win is counted up on screen later.
    shownWins[0] = m.lastWinner == 0 ? std::max(0, m.wins1 - 1) : m.wins1;
    shownWins[1] = m.lastWinner == 1 ? std::max(0, m.wins2 - 1) : m.wins2;
    dive = VsDiveState::Selecting;
    diveFrames = 0.0f;
    zoom = 1.0f;
    shift = 0.0f;
    decided = true;
    winCountPending = true;
    diveCancelArmed = false;
    endRequested = false;
    quitAsked = false;
    motionFrames = 0;
    // No face yet: the setPortraits call below then takes its face at once instead of starting a
    // spin.
    expression = -1;
    spinAngle = 0.0f;
    rules = SlideWindow{};
    nameSlide = 0.0f;
    brightness = 1.0f;
    diveFade = 1.0f;
    rulePage = 0;
    flipping = false;
    pageOffset = 0.0f;
    updateDetail();
    setPortraits();
}

void VsSelectLogic::updateDetail() {
    // 1 marks the first entry, 2 the last and 0 those between. frame() compares this with the
    // direction held, so it must be refreshed after each cursor move.
    listEnd = cursor == 0 ? 1 : (cursor == stageCount - 1 ? 2 : 0);
    // The new name comes in from the other side.
    nameSlide = -nameSlide;
    // At an end the buzz waits for its counter to come round.
    endBuzz = listEnd != 0 ? 1 : 0;
}

void VsSelectLogic::handicapInput(int player, const PadWords& p) {
    // Each press moves the handicap by one within 1 to 10. Both shoulder buttons in one frame are
    // handled in turn, so from 5 it goes to 6 and back to 5, with both sounds.
    int& h = handicaps[player];
    if (p.pressedAny(pad::kR) && h < 10) {
        ++h;
        zs_play_system_se(vs_select_se::kHandicapUp);
    }
    if (p.pressedAny(pad::kL) && h > 1) {
        --h;
        zs_play_system_se(vs_select_se::kHandicapDown);
    }
}

void VsSelectLogic::toggleRules() {
    if (rules.progress > 0.0f)
        rules.close();
    else
        rules.open();
    zs_play_system_se(vs_select_se::kRules);
}

void VsSelectLogic::rulesInput(const PadWords& p) {
    // Right and left take the pad, the C stick and the shoulder buttons.
    constexpr std::uint32_t kRightBits = 0x2020022, kLeftBits = 0x1010041;
    // Only the direction that leads to the other page counts: right from page 0, left from page 1.
    // A turn during a running flip is ignored.
    const bool turns = rulePage == 0 ? p.pressedAny(kRightBits) : p.pressedAny(kLeftBits);
    if (turns && !flipping) {
        zs_play_system_se(vs_select_se::kRules);
        flipping = true;
        flipSwapPending = true;
        flipAngle = 0.0f;
    }
    if (p.pressedAny(pad::kB)) {
        rules.close();
        zs_play_system_se(vs_select_se::kRules);
    } else if (p.pressedAny(pad::kZ)) {
        toggleRules();
    }
}

// The old page slides out to one side while the new one comes in from the
// other; the texts change at the quarter turn.
void VsSelectLogic::updatePageFlip() {
    if (!flipping) return;
    // At 0.25 a frame the angle passes the quarter turn on the seventh frame and the half turn on
    // the thirteenth. The offset is taken before the swap, so frame seven still shows the old page
    // near -590 and frame eight the new one near +546.
    flipAngle += 0.25f;
    pageOffset = (rulePage == 0 ? -600.0f : 600.0f) * std::sin(flipAngle);
    if (flipSwapPending && flipAngle > kVsPi / 2) {
        flipSwapPending = false;
        rulePage = 1 - rulePage;
    }
    if (flipAngle > kVsPi) {
        flipping = false;
        flipAngle = 0.0f;
        pageOffset = 0.0f;
    }
}

void VsSelectLogic::startDive() {
    zoom = 1.0f;
    shift = 0.0f;
    diveFrames = 0.0f;
    diveCancelArmed = true;
    dive = VsDiveState::ZoomingIn;
    const float side = pc_rand_fraction() < 0.5f ? 1.0f : -1.0f;
    const float centreX = (kFrameLeft + kFrameRight) * 0.5f;
    const float centreY = (kFrameTop + kFrameBottom) * 0.5f;
    for (int i = 0; i < 2; ++i) {
        VsPod& pod = pods[i];
        const float s = i == 0 ? side : -side;
        // reset() overwrites the position, so it has to run before the start point is chosen. It
        // also clears the landed timer and the first-landing flag left by an earlier dive.
        pod.reset();
        zs_play_system_se(vs_select_se::kPodLaunch);
        // The two pods get opposite signs of s, so their targets lie mostly on opposite sides of
        // the frame's centre, 5 across it at the most and 45 away from it.
        pod.targetX = centreX + (std::sin(kVsTwoPi * pc_rand_fraction()) * 25.0f + 20.0f) * s;
        pod.targetY = centreY + (std::sin(kVsTwoPi * pc_rand_fraction()) * 10.0f + 10.0f) * s;
        const float r3 = pc_rand_fraction();
        const float r4 = pc_rand_fraction();
        // Half the starts lie beyond the top or bottom edge and half beyond the left or right, up
        // to 50 outside the 640 by 480 screen, on the side that s picks.
        if (pc_rand_fraction() < 0.5f) {
            pod.x = 640.0f * r3;
            pod.y = s > 0.0f ? 480.0f + 50.0f * r4 : -50.0f * r4;
        } else {
            pod.y = 480.0f * r3;
            pod.x = s > 0.0f ? 640.0f + 50.0f * r4 : -50.0f * r4;
        }
        pod.side = s;
    }
}

// Moves the zoom along a quarter sine over 25 frames, and back from wherever a cancel caught it.
// It also ends both phases: full zoom leads to Decided, and a finished zoom out leads to
// Selecting.
void VsSelectLogic::updateZoom() {
    float t = 0.0f;
    if (dive == VsDiveState::ZoomingIn) {
        diveFrames = std::min(diveFrames + 1.0f, float(kZoomFrames));
        // The last frame gives exactly 1 rather than a rounded sine, since the step to Decided
        // below depends on reaching it.
        t = diveFrames >= float(kZoomFrames) ? 1.0f : std::sin(diveFrames * (kVsPi / 2) / kZoomFrames);
    } else {
        diveFrames = std::max(0.0f, diveFrames - 1.0f);
        if (diveFrames > 0.0f) {
            t = std::sin(diveFrames * (kVsPi / 2) / kZoomFrames);
        } else {
            // 400 is the distance from the screen's centre to its corners, so the list takes input
            // again only when both pods' positions are at least that far out.
            auto far = [](const VsPod& pod) { return std::hypot(pod.x - 320.0f, pod.y - 240.0f) >= 400.0f; };
            if (far(pods[0]) && far(pods[1])) dive = VsDiveState::Selecting;
        }
    }
    // The first quarter of the curve is held at zero and the rest stretched over the full range.
    // Frame 4 gives 0.249 and no zoom; frame 5 gives 0.309, which becomes about 0.079.
    if (t < 0.25f) t = 0.0f;
    if (t >= 1.0f) {
        t = 1.0f;
        dive = VsDiveState::Decided;
        diveCancelArmed = false;
        diveFrames = 0.0f;
    } else if (t > 0.0f) {
        t = (t - 0.25f) * 4.0f / 3.0f;
    }
    shift = 290.0f * t;
    zoom = 1.0f + 1.2f * t;
}

void VsSelectLogic::updateDiveEnd() {
    // Here diveFrames is an angle, wrapped at a full turn, and no longer a frame count.
    diveFrames += 0.3f;
    if (diveFrames > kVsTwoPi) diveFrames -= kVsTwoPi;
    // The timers stop at 2, so this holds once both lights are fully grown. The end follows on the
    // sixteenth such frame; in test mode it never comes.
    if (pods[0].landedTimer >= 2.0f && pods[1].landedTimer >= 2.0f)
        bothLandedFrames += 1.0f;
    else
        bothLandedFrames = 0.0f;
    if (bothLandedFrames > 15.0f && !testMode) {
        dive = VsDiveState::Selecting;
        member->result = 1;
        endRequested = true;
    }
}

void VsSelectLogic::countWin() {
    winCountPending = false;
    const int winner = member->lastWinner;
    // Any other value means there is no new win to show, and both counters already hold their
    // final numbers.
    if (winner != 0 && winner != 1) return;
    shownWins[winner] = winner == 0 ? member->wins1 : member->wins2;
    bouncingCounter = winner;
    zs_play_system_se(vs_select_se::kWinCounts);
}

void VsSelectLogic::setPortraits() {
    const int e = vsExpression(shownWins[0] - shownWins[1]);
    // Outside the second half of a spin the old face stays, and a changed result only sets the
    // angle to 1, which starts updatePortraitSpin.
    if (expression >= 0 && spinAngle <= 180.0f) {
        // A new face waits for the half turn.
        if (e != expression && spinAngle < 1.0f) spinAngle = 1.0f;
        return;
    }
    expression = e;
    portraits[0] = e;
    portraits[1] = 4 - e;
}

void VsSelectLogic::updatePortraitSpin() {
    if (spinAngle < 1.0f) return;
    // From 1 the angle runs 61, 121, 181: the third frame passes the half turn and swaps the
    // faces, and the sixth reaches 361 and ends the spin.
    spinAngle += 60.0f;
    if (spinAngle >= 180.0f) setPortraits();
    if (spinAngle >= 360.0f) spinAngle = 0.0f;
}

// Only answer 1 leaves, and not in test mode or when the end is already under way; any other
// answer returns to the list. Clearing decided makes onClosed() report 2 instead of 3.
void VsSelectLogic::answerQuit(int answer) {
    quitAsked = false;
    if (member->result == 1 || answer != 1 || testMode) return;
    decided = false;
    member->result = 1;
    endRequested = true;
}

void VsSelectLogic::frame(const PadWords& p1, const PadWords& p2, FrameStep step) {
    if (!member) QUTException::panic(kVsSelectSource, __LINE__, "Z2Assert");
    updatePortraitSpin();
    // Holds for one frame: countWin may set it again further down.
    bouncingCounter = -1;
    // Input stops once an end is set or the quit question is open, but the animations below keep
    // running.
    if (member->result == 0 && !quitAsked) {
        if (dive != VsDiveState::Selecting) {
            if (diveCancelArmed && p1.pressedAny(pad::kB)) {
                diveCancelArmed = false;
                dive = VsDiveState::ZoomingOut;
                zs_play_system_se(vs_select_se::kCancel);
                for (VsPod& pod : pods) {
                    pod.targetX = pod.x + 400.0f * std::sin(pod.heading);
                    pod.targetY = pod.y + 400.0f * std::cos(pod.heading);
                }
            }
        } else if (!rules.hidden()) {
            rulesInput(p1);
        } else {
            // Handicaps are read before the chain below, so a shoulder press in the same frame as
            // a decision still counts.
            handicapInput(0, p1);
            handicapInput(1, p2);
            constexpr std::uint32_t kUp = 0x8000008, kDown = 0x4000004;
            if (p1.pressedAny(pad::kB)) {
                quitAsked = true;
            } else if (p1.pressedAny(pad::kZ)) {
                toggleRules();
            } else if (p1.pressedAny(pad::kA | pad::kStart)) {
                if (!testMode) {
                    decided = true;
                    startDive();
                }
                zs_play_system_se(vs_select_se::kDecide);
            } else if ((p1.held & kUp) || (p1.held & kDown)) {
                const bool up = (p1.held & kUp) != 0;
                // Holding towards the end you are at buzzes about every 15 frames, as endBuzz has
                // to run from 1 to 16 first. Away from an end the list moves one entry every six
                // frames while held.
                if (listEnd == (up ? 1 : 2)) {
                    if (motionFrames == 0 && endBuzz == 0) {
                        endBuzz = 1;
                        zs_play_system_se(vs_select_se::kEndBuzz);
                    }
                } else if (motionFrames == 0) {
                    cursor += up ? -1 : 1;
                    lastMoveForward = !up;
                    motionFrames = kListMoveFrames;
                    updateDetail();
                    zs_play_system_se(vs_select_se::kRow);
                }
            }
        }
    }
    rules.update(step);
    updatePageFlip();
    for (int p = 0; p < 2; ++p) creatureCounts[p] = handicaps[p] * 5;
    if (endBuzz != 0 && ++endBuzz == 16) endBuzz = 0;
    if (motionFrames > 0) --motionFrames;
    switch (dive) {
    case VsDiveState::Selecting:
        diveFrames += 1.0f;
        // The counter rises by whole frames from zero, so the equality is met. If a dive starts
        // before frame 35 the win stays pending, and a cancelled dive counts again from zero.
        if (winCountPending && diveFrames == 35.0f) countWin();
        setPortraits();
        break;
    case VsDiveState::ZoomingIn:
    case VsDiveState::ZoomingOut: {
        // Taken before updateZoom, which may change the dive state within this same frame.
        const float f = dive == VsDiveState::ZoomingOut ? 2.0f : 1.0f;
        updateZoom();
        for (VsPod& pod : pods) pod.update(f, step);
        break;
    }
    case VsDiveState::Decided:
        for (VsPod& pod : pods) pod.update(1.0f, step);
        updateDiveEnd();
        break;
    }
    for (int p = 0; p < 2; ++p) columns[p].update(handicaps[p], step);
    const float slideTarget = motionFrames > 0 ? (lastMoveForward ? 30.0f : -30.0f) : 0.0f;
    nameSlide += (slideTarget - nameSlide) * 0.3f;
    if (std::fabs(slideTarget - nameSlide) < 0.1f) nameSlide = slideTarget;
    if (dive == VsDiveState::Selecting) {
        diveFade = 1.0f;
        brightness = std::min(1.0f, brightness + 0.2f * step.timeScale);
    } else {
        // The power makes the fade follow time: two half steps dim as much as one full step.
        diveFade *= std::pow(0.9f, step.timeScale);
        brightness = std::max(0.0f, brightness - 0.1f * step.timeScale);
    }
    // A landed pod shows its light, which grows for a second.
    if (dive == VsDiveState::Decided) {
        for (VsPod& pod : pods) {
            if (!pod.landed()) continue;
            // Grows from 0 to 2 in about 40 frames; this is the timer updateDiveEnd waits for and
            // vsPodSilhouette sizes the shape by.
            pod.landedTimer = std::min(2.0f, pod.landedTimer + 0.05f);
            if (pod.firstLanding) {
                pod.firstLanding = false;
                zs_play_system_se(vs_select_se::kPodLands);
            }
        }
    }
}

// Hands the choices back to the member and returns the outcome: 3 for a decided stage, 2 for a
// quit. decided is true from open() on, so only a confirmed quit gives 2.
int VsSelectLogic::onClosed() {
    if (!member) QUTException::panic(kVsSelectSource, __LINE__, "Z2Assert");
    member->handicap1 = handicaps[0];
    member->handicap2 = handicaps[1];
    member->chosenIndex = cursor;
    member->result = decided ? 3 : 2;
    return member->result;
}

} // namespace Halvick
