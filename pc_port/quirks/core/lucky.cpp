// The day's lucky creature (chosen by the eggs) answers being petted: at
// most once in 6 s it is overjoyed, with its voice, a chime, a glow and a
// sparkle above it, and the eggs then start its twirl.
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr double kLuckyRest = 6.0;
constexpr double kLuckyTwirlWindow = 3.0;
constexpr uint32_t kLuckyVoice = 10289;
constexpr uint32_t kLuckyChime = 10267;
constexpr int kEffectGlow = 1;
constexpr int kEffectSparkles = 0;
constexpr float kLuckySecondEffectRise = 0.6f; // metres

bool luckyCheckRuns(const QuirkState& st, int creature) {
    return st.eggsSeen && !(st.skipMask & kSkipEggs) && st.lucky.chosen && !st.lucky.gone &&
           creature == st.lucky.creature && bw_quirks_entry(creature);
}

} // namespace

void bw_quirks_lucky_petted(int creature) {
    QuirkState& st = bw_quirks_state();
    if (!luckyCheckRuns(st, creature)) return;
    if (bw_quirks_entry(creature)->token != st.lucky.identity) {
        st.lucky.gone = 1;
        bw_quirks_log("egg lucky: the lucky Zibbet is gone (none other until the next day or cave floor)");
        return;
    }
    ++st.counters.luckyPats;
    if (st.clock - st.lastLuckyPetTime < kLuckyRest) return;
    st.lastLuckyPetTime = st.clock;
    bw_quirks_lucky_overjoyed(creature, "you pet it");
}

void bw_quirks_lucky_overjoyed(int creature, const char* reason) {
    QuirkState& st = bw_quirks_state();
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    if (!e) return;
    const QuirksGame& g = bw_quirks_game();
    pcvr::Vec3 head = e->head;
    g.playSound(creature, kLuckyVoice);
    g.playSoundAt(head.x, head.y, head.z, kLuckyChime);
    g.playEffectAt(head.x, head.y, head.z, kEffectGlow);
    const float rise = kLuckySecondEffectRise * st.unitsPerMetre;
    g.playEffectAt(head.x, head.y + rise, head.z, g.inCave() ? kEffectGlow : kEffectSparkles);
    ++st.counters.luckyGlows;
    st.luckyTwirlUntil = st.clock + kLuckyTwirlWindow;
    bw_quirks_log("egg lucky: %s - the lucky %s Zibbet %d is overjoyed", reason, bw_quirks_colour_name(e->kind),
                  creature);
}
