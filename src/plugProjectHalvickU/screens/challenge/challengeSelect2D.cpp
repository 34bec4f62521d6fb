/*
 * Runs a grid of challenge stages as plain state, without drawing anything itself. `open` turns
 * each stage's flags into panels and finds the last stage the cursor may reach, so it must come
 * before `frame`, which panics without a member. Each `frame` takes the pad first and then
 * advances the windows, panels, leap, name slide and gauges, so a press shows its effect in the
 * same frame. A confirmed stage writes the choice into the member and starts five dives, and
 * `endRequested` is raised once they have all landed; a quit raises it at once. `onClosed` then
 * leaves the outcome in the member's state.
 */
#include "Halvick/ChallengeSelect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/Sections/VsGameStates.h"
#include "QSystem/QUtility/QUTException.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Halvick {

namespace {

const char* const kChallengeSelectSource = "challengeSelect2D";
// The largest count accepted: 100 itself passes, 101 panics.
constexpr std::int32_t kMaxCount = 100;
constexpr float kSelectPi = 3.14159265f;

// One flag for both hi-scores of all stages: after the first message the others stay silent until
// `resetStageInfoClampLog`.
struct SelectClampLog {
    bool logged = false;
};
SelectClampLog gSelectClampLog;

using Stage = Game::VsGame::Challenge2DStage;

// A hi-score of the common save data above what the digits hold: shown as
// the largest value, logged once so a damaged save is seen without stopping
// the program each time the screen opens.
std::int32_t shownHiScore(std::int32_t score, const char* which) {
    // There is no lower limit here, so a negative score passes through as it is.
    if (score <= kChallengeHiScoreShown) return score;
    if (!gSelectClampLog.logged) {
        std::fprintf(stderr, "challenge select: %s = %d in the save data, shown as %d\n", which, score,
                     kChallengeHiScoreShown);
        gSelectClampLog.logged = true;
    }
    return kChallengeHiScoreShown;
}

// A count of the stage data outside its range is a data error.
void checkCount(std::int32_t value, const char* format, int which) {
    // The format receives `which` before the value, so it needs two integer places in that order.
    // Values below zero are not stopped.
    if (value > kMaxCount) QUTException::panic(kChallengeSelectSource, __LINE__, format, which, value);
}

} // namespace

// The highest mark wins, so the tests run from complete down to open: a stage both open and
// cleared gives Flower, and one with none of the three marks gives Seed.
PanelState earnedPanelState(std::uint32_t flags) {
    if (flags & Stage::kComplete) return PanelState::Completed;
    if (flags & Stage::kCleared) return PanelState::Flower;
    if (flags & Stage::kOpen) return PanelState::Leaf;
    return PanelState::Seed;
}

// The state the panel had before its new marks, so that the reveal has something to change. Newly
// completed alone steps back to Flower, but completed and cleared since the last showing steps
// back to Leaf. Without new marks this equals the earned state.
PanelState shownPanelState(std::uint32_t flags) {
    if (flags & Stage::kNewlyCompleted) return (flags & Stage::kNewlyCleared) ? PanelState::Leaf : PanelState::Flower;
    if (flags & Stage::kNewlyCleared) return PanelState::Leaf;
    if (flags & Stage::kNewlyOpened) return PanelState::Seed;
    return earnedPanelState(flags);
}

bool hasNewMark(std::uint32_t flags) {
    return (flags & (Stage::kNewlyOpened | Stage::kNewlyCleared | Stage::kNewlyCompleted)) != 0;
}

// The names stand in the order of the state's values, and `updatePanels` relies on the same order
// when it compares a state with 2. The mask keeps the index within the four names.
const char* panelTextureName(PanelState state) {
    static const char* const kNames[] = {"timg/flower_seed.bti", "timg/leaf_icon.bti", "timg/flower_icon.bti",
                                         "timg/flower_p_icon.bti"};
    return kNames[static_cast<int>(state) & 3];
}

