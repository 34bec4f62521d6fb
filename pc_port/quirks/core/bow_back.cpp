// The player's bow answered: the creatures in front bow back (the first
// two with a voice), the ones that cannot bow now look up instead. An
// answered bow rests the answer for 8 s; an unanswered one does not.
#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr double kBowRest = 8.0;
constexpr int kBowersMax = 6;
constexpr float kBowReach = 4.0f;             // metres
constexpr float kBowInFrontCos = 0.49999997f; // 60 degrees of the facing
constexpr double kBowTouchRest = 1.5;
constexpr int kBowVoices = 2;
constexpr uint32_t kBowVoice = 10306;

// One creature's answer; true when it counts.
bool answerBow(QuirkState& st, int creature, int counted) {
    QuirkRecord& r = st.records[creature];
    if (r.cooldownUntil > st.clock || st.clock - r.lastTouchTime < kBowTouchRest) return false;
    if (!bw_quirks_start(creature, kMoveBow, 2.0f, kQuirkBowBack)) return bw_quirks_look_up(creature, 1.6f);
    bw_anims_look_at(creature, st.headPosition);
    r.savedCooldown = r.cooldownUntil;
    r.cooldownUntil = st.clock + 4.0;
    if (counted < kBowVoices) bw_quirks_queue_voice(creature, int(kBowVoice), 0.3f + 0.3f * bw_quirks_uniform());
    return true;
}

} // namespace

void bw_quirks_bow_back(const char* what) {
    QuirkState& st = bw_quirks_state();
    if (st.clock - st.lastBowTime < kBowRest) return;
    int bowers[kBowersMax];
    const int n = bw_quirks_nearest(bowers, kBowersMax, st.headPosition.x, st.headPosition.z,
                                    kBowReach * st.unitsPerMetre, &st.facing, kBowInFrontCos, false, false);
    if (n == 0) {
        bw_quirks_log("bow: %s; no Zibbet in front within %.1f m", what, double(kBowReach));
        return;
    }
    ++st.counters.bows;
    st.lastBowTime = st.clock;
    int counted = 0;
    for (int i = 0; i < n; ++i) counted += answerBow(st, bowers[i], counted) ? 1 : 0;
    st.counters.bowedBack += counted;
    bw_quirks_log("bow: %s; %d Zibbet bow back", what, counted);
}
