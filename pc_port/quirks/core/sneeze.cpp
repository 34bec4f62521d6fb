// The player sneezed into a flower: a sneeze at the head with a buzz in
// both hands, fluff off a seeding dandelion, the creatures near turn to
// look and one of them sneezes along.
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr uint32_t kSneezeSound = 10301;
constexpr int kSneezeLookersMax = 6;
constexpr float kSneezeReach = 5.0f; // metres
constexpr float kSneezeLook = 1.8f;  // seconds
constexpr double kSneezeTouchRest = 1.5;
constexpr int kPlantSeedingDandelion = 2;
constexpr int kEffectFluff = 2;
constexpr const char* kSneezePlantNames[] = {"flower",   "Dandelion", "Seeding Dandelion",
                                             "Margaret", "Foxtail",   "Figwort"};

const char* sneezePlantName(int kind) {
    constexpr int count = int(sizeof kSneezePlantNames / sizeof kSneezePlantNames[0]);
    return kind >= 0 && kind < count ? kSneezePlantNames[kind] : kSneezePlantNames[0];
}

bool mayTurnToLook(const QuirkState& st, const QuirkCensusEntry& e) {
    if (!(e.quirkFree || e.quirkDriven) || (e.role != 1 && e.role != 2)) return false;
    return st.clock - st.records[e.index].lastTouchTime >= kSneezeTouchRest;
}

// Up to six creatures nearest the head turn to look; how many did, in
// `lookers`.
int turnToLook(const QuirkState& st, int* lookers) {
    int near[kSneezeLookersMax];
    float distances[kSneezeLookersMax];
    int kept = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        const float d = bw_quirks_flat_distance(e.pos, st.headPosition);
        if (d > kSneezeReach * st.unitsPerMetre || !mayTurnToLook(st, e)) continue;
        bw_quirks_keep_nearest(near, distances, kept, kSneezeLookersMax, e.index, d);
    }
    int looked = 0;
    for (int i = 0; i < kept; ++i)
        if (bw_quirks_look_up(near[i], kSneezeLook)) lookers[looked++] = near[i];
    return looked;
}

} // namespace

void bw_quirks_sneeze(int plantKind, const float* plant, const char* what) {
    QuirkState& st = bw_quirks_state();
    const QuirksGame& g = bw_quirks_game();
    st.lastSneezeTime = st.clock;
    g.playSoundAt(st.headPosition.x, st.headPosition.y, st.headPosition.z, kSneezeSound);
    for (int hand = 0; hand < 2; ++hand) g.haptic(hand, 0.12f, 70.0f, 0.6f);
    if (plantKind == kPlantSeedingDandelion && plant) g.playEffectAt(plant[0], plant[1], plant[2], kEffectFluff);
    int lookers[kSneezeLookersMax];
    const int count = turnToLook(st, lookers);
    if (count > 0) {
        const int along = lookers[bw_quirks_random() % uint32_t(count)];
        bw_quirks_queue_voice(along, int(kSneezeSound), 0.6f + 0.3f * bw_quirks_uniform());
    }
    ++st.counters.sneezes;
    const bool named = plantKind != 0;
    bw_quirks_log("egg sneeze: %s%s%s - achoo! %d Zibbet turn to look", what, named ? " in a " : "",
                  named ? sneezePlantName(plantKind) : "", count);
}