// A newly opened stage is also drawn as a seed, so the seed alone does not mean locked; its mark
// has to be tested too. With no locked stage the result is `kChallengeStages`, one past the last
// index.
int findFirstLocked(const Game::VsGame::Challenge2DStageList& list) {
    for (int i = 0; i < kChallengeStages; ++i) {
        std::uint32_t flags = list.stages[i].flags;
        if (shownPanelState(flags) == PanelState::Seed && !(flags & Stage::kNewlyOpened)) return i;
    }
    return kChallengeStages;
}

// The stage just before the first locked one: 7 gives 6. With stage 0 itself locked the result is
// still 0, so the cursor has a place to stand.
int lastSelectableStage(int firstLocked) {
    if (firstLocked <= 0) return 0;
    return std::min(firstLocked, kChallengeStages) - 1;
}

ChallengeStageInfo readStageInfo(const Stage& stage) {
    ChallengeStageInfo info;
    // Red, yellow, blue, white, purple from the squad's colours 1, 2, 0, 4, 3.
    static const int kColourOfCounter[5] = {1, 2, 0, 4, 3};
    for (int i = 0; i < 5; ++i) info.colours[i] = stage.zibbis.getColorSum(kColourOfCounter[i]);
    info.sprayA = stage.sprays[1];
    info.sprayB = stage.sprays[0];
    info.floors = stage.floors;
    info.hiScore1P = shownHiScore(stage.scores[0].getScore(0), "hiscore1p");
    info.hiScore2P = shownHiScore(stage.scores[1].getScore(0), "hiscore2p");
    // The number reported is the counter's position, not the squad's colour: a bad count of squad
    // colour 1 is reported as colour 0.
    for (int i = 0; i < 5; ++i) checkCount(info.colours[i], "colour %d = %d\n", i);
    // For the sprays the reported number is the index in the stage's own array, which is why
    // `sprayA` is reported as 1.
    checkCount(info.sprayA, "spray %d = %d\n", 1);
    checkCount(info.sprayB, "spray %d = %d\n", 0);
    if (info.floors > kMaxCount) QUTException::panic(kChallengeSelectSource, __LINE__, "floor = %d\n", info.floors);
    return info;
}

bool stageInfoClampLogged() { return gSelectClampLog.logged; }
void resetStageInfoClampLog() { gSelectClampLog.logged = false; }

// A glide still under way jumps to its end, so the new one starts from the previous stage's value.
// The pips stay dark until the next `update`. Three or more fill the gauge; a count of 2 gives a
// target of 2/3.
void ChallengeSprayGauge::setValue(int count) {
    current = target;
    for (bool& pip : pips) pip = false;
    target = std::min(1.0f, float(count) / 3.0f);
}

void ChallengeSprayGauge::update() {
    const float difference = target - current;
    // The level closes a tenth of the gap at each call and takes the target itself once within
    // 0.05. Without that last jump it would only creep closer, and the last pip of a count would
    // lag: for a count of 2, the second pip needs `current * 3` to reach 2.
    if (std::fabs(difference) > 0.05f)
        current += difference * 0.1f;
    else
        current = target;
    current = std::clamp(current, 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) pips[i] = current * 3.0f >= float(i + 1);
}

// The number fills the third and fourth characters: 7 gives "4907_00" and 12 gives "4912_00". The
// clamp to 0..99 keeps it to two digits.
std::uint64_t challengeStageNameTag(int nameNumber) {
    char text[8] = "4900_00";
    const int n = std::clamp(nameNumber, 0, 99);
    text[2] = char('0' + n / 10);
    text[3] = char('0' + n % 10);
    return ::Screen::tag(text);
}

