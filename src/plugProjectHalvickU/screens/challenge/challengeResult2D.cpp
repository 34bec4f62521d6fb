/*
 * Runs the challenge result screen without drawing it: prepare() copies a finished game's scores
 * out of the shared record, and frame() then moves numbers, carriers, score rows and icons along.
 * The phase field leads the show: 1 counts the numbers, 2 lines the carriers up at the total, 3
 * slides the total away and the score rows in, 4 and 5 set the icons, and 6 waits for A. Without
 * an entered rank the show goes from 1 straight to finishShow(), and without new icons from there
 * to 6. prepare() must come before frame() and onClosed(), which panic without a member. The
 * caller follows the outcome through the member's state.
 */
#include "Halvick/ChallengeResult.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/GameConfig.h"
#include "Game/Sections/VsGameStates.h"
#include "QSystem/QUtility/QUTException.h"
#include "dr/hooks/frontend.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Halvick {

namespace {

const char* const kChallengeResultSource = "challengeResult2D";
constexpr float kResultPi = 3.14159265f;
// The carriers set off at these ticks, in turn, to the three counters.
constexpr int kCarrierStarts[3] = {10, 30, 50};
constexpr float kResultTwoPi = 2.0f * kResultPi;
// The lanes of money, creatures, time bonus and total: start and end.
constexpr float kLanes[4][4] = {{225, 250, 40, 250}, {405, 250, 240, 250}, {585, 250, 430, 250}, {440, 170, 200, 170}};
// The carriers' orders for the total, one row drawn at random.
constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}, {2, 0, 1}};

// fmod keeps the sign of its input, so a negative remainder needs one more turn: -0.5 becomes
// about 5.78.
float resultWrap(float a) {
    a = std::fmod(a, kResultTwoPi);
    return a < 0.0f ? a + kResultTwoPi : a;
}

// The shorter way round, with its sign. From 6.2 to 0.1 the plain difference is -6.1, but this
// gives about +0.18, so a carrier crossing the top does not spin nearly a full turn back.
float resultAngleDifference(float to, float from) {
    const float d = resultWrap(to - from);
    return d > kResultPi ? d - kResultTwoPi : d;
}

// The angle of a heading towards (dx, dy) in screen space, 0 up.
float headingTowards(float dx, float dy) { return resultWrap(std::atan2(dx, -dy)); }

// Kept outside the logic object, so it outlasts a single opening of the screen; one entry covers
// all ranks until resetResultClampLog() is called.
struct ResultClampLog {
    bool logged = false;
};
ResultClampLog gResultClampLog;

// With a non-negative pc_rand this gives 1 to 9. Leaving out 0 keeps the leading place filled, so
// a rolling number does not change its length.
int randomDigit() { return 1 + pc_rand() % 9; }

// An old hi-score of the common save data above what the list shows: shown
// as the largest value, logged once, so a damaged save does not stop the
// program every time the screen opens.
std::int32_t shownOldScore(std::int32_t score, int rank) {
    // The -1 that stands for a missing rank passes through here unchanged.
    if (score <= kResultScoreShown) return score;
    if (!gResultClampLog.logged) {
        std::fprintf(stderr, "challenge result: hiscore%d = %d in the save data, shown as %d\n", rank, score,
                     kResultScoreShown);
        gResultClampLog.logged = true;
    }
    return kResultScoreShown;
}

// Values of the game just played get no clamping: one above its limit panics, while the limit
// itself is accepted. For money, time bonus and creatures the limit is also the largest number
// that fits the places given to their rolls.
void checkComputed(std::int32_t value, std::int32_t limit, const char* format) {
    if (value > limit) QUTException::panic(kChallengeResultSource, __LINE__, format, value);
}

using Record = Game::VsGame::ChallengeResult;

} // namespace

bool resultClampLogged() { return gResultClampLog.logged; }
void resetResultClampLog() { gResultClampLog.logged = false; }

// Keeps a pointer to the shown number, since the roll writes its changing digits straight into it.
// The number must therefore outlive the roll.
void ChallengeResultDigitRoll::bind(std::int32_t* shown, int places, int divisor) {
    value = shown;
    capacity = places;
    liftDivisor = divisor;
    state = kIdle;
}

