// The buried sprouts: their seven states, the landing of a seed, the
// whistle pluck and the exit timer's pop-out, the cache record, and the
// manager's pool with its birth rules.
#include "Game/Items/ItemZibbihead.h"

#include <cmath>
#include <cstdio>

#include "Game/Zibbi/AIConstants.h"
#include "Game/CellPyramid.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/ModelSetUp.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/PelletKinds.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/hooks/settings.h"
#include "ModelMgr.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "Radar.h"
#include "Stream.h"
#include "Sys/Triangle.h"
#include "ZSM/ObjMgr.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "efx/TEnemyGeneral.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game {
namespace ItemZibbihead {

Mgr* mgr = nullptr;

namespace {

constexpr const char* kItemZibbiheadSource = "plugProjectTervaneU/itemZibbihead";
constexpr uint32_t kSharedListFlags = 0x40000;
constexpr int kRadarType = 9;
// The equipment that lets the whistle pluck.
constexpr int kPluckWhistleItem = 3;
constexpr int kFallAnim = 4;
constexpr int kWaitAnim = 0;
constexpr int kHatugaAnim = 1;
constexpr int kSioreAnim = 2;
constexpr int kGrowAnim = 6;
constexpr uint32_t kSoundSprout = 0x2818;
constexpr uint32_t kSoundBud = 0x281a;
constexpr uint32_t kSoundFlower = 0x281b;
constexpr uint32_t kSoundWilt = 0x281c;
constexpr uint32_t kSoundLand = 0x2817;
constexpr uint32_t kSoundSplash = 0x380b;
constexpr float kSplashScale = 1.2f;
constexpr float kLeafHeight = 3.0f;
// The kill flag that keeps a death out of the sprout counter.
constexpr int kUncountedKill = 0x1;

float random() { return pc_rand_fraction(); }

// The sprout timings of the Zibbi parameters, their built-in values
// without a Zibbi manager.
struct Timings {
    float tane = 1.0f, hatuga = 1.0f, growup = 4.0f, kare = 4.0f, rebirth = 1.0f;
};
// Read anew whenever a state starts, so a changed parameter takes effect at the next state and not
// in a running timer.
Timings timings() {
    Timings t;
    if (!zibbiMgr || !zibbiMgr->mParms) return t;
    const ZibbiParmSet& p = zibbiMgr->mParms->zibbiParms;
    t.tane = p.seedRiseTime.value;
    t.hatuga = p.sproutTime.value;
    t.growup = p.growTime.value;
    t.kare = p.wiltTime.value;
    t.rebirth = p.rebirthTime.value;
    return t;
}

float gravity() { return aiConstants ? aiConstants->mGravity.value : AIConstants::kDefaultGravity; }

// Timers stand still while a cutscene plays.
bool cutscenePlays() { return moviePlays(); }

// A hole, cave entrance or geyser within the search radius.
bool nearNoBuryItem(const Vector3f& here) {
    // Without a cell grid nothing counts as near, and the seed may be buried.
    if (!cellPyramid) return false;
    CellIteratorArg arg(Sys::Sphere(here, Item::kNoBuryRadius));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        CellObject* object = *it;
        const int type = object->getTypeID();
        // The type is settled before the cast below, which holds only for objects that are
        // creatures.
        if (type != Creature::kTypeHole && type != Creature::kTypeCave && type != Creature::kTypeBigFountain) continue;
        const Vector3f there = static_cast<Creature*>(object)->getPosition();
        // The cell search only yields candidates; the distance to the object's own position
        // decides, and a distance equal to the radius still counts as near.
        if ((there - here).length() <= Item::kNoBuryRadius) return true;
    }
    return false;
}

// A Zibbi of birth mode 1 (no field limit), the mode put back after.
Zibbi* takeSwapZibbi() {
    if (!zibbiMgr) return nullptr;
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    Zibbi* zibbi = zibbiMgr->birth();
    // Reset even when birth returned null. The mode is a static that Mgr::birth below reads too,
    // so leaving it set would lift the limit for later sprouts. It becomes kBirthLimited whatever
    // it was before.
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    return zibbi;
}

} // namespace