// Panels in the cursor's column swing vertically, those in its row sideways, and the rest settle
// back to zero. The sign points towards the cursor: a panel in a row below it gets a negative
// `wobbleY`.
void ChallengePanel::wobble(int self, int cursorIndex, bool moved, FrameStep step) {
    constexpr float kTwoPi = 2.0f * kSelectPi;
    // A move restarts the phase in each panel, since `frame` passes them all the same `moved`, so
    // they swing together.
    if (moved) phase = 0.0f;
    phase += 0.25f;
    if (phase > kTwoPi) phase -= kTwoPi;
    const float decay = std::pow(0.9f, step.timeScale);
    const int row = self / kChallengeColumns, column = self % kChallengeColumns;
    const int cursorRow = cursorIndex / kChallengeColumns, cursorColumn = cursorIndex % kChallengeColumns;
    const float swing = std::fabs(std::sin(phase));
    if (self == cursorIndex) {
        wobbleX *= decay;
        wobbleY *= decay;
    } else if (column == cursorColumn) {
        // The wobble closes a fifth of the gap to the swing at each call, so a panel that has just
        // come into the cursor's column eases in instead of jumping.
        wobbleY += (swing * (cursorRow < row ? -1.0f : 1.0f) - wobbleY) * 0.2f;
        wobbleX *= decay;
    } else if (row == cursorRow) {
        wobbleX += (swing * (cursorColumn < column ? -1.0f : 1.0f) - wobbleX) * 0.2f;
        wobbleY *= decay;
    } else {
        wobbleX *= decay;
        wobbleY *= decay;
    }
}

void ChallengeCursor::placeAt(int stageIndex) {
    row = stageIndex / kChallengeColumns;
    column = stageIndex % kChallengeColumns;
}

// `ChallengeDive::start` uses the result as its loop limit over `leapers`, so a larger squad still
// sends at most `kLeapersPerColour` of each colour, and a negative count sends none.
int leapersOfColour(int count) { return std::clamp(count, 0, kLeapersPerColour); }

void ChallengeDive::clear() {
    count = 0;
    for (Leaper& l : leapers) l = Leaper{};
}

// Prepares one colour's leapers at the counter. An empty colour leaves `count` at 0, which
// `isDone` takes as finished.
void ChallengeDive::start(int creatures, float fromX, float fromY, float toX, float toY, float startOffset) {
    clear();
    count = leapersOfColour(creatures);
    targetX = toX;
    targetY = toY;
    for (int i = 0; i < count; ++i) {
        Leaper& l = leapers[i];
        // A negative phase is waiting time, used up at 0.15 per update. Leaper 3 with an offset of
        // -0.5 starts between about -0.8 and -0.7, so it first moves at its fifth or sixth update.
        l.phase = pc_rand_fraction() * 0.1f - (float(i) * 0.1f - startOffset);
        l.lane = i % 3;
        l.x = l.startX = fromX;
        l.y = l.startY = fromY;
        l.jitter = pc_rand_fraction() * 30.0f * (pc_rand_fraction() < 0.5f ? -1.0f : 1.0f);
        l.state = 2;
        l.height = pc_rand_fraction() * 10.0f + 15.0f;
    }
}