void ChallengeResultDigitRoll::start() {
    // While rolling, *value holds random digits; starting again would take those as the final
    // number.
    if (state == kRolling) return;
    final = *value;
    state = kRolling;
    settled = 0;
    // With both at 0, step() settles no digit, so the number goes on rolling until countStep sets
    // an interval.
    countdown = interval = 0;
    digits = 0;
    std::int32_t v = final;
    // Digits are stored units first: 1203 becomes 3, 0, 2, 1. The loop runs at least once, so that
    // 0 still has one digit to roll.
    do {
        buffer[digits++] = v % 10;
        v /= 10;
    } while (v > 0 && digits < capacity);
}

void ChallengeResultDigitRoll::step(FrameStep frame) {
    if (state != kRolling) return;
    // Only game ticks bring a digit nearer to settling; the random digits below change on each
    // call.
    if (frame.gameTick && countdown > 0) {
        if (--countdown == 0) {
            ++settled;
            countdown = interval;
        }
    }
    // Tested after the countdown, so the exact number appears in the same step in which the last
    // digit settles.
    if (settled >= digits) {
        *value = final;
        state = kDone;
        return;
    }
    std::int32_t shown = 0;
    std::int32_t place = 1;
    // Digits settle from the units upwards. For 1203 with two settled, the sum is 3 + 0 * 10 plus
    // random hundreds and thousands, so the number ends in 03.
    for (int i = 0; i < digits; ++i, place *= 10) shown += (i < settled ? buffer[i] : randomDigit()) * place;
    *value = shown;
}

// How far along its lane a carrier pulls, longer for more digits. With a divisor of 4, one digit
// gives 0.25 + 0.1 + 0.05 = 0.4, three give 0.85 and five are capped at 1. It needs start() first,
// which counts the digits.
float ChallengeResultDigitRoll::lift() const {
    float l = float(digits) / float(liftDivisor) + 0.1f;
    if (digits == 1) l += 0.05f;
    return std::min(1.0f, l);
}

void ChallengeResultCarrier::reset(float atX, float atY) {
    state = kIdle;
    vx = vy = 0.0f;
    angle = 0.0f;
    x = targetX = atX;
    y = targetY = atY;
    timer = 0;
    // -1 means no icon slot and no counter; countStep and iconStep skip or branch on values below
    // 0.
    slot = -1;
    counter = -1;
}

void ChallengeResultCarrier::flyTo(float toX, float toY) {
    targetX = toX;
    targetY = toY;
    state = kFly;
}

void ChallengeResultCarrier::turnTo(float toX, float toY) {
    targetX = toX;
    targetY = toY;
    state = kTurn;
    // update() only advances a timer already above 0, so 1 starts it and 0 stops it.
    timer = 1;
}

void ChallengeResultCarrier::stickTo(float paneX, float paneY) {
    state = kStuck;
    // The offset to the pane is kept, so the carrier stays where it is at this moment and then
    // moves with the pane.
    stickX = x - paneX;
    stickY = y - paneY;
}

bool ChallengeResultCarrier::faces(float tolerance) const {
    const float dx = targetX - x, dy = targetY - y;
    // On the target itself there is no heading, so it counts as facing; turn() leaves the angle
    // alone in the same case.
    if (dx == 0.0f && dy == 0.0f) return true;
    return std::fabs(resultAngleDifference(headingTowards(dx, dy), angle)) <= tolerance;
}

void ChallengeResultCarrier::turn(float speed) {
    const float dx = targetX - x, dy = targetY - y;
    if (dx == 0.0f && dy == 0.0f) return;
    const float limit = 20.0f * speed * kResultPi / 180.0f;
    // Takes 30 % of the remaining angle, at most 20 degrees at speed 1: 30 degrees away turns 9,
    // while 180 away would turn 54 and is held to 20.
    const float step = std::clamp(resultAngleDifference(headingTowards(dx, dy), angle) * 0.3f * speed, -limit, limit);
    angle = resultWrap(angle + step);
}

