/*
 * Runs the challenge result from the record's figures to the closing of the screen: the numbers
 * roll, a ranked total slides into the high scores, icons fill, and A leads to the save. prepare
 * has to come first, since frame and onClosed stop the program without a member. Each frame
 * handles the save and the pad, then moves the rows and rolls, and last lets stepPhases go from
 * phase 1 (rolls) through 3 (insertion) and 4 (icons) to 6 (waiting), leaving out 3 or 4 when
 * there is nothing to show. The rolls write into the logic's own money, creatures, timeBonus and
 * total, so these hold random figures until their roll is done.
 */
#include "Halvick/ChallengeResult.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/GameConfig.h"
#include "Game/VsGameStates.h"
#include "QSystem/QUtility/QUTException.h"
#include "dr/hooks/frontend.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os_time.h"

namespace Halvick {

namespace {

const char* const kChallengeResultSource = "challengeResult2D";
constexpr float kResultPi = 3.14159265f;
// The carriers set off at these ticks, in turn, to the three counters.
constexpr int kCarrierStarts[3] = {10, 30, 50};
// Ticks a carrier takes to reach its counter and face along its lane
// before it pulls the number (the turn lasts 60 / speed ticks more).
constexpr int kCarrierFlight = 20;
// A carrier's trip to an icon and its drop there: 50 / speed ticks more.
constexpr int kIconFlight = 20;

struct ResultClampLog {
    bool logged = false;
};
ResultClampLog gResultClampLog;

// The added 1 keeps zero out for a non-negative random value, so a rolling number does not lose
// its leading place.
int randomDigit() { return 1 + pc_rand() % 9; }

// An old hi-score of the common save data above what the list shows: shown
// as the largest value, logged once, so a damaged save does not stop the
// program every time the screen opens.
std::int32_t shownOldScore(std::int32_t score, int rank) {
    if (score <= kResultScoreShown) return score;
    // One flag serves all three ranks: a second score over the limit is also shown clamped, but
    // without a line of its own.
    if (!gResultClampLog.logged) {
        std::fprintf(stderr, "challenge result: hiscore%d = %d in the save data, shown as %d\n", rank, score,
                     kResultScoreShown);
        gResultClampLog.logged = true;
    }
    return kResultScoreShown;
}

// Tests the upper limit alone, so a negative value passes. Where shownOldScore clamps, this stops
// the program.
void checkComputed(std::int32_t value, std::int32_t limit, const char* format) {
    if (value > limit) QUTException::panic(kChallengeResultSource, __LINE__, format, value);
}

using Record = Game::VsGame::ChallengeResult;

} // namespace

bool resultClampLogged() { return gResultClampLog.logged; }
void resetResultClampLog() { gResultClampLog.logged = false; }

// Keeps the pointer, so the number must live as long as the roll. places caps how many digits
// roll, and divisor scales the result of lift.
void ChallengeResultDigitRoll::bind(std::int32_t* shown, int places, int divisor) {
    value = shown;
    capacity = places;
    liftDivisor = divisor;
    state = kIdle;
}

// Splits the number with the ones first: 305 gives 5, 0, 3, and 0 still gives one digit because
// the loop tests at its end. Digits beyond capacity do not roll, but final keeps the whole number
// for the end.
void ChallengeResultDigitRoll::start() {
    if (state == kRolling) return;
    final = *value;
    state = kRolling;
    settled = 0;
    // With both at zero no digit can settle, so the number spins until stepPhases gives the roll
    // an interval.
    countdown = interval = 0;
    digits = 0;
    std::int32_t v = final;
    do {
        buffer[digits++] = v % 10;
        v /= 10;
    } while (v > 0 && digits < capacity);
}

// Settles one digit per interval of game ticks, from the ones upward, while the others get a new
// random digit on each call. For 305 with one digit settled, the 5 stands and the tens and
// hundreds still change.
void ChallengeResultDigitRoll::step(FrameStep frame) {
    if (state != kRolling) return;
    if (frame.gameTick && countdown > 0) {
        if (--countdown == 0) {
            ++settled;
            countdown = interval;
        }
    }
    // Tested before the random digits are made, so the true number is written back in the same
    // call that settles the last digit.
    if (settled >= digits) {
        *value = final;
        state = kDone;
        return;
    }
    std::int32_t shown = 0;
    std::int32_t place = 1;
    for (int i = 0; i < digits; ++i, place *= 10) shown += (i < settled ? buffer[i] : randomDigit()) * place;
    *value = shown;
}

// Three digits with divisor 5 give 0.6 + 0.1 = 0.7; five give 1.1, held to 1.0; one gives 0.2 +
// 0.1 + 0.05 = 0.35.
float ChallengeResultDigitRoll::lift() const {
    float l = float(digits) / float(liftDivisor) + 0.1f;
    if (digits == 1) l += 0.05f;
    return std::min(1.0f, l);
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
        // A rank the table does not have becomes -1, which passes through shownOldScore unchanged.
        // The scores are copied before entryScore runs on the same table.
        const std::int32_t score = r < record.scoreTable.count ? record.scoreTable.getScore(r) : -1;
        oldScores[r] = shownOldScore(score, r);
    }
    // A negative rank means the total gets no row, and the insertion phase is left out.
    enteredRank = record.scoreTable.entryScore(total);
    checkComputed(total, kResultScoreShown, "total = %d\n");
    checkComputed(timeBonus, 99999, "timebonus = %d\n");
    checkComputed(money, 99999, "money = %d\n");
    checkComputed(creatures, 9999, "creatures = %d\n");