// Each leaper runs through its states in order: 2 waits and hops beside the counter, 3 rises, 4
// arcs across to the target, 5 drops in, and 0 is finished. `enteredCount` belongs to the caller
// and is added to, so several dives can share it.
void ChallengeDive::update(int& enteredCount) {
    static const float kLaneOffsets[3] = {-8.0f, 8.0f, 0.0f};
    constexpr float kSpeed = 12.0f;
    constexpr float kTopLine = 100.0f;
    for (int i = 0; i < count; ++i) {
        Leaper& l = leapers[i];
        if (l.state == 0) continue;
        l.phase += 0.15f;
        switch (l.state) {
        case 2:
            if (l.phase < 0.0f) break;
            l.x = l.startX - std::sin(l.phase) * l.jitter;
            // The doubled phase makes one full hump while the phase runs to a quarter turn, so the
            // leaper is back near its starting height as the sideways shift reaches its full
            // `jitter`.
            l.y = l.startY - std::fabs(std::sin(2.0f * l.phase) * l.height);
            if (l.phase > kSelectPi / 2) l.state = 3;
            break;
        case 3:
            if (l.y > kTopLine) {
                l.y -= kSpeed;
            } else {
                // The arc is measured from where the rise ended, so the start point and the phase
                // are both taken anew here; with the old start the leaper would jump back to its
                // counter.
                l.state = 4;
                l.phase = 0.0f;
                l.startX = l.x;
                l.startY = l.y;
            }
            break;
        case 4:
            // The phase is capped at half a turn so that the last step cannot overshoot the
            // target. The lane offset spreads the leapers to -8, 8 and 0 around it.
            l.x = l.startX + (targetX - l.startX + kLaneOffsets[l.lane]) * std::min(l.phase, kSelectPi) / kSelectPi;
            l.y = l.startY - std::sin(std::min(l.phase, kSelectPi)) * 70.0f;
            if (l.phase > kSelectPi) {
                l.state = 5;
                l.phase = kSelectPi;
            }
            break;
        case 5:
            // The leaper vanishes once it is no more than 40 above the target. State 0 is skipped
            // from then on, so it is counted once.
            if (l.y < targetY - 40.0f) {
                l.y += kSpeed;
            } else {
                l.y = -100.0f;
                ++enteredCount;
                l.state = 0;
            }
            break;
        default: break;
        }
    }
}

bool ChallengeDive::isDone() const {
    for (int i = 0; i < count; ++i) {
        if (leapers[i].state != 0) return false;
    }
    return true;
}

// Resets the screen for a member, which must carry a stage list and a start stage within the grid.
// The member is stored first because `showStageInfo` reads the list through it.
void ChallengeSelectLogic::open(DispMemberChallengeSelect& m, bool secondPad) {
    member = &m;
    if (!m.stageList) QUTException::panic(kChallengeSelectSource, __LINE__, "Z2Assert");
    if (m.startStage < 0 || m.startStage >= kChallengeStages)
        QUTException::panic(kChallengeSelectSource, __LINE__, "Z2Assert");
    cursor = ChallengeCursor{};
    cursor.placeAt(m.startStage);
    for (int i = 0; i < kChallengeStages; ++i) {
        std::uint32_t flags = m.stageList->stages[i].flags;
        panels[i] = ChallengePanel{};
        panels[i].shown = shownPanelState(flags);
        panels[i].earned = earnedPanelState(flags);
    }
    cursor.last = lastSelectableStage(findFirstLocked(*m.stageList));
    showStageInfo(cursor.index());
    // The first stage's name is already in place; only later moves slide it.
    infoSlide = false;
    infoProgress = 1.0f;
    shownName = challengeStageNameTag(m.stageList->stages[cursor.index()].number);
    // Reveals are limited to the stages the cursor can reach. A panel already shown as completed
    // has nothing further to reveal.
    for (int i = 0; i <= cursor.last; ++i) {
        panels[i].revealPending = hasNewMark(m.stageList->stages[i].flags) && static_cast<int>(panels[i].shown) <= 2;
    }
    onePlayer = true;
    secondController = secondPad;
    // In the member, `players` is 0 for one player and 1 for two. A remembered choice of two holds
    // only if the second pad is there.
    if (secondPad && m.players == 1) onePlayer = false;
    playMode = PlayModeState::Hidden;
    warning = false;
    leavingWithStage = true;
    diving = false;
    leapFinished = false;
    quitAsked = false;
    endRequested = false;
    rules = SlideWindow{};
    entered = 0;
}

// The window counts as open only after 0.8 s in `updatePlayMode`; until then `confirm` and
// `backOutOfPlayMode` do nothing.
void ChallengeSelectLogic::openPlayMode() {
    warning = false;
    playMode = PlayModeState::SlidingIn;
    playModeTimer = 0.0f;
    zs_play_system_se(challenge_select_se::kWindow);
}

