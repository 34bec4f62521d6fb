// Buried treasure: holding the pellet in the ground, digging it out quarter
// by quarter, and letting it go.
#include "Game/Items/ItemTreasure.h"

#include <cmath>
#include <cstdio>

#include "Game/GameMessage.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TextFileLoad.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Sections/BaseGameSection.h"
#include "QSystem/QUtility/QUTException.h"
#include "TexCaster.h"
#include "ZSM/WorkItem.h"
#include "efx/TPellet.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {
namespace ItemTreasure {

namespace {

constexpr const char* kItemTreasureSource = "plugProjectTervaneU/itemTreasure";
constexpr const char* kParmsFile = "user/Yovan/item/treasureParms.txt";
constexpr float kReleaseLift = 150.0f;
constexpr float kReleaseSpread = 10.0f;
// The released pellet's ground texture comes back over this long.
constexpr float kCasterFadeIn = 0.5f;

// The work sound object; none before the item is built. One of another kind
// is a broken item: the program stops.
ZSM::WorkItem* workSound(Item& item, int line) {
    ZSM::CreatureObj* sound = item.mSoundCreature;
    if (!sound) return nullptr;
    if (sound->kind != ZSM::WorkItem::kSoundKind) QUTException::panic(kItemTreasureSource, line, "Z2Assert");
    return static_cast<ZSM::WorkItem*>(sound);
}

// Null is turned away first, and the cast holds only once isZibbi has said yes, so the order of
// the three tests matters.
bool isWhiteZibbi(Creature* creature) {
    return creature && creature->isZibbi() && static_cast<Zibbi*>(creature)->mKind == Zibbi::White;
}

} // namespace

pc_mtx34* Item::DummyShape::getMatrix(int) { return matrix; }

// The digging work for the four quarters of the depth, with index 0 for the deepest, which is dug
// first. With these defaults a pellet at its full depth takes about 250 + 750 + 1200 + 1500 = 3700
// damage, most of it near the surface.
TreasureParms::Parms::Parms()
    : Parameters("Plant::Parms"),
      life{{this, makeID32("p000"), "ライフ(0)", 250.0f, 1.0f, 60000.0f},
           {this, makeID32("p001"), "ライフ(1)", 750.0f, 1.0f, 60000.0f},
           {this, makeID32("p002"), "ライフ(2)", 1200.0f, 1.0f, 60000.0f},
           {this, makeID32("p003"), "ライフ(3)", 1500.0f, 1.0f, 60000.0f}} {}

// --- state machine ----------------------------------------------------------------

FSM::~FSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSM::init(Item*) {
    create(1);
    registerState(new NormalState);
}

void NormalState::init(Item* item, StateArg*) { item->mAnimSpeed = 0.0f; }

void NormalState::onDamage(Item* item, float damage) { item->dig(damage); }

// --- item -------------------------------------------------------------------------

Item::Item() : WorkItem(kTypeTreasure), mDummyShape(&baseMatrix.m) { mFsm->init(this); }

Item::~Item() { releaseCollision(); }

// The one sphere is the item's own, from the heap: the tree has no pool to
// give it back to.
void Item::releaseCollision() {
    // Deleting null does nothing and the pointer is cleared afterwards, so a second call has no
    // effect. makeCollision relies on this when it runs again for an item that already has a
    // sphere.
    delete mOwnCollTree.root;
    mOwnCollTree.root = nullptr;
}

// The item has no model: its sphere rides on the dummy shape, which answers
// the item's matrix, with the work sphere's radius.
void Item::makeCollision() {
    releaseCollision();
    collTree = &mOwnCollTree;
    collTree->createSingleSphere(&mDummyShape, 0, mBoundingSphere, nullptr);
}

void Item::postConstruct() { mSoundCreature = new ZSM::WorkItem(this, getSoundPosition()); }

// Sets the item to its empty state. updateWorkPosition has to run before makeCollision, because
// the collision sphere is built from mBoundingSphere; with no pellet yet, its radius is
// kNoPelletRadius.
void Item::onInit(CreatureInitArg*) {
    model = nullptr;
    mPellet = nullptr;
    mDepth = 0.0f;
    mDigLife = 0.0f;
    buriedRatio = 1.0f;
    mWorkDelay.reset();
    mFsm->start(this, kNormal, nullptr);
    setAlive(true);
    updateWorkPosition();
    makeCollision();
}

float Item::depthMax() const { return mPellet ? mPellet->getBuryDepthMax() : 0.0f; }

// Without a pellet, or without a positive maximum to measure by, the
// treasure counts as wholly buried.
void Item::refreshRatio() {
    const float max = depthMax();
    buriedRatio = mPellet && max > 0.0f ? mDepth / max : 1.0f;
}

// Picks the work for the quarter in which a depth lies. With a maximum of 100, a depth of 60 gives
// r = 0.6 and so life[1], 750 by default. A depth right on a border counts as the deeper quarter:
// 0.75 gives life[0].
float Item::quarterLife(float depth) const {
    const float max = depthMax();
    const float r = max > 0.0f ? depth / max : 1.0f;
    static const TreasureParms defaults;
    // The built-in values serve as long as there is no manager holding loaded ones.
    const TreasureParms::Parms& p = mgr ? mgr->mParms.parms : defaults.parms;
    if (r < 0.25f) return p.life[3].value;
    if (r < 0.5f) return p.life[2].value;
    if (r < 0.75f) return p.life[1].value;
    return p.life[0].value;
}

float Item::getDigRadius() {
    if (!mPellet) return kNoPelletRadius;
    const float max = depthMax();
    // The curve is asked by the share already dug out: 0 at full depth, 0.25 after the first
    // quarter, 1 at the surface. Without a positive maximum it is asked at 1.
    return mPellet->getBuryDepthCurve(max > 0.0f ? 1.0f - mDepth / max : 1.0f);
}

// The item must already stand in its place, since the hold matrix is made from position here and
// onPositionSet does not rebuild it. mPellet is stored before the depth is worked out, because
// refreshRatio and quarterLife read the maximum through it.
void Item::setPellet(Pellet* pellet) {
    mHoldMatrix.makeT(position);
    mPellet = pellet;
    if (!pellet) return;
    pellet->startCapture(&mHoldMatrix);
    const bool marble = gameSystemMode() == GAME_MODE_VERSUS && pellet->mSpecialType == Pellet::SpecialMarbleYellow;
    mDepth = marble ? kMarbleDepth : pellet->getBuryDepth();
    refreshRatio();
    mDigLife = quarterLife(mDepth);
}

void Item::doAI() {
    mFsm->exec(this);
    updateWorkPosition();
    if (collTree && collTree->root) {
        collTree->update();
        // The radius follows the depth as it is dug, so it is written again on each pass.
        collTree->root->radius = getDigRadius();
    }
    if (mPellet) {
        Matrix34f lowered;
        // The offset is zero at half the maximum depth. With a maximum of 40, a depth of 40 gives
        // -20, a depth of 20 gives 0 and a depth of 0 gives +20.
        lowered.makeT(Vector3f(0.0f, -(mDepth - 0.5f * depthMax()), 0.0f));
        mPellet->updateCapture(lowered);
        // This holds only while the pellet is still at its full depth; the first blow that lowers
        // mDepth ends it.
        if (mDepth >= depthMax()) mPellet->lodFlags &= uint8_t(~BaseItem::kLODEveryView);
    }
    if (isAlive() && mWorkDelay.update() == WorkDelayRecord::kWorkPause)
        if (ZSM::WorkItem* sound = workSound(*this, __LINE__)) sound->leaveWorkEvent();
}

// A blow that starts or resumes the work joins the work sound.
bool Item::interactAttack(InteractAttack& attack) {
    State* state = getCurrState();
    if (!state) return true;
    state->onDamage(this, attack.mDamage);
    const int answer = mWorkDelay.hit();
    if (answer == WorkDelayRecord::kWorkStart || answer == WorkDelayRecord::kWorkResume)
        if (ZSM::WorkItem* sound = workSound(*this, __LINE__)) sound->joinWorkEvent();
    return true;
}

bool Item::ignoresCollisionWith(Creature* other) {
    // White Zibbis collide with the item at any depth. Everyone else passes through it until the
    // ratio has come down to kDugOutRatio, and also while there is no pellet.
    const bool deep = !mPellet || buriedRatio > kDugOutRatio;
    return deep && !isWhiteZibbi(other);
}

bool Item::getVectorField(Sys::Sphere& sphere, Vector3f& direction) {
    // The vector runs from the sphere towards the item. Beyond the reach it has length 1, within
    // the reach it is zero, and the answer is true in both cases.
    const Vector3f d = position - sphere.center;
    const float length = d.length();
    const float reach = mPellet ? getDigRadius() + kReachMargin : kNoPelletRadius + kReachMargin;
    direction = length > reach ? d * (1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
    return true;
}

// Negative once the sphere's centre lies inside the dig radius; the radius of the sphere itself
// does not count.
float Item::getWorkDistance(Sys::Sphere& sphere) { return (sphere.center - position).length() - getDigRadius(); }

void Item::updateWorkPosition() {
    mBoundingSphere.center = position;
    mBoundingSphere.radius = getDigRadius();
}

void Item::onPositionSet() {
    updateWorkPosition();
    baseMatrix.makeT(position);
}

// --- digging -----------------------------------------------------------------------

void Item::startWhiteDig() {
    // The scene belongs to active play in story mode. dig calls this only after checking mPellet,
    // so the pellet can be used below without another test.
    if (!gameSystem || (gameSystem->mFlags & GAMESYS_ACTIVE_PLAY) == 0 || gameSystemMode() != GAME_MODE_STORY) return;
    PlayData& data = playData();
    // Both depths are the pellet's own, not mDepth, so work already done on this item does not
    // change the outcome. The flag is set before the scene starts, which keeps later blows from
    // starting it again.
    if (data.isDemoFlag(kWhiteDigFlag) || mPellet->getBuryDepth() != mPellet->getBuryDepthMax()) return;
    data.setDemoFlag(kWhiteDigFlag);
    // The white Zibbis digging and the item play in the cutscene.
    if (zibbiMgr)
        for (void* c = zibbiMgr->getStart(); c != zibbiMgr->getEnd(); c = zibbiMgr->getNext(c))
            if (Zibbi* zibbi = zibbiMgr->getObject(c); zibbi->mKind == Zibbi::White) zibbi->startMovie(false);
    startMovie(false);
    if (!moviePlayer) return;
    moviePlayer->focusCreature = mPellet;
    moviePlayer->play(MoviePlayArg("x14_white_dig", mPellet->getPosition(), mPellet->getFaceDir()));
}

// Each blow takes its share of a quarter off the depth. With a maximum of 100, a full depth and a
// life of 250, 10 damage removes 100 * 0.25 * (10 / 250) = 1. mDigLife counts down by the same
// damage, but here it only decides when the quarter sound plays.
void Item::dig(float damage) {
    if (!mPellet) return;
    startWhiteDig();
    mDigLife -= damage;
    // Read before the depth changes, so a blow that crosses into the next quarter is measured
    // wholly by the quarter it began in.
    const float e = quarterLife(mDepth);
    mDepth -= depthMax() * 0.25f * (damage / e);
    if (mDigLife <= 0.0f) {
        playSound(kQuarterSound, 0);
        // The life starts afresh for the quarter now reached; damage beyond zero is not carried
        // over.
        mDigLife = quarterLife(mDepth);
    }
    refreshRatio();
    if (mDepth <= 0.0f) {
        mDepth = 0.0f;
        releasePellet();
    }
}

// Needs a pellet, which dig has checked. The capture ends before the pellet is given its speed,
// and mPellet is cleared near the end so that refreshRatio, which comes last, sets the ratio back
// to 1.
void Item::releasePellet() {
    Pellet* pellet = mPellet;
    pellet->endCapture();
    if (pellet->mTexCaster) pellet->mTexCaster->fadeIn(kCasterFadeIn);
    efx::ArgScale appear(position, pellet->getPRadius());
    efx::TZudarurAp().create(&appear);
    playSound(kReleaseSound, 0);
    const float r1 = pc_rand_fraction();
    const float r2 = pc_rand_fraction();
    // With fractions between 0 and 1, the sideways speed on each axis lies between -5 and 5,
    // against 150 upwards.
    pellet->setVelocity(Vector3f(kReleaseSpread * (r1 - 0.5f), kReleaseLift, kReleaseSpread * (r2 - 0.5f)));
    if (gameSystemMode() == GAME_MODE_VERSUS && gameSystem && gameSystem->mSection) {
        // A fraction below 1 makes this number 1, 2 or 3.
        GameMessageVsBirthTekiTreasure message(position, 1 + int(3.0f * pc_rand_fraction()));
        gameSystem->mSection->sendMessage(message);
    }
    mWorkDelay.finish();
    if (ZSM::WorkItem* sound = workSound(*this, __LINE__)) sound->leaveWorkEvent();
    setAlive(false);
    mPellet = nullptr;
    refreshRatio();
}

// --- manager and burying ---------------------------------------------------------

Mgr::Mgr() : PlainNodeItemMgr("Treasure") {
    loadCheckedTextFileInto(kParmsFile, mParms, "treasureParms");
    Pellet::buryHook = &buryPellet;
}

Mgr::~Mgr() {
    // The hook is taken back only if it still points to buryPellet, so one that was set by other
    // code in the meantime stays in place.
    if (Pellet::buryHook == &buryPellet) Pellet::buryHook = nullptr;
}

// Answers false, with the pellet untouched, when there is no manager or no item to be had. The
// order after that is fixed: onInit empties the pellet slot, and setPellet builds its hold matrix
// from the position, so setPellet comes last.
bool buryPellet(Pellet& pellet) {
    if (!mgr) return false;
    auto* item = static_cast<Item*>(mgr->birth());
    if (!item) return false;
    if (mapMgr) pellet.mPosition.y = mapMgr->getMinY(pellet.mPosition);
    item->init(nullptr);
    item->setPosition(pellet.mPosition, false);
    item->setPellet(&pellet);
    return true;
}

} // namespace ItemTreasure
} // namespace Game

