#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "efx/TOnyon.h"
#include "efx/TSimple.h"

namespace efx {

namespace {
constexpr const char* kOnyonEffectsSource = "onyonEffects";
} // namespace

bool Container::create(Arg* arg) {
    checkArg(arg, "ArgType", kOnyonEffectsSource, __LINE__);
    const std::uint16_t type = static_cast<ArgType*>(arg)->type;
    if (type < 3) mEffectID = kTypeEmitters[type];
    return TSync::create(arg);
}

bool ContainerAct::create(Arg* arg) {
    checkArg(arg, "ArgType", kOnyonEffectsSource, __LINE__);
    const std::uint16_t type = static_cast<ArgType*>(arg)->type;
    if (type < 3) setIds(kTypeEmitters[type]);
    return TForever2::create(arg);
}

void OnyonEffects::killAll() {
    TBase* const kept[] = {&lightColumn, &lightColumnAct, &podOpenA,   &podOpenB,       &podSpot, &podKira,
                           &ufoSpot,     &ufoSpotAct,     &ufoPodOpen, &ufoPodOpenSuck, &gasIn,   &gasOut};
    for (TBase* effect : kept) effect->forceKill();
}

namespace {

struct VrHookState {
    bool read = false;
    bool debug = false;
    bool noBeamFollow = false;
    int calls[3] = {};
};
VrHookState g_vr;

const char* const kColourNames[] = {"Blue", "Red", "Yellow"};

} // namespace

void onyonVrHook(OnyonVrView& view, bool vrActive) {
    if (!g_vr.read) {
        g_vr.read = true;
        g_vr.debug = std::getenv("BRIMWATER_DEBUG_ONION") != nullptr;
        g_vr.noBeamFollow = std::getenv("BRIMWATER_TEST_NO_BEAM_FOLLOW") != nullptr;
    }
    if (view.colour < 0 || view.colour > 2) return;
    if (g_vr.debug && ++g_vr.calls[view.colour] % 200 == 0)
        std::printf("[VR onion] %s Onion: idle animation %d (%s), %d Zibbet inside\n", kColourNames[view.colour],
                    view.animation, view.animation == 2 ? "breathing" : "still", view.stored);
    if (!vrActive || g_vr.noBeamFollow || !view.hasBodyJoint) return;
    view.spotHeightScale = std::clamp(view.bodyHeight / 60.0f, 0.85f, 1.15f);
}

} // namespace efx