// --- the machine -----------------------------------------------------------

FSM::~FSM() {
    for (State* state : mStates) delete state;
}

// The usual path is fall, bury, hatuga, wait. From wait, stages below 2 go through grow and back
// to wait, while stage 2 goes through siore to bury and starts over. onInit can enter at hatuga
// instead, and readCache at wait.
void FSM::init(Item*) {
    create(kStateCount);
    mStates[kFall] = new FallState;
    mStates[kBury] = new BuryState;
    mStates[kWait] = new WaitState;
    mStates[kTane] = new TaneState;
    mStates[kHatuga] = new HatugaState;
    mStates[kGrow] = new GrowState;
    mStates[kSiore] = new SioreState;
    for (State* state : mStates) registerState(state);
}

void FallState::init(Item* item, StateArg*) {
    // Lies between 9.5 and 10, so seeds thrown alike drift apart a little. A random value of 0.5
    // gives 9.75, with a horizontal drag of 1.95.
    const float k = 10.0f - 0.5f * random();
    mHorizontalDrag = 0.2f * k;
    mVerticalDrag = k;
    item->mEffect->createHeadFall(&item->mLeafPosition);
    item->startAnim(kFallAnim, nullptr);
}

void FallState::exec(Item* item) { item->applyAirDrag(systemFrameTime(), mHorizontalDrag, mVerticalDrag); }

void FallState::cleanup(Item* item) { item->mEffect->killHeadFall(); }

void FallState::onBounce(Item* item, Sys::Triangle* triangle) { item->land(triangle); }

// A seed that meets a platform dies at once, unlike one that bounces on the ground, which land may
// bury.
void FallState::onPlatCollision(Item* item, PlatEvent&) { item->kill(nullptr); }

void CountedState::init(Item* item, StateArg*) {
    item->startAnim(mAnim, item);
    // The timer is loaded here but stands still until mCounting is set; exec returns early before
    // that.
    mCounting = false;
    // The derived state supplies the base, and up to 2 is added so that sprouts planted together
    // do not rise together. A base of 1 and a random value of 0.5 give 2.
    mTimer = 2.0f * random() + baseTime();
}

void CountedState::exec(Item* item) {
    if (!mCounting) return;
    mTimer -= systemFrameTime();
    if (mTimer <= 0.0f) transit(item, kHatuga, nullptr);
}

float BuryState::baseTime() { return timings().tane; }
float TaneState::baseTime() { return timings().hatuga; }

void WaitState::init(Item* item, StateArg*) {
    item->mEffect->createKourin(&item->mLeafPosition);
    item->startAnim(kWaitAnim, item);
    const Timings t = timings();
    // Stage 2 waits for its wilting, the other stages for their next growth. With the built-in
    // growup of 4 and a random value of 0.25 the wait is 4.5.
    mTimer = 2.0f * random() + (item->headStage == 2 ? t.kare : t.growup);
}

void WaitState::exec(Item* item) {
    if (!cutscenePlays()) mTimer -= systemFrameTime();
    // Tests the same stage as init did when it chose the time, so the timer and the state it leads
    // to belong together.
    if (mTimer <= 0.0f) transit(item, item->headStage == 2 ? kSiore : kGrow, nullptr);
}

void WaitState::cleanup(Item* item) { item->mEffect->killKourin(); }

void HatugaState::init(Item* item, StateArg*) {
    item->startAnim(kHatugaAnim, item);
    item->playSound(kSoundSprout, 0);
}

// Whatever the key event's type, it ends the sprouting.
void HatugaState::onKeyEvent(Item* item, const SysShape::KeyEvent&) { transit(item, kWait, nullptr); }

void GrowState::init(Item* item, StateArg*) {
    item->startAnim(kGrowAnim, item);
    item->mEffect->createGlow(&item->mLeafPosition);
}

