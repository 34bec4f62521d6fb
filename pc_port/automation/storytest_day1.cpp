// The day-1 steps of the story autopilot: each creates the situation the
// game's own story flag waits for (the wild reds met, the first Dwarf Spottle
// felled, a sprout plucked, the paper bag pushed down, the first treasure
// carried to the ship) and logs what it did; the game sets the flag itself.
#include <algorithm>
#include <cmath>
#include <string>

#include "storytest.h"
#include "test_boot.h"

using namespace storytest;

namespace {

constexpr int kRed = 1;
constexpr int kDwarfSpottle = 1;
constexpr int kBagWeight = 15;
constexpr int kZibbiWalking = 0;
constexpr int kFlagFirstPluck = 0;
constexpr float kLayoutAngle = 2.3999631f;

// What the day-1 steps must remember beyond their StepRecord, which the driver replaces whenever
// the chosen step changes. Enemies and treasures are kept as ids and looked up again each frame,
// because the views are snapshots.
struct DayOne {
    Ref spottle = nullptr;
    Ref treasure = nullptr;
    float nextProgress = 0.0f;
    int throws = 0;
    int pauses = 0;
    bool pluckChecked = false;
    bool clockMoved = false;
};
DayOne g_day;

const char* nameOf(Ref captain) { return captain_name(game().captainIndex(captain)); }

// Whistles to each wild Zibbet up to and including the given distance and returns how many were
// called, which may be 0.
int callWild(Ref captain, float within) {
    int called = 0;
    const Vec at = game().position(captain);
    for (const ZibbiView& z : game().liveZibbis()) {
        if (!z.wild || distance(z.at, at) > within) continue;
        game().whistle(captain, z.id);
        ++called;
    }
    return called;
}

} // namespace

void storytest_step_meet_reds(Ref captain, StepRecord& r) {
    // This step belongs to the captain with index 0; with the other one in control it does
    // nothing, though the driver's timer keeps running.
    if (game().captainIndex(captain) != 0) return;
    int reds = 0;
    Vec sum;
    for (const ZibbiView& z : game().liveZibbis()) {
        if (!z.wild || z.colour != kRed) continue;
        ++reds;
        sum.x += z.at.x;
        sum.y += z.at.y;
        sum.z += z.at.z;
    }
    if (r.state == 0) {
        if (reds > 0) {
            // The plain average of the wild reds' positions: two reds at x 100 and 300 put the
            // middle at x 200. The check on reds above keeps the division from being by zero.
            const Vec mid{sum.x / float(reds), sum.y / float(reds), sum.z / float(reds)};
            storytest_log_step(0, "%d wild reds round (%.0f %.0f %.0f); Kestor goes to them", reds, mid.x, mid.y,
                               mid.z);
            storytest_place_captain(captain, mid, 20.0f);
            to_state(r, 1);
        } else if (r.timer > 5.0f) {
            storytest_log_step(0, "no wild red Zibbet on this stage");
            // Until 5 s have passed the search is repeated each frame, which leaves a stage time
            // to bring its Zibbet to life before the step gives up.
            r.state = kStepGaveUp;
        }
    } else if (r.state == 1 && r.timer > 1.0f) {
        storytest_log_step(0, "Kestor whistles: %d wild Zibbet answer", callWild(captain, 120.0f));
        to_state(r, 2);
    } else if (r.state == 2 && r.timer > 10.0f) {
        storytest_log_step(0, "no cutscene 10 s after the whistle (x02_watch_red_zibbet expected); whistling again");
        // The state is set directly, so the timer stays past 10 s, the 1 s wait of state 1 is
        // already over and the next whistle goes out on the next call.
        r.state = 1;
    }
}

namespace {

// Looks the enemy up afresh by id and copies its view. On false, out is left untouched and the
// enemy is no longer among the living.
bool findEnemy(Ref id, EnemyView* out) {
    for (const EnemyView& e : game().liveEnemies())
        if (e.id == id) {
            *out = e;
            return true;
        }
    return false;
}

} // namespace