void ChallengeResultCarrier::update(float speed, FrameStep step, float paneX, float paneY) {
    switch (state) {
    case kFly: {
        turn(speed);
        const float wishX = std::sin(angle) * 12.0f * speed;
        const float wishY = -std::cos(angle) * 12.0f * speed;
        // The velocity moves only a tenth of the way to the wished one, so a carrier flies a curve
        // instead of changing direction at once.
        vx += (wishX - vx) * 0.1f * speed;
        vy += (wishY - vy) * 0.1f * speed;
        x += vx;
        y += vy;
        const float dx = targetX - x, dy = targetY - y;
        // Squared distance: arrival begins within about 24.5 units of the target.
        if (dx * dx + dy * dy < 600.0f) state = kArrive;
        break;
    }
    case kTurn: turn(speed); break;
    case kArrive: {
        const float sx = (targetX - x) * 0.05f * speed;
        const float sy = (targetY - y) * 0.05f * speed;
        // Each step is 5 % of the way, so below 0.05 the carrier is within one unit on both axes.
        // Without the jump it would creep towards the target for very long.
        const bool snapped = std::fabs(sx) < 0.05f && std::fabs(sy) < 0.05f;
        if (snapped) {
            x = targetX;
            y = targetY;
        } else {
            x += sx;
            y += sy;
        }
        // Upright again.
        const float limit = 20.0f * speed * kResultPi / 180.0f;
        angle = resultWrap(angle + std::clamp(resultAngleDifference(0.0f, angle) * 0.3f * speed, -limit, limit));
        // The next flight starts from rest instead of with the speed left from this one.
        vx = vy = 0.0f;
        // Both the place and the upright angle are needed; a carrier already in place stays in
        // this state until it has straightened up.
        if (snapped && std::fabs(resultAngleDifference(0.0f, angle)) <= 0.01f) state = kIdle;
        break;
    }
    case kStuck:
        x = paneX + stickX;
        y = paneY + stickY;
        turn(speed);
        break;
    case kSpin: angle = resultWrap(angle + 0.5f * speed); break;
    default: break;
    }
    // Timers count game ticks whatever the speed, which is why the waits compared with them are
    // divided by speed.
    if (step.gameTick && timer > 0) ++timer;
}

void ChallengeResultLogic::prepare(DispMemberChallengeResult& m) {
    member = &m;
    if (!m.record) QUTException::panic(kChallengeResultSource, __LINE__, "disp member err");
    Record& record = *m.record;
    saveRunning = false;
    endRequested = false;
    flags = record.flags;
    total = record.total;
    money = record.pointsScore;
    timeBonus = record.timeLeft;
    creatures = record.zibbiScore;
    for (int r = 0; r < 3; ++r) {
        // Read before entryScore() is called, so these are the scores as they stood without this
        // game's total.
        const std::int32_t score = r < record.scoreTable.count ? record.scoreTable.getScore(r) : -1;
        oldScores[r] = shownOldScore(score, r);
    }
    enteredRank = record.scoreTable.entryScore(total);
    checkComputed(total, kResultScoreShown, "total = %d\n");
    checkComputed(timeBonus, 99999, "timebonus = %d\n");
    checkComputed(money, 99999, "money = %d\n");
    checkComputed(creatures, 9999, "creatures = %d\n");

    headline = ::Screen::tag((flags & Record::kOnePlayer) ? "4861_00" : "4870_00");
    iconPhase = false;
    celebration = false;
    ribbonShown = false;
    for (ResultIcon& icon : icons) icon = ResultIcon::Leaf;
    iconsFilled = 0;
    // A stage already complete starts with all icons set and gets no icon phase. Otherwise a game
    // without loss gets icons and celebration, even on a stage cleared before, whose flowers are
    // then replaced. A first clear with losses gets icons only, and a repeated one neither.
    if (flags & Record::kWasComplete) {
        for (ResultIcon& icon : icons) icon = ResultIcon::Completed;
        iconsFilled = 5;
    } else {
        if (flags & Record::kNoLoss) {
            celebration = true;
            iconPhase = true;
        }
        if (flags & Record::kWasCleared) {
            for (ResultIcon& icon : icons) icon = ResultIcon::Flower;
        } else if (flags & Record::kCleared) {
            iconPhase = true;
        }
    }
    if ((flags & Record::kNoLoss) && (flags & Record::kWasComplete) && !iconPhase) celebration = true;

    rolls[kMoney].bind(&money, 5, 4);
    rolls[kCreatures].bind(&creatures, 4, 3);
    rolls[kTimeBonus].bind(&timeBonus, 5, 3);
    rolls[kTotal].bind(&total, 5, 5);
    // The fraction times 6 gives rows 0 to 5; the limit covers a fraction of exactly 1.
    const int row = std::min(5, int(pc_rand_fraction() * 6.0f));
    for (int i = 0; i < 3; ++i) {
        order[i] = kOrders[row][i];
        carriers[i].reset(carrierHomes[i][0], carrierHomes[i][1]);
    }
    for (bool& taken : slotTaken) taken = false;
    slideOffset = 0.0f;
    for (int r = 0; r < 3; ++r) {
        copyOffsets[r] = 400.0f;
        rowDrops[r] = 0.0f;
    }
    flashOn = false;
    ridingCopy = false;
    flashTimer = 0.0f;
    promptFade = 0.0f;
    speed = normalSpeed;
    phase = 1;
    // Must follow the assignments and bind() above, because start() takes the final number from
    // the bound value.
    for (ChallengeResultDigitRoll& roll : rolls) roll.start();
    ticks = 0;
}