// The glow is the growth's: it goes with the state.
void GrowState::cleanup(Item* item) { item->mEffect->killGlow(); }

void GrowState::onKeyEvent(Item* item, const SysShape::KeyEvent& event) {
    // Two kinds of event arrive here: kGrowEvent raises the stage while the animation runs on, and
    // any other sends the sprout back to wait.
    if (event.type != kGrowEvent) {
        transit(item, kWait, nullptr);
        return;
    }
    // The wait state sends stage 2 to siore, so growth normally steps from 0 to 1 or from 1 to 2.
    item->headStage = int16_t((item->headStage + 1) % Item::kStages);
    efx::createSimpleZbkGlow2(item->mLeafPosition);
    if (item->headStage == 1) item->playSound(kSoundBud, 0);
    if (item->headStage == 2) item->playSound(kSoundFlower, 0);
}

void SioreState::init(Item* item, StateArg*) {
    item->startAnim(kSioreAnim, item);
    mCounting = false;
    mTimer = 2.0f * random() + timings().rebirth;
    item->playSound(kSoundWilt, 0);
}

void SioreState::exec(Item* item) {
    if (!mCounting) return;
    mTimer -= systemFrameTime();
    if (mTimer <= 0.0f) transit(item, kBury, nullptr);
}

void SioreState::onKeyEvent(Item* item, const SysShape::KeyEvent&) {
    // The stage drops at the animation's key event and not when the state starts, so the head
    // stays as it was for the first part of the wilting. The rebirth timer starts at the same
    // moment.
    item->headStage = 0;
    mCounting = true;
}

// --- the sprout ------------------------------------------------------------

Item::Item() : FSMItem(kTypeZibbihead), mEffect(new efx::TZibbiheadEffect) {
    mAnimSpeed = kAnimSpeed;
    // One sphere on the model's root, the sprout's own (500 of them would be
    // 500 small allocations); the model comes from the pool at birth.
    mCollisionSphere.tag = ID32(makeID32("root"));
    mCollisionSphere.jointIndex = 0;
    mCollisionSphere.baseRadius = mCollisionSphere.radius = kCollisionRadius;
    collTree->root = &mCollisionSphere;
    mFsm->init(this);
}

// The shared emitters must not keep following a sprout that is gone.
Item::~Item() {
    stopEffects();
    delete mEffect;
}

void Item::stopEffects() {
    mEffect->killHeadFall();
    mEffect->killKourin();
    mEffect->killGlow();
}

void Item::postConstruct() {
    // The base class's step is skipped when there is no sound object manager; playSound has its
    // own check, so a sprout without a sound creature stays silent.
    if (ZSM::objMgr) BaseItem::postConstruct();
}

void Item::playSound(uint32_t id, uint32_t arg) {
    if (mSoundCreature) BaseItem::playSound(id, arg);
}

void Item::startAnim(int id, SysShape::MotionListener* listener) {
    if (mAnimator.manager) mAnimator.startAnim(id, listener);
}