void ChallengeSelectLogic::backOutOfPlayMode() {
    if (playMode != PlayModeState::Open) return;
    playMode = PlayModeState::SlidingOut;
    playModeTimer = 0.0f;
    zs_play_system_se(challenge_select_se::kWindow);
}

void ChallengeSelectLogic::confirm() {
    if (playMode != PlayModeState::Open) return;
    // Two players without a second controller are refused: the window stays open with the warning,
    // and the member is untouched.
    if (!onePlayer && !secondController) {
        warning = true;
        zs_play_system_se(challenge_select_se::kRefused);
        return;
    }
    playMode = PlayModeState::SlidingOut;
    playModeTimer = 0.0f;
    leavingWithStage = true;
    // A state other than 0 stops `frame` from reading further input, so the choice cannot change
    // during the leap.
    member->state = 1;
    member->stage = cursor.index();
    member->players = onePlayer ? 0 : 1;
    // The squad leaps from its colour counters into the chosen panel; the
    // later colours wait half a hop each.
    diving = true;
    diveAngle = 0.0f;
    entered = 0;
    // The panel and counter positions are read here once and copied into the dives, so they must
    // be current when the stage is confirmed.
    const float* panel = panelPositions[cursor.index()];
    for (int i = 0; i < 5; ++i) {
        dives[i].start(info.colours[i], counterPositions[i][0], counterPositions[i][1], panel[0] - 10.0f, panel[1],
                       float(i) * -0.5f);
    }
    zs_play_system_se(challenge_select_se::kConfirm);
}

// Down picks two players and up picks one. Testing the present choice as well makes a held
// direction act, and sound, once. Going back to one player drops the warning, since no second pad
// is needed.
void ChallengeSelectLogic::choiceByDirection(const PadWords& p) {
    if (p.holdsDirection(pad::kDown) && onePlayer) {
        zs_play_system_se(challenge_select_se::kMove);
        onePlayer = false;
    } else if (p.holdsDirection(pad::kUp) && !onePlayer) {
        zs_play_system_se(challenge_select_se::kMove);
        onePlayer = true;
        warning = false;
    }
}

