// The quirk test commands (ZIBBET_VR_TEST_QUIRK): each entry fires once when
// its time on the quirk clock comes (or that long after the quirks first
// ran, with the plus), picks the squad member nearest the gaze and sets off
// one quirk as if its trigger had happened, with one "test quirk" line.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/back_to_ship.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr float kStareSeconds = 3.2f;
constexpr double kShyAgainSame = 25.0;
// Written into a "last" or "next" time so that the rest measured from it has already run out.
constexpr double kLongAgo = -100.0;
constexpr double kCheerUpWindow = 7.0, kSingleClapAge = 1.31;
constexpr float kArmsMetres = 7.0f, kArmsCone = 0.17364822f;
constexpr int kArmsMost = 10;
constexpr float kCrouchTestStanding = 3.0f; // metres
constexpr double kCrouchTestHeld = 0.5;
constexpr float kRustleMetres = 6.0f, kSneezeFlowerMetres = 6.0f;
// Compared with the kind of a census entry.
constexpr int kGloamletColour = 5;
constexpr float kEffectAhead = 3.0f, kEffectNear = 1.2f, kEffectBelowHead = 1.6f, kEffectRaise = 0.8f; // metres
constexpr float kFiveAhead = 0.5f, kFiveBelow = 0.5f;                                                  // metres

// Strokes a "pet" asks for at most, so a long digit string cannot run away.
constexpr int kMostTestPats = 99;

// The antics a test word sets off on the target, with its line.
struct AnticWord {
    const char* word;
    bool (*antic)(int creature);
};
// A new row is enough to add a word: anticCommand walks this table. It is searched before the
// other commands, so a word here hides the same word further down.
constexpr AnticWord kAnticWords[] = {
    {"lookup", bw_quirks_antic_look_up},          {"doze", bw_quirks_antic_doze}, {"sway", bw_quirks_antic_sway},
    {"solo", bw_quirks_antic_solo_tambrel},       {"peek", bw_quirks_antic_peek}, {"twirl", bw_quirks_antic_twirl},
    {"bowfriend", bw_quirks_antic_bow_to_friend}, {"hum", bw_quirks_antic_hum},
};

// The whole word must match, letter case included.
bool named(const char* name, const char* word) { return std::strcmp(name, word) == 0; }

// An entry of 12 s without the plus is due at clock 12. With the plus, and the quirks first
// running at 30, it is due at 42; a negative liveStart means they have not run yet, so it waits.
bool due(const QuirkState& st, const QuirkTestEntry& e) {
    if (!e.plus) return st.clock >= e.seconds;
    return st.liveStart >= 0.0 && st.clock >= st.liveStart + e.seconds;
}

// The other squad member nearest the gaze, the target left out.
int otherThan(int target) { return bw_quirks_other_near_gaze(target); }

// Plain "wave" has the gaze on the target and no creature at the hand. "wavegag" puts another one
// at the hand, and "wavegag2" swaps the two, with the target at the hand and the other under the
// gaze.
void testWave(const char* name, int target) {
    QuirkWaveEvent wave{1, target, -1, 0};
    if (named(name, "wavegag")) wave.handTarget = otherThan(target);
    if (named(name, "wavegag2")) {
        wave.handTarget = target;
        wave.gazeTarget = otherThan(target);
    }
    bw_quirks_log("test quirk %s: your gaze on Zibbet %d, your hand at Zibbet %d", name, wave.gazeTarget,
                  wave.handTarget);
    bw_quirks_wave_answer(wave);
}

// The stare is given as 3.2 s long. The two times are written when the creature does turn shy, so
// a refusal leaves its 25 s rest unstarted.
void testStare(QuirkState& st, int target) {
    const bool shy = target >= 0 && bw_quirks_shy(target, kStareSeconds);
    if (shy) {
        st.lastShyTime = st.clock;
        st.records[target].nextShyTime = st.clock + kShyAgainSame;
    }
    bw_quirks_log("test quirk stare: Zibbet %d as if stared at: %s", target, shy ? "shy" : "refused");
}