void Item::onInit(CreatureInitArg* creatureArg) {
    auto* mgr_ = static_cast<Mgr*>(mMgr);
    // A model is asked for only while the item has none, so a later init does not take a second
    // one. The pool index ties the model to this sprout's slot.
    if (mgr_ && mgr_->mModelMgr && !model) model = mgr_->mModelMgr->createModel(0, int(mPoolIndex));
    if (mgr_ && mgr_->mAnimMgr) {
        mAnimator.manager = mgr_->mAnimMgr;
        mAnimator.startAnim(kWaitAnim, nullptr);
    }
    if (model) collTree->attachModel(model);
    setCollisionActive(false);

    auto* arg = static_cast<InitArg*>(creatureArg);
    if (arg) {
        // A colour of -1 becomes 0 here and also skips the sprout count at the end of this method.
        colour = arg->colour == -1 ? 0 : arg->colour;
        velocity = arg->velocity;
        headStage = arg->headStage;
        mExitTimer = arg->exitTimer;
    } else {
        colour = int(random() * 5.0f);
        headStage = 0;
        // Zero or less means no exit timer, as doAI only counts down a value above zero.
        mExitTimer = -1.0f;
    }
    side = colour;

    // The item comes from a pool, so emitters left from an earlier use are ended before the effect
    // object is set up for the new sprout.
    stopEffects();
    mEffect->init();
    mEffect->mColour = colour;
    // The effect keeps addresses of this item's members, not copies, so later writes to the
    // position and the leaf position reach it without another call.
    mEffect->mPosition = &position;
    mEffect->mLeafPosition = &mLeafPosition;
    mEffect->mBaseMatrix = &baseMatrix;
    SysShape::Joint* leaf = model ? model->getJoint("happajnt3") : nullptr;
    // Points into the joint itself, so refreshLeaves reads the current pose each time. It is null
    // without a model or without that joint, and refreshLeaves then uses the item's position.
    mEffect->mLeafJointMatrix = leaf ? reinterpret_cast<const Matrix34f*>(leaf->getWorldMatrix()) : nullptr;
    mLeafPosition = position;
    mLeafJointPosition = position;
    leafJoint = leaf ? &mLeafJointPosition : nullptr;

    mFsm->start(this, arg && arg->fastStart ? kHatuga : kFall, nullptr);
    setAlive(true);
    // Only a birth with a definite colour counts here. readCache adds its sprout itself, once the
    // recorded colour is known.
    if (arg && arg->colour != -1) GameStat::mBuriedSprouts.incColour(colour);
    Radar::Mgr::attach(this, kRadarType, 0);
}

void Item::onKill(CreatureKillArg* arg) {
    Radar::Mgr::detach(this);
    // Ends the effect that belongs to the current state, such as the head fall, kourin or glow,
    // because a death is not a transition that would do so.
    if (State* state = getCurrState()) state->cleanup(this);
    if (auto* mgr_ = static_cast<Mgr*>(mMgr)) mgr_->onKillItem(this);
    // Without an argument the death is counted; only the kUncountedKill flag, which killQuiet
    // passes, keeps the counter as it is.
    if (!arg || !(arg->flags & kUncountedKill)) GameStat::mBuriedSprouts.decColour(colour);
}

void Item::killQuiet() {
    CreatureKillArg arg(kUncountedKill);
    kill(&arg);
}

void Item::simulate(float step) {
    // Only a falling seed moves; in the other states the sprout keeps its place and gathers no
    // speed.
    if (getStateID() != kFall) return;
    velocity.y -= gravity() * step;
    moveWithCollision(step);
}

void Item::getLODSphere(Sys::Sphere& out) { out = Sys::Sphere(position, 20.0f); }

void Item::updateWorkPosition() { mBoundingSphere = Sys::Sphere(position, 4.0f); }

void Item::makeTrMatrix() {
    const float speed = velocity.length();
    // The test for zero speed also guards the division below.
    if (getStateID() != kFall || speed == 0.0f) {
        baseMatrix.makeT(position);
        return;
    }
    // The seed's up axis points against its flight. Falling at (0, -5, 0), the speed is 5 and y
    // becomes (0, 1, 0); x then comes out as (1, 0, 0) and z as (0, 0, 1), so the seed stands
    // upright.
    const Vector3f y = velocity * (-1.0f / speed);
    Vector3f x = y.cross(Vector3f(0.0f, 0.0f, 1.0f));
    // A seed flying along z has no cross product with z: the up axis takes
    // its place, so the axes stay a frame.
    if (x.length() < 1e-6f) x = y.cross(Vector3f(0.0f, 1.0f, 0.0f));
    x = x.normalised();
    const Vector3f z = x.cross(y).normalised();
    const Vector3f axes[4] = {x, y, z, position};
    for (int column = 0; column < 4; ++column) {
        baseMatrix.m[0][column] = axes[column].x;
        baseMatrix.m[1][column] = axes[column].y;
        baseMatrix.m[2][column] = axes[column].z;
    }
}