// Moves the cursor for a held direction and returns true only if it reached another stage. When
// several directions are held, down goes before up, then right, then left.
bool ChallengeSelectLogic::moveCursor(const PadWords& p, FrameStep step) {
    ChallengeCursor& c = cursor;
    SlideDirection held = SlideDirection::Rest;
    if (p.holdsDirection(pad::kDown))
        held = SlideDirection::Down;
    else if (p.holdsDirection(pad::kUp))
        held = SlideDirection::Up;
    else if (p.holdsDirection(pad::kRight))
        held = SlideDirection::Right;
    else if (p.holdsDirection(pad::kLeft))
        held = SlideDirection::Left;
    if (held == SlideDirection::Rest) {
        c.repeatCounter = 0;
        // After quick repeats the interval recovers by 0.2 a step, starting from at least 1.
        // `updateInfoSlide` waits for exactly 2 before it brings the name back, so the cap matters
        // to it as well.
        c.repeatInterval = std::min(2.0f, std::max(1.0f, c.repeatInterval) + 0.2f * step.timeScale);
        c.held = held;
        return false;
    }
    // A new press or a reversed direction waits the full interval again.
    const bool newPress = held != c.held;
    if (newPress) {
        c.repeatCounter = 0;
        c.repeatInterval = 2.0f;
    }
    c.held = held;
    const int before = c.index();
    // A press moves at once; a repeat waits for a tick, so that above 30
    // frames per second the frames between two ticks do not move again.
    const bool attempted = c.repeatCounter == 0 && (newPress || step.gameTick);
    if (attempted) {
        // A slide already under way keeps its direction; a further move does not turn the name
        // around midway.
        if (c.slide == SlideDirection::Rest) c.slide = held;
        const int last = c.last;
        switch (held) {
        case SlideDirection::Down:
            // Down wraps to the top from the last row, and also where the stage below is out of
            // reach: with `last` at 12, row 1 column 3 would lead to 13, so it goes to row 0.
            c.row = (c.row >= last / 5 || last < (c.row + 1) * 5 + c.column) ? 0 : c.row + 1;
            break;
        case SlideDirection::Up:
            // Up from the top row goes to the lowest reachable stage of the column. With `last` at
            // 12, column 1 lands in row 2, but column 3 lands in row 1 because 13 is out of reach.
            if (c.row == 0)
                c.row = last / 5 - ((last < (last / 5) * 5 + c.column) ? 1 : 0);
            else
                --c.row;
            break;
        case SlideDirection::Right: c.column = (c.column > 3 || c.row * 5 + c.column >= last) ? 0 : c.column + 1; break;
        // Left from the first column goes to the fifth even in a short last row; the check below
        // then pulls the cursor back, so with `last` at 12 it goes from 10 to 14 and ends at 12.
        default: c.column = c.column == 0 ? 4 : c.column - 1; break;
        }
    }
    if (step.gameTick) ++c.repeatCounter;
    if (c.index() >= c.last) c.placeAt(c.last);
    // With an interval of 2 the counter runs to 17 before it returns to 0 and frees the next move.
    // Each round shortens the interval to 0.7 of itself at normal speed: 1.4 gives 12 ticks, and
    // the floor of 0.25 gives 3.
    if (float(c.repeatCounter) > 8.0f * c.repeatInterval) {
        c.repeatCounter = 0;
        c.repeatInterval = std::max(0.25f, c.repeatInterval * std::pow(0.7f, step.timeScale));
    }
    if (!attempted) return false;
    // A move that ends where it began, as in any direction with only stage 0 reachable, makes no
    // sound and does not speed up the repeat.
    if (c.index() == before) {
        c.repeatCounter = 0;
        c.repeatInterval = 2.0f;
        return false;
    }
    // The stage's counts change at once, while the old name first slides out and is replaced in
    // `updateInfoSlide`.
    infoSlide = true;
    showStageInfo(c.index());
    zs_play_system_se(challenge_select_se::kMove);
    ++panels[c.index()].pops;
    return true;
}

// The count grows at each call, even when the same stage is shown again. The gauges start their
// glide to the new spray numbers here.
void ChallengeSelectLogic::showStageInfo(int index) {
    info = readStageInfo(member->stageList->getStage(index));
    ++infoShownCount;
    gauges[0].setValue(info.sprayA);
    gauges[1].setValue(info.sprayB);
}

void ChallengeSelectLogic::updateInfoSlide(FrameStep step) {
    SlideDirection& d = cursor.slide;
    if (infoSlide) {
        // At normal speed the progress falls from 1 through 0.65, 0.42 and 0.27 to 0.18, so the
        // name is swapped in the fourth step, while it is furthest away.
        infoProgress *= std::pow(0.65f, step.timeScale);
        if (infoProgress < 0.2f) {
            infoSlide = false;
            shownName = cursorNameTag();
            // The new name comes in from the other side.
            static const SlideDirection kFlipped[] = {SlideDirection::Down, SlideDirection::Up, SlideDirection::Right,
                                                      SlideDirection::Left};
            // `Rest` has no entry in the table, so it must not be used as an index.
            if (d != SlideDirection::Rest) d = kFlipped[static_cast<int>(d)];
        }
    } else if (cursor.repeatCounter == 0 && cursor.repeatInterval == 2.0f) {
        // The name returns once the repeat is at rest, so it stays away while the cursor runs
        // under a held direction. Sideways slides come in faster, at 0.4 a step against 0.25.
        const bool sideways = d == SlideDirection::Left || d == SlideDirection::Right;
        infoProgress += (0.25f + (sideways ? 0.15f : 0.0f)) * step.timeScale;
        if (infoProgress > 1.0f) {
            infoProgress = 1.0f;
            d = SlideDirection::Rest;
        }
    }
}

