/*
 * Loads one shared model with its texture and colour animations, then builds coloured spot effects
 * from it on request. `load` has to run before `create`, which hands back null while there is no
 * model data. Each spot gets its own model instance, but its animators are started on animations
 * held by the `OnyonSpotData`. On every entry a spot steps its animators and reports its model to
 * the renderer.
 */
#include "Game/Items/OnyonSpot.h"

#include "Game/GameSystem.h"
#include "Game/hooks/vr_render.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Cylinder.h"
#include "Sys/Sphere.h"
#include "SysShape/Model.h"

namespace efx {

namespace {

constexpr const char* kOnyonSpotSource = "plugProjectTervaneU/efxModelObjects";
constexpr const char* kColourFiles[OnyonSpotArg::kColourCount] = {"onyonspot_blue.brk", "onyonspot_red.brk",
                                                                  "onyonspot_yellow.brk"};

// With no game system this answers false, so the texture keeps scrolling.
bool fullyPaused() { return Game::gameSystem && Game::gameSystem->isFullyPaused(); }

// An animation of the archive, when it holds one by that name.
void connectIfThere(Sys::MatBaseAnimation& anim, QKRArchive& arc, const char* name, Q3DModelData* data) {
    void* file = arc.getResource(name);
    // A missing file leaves `anim` unconnected; `create` tests for that before using it.
    if (file) anim.connect(file, data, int32_t(arc.getResSize(file)));
}

} // namespace

// The spot owns the model instance `create` allocated for it, not the model data behind it.
OnyonSpot::~OnyonSpot() { delete model; }

void OnyonSpot::onEntry() {
    if (!fullyPaused()) mTexAnimator.animate(kScrollSpeed);
    // The colour step is zero even when unpaused, so only the texture's scroll depends on the
    // pause.
    mColourAnimator.animate(0.0f);
    bw_render_note_column_model(model ? model->q3dModel : nullptr);
}

void OnyonSpot::getBoundingSphere(Sys::Sphere& out) {
    out.center = worldMatrix.getTranslation();
    out.radius = 10.0f;
}

void OnyonSpot::getBoundingCylinder(Sys::Cylinder& out) {
    out = Sys::Cylinder(worldMatrix.getTranslation() + Vector3f(0.0f, 100.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), 200.0f,
                        20.0f);
}

void OnyonSpot::setAnimations(Sys::MatBaseAnimation* texture, Sys::MatBaseAnimation* colour) {
    if (texture) mTexAnimator.start(texture);
    if (colour) mColourAnimator.start(colour);
}

OnyonSpotData::~OnyonSpotData() = default;

void OnyonSpotData::load() {
    QKRArchive* arc = QKRArchive::mount(kArchivePath, 1, nullptr, QKRArchive::kMountHead);
    if (!arc) QUTException::panic(kOnyonSpotSource, 38, "Z2Assert");
    void* model = arc->getResource("onyonspot.bmd");
    if (!model) QUTException::panic(kOnyonSpotSource, 41, "Z2Assert");
    mModelData = Q3DModelLoader::load(model, uint32_t(arc->getResSize(model)), kModelFlags);
    if (!mModelData) QUTException::panic(kOnyonSpotSource, 43, "Z2Assert");
    connectIfThere(mTexAnimation, *arc, "onyonspot.btk", mModelData);
    for (int i = 0; i < OnyonSpotArg::kColourCount; i++)
        connectIfThere(mColourAnimations[i], *arc, kColourFiles[i], mModelData);
}

ModelEffect* OnyonSpotData::create(ModelEffectCreateArg* arg) {
    // The id must be checked before the cast below, which verifies nothing itself.
    if (!arg || arg->getId() != getId()) QUTException::panic(kOnyonSpotSource, 60, "Z2Assert");
    if (!mModelData) return nullptr;
    auto* spotArg = static_cast<OnyonSpotArg*>(arg);
    auto* spot = new OnyonSpot(new SysShape::Model(mModelData, 0, 2));
    spot->worldMatrix.makeT(spotArg->mPosition);
    // An Onion colour outside the three has no colour animation to read.
    const int colour = spotArg->mColour;
    // The range test comes first so the array is never indexed out of bounds: colour 3 gives null
    // at once, while colour 2 gives null only if the yellow file was absent.
    Sys::MatBaseAnimation* colourAnim =
        colour >= 0 && colour < OnyonSpotArg::kColourCount && mColourAnimations[colour].animation
            ? &mColourAnimations[colour]
            : nullptr;
    spot->setAnimations(mTexAnimation.animation ? &mTexAnimation : nullptr, colourAnim);
    return spot;
}

} // namespace efx