void Item::land(Sys::Triangle* triangle) {
    if (!isAlive()) return;
    // Ground marked as unburiable, or a hole, cave or geyser close by, destroys the seed. A null
    // triangle skips only the ground test.
    if ((triangle && triangle->code.isUnburiable()) || nearNoBuryItem(position)) {
        kill(nullptr);
        return;
    }
    Sys::Sphere sphere(position, kWaterSphere);
    if (checkWater(nullptr, sphere)) {
        efx::ArgScale splash(position, kSplashScale);
        efx::TEnemyDive().create(&splash);
        playSound(kSoundSplash, 0);
    } else {
        efx::createSimpleZbkAp(position);
        playSound(kSoundLand, 0);
    }
    mFsm->transit(this, kBury, nullptr);
}

void Item::doAI() {
    mFsm->exec(this);
    if (!(mExitTimer > 0.0f)) return;
    mExitTimer -= systemFrameTime();
    // The pop-out happens in the one frame in which the timer passes from above zero to zero or
    // below.
    if (mExitTimer > 0.0f) return;
    if (!popOut(nullptr)) QUTException::panic(kItemZibbiheadSource, 603, "exit failed !!\n");
}

// Swaps the sprout for a Zibbi of the same colour, stage and place. If no Zibbi can be had it
// returns null with the sprout untouched; doAI treats that as fatal.
Zibbi* Item::popOut(Creature* captain) {
    Zibbi* zibbi = takeSwapZibbi();
    if (!zibbi) return nullptr;
    zibbi->init(nullptr);
    zibbi->changeShape(colour);
    zibbi->changeHappa(headStage);
    zibbi->mCaptain = captain ? static_cast<Navi*>(captain) : nullptr;
    zibbi->setPosition(position, false);
    zibbi->changeState(Zibbi::kStateAutoNuki, nullptr);
    // Comes after the colour, stage and position have been handed over. With no argument the death
    // is counted, so the sprout leaves the buried total as the Zibbi takes its place.
    kill(nullptr);
    setAlive(false);
    return zibbi;
}

bool Item::interactFue(InteractFue& whistle) {
    // Only a living sprout in wait answers; one still falling, sprouting, growing or wilting
    // ignores the whistle.
    if (getStateID() != kWait || !isAlive()) return false;
    // Either the equipment in the play data or the setting is enough. The data is asked only when
    // it exists.
    const bool allowed =
        (PlayData::hasGlobal() && playData().mKestorData.hasItem(kPluckWhistleItem)) || settings_get_whistlePluck();
    if (!allowed) return false;
    Creature* sender = whistle.mCreature;
    // In versus mode a captain gets no answer from sprouts whose colour number equals his own
    // index: captain 1 cannot whistle up colour 1.
    if (gameSystemMode() == GAME_MODE_VERSUS && sender && sender->isNavi() &&
        colour == static_cast<Navi*>(sender)->mIndex)
        return false;
    // Taken only after the refusals above, so a whistle that is turned down leaves no stray Zibbi
    // behind.
    Zibbi* zibbi = takeSwapZibbi();
    if (!zibbi) return false;
    if (!sender || !sender->isNavi()) QUTException::panic(kItemZibbiheadSource, 701, "Z2Assert");
    zibbi->init(nullptr);
    zibbi->changeShape(colour);
    zibbi->changeHappa(headStage);
    zibbi->mCaptain = static_cast<Navi*>(sender);
    zibbi->setPosition(position, false);
    zibbi->changeState(Zibbi::kStateAutoNuki, nullptr);
    kill(nullptr);
    setAlive(false);
    return true;
}

// The head takes its colour kind's colour in TEV register 0 of the model's
// first material; without a model nothing changes.
void Item::onEntryModel() {
    if (!model || colour < 0 || colour >= Zibbi::kKindCount) return;
    const Color4& c = zibbiBodyColors[colour];
    // The colour goes into display lists that belong to this one model, set up in onCreateModel,
    // which lets sprouts of different colours stand side by side.
    setPelletMaterialColour(model, 0, GXColorS10{int16_t(c.r), int16_t(c.g), int16_t(c.b), int16_t(c.a)});
}

