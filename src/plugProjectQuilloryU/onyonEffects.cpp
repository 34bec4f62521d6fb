/*
 * Chooses emitters by type for the container effects, force-kills an onion's effects together, and
 * fits the height of its light to the body in VR. The container types pick their emitters first
 * and then leave the creation to their base class.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "efx/TOnyon.h"
#include "efx/TSimple.h"

namespace efx {

namespace {
constexpr const char* kOnyonEffectsSource = "src/plugProjectQuilloryU/efxObject";
} // namespace

bool Container::create(Arg* arg) {
    checkArg(arg, "ArgType", kOnyonEffectsSource, __LINE__);
    const std::uint16_t type = static_cast<ArgType*>(arg)->type;
    // A type of 3 or more keeps the emitter already set, and the table isn't read past its end.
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

// The switches, read once, and the calls counted per onion colour.
struct BeamFollowState {
    bool read = false;
    bool debug = false;
    bool noBeamFollow = false;
    int calls[3] = {};
};
BeamFollowState g_beam;

const char* const kColourNames[] = {"blue", "red", "yellow"};
constexpr float kBeamBodyHeight = 60.0f;
constexpr float kBeamLeast = 0.85f;
constexpr float kBeamMost = 1.15f;

} // namespace

void onyonBeamFollow(OnyonVrView& view, bool vrActive) {
    if (!g_beam.read) {
        g_beam.read = true;
        // Only the variable's presence counts, so even an empty value switches it on. Later
        // changes have no effect.
        g_beam.debug = std::getenv("BRIMWATER_DEBUG_ONION") != nullptr;
        g_beam.noBeamFollow = std::getenv("BRIMWATER_TEST_NO_BEAM_FOLLOW") != nullptr;
    }
    // Must come before the log, which uses the colour as an index into two tables of three.
    if (view.colour < 0 || view.colour > 2) return;
    // The count before this call: the 1st, 201st, 401st... call logs.
    if (g_beam.debug && g_beam.calls[view.colour]++ % 200 == 0) {
        std::printf("[VR onion] %s Onion: idle animation %d (%s), %d Zibbet inside\n", kColourNames[view.colour],
                    view.animation, view.animation == 2 ? "breathing" : "still", view.stored);
        std::fflush(stdout);
    }
    if (!vrActive || g_beam.noBeamFollow || !view.hasBodyJoint) return;
    // A body height of 66 gives 1.1, while 90 would give 1.5 and is held at 1.15.
    view.spotHeightScale = std::clamp(view.bodyHeight / kBeamBodyHeight, kBeamLeast, kBeamMost);
}

} // namespace efx