// The right palm when the hand is tracked, else half a metre ahead of and
// below the head.
void fiveAimPoint(const QuirkState& st, pcvr::Vec3& point) {
    // Hand 1 is the right one. The fallback moves along the facing in x and z and straight down in
    // y, with metres turned into game units: at 50 units a metre, both offsets are 25 units.
    const QuirkHand& h = st.hands[1];
    if (h.tracked) {
        point = h.palmPoint;
        return;
    }
    const float u = st.unitsPerMetre;
    point.x = st.headPosition.x + kFiveAhead * u * st.facing.x;
    point.y = st.headPosition.y - kFiveBelow * u;
    point.z = st.headPosition.z + kFiveAhead * u * st.facing.z;
}

void testFive(QuirkState& st, int target) {
    bool started = false;
    if (target >= 0) {
        // The relaxing lasts as long as this object, so the inner block confines it to the start
        // call. It needs its name: an unnamed temporary would be gone before the start.
        const QuirkRelaxScope relax(kRelaxClose);
        started = bw_quirks_start(target, kMoveHighfive, 0.0f, kQuirkHighFive);
    }
    if (started) {
        pcvr::Vec3 aim;
        fiveAimPoint(st, aim);
        bw_anims_look_at(target, aim);
        bw_anims_aim_at(target, aim);
        // The hand is put straight into the state of a high five under way, with the same creature
        // as its target and its leaper. This happens after a successful start, so a refusal leaves
        // the hand's own state untouched.
        QuirkHand& h = st.hands[1];
        h.highFiveTarget = h.leaping = target;
        h.highFiveState = 3;
        h.walkUp = 0;
    }
    bw_quirks_log("test quirk five: Zibbet %d %s", target, started ? "goes for your right hand" : "refused");
}

void testCheerUp(QuirkState& st, int target) {
    bool cheered = false;
    if (target >= 0) {
        // The target is marked as the one that gave up, for the next 7 s, before the cheering up
        // is asked for. The mark stays even when the answer is a refusal.
        st.waves.gaveUpCreature = target;
        st.waves.gaveUpUntil = st.clock + kCheerUpWindow;
        cheered = bw_quirks_cheer_up(target);
    }
    bw_quirks_log("test quirk cheerup: Zibbet %d %s", target, cheered ? "cheers up" : "refused");
}

void testLucky(QuirkState& st, const char* name, int target) {
    // No target, or a target without a census entry, leaves the present lucky one in place.
    const QuirkCensusEntry* e = target >= 0 ? bw_quirks_entry(target) : nullptr;
    if (e) {
        QuirkLucky& l = st.lucky;
        l.chosen = 1;
        l.gone = 0;
        l.creature = target;
        // Colour and token are copied from the entry along with the index, so that the three
        // describe the same creature.
        l.colour = e->kind;
        l.identity = e->token;
        st.lastLuckyPetTime = kLongAgo;
    }
    bw_quirks_log("test quirk %s: Zibbet %d %s", name, target, e ? "is the lucky one" : "refused");
    // "luckyhere" stops at making the target the lucky one; "lucky" also sets off its joy.
    if (e && named(name, "lucky")) bw_quirks_lucky_overjoyed(target, "test");
}

void rigLine(const QuirkCensusEntry& e) {
    BwAnimRig rig{};
    // A creature without a rig gets no line at all.
    if (!bw_anims_rig_of(e.index, &rig)) return;
    const int32_t* r = rig.roles;
    bw_quirks_log(
        "test quirk rig: a %s (Zibbet %d): %d joints, %d envelopes; hips %d spine %d head %d stem %d/%d/%d "
        "arms %d/%d legs %d/%d/%d",
        bw_quirks_colour_name(e.kind), e.index, rig.jointCount, rig.envelopeCount, r[kRoleHips], r[kRoleSpine],
        r[kRoleHead], r[kRoleStem1], r[kRoleStem2], r[kRoleStem3], r[kRoleArmR], r[kRoleArmL], r[kRoleLegCentre],
        r[kRoleLegR], r[kRoleLegL]);
}