void ChallengeResultLogic::startInsertion() {
    // Any offset above 0 switches updateInsertion() on; at 0 it returns at once.
    slideOffset = 1.0f;
    for (float& offset : copyOffsets) offset = 400.0f;
}

void ChallengeResultLogic::updateInsertion() {
    if (slideOffset <= 0.0f) return;
    slideOffset += 20.0f * speed;
    // The rows wait until the total has moved more than 600, about 30 frames at speed 1.
    if (slideOffset <= 600.0f) return;
    for (int r = 0; r < 3; ++r) {
        if (copyOffsets[r] > 0.0f) {
            copyOffsets[r] = std::max(0.0f, copyOffsets[r] - 20.0f * speed);
            if (copyOffsets[r] == 0.0f) zs_play_system_se(challenge_result_se::kRowArrives);
        }
        // The rows at and below the new score make room: the last one falls
        // out of the list.
        if (copyOffsets[r] >= 100.0f || r < enteredRank) continue;
        // With rank 1 entered, row 0 stays, row 1 moves down 30 to make room and row 2 drops 100.
        const float limit = r < 2 ? 30.0f : 100.0f;
        rowDrops[r] = std::min(limit, rowDrops[r] + 5.0f * speed);
        // Row 2 is at or below any entered rank, so this is always reached once the last row has
        // fallen, and it is what ends phase 3.
        if (r == 2 && rowDrops[r] >= 100.0f) flashOn = true;
    }
}

void ChallengeResultLogic::finishShow() {
    ribbonShown = iconPhase || celebration;
    if (iconPhase) {
        phase = 4;
        zs_play_system_se(celebration ? challenge_result_se::kCelebration : challenge_result_se::kRibbon);
        // The carriers take the first three slots in the drawn order; the other two go to those
        // that finish first.
        for (int n = 0; n < 3; ++n) {
            ChallengeResultCarrier& c = carriers[order[n]];
            c.slot = n;
            slotTaken[n] = true;
            c.counter = -1;
            c.timer = 0;
            c.flyTo(iconBases[n][0], iconBases[n][1]);
        }
        return;
    }
    if (celebration) zs_play_system_se(challenge_result_se::kCelebration);
    phase = 6;
    for (ChallengeResultCarrier& c : carriers) c.state = ChallengeResultCarrier::kSpin;
}

// Where the pane a carrier rides on stands: the carried total, or the
// copy of the entered rank.
void ChallengeResultLogic::carrierPane(int, float& px, float& py) const {
    // The same limit at which stepPhases() gives the carriers new offsets. Pane and offset must
    // change in the same frame, or the carriers would jump across the screen.
    if (phase == 3 && slideOffset > 550.0f && enteredRank >= 0) {
        px = rankBases[enteredRank][0] + copyOffsets[enteredRank];
        py = rankBases[enteredRank][1];
        return;
    }
    px = totalBase[0] + slideOffset;
    py = totalBase[1];
}