    headline = ::Screen::tag((flags & Record::kOnePlayer) ? "4861_00" : "4870_00");
    iconPhase = false;
    celebration = false;
    for (ResultIcon& icon : icons) icon = ResultIcon::Leaf;
    iconsFilled = 0;
    // An already complete record has all five icons at once. Otherwise iconsFilled stays 0, so
    // after a run without loss fillIcons replaces even the flowers of an earlier clear with
    // Completed, one by one, while a first clear with losses turns leaves into flowers.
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
    // Here the icons are already full, so the celebration is a sound without an icon phase.
    if ((flags & Record::kNoLoss) && (flags & Record::kWasComplete) && !iconPhase) celebration = true;

    rolls[kMoney].bind(&money, 5, 4);
    rolls[kCreatures].bind(&creatures, 4, 3);
    rolls[kTimeBonus].bind(&timeBonus, 5, 3);
    rolls[kTotal].bind(&total, 5, 5);
    slideOffset = 0.0f;
    for (int r = 0; r < 3; ++r) {
        copyOffsets[r] = 400.0f;
        rowDrops[r] = 0.0f;
    }
    flashOn = false;
    flashTimer = 0.0f;
    promptFade = 0.0f;
    iconTimer = 0;
    speed = normalSpeed;
    phase = 1;
    // Comes after the binds and the limit checks, because start copies the true numbers before
    // random digits overwrite them.
    for (ChallengeResultDigitRoll& roll : rolls) roll.start();
    ticks = 0;
}

void ChallengeResultLogic::startInsertion() {
    // Any value above 0 marks the insertion as running; at 0 updateInsertion returns at once.
    slideOffset = 1.0f;
    for (float& offset : copyOffsets) offset = 400.0f;
}

// At speed 1 slideOffset goes 1, 21, 41 and passes 600 on the 30th call. Only then do the rows
// come in from 400 by 20 a call, each with its sound at the moment it reaches 0.
void ChallengeResultLogic::updateInsertion() {
    if (slideOffset <= 0.0f) return;
    slideOffset += 20.0f * speed;
    if (slideOffset <= 600.0f) return;
    for (int r = 0; r < 3; ++r) {
        if (copyOffsets[r] > 0.0f) {
            copyOffsets[r] = std::max(0.0f, copyOffsets[r] - 20.0f * speed);
            if (copyOffsets[r] == 0.0f) zs_play_system_se(challenge_result_se::kRowArrives);
        }
        // The rows at and below the new score make room: the last one falls
        // out of the list.
        if (copyOffsets[r] >= 100.0f || r < enteredRank) continue;
        // The last row falls 100 instead of 30, and its arrival sets flashOn, which ends phase 3.
        // For a rank of 0 to 2 that row is always among those that move.
        const float limit = r < 2 ? 30.0f : 100.0f;
        rowDrops[r] = std::min(limit, rowDrops[r] + 5.0f * speed);
        if (r == 2 && rowDrops[r] >= 100.0f) flashOn = true;
    }
}