void Item::writeCache(Stream& stream) {
    // Stage in the high four bits, colour in the low four, which holds while both stay below 16.
    // Stage 2 with colour 3 is stored as 35, and readCache gets 3 from 35 & 15 and 2 from 35 >> 4.
    stream.writeByte(uint8_t(headStage * 16 + colour));
    position.write(stream);
}

bool Item::readCache(Stream& stream) {
    const uint8_t byte = stream.readByte();
    const int readColour = byte & 0xf;
    const int readStage = byte >> 4;
    Vector3f at;
    // Read before the record is judged, so that the stream stands at the next record even when
    // this one is refused.
    at.read(stream);
    if (readColour >= kColours || readStage >= kStages) {
        std::printf("[PC Port] sprout cache: record of colour %d, head stage %d refused\n", readColour, readStage);
        // Quiet because this sprout has not been added to the count yet; that happens at the end
        // of a successful read.
        killQuiet();
        return false;
    }
    colour = readColour;
    side = colour;
    headStage = int16_t(readStage);
    mEffect->mColour = colour;
    // This moves a machine that is already running, so onInit must have started it first. The
    // restored sprout skips falling and sprouting.
    mFsm->transit(this, kWait, nullptr);
    setPosition(at, false);
    GameStat::mBuriedSprouts.incColour(colour);
    return true;
}

// --- the manager -----------------------------------------------------------

Mgr::Mgr() {
    mName = "ZibbiHead";
    mObjectPathName = kObjectFolder;
}

void Mgr::ensurePool() {
    // A capacity of 0 means no pool has been made. Both this and doLoadResources test it, so
    // whichever runs first makes the pool.
    if (mMonoObjectMgr.capacity == 0) allocPool(kCapacity);
}

Mgr::~Mgr() {
    // The pool keeps its arrays when it goes; the manager made them.
    delete[] mMonoObjectMgr.objects;
    delete[] mMonoObjectMgr.freeFlags;
    mMonoObjectMgr.resetObjects();
    delete mModelMgr;
    delete mModelCallback;
    // Cleared only if it still names this manager, so destroying an old one does not wipe the
    // pointer to its successor.
    if (mgr == this) mgr = nullptr;
}

Item* Mgr::birth() {
    switch (ZibbiMgr::sBirthMode) {
    case ZibbiMgr::kBirthLimited:
        // Sprouts and living Zibbis share one limit. With a limit of 100, 40 sprouts and 60 Zibbis
        // already refuse the next birth, and callers get null.
        if (usedCount() + (zibbiMgr ? zibbiMgr->liveCount : 0) >= settings_get_zibbiLimit()) return nullptr;
        break;
    case ZibbiMgr::kBirthReplaceGloamlet: QUTException::panic(kItemZibbiheadSource, 834, "これはありえないよ\n");
    default: break;
    }
    ensurePool();
    return FixedSizeItemMgr<Item>::birth();
}

Item* Mgr::birth(InitArg& arg) {
    Item* item = birth();
    if (!item) return nullptr;
    item->init(&arg);
    // onInit does not read the position in the argument, so it has to be set here.
    item->setPosition(arg.position, false);
    return item;
}

BaseItem* Mgr::birthFromGenerator(Vector3f& position, Vector3f&, GenItemParm*) {
    Item* item = birth();
    if (!item) return nullptr;
    // Without an argument the sprout gets a random colour, stage 0 and no exit timer, and it
    // begins by falling.
    item->init(nullptr);
    item->setPosition(position, false);
    return item;
}

Item* Mgr::getUsed(int index) {
    // A nonzero flag marks a free slot. The loops over the pool rely on getting null for those and
    // skip them.
    if (index < 0 || index >= mMonoObjectMgr.capacity || mMonoObjectMgr.freeFlags[index] != 0) return nullptr;
    return &mMonoObjectMgr.objects[index];
}

