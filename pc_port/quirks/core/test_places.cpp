// The test commands that put things where the player is and report where
// they are: a Zibbet set before the head, a sprout planted, the captain set
// at the nearest flower, the nearest flower's place, and the leaf points of
// the Zibbets near the head, all in room metres.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Multiplied by the game units per metre where they are used, as are the reaches below.
constexpr float kPlaceAhead = 1.4f, kSproutAhead = 0.12f, kShortOfFlower = 0.05f; // metres
constexpr float kWarpFlowerReach = 120.0f, kFlowersReach = 80.0f, kLeafAllReach = 2.5f;
// Colours 0 to 4 can be placed; the Gloamlet, colour 5 in the other test commands, is left out.
constexpr int kColoursPlaced = 5;

bool isPlaceCommand(const char* name, const char* word) { return std::strcmp(name, word) == 0; }

// The point `metres` ahead of the head along the facing (x, z).
void pointAhead(const QuirkState& st, float metres, float* x, float* z) {
    *x = st.headPosition.x + metres * st.unitsPerMetre * st.facing.x;
    *z = st.headPosition.z + metres * st.unitsPerMetre * st.facing.z;
}

// "place", or "place" and a colour 0..4: the nearest Zibbet of it (any of
// the five without one) set down before the head, facing it.
bool placeCommand(QuirkState& st, const char* name) {
    // "place3" asks for colour 3 and "place" for the nearest of colours 0 to 4. "place5" and
    // "places" are not taken, so the search for a command goes on.
    if (std::strncmp(name, "place", 5) != 0) return false;
    const char* colour = name + 5;
    if (*colour && !(colour[0] >= '0' && colour[0] < '0' + kColoursPlaced && colour[1] == '\0')) return false;
    const int wanted = *colour ? colour[0] - '0' : -1;
    int nearest = -1;
    float best = 0.0f;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        // With a colour given the kind must equal it; without one it must lie within 0 to 4.
        if (wanted >= 0 ? e.kind != wanted : (e.kind < 0 || e.kind >= kColoursPlaced)) continue;
        const float d = bw_quirks_flat_distance(e.pos, st.headPosition);
        // The first match is taken whatever its distance, so the starting value of best is not
        // compared. At equal distance the earlier entry stays.
        if (nearest < 0 || d < best) nearest = i, best = d;
    }
    float x = 0.0f, z = 0.0f;
    pointAhead(st, kPlaceAhead, &x, &z);
    const QuirksGame& g = bw_quirks_game();
    const QuirkCensusEntry* e = nearest >= 0 ? &st.census[nearest] : nullptr;
    // The head's position goes in as the point to face. Nobody found, an unset hook and a refusal
    // by the game all count as not placed.
    const bool placed = e && g.placeZibbi && g.placeZibbi(e->index, x, z, st.headPosition.x, st.headPosition.z);
    bw_quirks_log("test quirk place: %s", placed ? "" : "nobody to place");
    if (placed)
        bw_quirks_log("test quirk place: a %s Zibbet %d (group %d) now stands 1.4 m in front of you",
                      bw_quirks_colour_name(e->kind), e->index, e->role);
    // The name was understood, so the command is finished even when nobody was placed.
    return true;
}

bool sproutCommand(const QuirkState& st, const char* name) {
    // The six matching letters guarantee that name[6] can be read, and name[7] is read once
    // name[6] is a digit from 0 to 4. "sprout2" passes; "sprout" and "sprout22" do not.
    if (std::strncmp(name, "sprout", 6) != 0 || name[6] < '0' || name[6] > '4' || name[7] != '\0') return false;
    const int kind = name[6] - '0';
    float x = 0.0f, z = 0.0f;
    pointAhead(st, kSproutAhead, &x, &z);
    const QuirksGame& g = bw_quirks_game();
    // An unset hook is reported like a sprout that could not grow.
    const bool grows = g.plantSprout && g.plantSprout(kind, x, z);
    bw_quirks_log("test quirk sprout: a kind %d sprout %s 0.12 m in front of you", kind,
                  grows ? "grows" : "could not grow");
    return true;
}

// The result is the flower's kind, with 0 for none or for an unset hook. The array is then not
// filled here, so callers test the kind before they read it.
int flowerWithin(const QuirkState& st, float metres, float flower[6]) {
    const QuirksGame& g = bw_quirks_game();
    if (!g.nearestFlower) return 0;
    return g.nearestFlower(st.headPosition.x, st.headPosition.y, st.headPosition.z, metres * st.unitsPerMetre, flower);
}