void storytest_step_first_spottle(Ref captain, StepRecord& r) {
    if (game().captainIndex(captain) != 0) return;
    if (r.state == 0) {
        const Vec at = game().position(captain);
        const EnemyView* nearest = nullptr;
        // The list stays in a local because nearest points into it until the captain has been
        // placed.
        const std::vector<EnemyView> enemies = game().liveEnemies();
        for (const EnemyView& e : enemies)
            if (e.type == kDwarfSpottle && (!nearest || distance(e.at, at) < distance(nearest->at, at))) nearest = &e;
        if (nearest) {
            g_day.spottle = nearest->id;
            storytest_log_step(1, "Kestor and his squad go to the nearest Dwarf Spottle");
            storytest_place_captain(captain, nearest->at, 70.0f);
            to_state(r, 1);
        } else if (r.timer > 5.0f) {
            storytest_log_step(1, "no Dwarf Spottle alive on this stage");
            r.state = kStepGaveUp;
        }
    } else if (r.state == 1 && r.timer > 1.0f) {
        EnemyView e;
        if (findEnemy(g_day.spottle, &e)) {
            // Current health plus 50, so the blow exceeds whatever is left: at 200 health it is
            // 250.
            const float blow = e.health + 50.0f;
            storytest_log_step(1, "it is felled (test: %.0f damage, the game's own death follows)", blow);
            game().damageEnemy(e.id, blow);
        }
        // Also reached when the enemy died before the blow; state 2 then waits for the scene in
        // the same way.
        to_state(r, 2);
    } else if (r.state == 2 && r.timer > 15.0f) {
        storytest_log_step(1, "no x04_exp_y 15 s after the kill; trying the next Dwarf Spottle");
        // The timer is not reset, so it is already past the 5 s of state 0: if no Dwarf Spottle is
        // left, the step gives up on the next call instead of waiting again.
        r.state = 0;
    }
}

// The wait for the sprout's "pick me" scene runs on the play clock: the
// game's story timer counts the seconds it has played, which on a starved
// machine come slower than the clock's and in an unpaced run faster, and a
// pluck before the scene leaves that timer running, which the bag's join
// scene then finds.
void storytest_step_pluck(Ref captain, StepRecord& r, double wemmetFoundAtPlay) {
    const bool untilPluck = switches().until.text == "pluck";
    const double waited = storytest_play_seconds() - wemmetFoundAtPlay;
    // A negative wemmetFoundAtPlay means the moment was never noted, and then there is nothing to
    // wait for. Otherwise the step holds until the flag is set or 30 played seconds have gone by;
    // a run that ends at the pluck skips the wait.
    if (!untilPluck && !game().demoFlag(kFlagFirstPluck) && wemmetFoundAtPlay >= 0.0 && waited < 30.0) return;
    if (r.timer < 1.0f) return;
    const SproutView* sprout = nullptr;
    const std::vector<SproutView> sprouts = game().liveSprouts();
    for (const SproutView& s : sprouts)
        if (s.pluckable) {
            sprout = &s;
            break;
        }
    if (!sprout) return;
    // The captain is moved before the pluck is asked for, as pluckNear works from the captain and
    // the sprout's place.
    storytest_place_captain(captain, sprout->at, 12.0f);
    const bool started = game().pluckNear(captain, sprout->at);
    storytest_log_step(4, "Wemmet plucks the sprout at (%.0f %.0f %.0f): %s (the game's own pull-out)", sprout->at.x,
                       sprout->at.y, sprout->at.z, started ? "out" : "not taken");
    // Restarting the timer spaces the attempts at least a second apart, whether or not the sprout
    // was taken.
    r.timer = 0.0f;
    // The line a script may wait for is printed once, and only after a pluck that really started.
    if (started && untilPluck && !g_day.pluckChecked) {
        g_day.pluckChecked = true;
        game().print(
            "[story test] day 1 check: the first pluck is done (BRIMWATER_STORY_TEST_UNTIL=pluck; the "
            "script may quit)\n");
    }
}