void ChallengeResultLogic::finishShow() {
    if (iconPhase) {
        phase = 4;
        zs_play_system_se(celebration ? challenge_result_se::kCelebration : challenge_result_se::kRibbon);
        iconTimer = 0;
        return;
    }
    if (celebration) zs_play_system_se(challenge_result_se::kCelebration);
    phase = 6;
}

void ChallengeResultLogic::fillIcons() {
    if (iconsFilled >= 5) {
        phase = 6;
        return;
    }
    // At speed 1 an icon is filled on tick 71, the first above 20 + 50; at speed 3 on tick 37, the
    // first above 36.7.
    if (float(iconTimer) <= float(kIconFlight) + 50.0f / speed) return;
    iconTimer = 0;
    icons[iconsFilled++] = (flags & Record::kNoLoss) ? ResultIcon::Completed : ResultIcon::Flower;
    zs_play_system_se(challenge_result_se::kFlower);
}

void ChallengeResultLogic::stepPhases(FrameStep step) {
    if (step.gameTick) ++ticks;
    switch (phase) {
    case 1: {
        for (int i = 0; i < 3; ++i) {
            if (step.gameTick && ticks == kCarrierStarts[i]) zs_play_system_se(challenge_result_se::kCarrierOff);
            ChallengeResultDigitRoll& roll = rolls[i];
            // At speed 1 the wait is more than 80 ticks after each start, so the three counters
            // are pulled on ticks 91, 111 and 131.
            const bool pulls = float(ticks - kCarrierStarts[i]) > float(kCarrierFlight) + 60.0f / speed;
            // A non-zero interval shows that the roll was already pulled, which keeps the sound
            // and the interval to one time.
            if (roll.state == ChallengeResultDigitRoll::kRolling && roll.interval == 0 && pulls) {
                zs_play_system_se(challenge_result_se::kCarrierPulls);
                roll.setInterval(int(6.0f / speed));
            }
        }
        ChallengeResultDigitRoll& totalRoll = rolls[kTotal];
        // The total waits for the money roll alone, not for the other two counters.
        if (rolls[kMoney].state == ChallengeResultDigitRoll::kDone && totalRoll.interval == 0) {
            zs_play_system_se(challenge_result_se::kRowArrives);
            zs_play_system_se(challenge_result_se::kTotalTaken);
            totalRoll.setInterval(int(6.0f / speed));
        }
        bool done = true;
        for (const ChallengeResultDigitRoll& roll : rolls) done = done && roll.state == ChallengeResultDigitRoll::kDone;
        if (!done) break;
        if (enteredRank < 0) {
            finishShow();
        } else {
            phase = 3;
            zs_play_system_se(challenge_result_se::kCarrierOff);
            startInsertion();
        }
        break;
    }
    case 3:
        if (flashOn) finishShow();
        break;
    case 4:
    case 5:
        if (step.gameTick) ++iconTimer;
        fillIcons();
        break;
    default: break;
    }
}

void ChallengeResultLogic::frame(const PadWords& p, FrameStep step) {
    if (!member) QUTException::panic(kChallengeResultSource, __LINE__, "disp member err");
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
            // Holding A speeds up the show; in phase 6 it takes a new press, so an A still held
            // from the show does not confirm.
            speed = (p.held & pad::kA) ? 3.0f : normalSpeed;
        } else if (p.pressedAny(pad::kA)) {
            const auto& parms = Game::gameConfig.parms;
            // With either parameter set the screen ends without a save.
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
    // Comes before stepPhases, so an interval set there is first used by the next frame.
    for (ChallengeResultDigitRoll& roll : rolls) roll.step(step);
    if (flashOn) {
        flashTimer += step.timeScale;
        if (flashTimer > 40.0f) flashTimer = 0.0f;
        // The absolute value makes two flashes in 40 units: 0 at the start, 1 at 10, 0 at 20 and 1
        // at 30.
        flashLevel = std::fabs(std::sin(flashTimer / 40.0f * 2.0f * kResultPi));
    }
    promptFade = phase == 6 ? std::min(1.0f, promptFade + 0.1f * step.timeScale) : 0.0f;
    if (phase != 0) stepPhases(step);
}

void ChallengeResultLogic::onClosed() {
    if (!member) QUTException::panic(kChallengeResultSource, __LINE__, "disp member err");
    member->state = 2;
}

} // namespace Halvick
