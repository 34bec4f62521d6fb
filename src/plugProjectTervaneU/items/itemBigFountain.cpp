// Geysers: waiting (closed, worked on), out (open, spouting), rising after
// the key's cutscene, and closed under the floor. Only a live geyser is
// worked on by the Zibbis, so every way into the waiting state makes it
// alive, the skipped cutscene's too.
#include "Game/Items/ItemBigFountain.h"

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/TextFileLoad.h"
#include "Game/Items/WarpItems.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTRomFont.h"
#include "Radar.h"
#include "SysShape/Model.h"
#include "System.h"
#include "ZSM/WorkItem.h"

namespace Game {
namespace ItemBigFountain {

Mgr* mgr = nullptr;

namespace {

constexpr const char* kItemBigFountainSource = "plugProjectTervaneU/itemBigFountain";
constexpr const char* kParmsFile = "user/Yovan/item/fountainParms.txt";
constexpr const char* kAppearMovie = "g30_appear_fountain";
// The game system's flag once the floor's objects are set up.
constexpr int kSetUpDone = 0x1;
constexpr uint32_t kModelLoadFlags = 0x20020000;
constexpr uint32_t kSharedListFlags = 0x40000;
constexpr int kPlatformSlip = 2;
constexpr float kDebugLabelHeight = 120.0f;

class WaitState : public State {
public:
    WaitState() : State(FSM::kWait) {}
    void init(Item* geyser, StateArg*) override {
        geyser->state = FSM::kWait;
        geyser->startMotion(Item::kShakeAnim, false);
        geyser->mAnimSpeed = 0.0f;
        geyser->depth = 0.0f;
    }
    void exec(Item* geyser) override {
        if (geyser->mSoundCreature) geyser->playSound(Item::kWaitSound, 0);
    }
    void onDamage(Item* geyser, float damage) override {
        geyser->life -= damage;
        if (geyser->life <= 0.0f) geyser->transitTo(FSM::kOut);
        // The shake plays once through: blows during it do not restart it.
        if (geyser->mAnimSpeed < BaseItem::kAnimSpeed) {
            geyser->startMotion(Item::kShakeAnim, true);
            geyser->mAnimSpeed = BaseItem::kAnimSpeed;
            ++geyser->shakeStarts;
        }
    }
    void onKeyEvent(Item* geyser, const SysShape::KeyEvent&) override { geyser->mAnimSpeed = 0.0f; }
};

class OutState : public State {
public:
    OutState() : State(FSM::kOut) {}
    bool isOpen() override { return true; }
    void init(Item* geyser, StateArg*) override {
        geyser->state = FSM::kOut;
        geyser->startMotion(Item::kOpenAnim, false);
        geyser->mAnimSpeed = BaseItem::kAnimSpeed;
        geyser->setAlive(false);
        geyser->startSpout();
        // A geyser opened during the floor's set-up (the story's) is silent.
        if (!gameSystem || (gameSystem->mFlags & kSetUpDone) == 0) return;
        geyser->mWorkDelay.finish();
        geyser->leaveWorkSound(248);
        ZSM::playSystemSe(Item::kOpenSystemSound);
    }
    void exec(Item* geyser) override {
        if (geyser->mSoundCreature) geyser->playSound(Item::kOutSound, 0);
    }
};

class AppearState : public State {
public:
    AppearState() : State(FSM::kAppear) {}
    void init(Item* geyser, StateArg*) override {
        geyser->state = FSM::kAppear;
        geyser->depth = Item::kClosedDepth;
        geyser->riseTimer = 0.0f;
        geyser->setAlive(true);
    }
    void exec(Item* geyser) override {
        geyser->riseTimer += Creature::frameTime();
        const float x = 1.0f - geyser->riseTimer * Item::kRiseRate;
        if (x > 0.0f) {
            geyser->depth = Item::kClosedDepth * x;
            return;
        }
        geyser->transitTo(FSM::kWait);
        ZSM::playSystemSe(Item::kOpenSystemSound);
        geyser->depth = 0.0f;
    }
};

class CloseState : public State {
public:
    CloseState() : State(FSM::kClose) {}
    void init(Item* geyser, StateArg*) override {
        geyser->state = FSM::kClose;
        geyser->depth = Item::kClosedDepth;
        geyser->setAlive(false);
    }
    void exec(Item* geyser) override { geyser->lodFlags &= uint8_t(~BaseItem::kLODEveryView); }
};

} // namespace

FountainParmSet::FountainParmSet()
    : Parameters("Fountain::Parms"), life{this, makeID32("p000"), "ライフ", 1000.0f, 1.0f, 60000.0f} {}

FSM::~FSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSM::init(Item*) {
    create(stateIndexOf(StateID::kStateCount));
    registerState(new WaitState);
    registerState(new OutState);
    registerState(new AppearState);
    registerState(new CloseState);
}

Item::Item() : WorkItem(kTypeBigFountain) { mFsm->init(this); }

void Item::postConstruct() { mSoundCreature = new ZSM::WorkItem(this, getSoundPosition()); }

// The model, its one collision sphere and its motions, when the kind has
// its files; a kind that has its model and no motions cannot shake.
void Item::buildModel() {
    if (!model) model = makeWayModel(mMgr);
    if (!model) return;
    collTree->createSingleSphere(model, 0, Sys::Sphere(Vector3f(0.0f, 0.0f, 0.0f), kWorkRadius), nullptr);
    if (!mMgr->mAnimMgr) QUTException::panic(kItemBigFountainSource, 364, "animMgr null @ big fountain\n");
    mAnimator.manager = mMgr->mAnimMgr;
}

void Item::onInit(CreatureInitArg* arg) {
    mBoundingSphere.radius = kWorkRadius;
    if (!collTree->root) buildModel();
    setPushable(false);
    mAnimSpeed = 0.0f;
    startMotion(kShakeAnim, true);
    auto* kindMgr = static_cast<Mgr*>(mMgr);
    life = kindMgr ? kindMgr->parms.parms.life.value : FountainParmSet().life.value;
    spouting = false;
    if (arg) {
        mFsm->start(this, stateIdAt<StateID>(static_cast<InitArg*>(arg)->stateID), nullptr);
    } else if (life > 0.0f) {
        mFsm->start(this, FSM::kWait, nullptr);
        setAlive(true);
    } else {
        mFsm->start(this, FSM::kOut, nullptr);
    }
    inverseMass = 0.0f; // not moved by the creatures that bump into it
    faceDir = 0.0f;
}

// Every story geyser is open, whatever its birth argument.
void Item::setupDependencies() {
    if (gameSystemMode() != GAME_MODE_STORY) return;
    life = 0.0f;
    mFsm->start(this, FSM::kOut, nullptr);
}

void Item::startMotion(int index, bool keyed) {
    motionIndex = index;
    motionKeyed = keyed;
    if (mAnimator.manager && index < mAnimator.manager->count()) mAnimator.startAnim(index, keyed ? this : nullptr);
}

static ZSM::WorkItem* workSound(Item* geyser, int line) {
    ZSM::CreatureObj* sound = geyser->mSoundCreature;
    if (!sound) return nullptr;
    if (sound->kind != ZSM::WorkItem::kSoundKind) QUTException::panic(kItemBigFountainSource, line, "Z2Assert");
    return static_cast<ZSM::WorkItem*>(sound);
}

void Item::joinWorkSound(int line) {
    if (ZSM::WorkItem* sound = workSound(this, line)) sound->joinWorkEvent();
}

void Item::leaveWorkSound(int line) {
    if (ZSM::WorkItem* sound = workSound(this, line)) sound->leaveWorkEvent();
}

void Item::startSpout() {
    spouting = true;
    ++spoutStarts;
    efx::Arg at(position);
    spout.create(&at);
}

// A geyser born open (no life) opens before it is placed: its spout is
// made again where it now stands.
void Item::placeSpout() {
    if (!spouting) return;
    spout.forceKill();
    efx::Arg at(position);
    spout.create(&at);
}

void Item::fadeEffects() {
    spouting = false;
    spout.fade();
}

void Item::makeTrMatrix() {
    Vector3f at = position;
    at.y -= depth;
    baseMatrix.makeSRT(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, faceDir, 0.0f), at);
}

void Item::doAI() {
    mFsm->exec(this);
    if (mWorkDelay.update() == WorkDelayRecord::kWorkPause) leaveWorkSound(492);
}

// Every attacker is heard; only the waiting state takes the damage.
bool Item::interactAttack(InteractAttack& attack) {
    if (State* current = getCurrState()) current->onDamage(this, attack.mDamage);
    const int answer = mWorkDelay.hit();
    if (answer == WorkDelayRecord::kWorkStart) joinWorkSound(559);
    if (answer == WorkDelayRecord::kWorkResume) joinWorkSound(566);
    return true;
}

bool Item::interactGotKey(InteractGotKey&) {
    if (getStateID() != FSM::kClose || !gameSystemInPlay()) return false;
    playAppearCutscene(*this, kAppearMovie, faceDir);
    return true;
}

// A skipped cutscene goes straight to waiting: alive, as the rise would
// have left it, so the Zibbis can break it open.
void Item::onMovieCommand(int command) {
    if (command != kAppearCommand) return;
    if (openingSkipped(position, depth)) {
        transitTo(FSM::kWait);
        setAlive(true);
        return;
    }
    transitTo(FSM::kAppear);
}

bool Item::interactable(Sys::Sphere& sphere, Vector3f& direction) {
    const Vector3f toGeyser = position - sphere.center;
    const float distance = toGeyser.length();
    direction = distance > 0.0f ? toGeyser * (1.0f / distance) : Vector3f(0.0f, 0.0f, 0.0f);
    return true;
}

float Item::getWorkDistance(Sys::Sphere& sphere) { return (position - sphere.center).length() - kWorkReach; }

void Item::updateWorkPosition() {
    mBoundingSphere.center = position;
    updateCollTree();
}

// The cell and level-of-detail steps run alive or not: an open geyser is
// not alive and is still drawn.
void Item::doUpdateState() {
    doAI();
    updateWorkPosition();
    if (mSoundCreature) mSoundCreature->frameWork();
    updateCell();
    if (uint32_t(cellLayer) > kMaxCellLayer)
        QUTException::panic(kItemBigFountainSource, 424, "cellLayerindex overflow\n");
    updateLOD();
}

void Item::onPositionSet() {
    if (mapMgr) position.y = mapMgr->getMinY(position);
    Radar::Mgr::attach(this, kRadarType, 0);
    poseWayModel(*this);
    auto* kind = static_cast<Mgr*>(mMgr);
    if (kind) addWayPlatform(*this, platformInstance, makeID32("foun"), kind->platform, 0.0f);
    placeSpout();
}

void Item::drawDirect(Graphics& gfx) {
    gfx.drawSphere(mBoundingSphere.center, mBoundingSphere.radius);
    WorldTextInfo info;
    info.font = sys ? sys->romFont : nullptr;
    gfx.printWorldText(info, position + Vector3f(0.0f, kDebugLabelHeight, 0.0f), "%s %s",
                       (lodFlags & kLODVisible) ? "vis" : "x", isAlive() ? "alv" : "ded");
}

Mgr::Mgr() {
    mName = "帰還間欠泉";
    mObjectPathName = "user/Tervane/objects/kanketusen";
    loadCheckedTextFileInto(kParmsFile, parms, "fountainParms");
}

BaseItem* Mgr::createItem() {
    auto* made = new Item;
    items.push_back(made);
    return made;
}

void Mgr::doLoadResources() {
    allocModelData(1);
    if (!openArchive("arc.szs")) return;
    loadModelData("kanketusen.bmd", 0, kModelLoadFlags);
    mModelData[0]->createSharedDisplayLists(kSharedListFlags);
    mModelData[0]->makeSharedDisplayLists();
    QKRArchive* texts = openTextArchive("texts.szs");
    loadAnimMgr(texts, "animmgr.txt");
    platform = loadWayPlatform(*this, texts, "platform.bin", kPlatformSlip);
    closeTextArchive();
}

} // namespace ItemBigFountain
} // namespace Game