namespace {

constexpr int kBagSquad = 18;
constexpr int kThrowLimit = 20;

// Fills the squad up to 18, three more than the bag's weight of 15, so a few missed throws do not
// spoil the attempt. A squad of 12 gets 6 reds; one of 18 or more is left alone.
void growSquad(Ref captain) {
    const int squad = storytest_count_squad(captain);
    if (squad > kBagSquad - 1) return;
    const Vec at = game().position(captain);
    int added = 0;
    for (int k = 0; k < kBagSquad - squad; ++k) {
        const float a = kLayoutAngle * float(k);
        // The turn per red is constant and the radius grows with the square root of k, which gives
        // a loose spiral: the first stands 15 units away, the fifth (k = 4) 4 * 2 + 15 = 23. No
        // two share a spot.
        const float radius = 4.0f * std::sqrt(float(k)) + 15.0f;
        Vec spot{at.x + radius * std::sin(a), at.y, at.z + radius * std::cos(a)};
        // The first failed birth ends the loop; added then tells the log how many really joined.
        if (!game().birthRedIntoSquad(captain, spot)) break;
        ++added;
    }
    storytest_log_step(5,
                       "test shortcut: %d reds join %s's %d (what growing them at the Onion would give; the bag "
                       "needs 15)",
                       added, nameOf(captain), squad);
}

// The result points into the caller's list and is good only as long as that list lives. Null means
// nobody in this captain's formation can be thrown at the moment.
const ZibbiView* readyThrower(const std::vector<ZibbiView>& all, Ref captain) {
    for (const ZibbiView& z : all)
        if (z.leader == captain && z.action == kActionFormation && z.throwable && z.state == kZibbiWalking) return &z;
    return nullptr;
}

// Works in ticks of a little over 0.25 s. The first six ticks only wait, about 1.5 s for the squad
// to gather, and after that each tick throws one Zibbet or counts a pause if none is ready.
void throwOntoBag(Ref captain, StepRecord& r, const Vec& bag) {
    if (r.timer <= 0.25f) return;
    if (g_day.pauses <= 5) {
        ++g_day.pauses;
        r.timer = 0.0f;
        return;
    }
    const std::vector<ZibbiView> all = game().liveZibbis();
    const ZibbiView* thrower = readyThrower(all, captain);
    r.timer = 0.0f;
    if (thrower && g_day.throws < kThrowLimit) {
        // Each throw aims 2.4 radians further round a circle of 6 units about the bag's centre, so
        // the Zibbet do not all land on one point.
        const float a = 2.4f * float(g_day.throws);
        game().throwAt(captain, thrower->id, Vec{bag.x + 6.0f * std::sin(a), bag.y, bag.z + 6.0f * std::cos(a)});
        ++g_day.throws;
        return;
    }
    // A thrower still at hand here means the limit of 20 was reached. With nobody ready, 18 throws
    // are enough; below that, pauses climbs from 6 and the step moves on at 66, after 60 idle
    // ticks or some 15 s. The order matters: pauses is raised only when the first two tests fail.
    const bool finished = thrower || g_day.throws > 17 || ++g_day.pauses > 65;
    if (!finished) return;
    storytest_log_step(6, "%d thrown onto the bag", g_day.throws);
    to_state(r, 3);
}

} // namespace

void storytest_step_paper_bag(Ref captain, StepRecord& r) {
    Vec bag;
    if (!game().bagOfWeight(kBagWeight, &bag)) {
        // Giving up is limited to state 0. If the bag stops being found later on, the step just
        // waits, and the driver picks the next one from the game's flags.
        if (r.state == 0 && r.timer > 5.0f) {
            storytest_log_step(6, "no 15-weight bag on this stage");
            r.state = kStepGaveUp;
        }
        return;
    }
    switch (r.state) {
    case 0:
        // Waits for the meeting scene to be over, but no longer than 20 s, so a run in which that
        // scene never plays still gets to the bag.
        if (!cutscene_ended("g03_meet_redzibbet") && r.timer < 20.0f) return;
        if (r.timer <= 1.0f) return;
        storytest_log_step(6, "Wemmet goes to the paper bag");
        storytest_place_captain(captain, bag, 45.0f);
        // Both counts start anew with each attempt; left as they were, a second attempt would find
        // the throw limit used up.
        g_day.throws = g_day.pauses = 0;
        to_state(r, 1);
        return;
    case 1:
        if (r.timer <= 0.5f) return;
        growSquad(captain);
        to_state(r, 2);
        return;
    case 2: throwOntoBag(captain, r, bag); return;
    case 3:
        if (r.timer > 25.0f) {
            storytest_log_step(6, "the bag did not come down 25 s after the throws; again");
            // With the timer left past 25 s both waits of state 0 are already met, so the new
            // attempt starts on the next call.
            r.state = 0;
        }
        return;
    default: return;
    }
}