// The offset shrinks to zero as the progress reaches 1. For a width of 100 and a progress of 0.2,
// a sideways slide puts the name 100 away.
void ChallengeSelectLogic::nameOffset(float width, float height, float& dx, float& dy) const {
    static const float kFactors[4][2] = {{0.0f, 1.3f}, {0.0f, -1.3f}, {1.25f, 0.0f}, {-1.25f, 0.0f}};
    dx = dy = 0.0f;
    if (cursor.slide == SlideDirection::Rest) return;
    const float* f = kFactors[static_cast<int>(cursor.slide)];
    dx = width * f[0] * (1.0f - infoProgress);
    dy = height * f[1] * (1.0f - infoProgress);
}

void ChallengeSelectLogic::updatePanels(FrameStep step) {
    constexpr float kHighlightStep = 0.05f;
    for (int i = 0; i < kChallengeStages; ++i) {
        ChallengePanel& panel = panels[i];
        // A panel waiting for its reveal lights up as if the cursor were on it, wherever the
        // cursor is. When the highlight is full it pops and takes its earned state, and from then
        // on it fades unless the cursor is there.
        if (i == cursor.index() || panel.revealPending) {
            panel.size = 1.5f;
            panel.highlight += kHighlightStep;
            if (panel.highlight >= 1.0f) {
                panel.highlight = 1.0f;
                if (panel.revealPending) {
                    ++panel.pops;
                    panel.revealPending = false;
                    if (static_cast<int>(panel.shown) <= 2) {
                        panel.shown = panel.earned;
                        zs_play_system_se(challenge_select_se::kReveal);
                    }
                }
            }
        } else {
            panel.size = std::max(1.0f, panel.size * std::pow(0.95f, step.timeScale));
            panel.highlight = std::max(0.0f, panel.highlight - kHighlightStep);
        }
    }
}

void ChallengeSelectLogic::updatePlayMode(FrameStep step) {
    // Sliding in takes 0.3 s, then the texts open over 0.5 s; sliding out
    // takes 0.3 s.
    const float fade = 0.1f * step.timeScale;
    // The two-player choice lights up only with a second controller, so without one neither choice
    // is lit.
    const bool twoShown = !onePlayer && secondController;
    onePlayerFade = std::clamp(onePlayerFade + (onePlayer ? fade : -fade), 0.0f, 1.0f);
    twoPlayerFade = std::clamp(twoPlayerFade + (twoShown ? fade : -fade), 0.0f, 1.0f);
    warningFade = std::clamp(warningFade + (warning ? 0.2f : -0.2f) * step.timeScale, 0.0f, 1.0f);
    // The timer runs in every state; it means something only because each change to a sliding
    // state sets it back to 0.
    playModeTimer += step.seconds();
    if (playMode == PlayModeState::SlidingIn && playModeTimer >= 0.8f) playMode = PlayModeState::Open;
    if (playMode == PlayModeState::SlidingOut && playModeTimer >= 0.3f) playMode = PlayModeState::Hidden;
}

void ChallengeSelectLogic::updateLeap() {
    if (!diving) return;
    bool done = true;
    for (ChallengeDive& dive : dives) {
        // Each dive is updated before the results are joined, so one unfinished dive does not hold
        // up the others. With an empty squad the leap ends at its first update.
        dive.update(entered);
        done = done && dive.isDone();
    }
    if (done) {
        diving = false;
        leapFinished = true;
        endRequested = true;
    }
}

void ChallengeSelectLogic::toggleRuleWindow() {
    if (rules.progress > 0.0f)
        rules.close();
    else
        rules.open();
    zs_play_system_se(challenge_select_se::kWindow);
}

void ChallengeSelectLogic::closeRuleWindow() {
    rules.close();
    zs_play_system_se(challenge_select_se::kWindow);
}