namespace TreasureLight {

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr float kDegree = 0.0055555557f * 3.1415927f; // pi / 180 as the angles are turned
} // namespace

Mgr::Mgr()
    : LightMgr("お宝ライト"),
      mMainLight("メインライト", 1, LightObj::Spot, kWhite),
      mSpecLight("スペキュラ-ライト", 128, LightObj::Specular, kWhite) {
    // These directions last only until placeLights first runs, which replaces them.
    mMainLight.direction = Vector3f(0.0f, -1.0f, 0.0f);
    mSpecLight.direction = Vector3f(0.0f, -1.0f, 0.0f);
    mSpecLight.shininess = 40.0f;
    for (int i = 0; i < 3; ++i) ambient.color[i] = 50;
    ambient.color[3] = 255;
    addLight(&mMainLight);
    addLight(&mSpecLight);
}

void Mgr::placeLights() {
    const float a = mAzimuth * kDegree;
    const float b = mElevation * kDegree;
    // The azimuth turns about the y axis, starting from +z. With both angles at 0 the light stands
    // at (0, 0, kDistance) and its direction is (0, 0, -1), back to the origin. The sine of the
    // elevation enters y with a minus sign, so a negative elevation lifts the light.
    const Vector3f p(kDistance * tableCos(b) * tableSin(a), -kDistance * tableSin(b),
                     kDistance * tableCos(b) * tableCos(a));
    const float length = p.length();
    // A light at the origin keeps its x undivided rather than dividing by 0.
    const Vector3f direction = length > 0.0f ? p * (-1.0f / length) : Vector3f(-p.x, -p.y, -p.z);
    for (LightObj* light : {&mMainLight, &mSpecLight}) {
        light->position = p;
        light->direction = direction;
    }
    mMainLight.refBrightness = 0.85f;
}

void Mgr::applyToGraphics(Graphics& g) {
    // The lights are placed anew before each use, so a change of the angles shows the next time
    // they are applied.
    placeLights();
    LightMgr::applyToGraphics(g);
}

void Mgr::applyWithViewMatrix(Matrix34f& view) {
    placeLights();
    LightMgr::applyWithViewMatrix(view);
}

} // namespace TreasureLight