// The count: each carrier drops in under its counter, faces along its lane
// and pulls the number there, and the digits settle one by one while it
// does; the money carrier then takes the total.
void ChallengeResultLogic::countStep(FrameStep step) {
    for (int i = 0; i < 3; ++i) {
        ChallengeResultCarrier& c = carriers[i];
        // The tick count rises by one per game tick, so each start is met once; without the
        // gameTick test it would repeat on frames in between.
        if (step.gameTick && ticks == kCarrierStarts[i]) {
            c.counter = i;
            c.flyTo(kLanes[i][0], kLanes[i][1]);
            zs_play_system_se(challenge_result_se::kCarrierOff);
        }
        if (c.counter < 0) continue;
        ChallengeResultDigitRoll& roll = rolls[c.counter];
        if (roll.state == ChallengeResultDigitRoll::kDone) continue;
        const float* lane = kLanes[c.counter];
        const float lift = roll.lift();
        // The pull ends part of the way along the lane: money with three digits has a lift of 0.85
        // and stops at 225 - 0.85 * 185, about 68.
        const float toX = lane[0] + lift * (lane[2] - lane[0]);
        const float toY = lane[1] + lift * (lane[3] - lane[1]);
        if (c.atRest()) c.turnTo(toX, toY);
        // The carrier must face its way and have waited more than 60 ticks, or 20 at triple speed.
        if (c.state == ChallengeResultCarrier::kTurn && c.faces(0.05f) && float(c.timer) > 60.0f / speed) {
            zs_play_system_se(challenge_result_se::kCarrierPulls);
            c.timer = 0;
            c.flyTo(toX, toY);
            // Set only on the first pull, so a later one does not restart the digits' count. At
            // speed 1 a digit settles every 6 ticks, at triple speed every 2.
            if (roll.interval == 0) roll.setInterval(int(6.0f / speed));
        }
    }
    // The money carrier (the first) takes the total once its roll is done.
    ChallengeResultCarrier& taker = carriers[0];
    // Changing the counter makes this true only once. The total has been rolling since prepare(),
    // but settles only after this carrier pulls it.
    if (rolls[kMoney].state == ChallengeResultDigitRoll::kDone && taker.counter == kMoney) {
        taker.counter = kTotal;
        taker.flyTo(kLanes[kTotal][0], kLanes[kTotal][1]);
        zs_play_system_se(challenge_result_se::kRowArrives);
        zs_play_system_se(challenge_result_se::kTotalTaken);
    }
    bool done = true;
    for (const ChallengeResultDigitRoll& roll : rolls) done = done && roll.state == ChallengeResultDigitRoll::kDone;
    if (!done) return;
    if (enteredRank < 0) {
        finishShow();
        return;
    }
    phase = 2;
    // Every carrier turns anew once at rest; the third stays where it is.
    for (ChallengeResultCarrier& c : carriers) {
        if (c.state == ChallengeResultCarrier::kTurn) c.state = ChallengeResultCarrier::kIdle;
    }
    const float lift = rolls[kTotal].lift();
    // Two carriers take the ends of the total's number: the lane's start and the point where its
    // pull ended.
    carriers[order[0]].flyTo(kLanes[kTotal][0], kLanes[kTotal][1]);
    carriers[order[1]].flyTo(kLanes[kTotal][0] + lift * (kLanes[kTotal][2] - kLanes[kTotal][0]), kLanes[kTotal][1]);
    for (ChallengeResultCarrier& c : carriers) c.counter = -1;
}

// The icons: each carrier drops a flower on its slot, then takes the next
// free one, and flies home when all five are taken.
void ChallengeResultLogic::iconStep(FrameStep) {
    bool busy = false;
    for (int i = 0; i < 3; ++i) {
        ChallengeResultCarrier& c = carriers[i];
        if (c.slot < 0) {
            // A carrier without a slot counts as busy only while it flies home.
            busy = busy || c.state == ChallengeResultCarrier::kFly || c.state == ChallengeResultCarrier::kArrive;
            continue;
        }
        busy = true;
        if (c.atRest()) {
            zs_play_system_se(challenge_result_se::kDrop);
            c.state = ChallengeResultCarrier::kSpin;
            c.timer = 1;
            continue;
        }
        // The flower appears after more than 50 ticks of spinning, fewer at a higher speed.
        if (c.state != ChallengeResultCarrier::kSpin || float(c.timer) <= 50.0f / speed) continue;
        icons[c.slot] = (flags & Record::kNoLoss) ? ResultIcon::Completed : ResultIcon::Flower;
        ++iconsFilled;
        zs_play_system_se(challenge_result_se::kFlower);
        c.slot = -1;
        c.timer = 0;
        int next = -1;
        for (int s = 3; s < 5 && next < 0; ++s) {
            if (!slotTaken[s]) next = s;
        }
        if (next >= 0 && phase == 4) {
            slotTaken[next] = true;
            c.slot = next;
            c.flyTo(iconBases[next][0], iconBases[next][1]);
        } else {
            // The first carrier to find no free slot starts phase 5, while the others may still be
            // setting theirs; these are finished in that phase too.
            if (next < 0) phase = 5;
            c.flyTo(kLanes[i][0], kLanes[i][1]);
        }
    }
    // Waits until no carrier holds a slot or is on its way, so that A is not taken before the show
    // is over.
    if (phase == 5 && !busy) phase = 6;
}