// The first Gloamlet and the first other creature of the census.
void rigLines(const QuirkState& st) {
    // The pointers lead into the census itself, so they hold just while it is unchanged, as it is
    // during this function.
    const QuirkCensusEntry* gloamlet = nullptr;
    const QuirkCensusEntry* other = nullptr;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (e.kind == kGloamletColour && !gloamlet) gloamlet = &e;
        if (e.kind != kGloamletColour && !other) other = &e;
    }
    if (gloamlet) rigLine(*gloamlet);
    if (other) rigLine(*other);
    if (!gloamlet) bw_quirks_log("test quirk rig: no Gloamlet near you");
}

void testRustle(const QuirkState& st) {
    const char* plant = bw_quirks_game().rustlePlantAt(st.headPosition.x, st.headPosition.y, st.headPosition.z,
                                                       kRustleMetres * st.unitsPerMetre, false);
    bw_quirks_log("test quirk rustle: %s", plant ? plant : "no plant within 6 m");
}

// "fx" with an effect 0, 1 or 2 and an optional "n" (near): the effect
// ahead of the head along the facing, at the captain's height.
bool effectCommand(const char* name, int* kind, bool* near) {
    // The tests run left to right and stop at the first mismatch, so a short name is not read past
    // its end. "fx1n" gives kind 1 and near; "fx3" and "fx1nn" are refused, and the outputs are
    // written on success alone.
    if (name[0] != 'f' || name[1] != 'x' || name[2] < '0' || name[2] > '2') return false;
    if (name[3] != '\0' && !(name[3] == 'n' && name[4] == '\0')) return false;
    *kind = name[2] - '0';
    *near = name[3] == 'n';
    return true;
}

void testEffect(const QuirkState& st, const char* name, int kind, bool near) {
    const float u = st.unitsPerMetre, ahead = near ? kEffectNear : kEffectAhead;
    // The captain's own height is used when the status is valid, else a point 1.6 m below the
    // head. Kinds 0 and 1 are then raised by 0.8 m, and kind 2 stays at that height.
    float y = st.statusValid ? st.status.pos.y : st.headPosition.y - kEffectBelowHead * u;
    if (kind == 0 || kind == 1) y += kEffectRaise * u;
    bw_quirks_game().playEffectAt(st.headPosition.x + ahead * u * st.facing.x, y,
                                  st.headPosition.z + ahead * u * st.facing.z, kind);
    bw_quirks_log("test quirk %s: effect %d %.1f m in front of you", name, kind, double(ahead));
}

// "pet", its count of strokes and a letter for the petting voice: the
// strokes are fed one every 0.45 s from now.
bool petCommand(QuirkState& st, const char* name, int target) {
    if (std::strncmp(name, "pet", 3) != 0) return false;
    const char* p = name + 3;
    // Digits are added while the count is at most 99, so it cannot grow beyond 999; further digits
    // are skipped. "pet5000" reads 5, 50, 500, skips the last 0 and is cut to 99, while a bare
    // "pet" ends as one stroke.
    int count = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && count <= kMostTestPats) count = count * 10 + (*p++ - '0');
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    // The place of the letter in this string is the style number stored: c is 0, h 1, s 2 and y 3.
    // Reordering it changes the meaning of the letters.
    const char* styles = "chsy";
    // The end of the name is tested first because strchr also finds the closing zero of the
    // string, which would pass for a fifth style.
    const char* style = *p ? std::strchr(styles, *p) : nullptr;
    // One style letter may follow the count and nothing after it, so "pet3c" is taken and "pet3cc"
    // is left to the later commands.
    if (*p && (!style || p[1] != '\0')) return false;
    count = count < 1 ? 1 : (count > kMostTestPats ? kMostTestPats : count);
    if (target >= 0) {
        // This only sets up the strokes, replacing those left from an earlier "pet". Without a
        // letter the creature keeps the voice style it had.
        st.testPatCreature = target;
        st.testPatsLeft = count;
        st.nextTestPat = st.clock;
        if (style) st.records[target].petVoiceStyle = int32_t(style - styles);
    }
    bw_quirks_log("test quirk %s: %d strokes on Zibbet %d", name, count, target);
    return true;
}