void Mgr::clear() {
    // Quiet kills empty the pool without lowering the counts of buried sprouts.
    for (int i = 0; i < mMonoObjectMgr.capacity; ++i)
        if (Item* item = getUsed(i)) item->killQuiet();
}

void Mgr::doLoadResources() {
    // Without the kind's archive (a section built for a test) the sprouts
    // have no model and no animations; their states run all the same.
    if (openArchive("arc.szs")) {
        allocModelData(1);
        loadModelData("zibbihead.bmd", 0, kModelLoadFlags);
        // Without the shared lists every sprout's materials had no display
        // list of their own: they drew in whatever colours the last model
        // drawn before them left.
        mModelData[0]->createSharedDisplayLists(kSharedListFlags);
        mModelData[0]->makeSharedDisplayLists();
        if (QKRArchive* texts = openTextArchive("texts.szs")) {
            loadAnimMgr(texts, "zibbiheadAnimMgr.txt");
            closeTextArchive();
        }
    }
    // If a birth made the pool before the model data was there, only the model manager still has
    // to be added.
    if (mMonoObjectMgr.capacity == 0)
        allocPool(kCapacity);
    else if (mModelDataCount > 0 && !mModelMgr)
        makeModelMgr(kCapacity);
}

// Each pool model gets display lists of its own whose TEV registers the head
// colour may patch, calculated once and locked.
void Mgr::onCreateModel(SysShape::Model* model) {
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (!q3d) return;
    q3d->createShapeDisplayLists(kPatchableDisplayLists);
    calcAndLockModel(model);
}

void Mgr::refreshLeaves() {
    for (int i = 0; i < mMonoObjectMgr.capacity; ++i) {
        Item* item = getUsed(i);
        if (!item) continue;
        const Matrix34f* joint = item->mEffect->mLeafJointMatrix;
        // Without a joint the item's own position stands in, so the effects still have a place to
        // follow. The leaf point lies kLeafHeight above the base: a base height of 10 gives 13.
        const Vector3f base = joint ? joint->getTranslation() : item->position;
        item->mLeafJointPosition = base;
        item->mLeafPosition = base + Vector3f(0.0f, kLeafHeight, 0.0f);
    }
}

// The leaves, buds and flowers are the Zibbi manager's head models, drawn
// in one batch per head at the leaf joints of the sprouts seen in the drawn
// view: the first view in one captain's play, but viewport 1 when the second
// captain's view fills the screen, and each view its own in split view.
void Mgr::doSimpleDraw(Viewport* viewport) {
    // Runs before the checks below, so the leaf positions the effects follow are renewed even when
    // no heads can be drawn.
    refreshLeaves();
    if (!zibbiMgr || !viewport) return;
    const Matrix34f& view = *viewport->getMatrix(true);
    // The shift binds before the OR, so viewport 1 asks for the visible bit together with the bit
    // one above kLODViewport0. A sprout must carry both to be drawn.
    const uint8_t seen = uint8_t(Creature::kLODVisible | Creature::kLODViewport0 << viewport->vpNo);
    const pc_mtx34* worlds[kCapacity];
    for (int variant = 0; variant < ZibbiMgr::kHeadModels; ++variant) {
        int count = 0;
        for (int i = 0; i < mMonoObjectMgr.capacity && count < kCapacity; ++i) {
            Item* item = getUsed(i);
            if (!item || (item->lodFlags & seen) != seen || item->headVariant() != variant) continue;
            // Collects pointers to the live joint matrices, not copies. A sprout without a leaf
            // joint gets no head, and count stays within the array because the loop stops at
            // kCapacity.
            if (const Matrix34f* joint = item->mEffect->mLeafJointMatrix) worlds[count++] = &joint->m;
        }
        ZibbiMgr::drawHeadBatch(zibbiMgr->mHeadModelData[variant], view, worlds, count);
    }
}

} // namespace ItemZibbihead
} // namespace Game