void ChallengeResultLogic::stepPhases(FrameStep step) {
    if (step.gameTick) ++ticks;
    switch (phase) {
    case 1: countStep(step); break;
    case 2: {
        bool facing = true;
        for (ChallengeResultCarrier& c : carriers) {
            // A point 300 to the right of the lane's start, so the carriers look the way the total
            // is about to slide.
            if (c.atRest()) c.turnTo(kLanes[kTotal][0] + 300.0f, kLanes[kTotal][1]);
            // All three must face it in the same frame before any of them sticks to the total.
            facing = facing && c.state == ChallengeResultCarrier::kTurn && c.faces(0.01f);
        }
        if (!facing) break;
        for (ChallengeResultCarrier& c : carriers) c.stickTo(totalBase[0], totalBase[1]);
        zs_play_system_se(challenge_result_se::kCarrierOff);
        phase = 3;
        startInsertion();
        break;
    }
    case 3:
        if (slideOffset > 550.0f && !ridingCopy) {
            // The carriers move over to the entered rank's copy and ride in
            // with it.
            ridingCopy = true;
            const float lift = rolls[kTotal].lift();
            for (int n = 0; n < 3; ++n) {
                ChallengeResultCarrier& c = carriers[order[n]];
                c.state = ChallengeResultCarrier::kStuck;
                // The first in the order stands 70 right of the copy, the other two left of it by
                // the number's length: with a lift of 1, by 115.
                c.stickX = n == 0 ? 70.0f : lift * -115.0f;
                c.stickY = 30.0f;
            }
        }
        if (flashOn) finishShow();
        break;
    case 4:
    case 5: iconStep(step); break;
    default: break;
    }
    // Moved after the phase step, so that orders given above take effect in the same frame.
    for (int i = 0; i < 3; ++i) {
        float px = 0.0f, py = 0.0f;
        carrierPane(i, px, py);
        carriers[i].update(speed, step, px, py);
    }
}

void ChallengeResultLogic::frame(const PadWords& p, FrameStep step) {
    if (!member) QUTException::panic(kChallengeResultSource, __LINE__, "disp member err");
    // The save is advanced before the pad is read; its end can set the state to 1, and then A is
    // no longer looked at.
    if (saveRunning) {
        fe_save_update();
        if (fe_save_is_finish()) {
            saveRunning = false;
            // Backed out of the save: the result waits for A again.
            if (fe_save_result() != 1) {
                member->state = 1;
                endRequested = true;
            }
        }
    }
    if (member->state == 0) {
        if (phase != 6) {
            // Before the last phase, holding A runs the show at speed 3; letting go returns it to
            // normal.
            speed = (p.held & pad::kA) ? 3.0f : normalSpeed;
        } else if (p.pressedAny(pad::kA)) {
            const auto& parms = Game::gameConfig.parms;
            // With either version setting on, A ends the screen directly and no save is started.
            if (parms.E3version.value != 0 || parms.velmoraVersion.value != 0) {
                member->state = 1;
                endRequested = true;
            } else if (!saveRunning) {
                saveRunning = true;
                fe_save_setup(gamePad, 0, false, false);
                fe_save_start();
            }
        }
    }
    updateInsertion();
    // Rolled before stepPhases(), so countStep() sees a number that finished in this same frame.
    for (ChallengeResultDigitRoll& roll : rolls) roll.step(step);
    if (flashOn) {
        flashTimer += step.timeScale;
        if (flashTimer > 40.0f) flashTimer = 0.0f;
        // A full sine turn over 40 without its sign gives two flashes: full at 10 and 30, dark at
        // 0 and 20.
        flashLevel = std::fabs(std::sin(flashTimer / 40.0f * 2.0f * kResultPi));
    }
    promptFade = phase == 6 ? std::min(1.0f, promptFade + 0.1f * step.timeScale) : 0.0f;
    if (phase != 0) stepPhases(step);
}

void ChallengeResultLogic::onClosed() {
    if (!member) QUTException::panic(kChallengeResultSource, __LINE__, "disp member err");
    // Replaces the 1 set on the request to end, so a caller polling the state can tell closing
    // from closed.
    member->state = 2;
}

} // namespace Halvick