// True means the word was known, not that the antic began; a refusal also ends the search. The
// target is tested first, so an antic is not called with a negative index.
bool anticCommand(const char* name, int target) {
    for (const AnticWord& w : kAnticWords) {
        if (!named(name, w.word)) continue;
        const bool started = target >= 0 && w.antic(target);
        bw_quirks_log("test quirk %s on %d: %d", name, target, started ? 1 : 0);
        return true;
    }
    return false;
}

// The switches of the built-in trial and the photo poses.
bool trialOrPhotoCommand(QuirkState& st, const char* name) {
    if (named(name, "dancergaze")) {
        bw_quirks_start_gaze_trial();
    } else if (named(name, "photo")) {
        // The same word switches the pose on and off, so a second "photo" entry puts the camera
        // away.
        st.photo.testAim = st.photo.testAim ? 0 : 1;
        bw_quirks_log("test quirk photo: %s",
                      st.photo.testAim ? "as if you held the camera on what you look at" : "the camera put away");
    } else {
        return false;
    }
    return true;
}

// The reactions that only need the state and the target; false when the
// name is none of them.
bool runReaction(QuirkState& st, const char* name, int target) {
    if (named(name, "yawn")) {
        const bool started = target >= 0 && bw_quirks_start(target, kMoveYawn, 0.0f, kQuirkYawn);
        bw_quirks_log("test quirk yawn on %d: %d", target, started ? 1 : 0);
    } else if (named(name, "stare")) {
        testStare(st, target);
    } else if (named(name, "wave") || named(name, "wavegag") || named(name, "wavegag2")) {
        testWave(name, target);
    } else if (named(name, "five")) {
        testFive(st, target);
    } else if (named(name, "cheerup")) {
        testCheerUp(st, target);
    } else if (named(name, "clap")) {
        bw_quirks_log("test quirk clap clap");
        bw_quirks_clap_clap();
    } else if (named(name, "clap1")) {
        // Past the second clap's window: the next frame takes it as a single one.
        st.claps.pending = 1;
        // Dated 1.31 s back, as if the first clap had been waiting that long.
        st.claps.firstClapTime = st.clock - kSingleClapAge;
        bw_quirks_log("test quirk clap1: a single clap");
    } else if (named(name, "peekaboo")) {
        // The call is an argument of the log, so it has run, and written any lines of its own,
        // before this line appears.
        bw_quirks_log("test quirk peekaboo: %d delighted", bw_quirks_peekaboo_delight());
    } else if (named(name, "dance")) {
        // The start below does not look at this rest; clearing it lets the player's own dancing
        // start a party without waiting. Unless the player really dances, the one started here
        // winds down after 2.5 s.
        st.tambrel.nextPartyTime = kLongAgo;
        bw_quirks_log("test quirk dance: %d dance the Tambrel with you", bw_quirks_tambrel_party_start());
    } else {
        return false;
    }
    return true;
}

bool runBodyCommand(QuirkState& st, const char* name) {
    if (named(name, "arms")) {
        st.armsUp.lastArmsCheer = kLongAgo;
        bw_quirks_log("test quirk arms: %d cheer",
                      bw_quirks_cheer_nearby(kArmsMetres, kArmsMost, &st.facing, kArmsCone));
    } else if (named(name, "crouch")) {
        // A standing height of 3 m puts the player's real head far below it, and the start half a
        // second back makes the crouch look held already.
        st.crouch.standingHeight = kCrouchTestStanding;
        st.crouch.lastReaction = kLongAgo;
        st.crouch.start = st.clock - kCrouchTestHeld;
        bw_quirks_log("test quirk crouch");
    } else if (named(name, "hurt")) {
        // Just raises a flag.
        st.hurt.testHurt = 1;
        bw_quirks_log("test quirk hurt: as if you were hurt");
    } else if (named(name, "ship")) {
        bw_quirks_log("test quirk ship: Back to the Ship asked: %d", bw_quirks_request_back_to_ship() ? 1 : 0);
    } else if (named(name, "bow")) {
        st.lastBowTime = kLongAgo;
        bw_quirks_bow_back("test");
    } else if (named(name, "bulb")) {
        // Counts from the next entry on, since the target for this one was picked before the
        // command ran.
        st.testTargetGloamlet = st.testTargetGloamlet ? 0 : 1;
        bw_quirks_log("test quirk bulb: the test switches take %s",
                      st.testTargetGloamlet ? "a Gloamlet" : "any of your squad");
    } else if (named(name, "rig")) {
        rigLines(st);
    } else if (named(name, "spray")) {
        const QuirksGame& g = bw_quirks_game();
        // The hook may be unset, which is reported like a spray that did not fire.
        const bool fired = g.useSpicySpray && g.useSpicySpray();
        bw_quirks_log("test quirk spray: the spicy spray fired: %d", fired ? 1 : 0);
    } else if (named(name, "rustle")) {
        testRustle(st);
    } else {
        return false;
    }
    return true;
}

