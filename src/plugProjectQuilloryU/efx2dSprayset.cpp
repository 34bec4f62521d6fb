// The battle's 2D spray set on the current 2D particle manager.
#include "efx/T2DSprayset.h"

namespace efx2d {

namespace {

void colourEmitter(QPABaseEmitter* emitter, const ArgScaleColorColor& arg) {
    emitter->mGlobalScale = pc_vec3{arg.scale, arg.scale, arg.scale};
    emitter->mGlobalParticleScale[0] = emitter->mGlobalParticleScale[1] = arg.scale;
    // Red, green and blue only: each emitter keeps the alphas its resource gives.
    emitter->mGlobalPrimary.r = arg.first[0];
    emitter->mGlobalPrimary.g = arg.first[1];
    emitter->mGlobalPrimary.b = arg.first[2];
    emitter->mGlobalEnv.r = arg.second[0];
    emitter->mGlobalEnv.g = arg.second[1];
    emitter->mGlobalEnv.b = arg.second[2];
}

} // namespace

bool T2DSprayset_forVS::create(Arg* arg) {
    checkArg(arg, "ArgScaleColorColor", __LINE__);
    if (!TSimple2::create(arg)) return false;
    for (QPABaseEmitter* emitter : mEmitters) colourEmitter(emitter, *static_cast<const ArgScaleColorColor*>(arg));
    return true;
}

} // namespace efx2d