// One case a frame, in the order the buttons are tested.
void ChallengeSelectLogic::input(const PadWords& p, FrameStep step) {
    const bool confirmPressed = p.pressedAny(pad::kA | pad::kStart);
    const bool playShown = playMode != PlayModeState::Hidden;
    const bool rulesShown = !rules.hidden();
    if (p.pressedAny(pad::kZ)) {
        // The rules cannot be opened over the play mode window; there, Z lets the other buttons
        // through.
        if (!playShown)
            toggleRuleWindow();
        else if (confirmPressed && !rulesShown)
            confirm();
        else if (!p.pressedAny(pad::kB))
            choiceByDirection(p);
        else
            backOutOfPlayMode();
    } else if (confirmPressed) {
        // While the rules are shown, A and Start confirm nothing. B pressed with them acts as B
        // alone would.
        if (rulesShown) {
            if (!p.pressedAny(pad::kB)) {
                if (playShown) choiceByDirection(p);
            } else if (playShown) {
                backOutOfPlayMode();
            } else {
                closeRuleWindow();
            }
        } else if (!playShown) {
            openPlayMode();
        } else {
            confirm();
        }
    } else if (p.pressedAny(pad::kB)) {
        // B closes the play mode window before the rules, and asks to quit only when neither is
        // shown. `quitAsked` then holds back further input until `answerQuit`.
        if (playShown)
            backOutOfPlayMode();
        else if (rulesShown)
            closeRuleWindow();
        // The quit question, which the scene's end window answers.
        else
            quitAsked = true;
    } else if (playShown) {
        choiceByDirection(p);
    } else if (!rulesShown) {
        moveCursor(p, step);
    }
}

void ChallengeSelectLogic::frame(const PadWords& p, bool secondPad, FrameStep step) {
    if (!member) QUTException::panic(kChallengeSelectSource, __LINE__, "Z2Assert");
    // The second pad is followed only while the window is fully open. Plugging it in clears the
    // warning but does not confirm; that takes another press.
    if (playMode == PlayModeState::Open) {
        if (secondPad && !secondController) warning = false;
        secondController = secondPad;
    }
    // Taken before the input, so the panels learn of a move in the frame it happens.
    const int before = cursor.index();
    if (member->state == 0 && !quitAsked) input(p, step);
    const bool moved = cursor.index() != before;
    for (int i = 0; i < kChallengeStages; ++i) panels[i].wobble(i, cursor.index(), moved, step);
    // The angle grows by 5 a step up to a limit that falls with the row: 90 for the top row, 80
    // for row 2.
    if (diving) diveAngle = std::min(diveAngle + 5.0f * step.timeScale, 90.0f - 5.0f * float(cursor.row));
    rules.update(step);
    updatePlayMode(step);
    updatePanels(step);
    updateLeap();
    updateInfoSlide(step);
    for (ChallengeSprayGauge& gauge : gauges) gauge.update();
}

// Only answer 1 leaves; any other one gives the input back. An answer that comes after a stage was
// confirmed changes nothing in the member.
void ChallengeSelectLogic::answerQuit(int answer) {
    quitAsked = false;
    if (answer != 1 || member->state != 0) return;
    leavingWithStage = false;
    member->state = 1;
    endRequested = true;
}

// While diving, the light may follow its animation upwards but does not fall below `kDivingLight`.
std::uint8_t challengeLightAlpha(std::uint8_t animAlpha, bool diving) {
    return diving ? std::max(animAlpha, kDivingLight) : animAlpha;
}

std::uint64_t ChallengeSelectLogic::cursorNameTag() const {
    return challengeStageNameTag(member->stageList->getStage(cursor.index()).number);
}

// The member ends in state 3 with a stage chosen and in 2 after a quit. `open` presets the first,
// so only `answerQuit` leads to the second.
void ChallengeSelectLogic::onClosed() {
    if (!member) QUTException::panic(kChallengeSelectSource, __LINE__, "Z2Assert");
    member->state = leavingWithStage ? 3 : 2;
}

} // namespace Halvick