bool runEggCommand(QuirkState& st, const char* name, int target) {
    if (named(name, "leaf")) {
        // The leaf call's result is not used here; a rise in the spin counter tells whether the
        // creature spun.
        const int spinsBefore = st.counters.leafSpins;
        if (target >= 0) bw_quirks_egg_leaf(target, "test");
        bw_quirks_log("test quirk leaf: Zibbet %d %s", target,
                      st.counters.leafSpins > spinsBefore ? "spins" : "refused");
    } else if (named(name, "lucky") || named(name, "luckyhere")) {
        testLucky(st, name, target);
    } else if (named(name, "luckypet")) {
        st.lastLuckyPetTime = kLongAgo;
        bw_quirks_log("test quirk luckypet: the lucky Zibbet %d is patted", st.lucky.creature);
        // Works on the stored lucky creature, not on the target under the gaze.
        bw_quirks_lucky_petted(st.lucky.creature);
    } else if (named(name, "sunset")) {
        bw_quirks_egg_sunset("test");
    } else if (named(name, "code")) {
        bw_quirks_egg_code("test");
    } else if (named(name, "tune")) {
        bw_quirks_egg_tune("test");
    } else if (named(name, "rainbow")) {
        bw_quirks_rainbow_egg("test");
    } else if (named(name, "sneeze")) {
        // Blossom x, y, z and then foot x, y, z. Nothing fills it when the hook is unset, so the
        // sneeze gets a null pointer unless the kind is above zero.
        float flower[6];
        const QuirksGame& g = bw_quirks_game();
        const int kind = g.nearestFlower ? g.nearestFlower(st.headPosition.x, st.headPosition.y, st.headPosition.z,
                                                           kSneezeFlowerMetres * st.unitsPerMetre, flower)
                                         : 0;
        bw_quirks_sneeze(kind, kind > 0 ? flower : nullptr, "test");
    } else if (named(name, "treasure")) {
        const int count = st.treasureWatch.lastCount;
        // A negative last count is passed as zero.
        bw_quirks_treasure_jig(count > 0 ? count : 0, "test");
    } else {
        return false;
    }
    return true;
}

void runCommand(QuirkState& st, const char* name, int target) {
    // The first group that knows the name ends the search, refused or not. The exact words come
    // before "pet" and "place", which match by their beginning, and a name nobody takes is logged
    // as unknown.
    if (anticCommand(name, target) || trialOrPhotoCommand(st, name)) return;
    if (runReaction(st, name, target) || runBodyCommand(st, name) || runEggCommand(st, name, target)) return;
    if (petCommand(st, name, target) || bw_quirks_run_place_command(name, target)) return;
    int kind = 0;
    bool near = false;
    if (effectCommand(name, &kind, &near))
        testEffect(st, name, kind, near);
    else
        bw_quirks_log("test quirk %s: unknown", name);
}

} // namespace

void bw_quirks_run_test_quirks() {
    QuirkState& st = bw_quirks_state();
    // Entries due in the same frame run in list order, and the target is looked up afresh for
    // each, so one command can change whom the next one gets.
    for (int i = 0; i < st.testCount; ++i) {
        QuirkTestEntry& e = st.tests[i];
        if (e.done || !due(st, e)) continue;
        // Marked before the command runs, so an entry that is refused or unknown is not tried
        // again on the next frame.
        e.done = 1;
        runCommand(st, e.name,
                   bw_quirks_near_gaze(-1, st.testTargetGloamlet ? GazeColours::Gloamlets : GazeColours::Any));
    }
}
