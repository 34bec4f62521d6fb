// The five pellet kind managers: their pools, the configs each loads, and the
// generator entries of numbers, treasures and equipment.
#include "Game/Pellets/PelletKinds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Map/MapMgr.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletState.h"
#include "Game/ScreenPicture.h"
#include "ModelMgr.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "SysShape/Model.h"
#include "Stream.h"
#include "ZSM/PelletSound.h"
#include "efx/TPellet.h"
#include "hooks/modes.h"

namespace Game {

namespace PelletNumber {
Mgr* mgr = nullptr;
}
namespace PelletCarcass {
Mgr* mgr = nullptr;
}
namespace PelletFruit {
Mgr* mgr = nullptr;
}
namespace PelletZudarur {
Mgr* mgr = nullptr;
}
namespace PelletItem {
Mgr* mgr = nullptr;
}

namespace {

constexpr const char* kPelletKindsSource = "plugProjectTervaneU/pelletMgr";
// Collision parts of each kind's pool: treasures have more parts a pellet.
constexpr int kCollParts = 128;
constexpr int kTreasureCollParts = 256;

// setUse stops the program on an index past the configs, so the loop is bound by the manager's own
// count; an empty list marks nothing.
void markAllUsed(BasePelletMgr& m) {
    for (int i = 0; i < m.getConfigCount(); ++i) m.setUse(i);
}

// The pellet's sound object as the kind's own; none while no sound layer
// runs. One of another kind is a broken pellet: the program stops.
template <class Sound>
Sound* kindSound(Pellet& pellet, int line) {
    // The stored pointer has the base type, so the kind number is compared before the static_cast;
    // a wrong cast would be undefined behaviour. Callers pass their own line, which makes the stop
    // point at them, and must accept null.
    ZSM::CreatureObj* sound = pellet.mSoundObj;
    if (!sound) return nullptr;
    if (sound->kind != Sound::kSoundKind) QUTException::panic(kPelletKindsSource, line, "Z2Assert");
    return static_cast<Sound*>(sound);
}

void startCarrySound(ZSM::Zudarur& sound, ZSM::CarrySound which) {
    switch (which) {
    case ZSM::CarrySound::Lift: sound.startLiftSound(); break;
    case ZSM::CarrySound::LiftAgain: sound.startLiftAgainSound(); break;
    case ZSM::CarrySound::Drop: sound.startDropSound(); break;
    case ZSM::CarrySound::Stop: sound.startStopSound(); break;
    }
}

} // namespace

// Safe to call with a null model or an index of -1 from a failed name look-up: both leave without
// a change. The sign is tested before the cast, since -1 as uint32_t would become 4294967295.
void setPelletMaterialColour(SysShape::Model* model, int materialIndex, const GXColorS10& colour) {
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (!q3d || !q3d->modelData || materialIndex < 0) return;
    Q3DMaterial* material = q3d->modelData->materialTable.getMaterial(uint32_t(materialIndex));
    if (!material || !material->tevBlock) return;
    // The colour goes into the material of the model data. The model is then calculated and its
    // display lists updated, in that order, or the lists would still hold the earlier colour.
    material->tevBlock->setColor(0, colour);
    q3d->calc();
    q3d->updateDisplayLists();
}

// Makes kModels models for each of the first dataCount configs out of the manager's loaded model
// data, so it must run after loading. An earlier set is deleted first, which lets loadResources
// call it again.
void SharedPelletModels::build(BasePelletMgr& mgr, int dataCount, uint32_t views) {
    drop();
    // The table can be shorter than the number asked for: with 4 wanted and 2 configs in the list,
    // 2 are used.
    const int count = std::min(dataCount, int(mgr.mModelData.size()));
    bool any = false;
    for (int i = 0; i < count; ++i) {
        Q3DModelData* data = mgr.mModelData[size_t(i)];
        // Entries that are not loaded are null and skipped; the index still counts them, so model
        // index and config index stay the same.
        if (!data) continue;
        data->createSharedDisplayLists(kSharedListFlags);
        data->makeSharedDisplayLists();
        any = true;
    }
    // With nothing loaded, models stays null, create answers null and the kind managers fall back
    // on their base createModel.
    if (!any) return;
    // Making the pool's heaps makes the last of them current; the rest of
    // the section belongs on the heap the pool was made from.
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    models = new ModelMgr(count, mgr.mModelData.data(), kModels, kModelFlags, int(views), &onCreate);
    if (heap) heap->becomeCurrentHeap();
}

// Null means "no shared model for this pair" and is no error. It covers a config past those built,
// a pool slot past kModels and a set that was not built.
SysShape::Model* SharedPelletModels::create(int configIndex, int poolIndex) {
    if (!models || configIndex < 0 || configIndex >= models->modelDataCount || poolIndex < 0 || poolIndex >= kModels)
        return nullptr;
    return models->createModel(configIndex, poolIndex);
}

// Deleting null is harmless, so this may run before any build and twice in a row.
void SharedPelletModels::drop() {
    delete models;
    models = nullptr;
}

// The pointer is cleared without a delete when the set lies inside the given heap; drop is the
// call that runs the destructor.
void SharedPelletModels::forgetIn(const QKRHeap& heap) {
    if (BasePelletMgr::liesIn(models, heap)) models = nullptr;
}

namespace {

// A pool model: calculated once, its lists made and locked so that its
// material colour is all that changes (display-list flag 0x1000000; number
// pellets add 0x200 for their texture matrices).
void prepareSharedModel(SysShape::Model* model, bool texMatrices, uint32_t listFlags) {
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (!q3d) return;
    if (texMatrices) q3d->createShapeTexMatrices(0);
    // The lists are created first, then filled from the calculated model, and the lock comes last,
    // once nothing is left to prepare.
    q3d->createShapeDisplayLists(listFlags);
    q3d->calc();
    q3d->makeDisplayLists();
    q3d->lock();
}

} // namespace

// Passes a null pellet through, so birth results can be handed in unchecked. Without a map the
// pellet is returned unplaced. The caller's position is changed as well, since it comes by
// reference.
Pellet* placeGeneratorPellet(Pellet* pellet, Vector3f& position, Vector3f& rotation) {
    if (!pellet || !mapMgr) return pellet;
    // The pellet's origin is its middle, so it is raised by half its height to rest on the ground:
    // ground at 100 and a height of 20 give y = 110.
    position.y = mapMgr->getMinY(position) + 0.5f * pellet->getHeight();
    pellet->setPosition(position, false);
    Matrix34f placed;
    // Built after y was corrected, so the matrix carries the same place that setPosition was
    // given.
    placed.makeTR(position, rotation);
    pellet->setOrientation(placed);
    return pellet;
}

// --- numbers ------------------------------------------------------------------

namespace PelletNumber {

// The place in kValues doubles as the config index, so the number configs must stand first in
// their list and in the same order. The caller decides what -1 means: generatorRead stops,
// PelletNumberInitArg takes index 0.
int configIndexOfValue(int value) {
    for (int i = 0; i < kValueCount; ++i)
        if (kValues[i] == value) return i;
    return -1;
}

// The order is fixed: the marks say what loadUsedResources loads, and the shared models are built
// from the data it loaded.
void Mgr::allocPool() {
    buildPool(kPoolSize);
    allocCollision(kPoolSize, kCollParts);
    markValuesUsed();
    loadUsedResources(kTexts);
    mShared.build(*this, kValueCount, modelViewCount());
}

// The four values are always loaded; a list shorter than that marks what it
// has.
void Mgr::markValuesUsed() {
    // The second bound is needed because setUse stops the program on an index the list does not
    // have.
    for (int i = 0; i < kValueCount && i < getConfigCount(); ++i) setUse(i);
}

// Loads what is marked but not there yet, for example after forgetResourcesIn cleared a heap's
// entries and their marks, which is why the values are marked again first.
void Mgr::loadResources() {
    markValuesUsed();
    bool valuesMissing = false;
    // Noted before the load below, because afterwards the values would count as loaded and the
    // need to rebuild could not be seen.
    for (int i = 0; i < kValueCount && i < getConfigCount(); ++i) valuesMissing = valuesMissing || !isLoaded(i);
    loadUsedResources(kTexts, UsedConfigs::NotLoaded);
    // Rebuilding deletes the earlier shared models, so it is done just when a value's data had
    // been missing.
    if (valuesMissing) mShared.build(*this, kValueCount, modelViewCount());
}

void Mgr::forgetResourcesIn(const QKRHeap& heap) {
    FixedSizePelletMgr::forgetResourcesIn(heap);
    mShared.forgetIn(heap);
}

// The base reset runs first, while the shared models still exist; they are deleted once it is done
// with the pool.
void Mgr::resetMgrAndConfigs() {
    FixedSizePelletMgr::resetMgrAndConfigs();
    mShared.drop();
}

// A pellet gets its slot's shared model when there is one, and otherwise the base class's. With
// four shared configs, config index 4 takes the second way.
SysShape::Model* Mgr::createModel(int configIndex, int poolIndex) {
    if (SysShape::Model* shared = mShared.create(configIndex, poolIndex)) return shared;
    return FixedSizePelletMgr::createModel(configIndex, poolIndex);
}

void Mgr::onCreateModel(SysShape::Model* model) { prepareSharedModel(model, true, 0x1000200); }

// The effect keeps a pointer to the pellet's own position and so follows it without updates;
// mPosition must outlive the effect's use of it.
void Object::postConstruct() {
    KindPellet::postConstruct();
    mGlitter.setPosPtr(&mPosition);
}

void Object::onReleased(const Vector3f& at) {
    efx::ArgPelType arg(at, mConfigIndex);
    mGlitter.create(&arg);
}

// The glitter is faded before the base class ends the pellet whose position it points to.
void Object::onKill(CreatureKillArg* arg) {
    mGlitter.fade();
    KindPellet::onKill(arg);
}

// The colour is painted on the model's "bpel1" material.
void Object::changeMaterial() {
    // The colour is checked before it indexes kMaterialColours; one outside the table leaves the
    // model as it is.
    if (!model || !model->q3dModel || !model->q3dModel->modelData || mColour < 0 || mColour >= PelletNumber::kColours)
        return;
    const QUTNameTab names(model->q3dModel->modelData->materialTable.names);
    // A model without that material gives a negative index, which setPelletMaterialColour ignores.
    setPelletMaterialColour(model, names.getIndex("bpel1"), kMaterialColours[mColour]);
}

// The parameters must be this kind's own GenParm, as the cast is unchecked. The birth goes through
// pelletMgr rather than this manager's pool, so the config and colour checks of PelletMgr::birth
// apply. An entry found invalid on reading makes no pellet.
Pellet* Mgr::birthFromGenerator(Vector3f& position, Vector3f& rotation, GenPelletParm* parm) {
    auto* p = static_cast<GenParm*>(parm);
    if (!p || !p->valid) return nullptr;
    PelletNumberInitArg arg(p->value, p->colour);
    return placeGeneratorPellet(pelletMgr ? pelletMgr->birth(&arg) : nullptr, position, rotation);
}

// Colour first, then value, one byte each; generatorRead takes them in the same order, so a change
// needs both.
void Mgr::generatorWrite(Stream& stream, GenPelletParm* parm) {
    auto* p = static_cast<GenParm*>(parm);
    stream.writeByte(uint8_t(p->colour));
    stream.writeByte(uint8_t(p->value));
}

void Mgr::generatorRead(Stream& stream, GenPelletParm* parm, uint32_t) {
    auto* p = static_cast<GenParm*>(parm);
    p->colour = stream.readByte();
    p->value = stream.readByte();
    p->configIndex = configIndexOfValue(p->value);
    // An unknown value stops the program, whereas an unknown colour below makes the entry invalid
    // and lets reading go on.
    if (p->configIndex < 0) QUTException::panic(kPelletKindsSource, __LINE__, "NumberPellet size %d error\n", p->value);
    p->valid = p->colour < kColours;
    if (!p->valid) std::printf("[PelletMgr] number pellet entry of colour %d: no pellet\n", p->colour);
}

} // namespace PelletNumber

// --- carcasses and fruit: every config of their lists -----------------------------

void PelletCarcass::Mgr::allocPool() {
    // All configs are marked before loading, so a carcass of any config in the list can be born
    // later without another load.
    buildPool(kPoolSize);
    allocCollision(kPoolSize, kCollParts);
    markAllUsed(*this);
    loadAllResources();
}

// The time is set on each init, not at construction, because pool objects are used again and would
// start with what the last fruit left. The plant parameter counts on the story's surface; caves
// and other modes use the constant.
void PelletFruit::Object::onInitKind(PelletInitArg*) {
    const bool onCourse = gameSystemMode() == GAME_MODE_STORY && !gameSystemInCave();
    mLifeTime = onCourse ? ItemPlant::plantParms().rotTime.value : kRotTimeElsewhere;
}

// Carried fruit rots too; only sticking to a creature (being eaten, held)
// or the goal stops the clock.
void PelletFruit::Object::updateKind() {
    // The clock pauses here and is not reset: a fruit let go with 3 seconds left still has those 3
    // seconds.
    if (isStickTo() || captureMatrix || mStateID == PelletState::Goal) return;
    // Time left may go below zero: 0.02 less a frame of 0.03 gives -0.01, and the fruit rots in
    // that frame. Exactly 0 counts as run out too.
    mLifeTime -= frameTime();
    if (mLifeTime > 0.0f) return;
    efx::Arg at(mPosition);
    // Colour 0 has its own effect; all other colours share the second one.
    if (mColour == 0)
        efx::TFruitsDownR().create(&at);
    else
        efx::TFruitsDownP().create(&at);
    if (mSoundObj) mSoundObj->startSound(kRotSound, 0);
    // The effect and the sound need the pellet's position and sound object, so the kill comes
    // last.
    kill(nullptr);
}

void PelletFruit::Object::changeMaterial() {
    // Fruit are painted on the first material by index, without the name look-up number pellets
    // use.
    if (mColour >= 0 && mColour < PelletFruit::kColours) setPelletMaterialColour(model, 0, kMaterialColours[mColour]);
}

void PelletFruit::Mgr::allocPool() {
    buildPool(kPoolSize);
    allocCollision(kPoolSize, kCollParts);
    markAllUsed(*this);
    loadAllResources();
    // One config is shared, the first of the list. Fruit of later configs get null from
    // mShared.create and then a model from the base class.
    mShared.build(*this, 1, modelViewCount());
}

void PelletFruit::Mgr::resetMgrAndConfigs() {
    FixedSizePelletMgr::resetMgrAndConfigs();
    mShared.drop();
}

// Both holders of heap pointers have to be told: the base class for the config tables, mShared for
// the models built from them.
void PelletFruit::Mgr::forgetResourcesIn(const QKRHeap& heap) {
    FixedSizePelletMgr::forgetResourcesIn(heap);
    mShared.forgetIn(heap);
}

SysShape::Model* PelletFruit::Mgr::createModel(int configIndex, int poolIndex) {
    if (SysShape::Model* shared = mShared.create(configIndex, poolIndex)) return shared;
    return FixedSizePelletMgr::createModel(configIndex, poolIndex);
}

// Fruit ask for no texture matrices, so the list flag comes without the 0x200 of the number
// pellets.
void PelletFruit::Mgr::onCreateModel(SysShape::Model* model) { prepareSharedModel(model, false, 0x1000000); }

// --- treasures and equipment: what a floor marks used ---------------------------

void PelletZudarur::Object::postConstruct() {
    // Made once with the pool object and kept over its later lives. The battle flag is therefore
    // fixed by the mode at construction, while role and team are set on each init.
    if (ZSM::objMgr) mSoundObj = new ZSM::PelletZudarur(this, gameSystemMode() == GAME_MODE_VERSUS, getSoundPosition());
}

void PelletZudarur::Object::onInitKind(PelletInitArg*) {
    ZSM::PelletZudarur* sound = kindSound<ZSM::PelletZudarur>(*this, __LINE__);
    if (sound) sound->role = 0;
    // Role and team are cleared before the mode is looked at, as the slot may have held a battle
    // marble in its last life.
    mTeam = kNoTeam;
    if (gameSystemMode() != GAME_MODE_VERSUS) return;
    struct Battle {
        uint8_t role, team;
    } battle{0, kNoTeam};
    switch (mSpecialType) {
    // The red marble gets role 2 and team 1. Yet in treasureLiftSound it is team 0 that hears it
    // lifted, since there the carrying team counts and not mTeam.
    case SpecialMarbleRed: battle = {2, 1}; break;
    case SpecialMarbleBlue: battle = {3, 0}; break;
    case SpecialMarbleYellow: battle = {4, 2}; break;
    case SpecialFlowerRed: battle = {1, 2}; break;
    // Any other treasure in the battle keeps role 0 and kNoTeam.
    default: return;
    }
    mTeam = battle.team;
    if (sound) sound->role = battle.role;
}

namespace {

// In the battle a team hears its carriers lift only what its onion scores;
// the sound heads for that onion and is heard only while it stands.
void treasureLiftSound(PelletZudarur::Object& pellet, ZSM::CarrySound which, int line) {
    // Handles first and repeated lifts for treasures. Outside the battle the sound starts at once;
    // inside it, carrying team and treasure type decide.
    ZSM::PelletZudarur* sound = kindSound<ZSM::PelletZudarur>(pellet, line);
    if (!sound) return;
    if (gameSystemMode() != GAME_MODE_VERSUS) {
        startCarrySound(*sound, which);
        return;
    }
    const int team = pellet.mCarryTeam;
    // Just teams 0 and 1 take part; a pellet carried by neither makes no lift sound and keeps its
    // last carrier setting.
    if (team != 0 && team != 1) return;
    const uint8_t ownMarble = team == 0 ? Pellet::SpecialMarbleRed : Pellet::SpecialMarbleBlue;
    const uint8_t type = pellet.mSpecialType;
    // Team 0 lifting the blue marble shows the case: its own type is the red one, and blue is
    // neither the flower nor the yellow marble, so the lift is silent.
    if (type != ownMarble && type != Pellet::SpecialFlowerRed && type != Pellet::SpecialMarbleYellow) {
        // Clearing the onion here keeps the sound from heading for the one set by an earlier lift.
        sound->setCarrier(nullptr, uint16_t(team));
        return;
    }
    Onyon* onyon = ItemOnyon::mgr ? ItemOnyon::mgr->getOnyon(team) : nullptr;
    // The onion is set before the sound starts, because the sound needs its goal from the
    // beginning. It may be null, and then nothing is started.
    sound->setCarrier(onyon, uint16_t(team));
    if (onyon) startCarrySound(*sound, which);
}

} // namespace

void PelletZudarur::Object::onFirstLift() { treasureLiftSound(*this, ZSM::CarrySound::Lift, __LINE__); }
void PelletZudarur::Object::onLiftAgain() { treasureLiftSound(*this, ZSM::CarrySound::LiftAgain, __LINE__); }

// Dropping and stopping skip the team rules of treasureLiftSound: in the battle they sound whoever
// carried the treasure.
void PelletZudarur::Object::onDrop() {
    if (auto* sound = kindSound<ZSM::PelletZudarur>(*this, __LINE__)) sound->startDropSound();
}

void PelletZudarur::Object::onCarryStop() {
    if (auto* sound = kindSound<ZSM::PelletZudarur>(*this, __LINE__)) sound->startStopSound();
}

void PelletZudarur::Object::onKill(CreatureKillArg* arg) {
    // The sound leaves the music while the pellet is still whole; the base class's kill follows.
    if (auto* sound = kindSound<ZSM::PelletZudarur>(*this, __LINE__)) sound->leaveMusic();
    KindPellet::onKill(arg);
}

namespace {

// A name's index in the model's texture names, the table bounded by the end
// of the model's file; -1 when absent or when the table runs past the file.
int textureIndexOf(const Q3DModelData& data, const char* name) {
    const auto* names = static_cast<const uint8_t*>(data.materialTable.textureNames);
    // The name table has to begin inside the loaded file, or the length worked out below would be
    // meaningless. The end is exclusive: a table starting exactly there is refused.
    if (!names || !data.file || names < data.file || names >= data.file + data.fileLength) return -1;
    QUTNameTab table;
    // The table may use what is left of the file: 1000 bytes with the names at 900 leave 100.
    if (!table.setResource(names, uint32_t(data.file + data.fileLength - names))) return -1;
    return table.getIndex(name);
}

} // namespace

// Looks up once per model what changeMaterial needs for each update, so the names are not searched
// again there.
void PelletZudarur::Object::onModelCreated() {
    // Reset before any test, as a pool pellet may have had a refracting model before; the old
    // material pointer would belong to other model data.
    mIndirectMaterial = nullptr;
    mFbTexIndex = -1;
    const Q3DModelData* data = model && model->q3dModel ? model->q3dModel->modelData : nullptr;
    if (!data || !mConfig || mConfig->indirectMode != PelletConfig::kIndirectYes) return;
    const QUTNameTab materials(data->materialTable.names);
    const int material = materials.getIndex("indirect_tex");
    // A model without this material leaves the pointer null, and changeMaterial then does nothing
    // for the pellet.
    if (material >= 0) mIndirectMaterial = data->materialTable.getMaterial(uint32_t(material));
    // -1 is kept as it is, and putScreenCopy leaves the textures alone for it.
    mFbTexIndex = int16_t(textureIndexOf(*data, "fbtex"));
}

namespace {

// Said once: the treasures are entered every frame.
struct RefractState {
    bool reportedOutOfReach = false;
};
RefractState gRefract;

// The game system's screen copy over the model's "fbtex" entry. Its header
// lies in host order once converted; one out of the entry's reach leaves
// the model's own texture.
void putScreenCopy(const Q3DModelData& data, int16_t fbTexIndex) {
    QUTTexture* copy = gameSystem ? gameSystem->mFrameBufferTexture : nullptr;
    if (!copy || !copy->getHeader() || fbTexIndex < 0 || !data.materialTable.texture) return;
    const Q3DTexHeader* slot = data.materialTable.texture->getHeader(uint32_t(fbTexIndex));
    if (!slot) return;
    // The header must be converted before putPictureHeader copies it into the entry.
    QUTTexture::convertHeader(const_cast<QUTImageHeader*>(copy->getHeader()));
    // The entry lies in the loaded model file, which is ours.
    if (putPictureHeader(const_cast<Q3DTexHeader*>(slot), *copy) || gRefract.reportedOutOfReach) return;
    std::printf("[PelletMgr] the screen copy lies out of a treasure texture's reach; the treasure keeps its own\n");
    gRefract.reportedOutOfReach = true;
}

} // namespace

void PelletZudarur::Object::changeMaterial() {
    // With two players, or under the two-captain rule, the matrix and the texture stay as they are
    // in the model.
    if (!mIndirectMaterial || !gameSystem || gameSystem->isTwoPlayer() || rules_coop_two_captains()) return;
    Q3DTexGenBlock* block = mIndirectMaterial->texGenBlock;
    Q3DTexMatrix* matrix = block ? block->getMatrix(0) : nullptr;
    // The matrix is rewritten from the current camera on each call, since the screen point under
    // the treasure shifts with the view. Without a camera the last matrix stays.
    if (Camera* camera = currentViewCamera(); camera && matrix) screenPointMatrix(camera, matrix->info.effect);
    if (model && model->q3dModel && model->q3dModel->modelData) putScreenCopy(*model->q3dModel->modelData, mFbTexIndex);
}

void PelletZudarur::Object::entryModel() {
    BaseGameSection* section = gameSystem ? gameSystem->mSection : nullptr;
    const bool refracting = mConfig && mConfig->indirectMode == PelletConfig::kIndirectYes;
    // Treasures with mode "use" or "no" take the plain way, and so does a refracting treasure
    // while it is the section's zoom target.
    if (!refracting || !section || section->mZoomTarget == this) {
        Pellet::entryModel();
        return;
    }
    section->setDrawBuffer(kRefractDrawBuffer);
    Pellet::entryModel();
    // Back to buffer 0 straight after the entry; otherwise whatever is entered next would land in
    // the refracting buffer too.
    section->setDrawBuffer(0);
}

void PelletItem::Object::postConstruct() {
    // Null when no sound layer runs at construction, so each later use tests the pointer.
    if (ZSM::objMgr) mSoundObj = new ZSM::PelletItem(this, getSoundPosition());
}

void PelletItem::Object::onFirstLift() {
    if (auto* sound = kindSound<ZSM::PelletItem>(*this, __LINE__)) sound->startLiftSound();
}

void PelletItem::Object::onLiftAgain() {
    if (auto* sound = kindSound<ZSM::PelletItem>(*this, __LINE__)) sound->startLiftAgainSound();
}

void PelletItem::Object::onDrop() {
    if (auto* sound = kindSound<ZSM::PelletItem>(*this, __LINE__)) sound->startDropSound();
}

void PelletItem::Object::onCarryStop() {
    if (auto* sound = kindSound<ZSM::PelletItem>(*this, __LINE__)) sound->startStopSound();
}

void PelletItem::Object::onKill(CreatureKillArg* arg) {
    if (auto* sound = kindSound<ZSM::PelletItem>(*this, __LINE__)) sound->leaveMusic();
    KindPellet::onKill(arg);
}

void PelletItem::Object::onLanded() {
    // The whole name has to be "key"; other equipment gets no landing sound from here.
    if (std::strcmp(mConfigName, "key") == 0 && mSoundObj) mSoundObj->startSound(kKeyLandingSound, 0);
}

// Nothing is marked here, unlike for numbers, carcasses and fruit: setUse has to be called
// beforehand for each config that this load is to cover.
void PelletZudarur::Mgr::allocPool() {
    buildPool(kPoolSize);
    allocCollision(kPoolSize, kTreasureCollParts);
    loadUsedResources(kTexts);
}

void PelletItem::Mgr::allocPool() {
    buildPool(kPoolSize);
    allocCollision(kPoolSize, kCollParts);
    loadUsedResources(kTexts);
}

template <typename T>
Pellet* IndexedPelletMgr<T>::birthFromGenerator(Vector3f& position, Vector3f& rotation, GenPelletParm* parm) {
    auto* p = static_cast<PelletIndexGenParm*>(parm);
    if (!p || !p->valid) return nullptr;
    // Checked again although reading set valid, since the parameters can also be filled by other
    // means than generatorRead.
    PelletConfig* config = this->getPelletConfig(p->configIndex);
    if (!config) return nullptr;
    PelletInitArg arg;
    // Points into the config's own string, so the list must stay loaded during the birth. Name and
    // index are both given, and PelletMgr::birth tries the name first.
    arg.name = config->name.c_str();
    arg.configIndex = p->configIndex;
    arg.kind = this->getMgrID();
    return placeGeneratorPellet(pelletMgr ? pelletMgr->birth(&arg) : nullptr, position, rotation);
}

template <typename T>
void IndexedPelletMgr<T>::generatorWrite(Stream& stream, GenPelletParm* parm) {
    // The index takes 16 bits. 40000 is written as -25536, and the uint16_t cast on reading turns
    // it back into 40000.
    stream.writeShort(int16_t(static_cast<PelletIndexGenParm*>(parm)->configIndex));
}

// An index naming no config of the list makes no pellet: the birth would
// read the name of a config that is not there.
template <typename T>
void IndexedPelletMgr<T>::generatorRead(Stream& stream, GenPelletParm* parm, uint32_t) {
    auto* p = static_cast<PelletIndexGenParm*>(parm);
    p->configIndex = uint16_t(stream.readShort());
    // An invalid entry is still fully read, so the stream stands at the right place for the next
    // one.
    p->valid = p->configIndex < this->getConfigCount();
    if (!p->valid)
        std::printf("[PelletMgr] %s entry of config %d outside its %d configs: no pellet\n", this->getMgrName(),
                    p->configIndex, this->getConfigCount());
}

// The members are defined in this source file and not in a header, so each kind that uses the
// template needs its own line here, or linking fails.
template class IndexedPelletMgr<PelletZudarur::Object>;
template class IndexedPelletMgr<PelletItem::Object>;

} // namespace Game