void flowerWarp(const QuirkState& st) {
    float flower[6];
    const int kind = flowerWithin(st, kWarpFlowerReach, flower);
    const QuirksGame& g = bw_quirks_game();
    const float shortBy = kShortOfFlower * st.unitsPerMetre;
    // Elements 3 and 5 are the foot's x and z. The captain is set 0.05 m back from it against the
    // facing, so the foot lies just ahead instead of under him.
    const bool moved = kind > 0 && g.warpCaptainTo &&
                       g.warpCaptainTo(flower[3] - shortBy * st.facing.x, flower[5] - shortBy * st.facing.z);
    bw_quirks_log("test quirk flowerwarp: %s",
                  moved ? "your captain stands at the nearest flower's foot" : "no flower within 120 m");
    // The difference of the two heights is in game units; at 50 units a metre, a blossom 60 units
    // over its foot is logged as 1.20 m.
    if (moved)
        bw_quirks_log("test quirk flowerwarp: kind %d, its blossom %.2f m over its foot", kind,
                      double((flower[1] - flower[4]) / st.unitsPerMetre));
}

void reportFlowers(const QuirkState& st) {
    float flower[6];
    const int kind = flowerWithin(st, kFlowersReach, flower);
    if (kind == 0) {
        bw_quirks_log("test quirk flowers: none within 80 m");
        return;
    }
    pcvr::Vec3 blossom, foot;
    // The two halves of the array are separate points in game space; each is turned into room
    // metres before it is printed.
    bw_quirks_room_point(pcvr::Vec3::of(flower), blossom);
    bw_quirks_room_point(pcvr::Vec3::of(flower + 3), foot);
    bw_quirks_log(
        "test quirk flowers: the nearest is kind %d, its blossom at (%.2f %.2f %.2f) m, its foot at (%.2f "
        "%.2f %.2f) m",
        kind, double(blossom.x), double(blossom.y), double(blossom.z), double(foot.x), double(foot.y), double(foot.z));
}

// The four points go through the same change to room space, so they can be compared with each
// other and with the tracked hands.
void leafGeometryLine(const QuirkCensusEntry& e, const char* where) {
    pcvr::Vec3 feet, top, stem, leaf;
    bw_quirks_room_point(e.pos, feet);
    bw_quirks_room_point(e.head, top);
    bw_quirks_room_point(e.leafJoint, stem);
    bw_quirks_room_point(e.leafTip, leaf);
    bw_quirks_log(
        "test quirk leafgeo: Zibbet %d (%s, %s): feet (%.2f %.2f %.2f) top (%.2f %.2f %.2f) stem (%.2f %.2f "
        "%.2f) leaf (%.2f %.2f %.2f) m",
        e.index, bw_quirks_colour_name(e.kind), where, double(feet.x), double(feet.y), double(feet.z), double(top.x),
        double(top.y), double(top.z), double(stem.x), double(stem.y), double(stem.z), double(leaf.x), double(leaf.y),
        double(leaf.z));
}

// A null entry gives no line, so an empty hand is passed over. A creature both in view and under a
// hand is listed once for each.
void leafGeometry(const QuirkState& st, int target) {
    if (const QuirkCensusEntry* e = bw_quirks_entry(target)) leafGeometryLine(*e, "in view");
    const char* under[2] = {"under the left hand", "under the right hand"};
    for (int hand = 0; hand < 2; ++hand)
        if (const QuirkCensusEntry* e = bw_quirks_entry(st.handCreature[hand])) leafGeometryLine(*e, under[hand]);
}

void leafGeometryNear(const QuirkState& st) {
    // Colour is not looked at, so Gloamlets are listed too; the distance is the flat one, within
    // 2.5 m.
    for (int i = 0; i < st.censusCount; ++i)
        if (bw_quirks_flat_distance(st.census[i].pos, st.headPosition) <= kLeafAllReach * st.unitsPerMetre)
            leafGeometryLine(st.census[i], "near you");
}

} // namespace

// False hands the name back to runCommand, which then tries it as an effect; true means it was
// known, whether or not anything moved.
bool bw_quirks_run_place_command(const char* name, int target) {
    QuirkState& st = bw_quirks_state();
    if (placeCommand(st, name) || sproutCommand(st, name)) return true;
    if (isPlaceCommand(name, "flowerwarp")) {
        flowerWarp(st);
    } else if (isPlaceCommand(name, "flowers")) {
        reportFlowers(st);
    } else if (isPlaceCommand(name, "leafgeo")) {
        leafGeometry(st, target);
    } else if (isPlaceCommand(name, "leafall")) {
        leafGeometryNear(st);
    } else {
        return false;
    }
    return true;
}
