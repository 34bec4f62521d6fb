/*
 * Runs patches of weeds or pebbles, where one item stands for the patch and its pieces live in a
 * flock manager the item owns. A generator entry supplies count and kind; init turns them into an
 * empty flock, and the placing that follows fills it, so init has to come before the position.
 * Attacks reach single pieces through interactFlockAttack, and doAI marks the item as not alive
 * once the flock is empty. Drawing uses the one set of shapes the manager loaded.
 */
#include "Game/Items/ItemWeed.h"

#include <cmath>
#include <cstdio>

#include "Game/Items/ItemHoney.h"
#include "Game/Map/flockMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "SysShape/Model.h"
#include "efx/TSimple.h"
#include "efx/TZbkEffect.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {
namespace ItemWeed {

Mgr* mgr = nullptr;

namespace {

constexpr const char* kItemWeedSource = "plugProjectTervaneU/itemWeed";
const char* const kModelFiles[Mgr::kModels] = {"weed1.bmd", "stone1.bmd", "stone2.bmd", "stone3.bmd"};
const uint32_t kModelFlags[Mgr::kModels] = {0x20000, 0x20000, 0x20000, 0x20000};
constexpr int kPebbleModels = 3;
// A drop popped out of a cleared piece: raised this much, thrown this fast.
constexpr float kDropRise = 10.0f;
constexpr float kDropSpread = 30.0f;
constexpr float kDropLift = 200.0f;

class WaitState : public State {
public:
    WaitState() : State(FSM::kWait) {}
};

// A weed for a weed patch; one of the three pebbles at random otherwise.
uint8_t pieceModel(int16_t kind) {
    if (kind == Item::kWeeds) return 0;
    // A fraction of 0.5 gives pebble 1, so model 2. A fraction of exactly 1.0 would give 3, which
    // the next line pulls back to 2 so that the model index stays below kModels.
    const int pebble = int(pc_rand_fraction() * float(kPebbleModels));
    return uint8_t(1 + (pebble < kPebbleModels ? pebble : kPebbleModels - 1));
}

// Uniform in radius, so the pieces crowd the centre.
Vector3f piecePlace(const Vector3f& centre) {
    const float r = Item::kRadius * pc_rand_fraction();
    const float a = kTwoPi * pc_rand_fraction();
    return centre + Vector3f(r * std::sin(a), 0.0f, r * std::cos(a));
}

void popHoney(const Vector3f& at) {
    if (pc_rand_fraction() >= Item::kHoneyChance) return;
    const float a = kTwoPi * pc_rand_fraction();
    ItemHoney::InitArg arg(0, false);
    // Sine and cosine keep the sideways speed at 30 whatever the angle, and with 200 upwards the
    // drop climbs steeply out of the patch.
    ItemHoney::throwDrop(&arg, at + Vector3f(0.0f, kDropRise, 0.0f),
                         Vector3f(kDropSpread * std::sin(a), kDropLift, kDropSpread * std::cos(a)));
}

} // namespace

// The turn about the vertical is drawn afresh on each call, so calling this again for a standing
// piece would spin it to a new heading.
void Weed::makeMatrix() { matrix.makeSRT(scale, Vector3f(0.0f, kTwoPi * pc_rand_fraction(), 0.0f), position); }

FSM::~FSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSM::init(Item*) {
    create(kStateCount);
    registerState(new WaitState);
}

Item::Item() : FSMItem(kTypeWeed) {
    mFsm->init(this);
    mBoundingSphere = Sys::Sphere(position, kRadius);
}

Item::~Item() {
    releaseFlockCollision(mOwnCollTree);
    delete ownFlock;
}

void Item::onInit(CreatureInitArg* arg) {
    mFsm->start(this, FSM::kWait, nullptr);
    setAlive(true);
    if (!arg) QUTException::panic(kItemWeedSource, 178, "Z2Assert");
    auto* init = static_cast<InitArg*>(arg);
    kind = init->kind;
    // A repeated init replaces the old flock. flockMgr is only an alias of ownFlock and is set
    // again below, so the destructor deletes the flock once.
    delete ownFlock;
    ownFlock = new WeedMgr(clampFlockCount("Weed", init->count, kMaxPieces));
    flockMgr = ownFlock;
    setPushable(false);
    makeFlockCollision(mOwnCollTree, mDummyShape, kRadius);
}

void Item::doAI() {
    mFsm->exec(this);
    if (!flockMgr) return;
    flockMgr->update();
    if (flockMgr->getNumObjects() == 0) setAlive(false);
}

void Item::onPositionSet() {
    mBoundingSphere = Sys::Sphere(position, kRadius);
    // The members carry their own matrices, so nothing else places the
    // dummy shape's: it stands at the item's place, and so does the sphere.
    baseMatrix.makeT(position);
    if (!ownFlock) return;
    ownFlock->boundingSphere = mBoundingSphere;
    // The flock decides how many pieces appear: the loop ends when birth returns null. It touches
    // newly born pieces only, so moving the item later does not carry the standing ones along.
    while (Weed* piece = ownFlock->birth()) {
        piece->kind = pieceModel(kind);
        piece->position = piecePlace(position);
        piece->scale = Vector3f(1.0f, 1.0f, 1.0f);
        piece->owner = ownFlock;
        // Has to follow the position and scale, since the matrix is built from both.
        piece->makeMatrix();
    }
    ownFlock->updateFlocks();
}

bool Item::interactFlockAttack(InteractFlockAttack& attack) {
    if (!flockMgr) return false;
    const int result = flockMgr->attackFlock(attack.mMemberIndex, attack.mPower);
    // Filled in whatever the result, and before the effect and the drop below, which both start
    // from it.
    attack.mHitPoint = flockMgr->getFlockPosition(attack.mMemberIndex);
    // Only a result of 1 brings the stone effect and the chance of honey. Another nonzero result
    // finishes the attack without them, and 0 leaves it unfinished.
    if (result == 1) {
        if (attack.mCreature && attack.mCreature->isZibbi() && kind != kWeeds) {
            efx::Arg at(attack.mHitPoint);
            efx::TStoneAttack().create(&at);
        }
        popHoney(attack.mHitPoint);
    }
    // A piece someone else took already counts as done: the Zibbi moves on.
    attack.mFinished = result != 0;
    return result != 0;
}

void Item::updateWorkPosition() {
    if (collTree && collTree->root) collTree->root->radius = kRadius;
    mBoundingSphere = Sys::Sphere(position, kRadius);
    if (isPushable()) QUTException::panic(kItemWeedSource, 330, "ダメック\n");
}

void Item::drawFlock(Viewport* viewport) {
    if (!flockMgr || !mgr) return;
    int count = 0;
    while (count < Mgr::kModels && mgr->shapes[count]) ++count;
    // Nothing is drawn until the whole set is loaded, because pieceModel may have given a piece
    // any of the four indices.
    if (count == Mgr::kModels) flockMgr->directDraw(viewport, mgr->shapes, count);
}

Mgr::Mgr() {
    mName = "草と小石";
    mObjectPathName = "user/Tervane/objects/weed";
}

void Mgr::doLoadResources() { loadShapes(kModelFiles, kModelFlags); }

BaseItem* Mgr::birthFromGenerator(Vector3f& position, Vector3f&, GenItemParm* parm) {
    if (!parm) QUTException::panic(kItemWeedSource, 420, "Z2Assert");
    auto* p = static_cast<GenWeedParm*>(parm);
    BaseItem* item = birth();
    InitArg arg(p->count, p->kind);
    item->init(&arg);
    // onPositionSet returns early while there is no flock, so this call has to come after init to
    // fill the patch.
    item->setPosition(position, false);
    return item;
}

void Mgr::generatorWrite(Stream& stream, GenItemParm* parm) {
    if (!parm) QUTException::panic(kItemWeedSource, 398, "Z2Assert");
    auto* p = static_cast<GenWeedParm*>(parm);
    stream.textWriteTab(stream.tabDepth);
    // Count first, then kind: generatorRead takes them in the same order.
    stream.writeShort(p->count);
    stream.textPrintf("\t#うじゃ王数\r\n");
    stream.textWriteTab(stream.tabDepth);
    stream.writeShort(p->kind);
    stream.textPrintf("\t#石か草か\r\n");
}

void Mgr::generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) {
    if (!parm) QUTException::panic(kItemWeedSource, 409, "Z2Assert");
    auto* p = static_cast<GenWeedParm*>(parm);
    // A cut entry keeps what it did not reach; the count is brought into
    // range when the patch is born.
    if (!streamValueFollows(stream, 2)) {
        std::printf("[Weed] generator entry cut short: %d pieces of kind %d\n", p->count, p->kind);
        return;
    }
    p->count = stream.readShort();
    // For version 0000 or lower the reading stops after the count, and the kind keeps the value it
    // already had.
    if (version <= makeID32("0000")) return;
    if (!streamValueFollows(stream, 2)) {
        std::printf("[Weed] generator entry cut short: %d pieces of kind %d\n", p->count, p->kind);
        return;
    }
    p->kind = stream.readShort();
}

} // namespace ItemWeed
} // namespace Game

namespace Game {

// The flock items answer a pull or hit on one of their members themselves.
bool InteractFlockAttack::applyToItem(BaseItem* item) { return item->interactFlockAttack(*this); }

} // namespace Game