namespace {

constexpr int kCandidateLines = 12;
// The bonus outweighs the penalty: the own treasure, buried and 500 units away, scores 500 -
// 1000000 + 100000 = -899500 and still wins. A loose one at 3000 units beats a buried one at 200,
// which scores 100200.
constexpr float kOwnTreasureBonus = -1000000.0f;
constexpr float kBuriedPenalty = 100000.0f;
constexpr const char* kOwnTreasure = "denchi_1_red";

void callBack(Ref captain) {
    const Vec at = game().position(captain);
    int called = 0;
    for (const ZibbiView& z : game().liveZibbis()) {
        // Wild Zibbet and those already with this captain are passed over; the rest within 400
        // units are called, including any that follow the other captain.
        if (z.wild || z.leader == captain || distance(z.at, at) > 400.0f) continue;
        game().whistle(captain, z.id);
        ++called;
    }
    storytest_log_step(7, "%s whistles: %d Zibbet come back to the squad", nameOf(captain), called);
}

// The lifted candidate with the lowest score: day 1's own treasure first,
// then the nearest to the ship, a buried one counted far away.
const PelletView* chooseTreasure(const std::vector<PelletView>& pellets, int squad, const Vec& ship) {
    const PelletView* best = nullptr;
    float bestScore = 0.0f;
    int listed = 0;
    for (const PelletView& p : pellets) {
        if (p.kind != kPelletTreasure) continue;
        const bool buried = p.state == kPelletBuried;
        const float away = horizontal_distance(p.at, ship);
        // The count limits the log to 12 lines; candidates after that are still scored.
        if (listed++ < kCandidateLines)
            game().print(test_boot_format(
                "[story test] the first treasure: candidate %s, %d-%d carriers, state "
                "%d%s, %.0f units from the ship\n",
                p.name.c_str(), p.minCarriers, p.maxCarriers, p.state, buried ? " (buried)" : "", away));
        if (p.minCarriers > squad) continue;
        const float score =
            away + (p.name == kOwnTreasure ? kOwnTreasureBonus : 0.0f) + (buried ? kBuriedPenalty : 0.0f);
        // Strictly lower, so of two equal scores the earlier pellet stays. The result points into
        // the caller's list.
        if (!best || score < bestScore) {
            best = &p;
            bestScore = score;
        }
    }
    return best;
}

int sendCarriers(Ref captain, const PelletView& p) {
    int sent = 0;
    for (const ZibbiView& z : game().liveZibbis()) {
        if (z.leader != captain || z.action != kActionFormation) continue;
        // Stops at two more than the minimum: a treasure that needs 3 gets up to 5 carriers. The
        // squad may run out earlier, and the returned count shows it.
        if (sent > p.minCarriers + 1) break;
        // Spreads the carriers on a circle of 8 units, one radian apart. Where no ground is found
        // they keep the treasure's own height.
        Vec at{p.at.x + 8.0f * std::sin(float(sent)), p.at.y, p.at.z + 8.0f * std::cos(float(sent))};
        float ground = 0.0f;
        if (game().groundHeight(at.x, at.z, &ground)) at.y = ground;
        game().setPosition(z.id, at);
        game().startCarry(z.id, p.id);
        ++sent;
    }
    return sent;
}

void carryFirstTreasure(Ref captain, StepRecord& r) {
    // The 3 s give the Zibbet just whistled for time to rejoin, since the squad's size decides
    // which treasures can be chosen.
    if (r.timer < 3.0f || !game().shipExists()) return;
    const Vec ship = game().shipPosition();
    const int squad = storytest_count_squad(captain);
    const std::vector<PelletView> pellets = game().livePellets();
    const PelletView* chosen = chooseTreasure(pellets, squad, ship);
    if (!chosen) {
        storytest_log_step(7, "no treasure %d Zibbet can carry on this stage", squad);
        r.state = kStepGaveUp;
        return;
    }
    // A copy, because its position is changed below and the captain and carriers must both go to
    // the new place.
    PelletView p = *chosen;
    const bool own = p.name == kOwnTreasure;
    const bool buried = p.state == kPelletBuried;
    // Every loose treasure is set down near the ship: day 1's own lies in
    // the far corner by the bag, whose waypoint leads nowhere.
    if (!buried) {
        if (own) storytest_log_step(7, "test shortcut: day 1's own treasure set down near the ship");
        const Vec goal = game().shipCarryGoal();
        const Vec c = game().position(captain);
        const float d = horizontal_distance(goal, c);
        // Sets the treasure 70 units from the goal on the captain's side: with the goal at (0, 0)
        // and the captain at (300, 400), d is 500 and the spot is (42, 56). Within one unit there
        // is no usable direction and the division could be by zero, so the spot is straight along
        // z.
        p.at = d > 1.0f ? Vec{goal.x + 70.0f * (c.x - goal.x) / d, goal.y, goal.z + 70.0f * (c.z - goal.z) / d}
                        : Vec{goal.x, goal.y, goal.z + 70.0f};
        // Starts at the goal's height, which serves when no ground is found at the new spot.
        float ground = goal.y;
        game().groundHeight(p.at.x, p.at.z, &ground);
        p.at.y = ground + 5.0f;
        game().setPosition(p.id, p.at);
    }
    storytest_place_captain(captain, p.at, 45.0f);
    const int sent = sendCarriers(captain, p);
    const char* how = own      ? "day 1's own treasure,"
                      : buried ? "a buried treasure, dug where it lies:"
                               : "test shortcut: a loose treasure set down near the ship:";
    storytest_log_step(7, "%s %s (needs %d): %d of %s's squad carry it to the ship", how, p.name.c_str(), p.minCarriers,
                       sent, nameOf(captain));
    g_day.treasure = p.id;
    g_day.nextProgress = 5.0f;
    to_state(r, 2);
}

// The disc lists no first recovery's scene, which would end the day once
// the treasure is aboard: once its scene is over (and ten seconds into the
// carry) the clock goes to ten seconds of its nominal speed before the end
// hour, and the day ends by the game's own clock.
constexpr float kAboardWait = 10.0f;
void clockToSundownOnceAboard(StepRecord& r) {
    // Acts once until the reset, even if the treasure step itself starts over.
    if (g_day.clockMoved || !cutscene_ended("s10_suck_treasure") || r.timer < kAboardWait || !in_play()) return;
    float end = 0.0f, daySeconds = 0.0f;
    if (!game().dayClock(&end, &daySeconds)) return;
    g_day.clockMoved = true;
    // A day's seconds over 24 are the seconds per game hour. With 720 s a day that is 30, so an
    // end at 19 h puts the clock at 19 - 10 / 30 = 18.67 h. The floor of 1 prevents a division by
    // zero and keeps the step back to 10 hours at most.
    const float hours = end - 10.0f / std::max(1.0f, daySeconds / 24.0f);
    game().setClockHours(hours);
    storytest_log_step(7,
                       "test shortcut: the treasure is aboard and no first recovery's scene came: the clock to "
                       "%.2f h (sundown at %.2f h)",
                       hours, end);
}

void followTreasure(StepRecord& r) {
    // Comes before the lookup, because a treasure that is aboard may no longer be found as a
    // pellet.
    clockToSundownOnceAboard(r);
    PelletView p;
    if (find_pellet(g_day.treasure, &p) && r.timer >= g_day.nextProgress) {
        g_day.nextProgress += 5.0f;
        const Vec goal = game().shipCarryGoal();
        game().print(
            test_boot_format("[story test] the first treasure: %.0f s: at (%.0f %.0f %.0f), %.0f units from "
                             "the ship's beam, state %d, %d carrying\n",
                             r.timer, p.at.x, p.at.y, p.at.z, horizontal_distance(p.at, goal), p.state, p.carrying));
    }
    if (r.timer > 240.0f) {
        storytest_log_step(7, "no treasure aboard 240 s later; again");
        // The timer still stands above 2 s, so the squad is whistled back on the next call and a
        // treasure is chosen anew.
        r.state = 0;
    }
}

} // namespace

// Three stages: whistle the squad together, choose and send, then watch the carry. Giving up in
// the second leaves a state that none of these branches serves, so the step rests.
void storytest_step_first_treasure(Ref captain, StepRecord& r) {
    if (r.state == 0 && r.timer > 2.0f) {
        callBack(captain);
        to_state(r, 1);
    } else if (r.state == 1) {
        carryFirstTreasure(captain, r);
    } else if (r.state == 2) {
        followTreasure(r);
    }
}

void storytest_day1_reset_for_tests() { g_day = DayOne{}; }
