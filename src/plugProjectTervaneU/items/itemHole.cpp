// Holes: open (normal), rising after the key's cutscene, or closed under
// the floor. A closed hole is neither alive nor drawn; a lid (a living
// barrel on it) keeps the captain off until the barrel is gone.
#include "Game/Items/ItemHole.h"

#include "Game/DebugShapes.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTRomFont.h"
#include "Radar.h"
#include "SysShape/Model.h"
#include "System.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SeHelpers.h"

namespace Game {
namespace ItemHole {

// Moves a hole between closed, rising and normal, and starts its warp zone once the way down is
// clear. A key on a closed hole plays a cutscene, whose command starts the rise or, if the opening
// was skipped, goes straight to normal. The states set depth, which lowers the model's matrix
// while position stays at floor level. A lid found by setupDependencies holds the warp zone back
// until doAI sees that the lid is gone.
Mgr* mgr = nullptr;

namespace {

constexpr const char* kAppearMovie = "g2F_appear_hole";
// The hole's side wall is slippery, less than its cap.
constexpr int kSideSlip = 1;
constexpr float kDebugRing = 50.0f;
constexpr float kDebugLabelHeight = 40.0f;

// Unchecked, so these states may be registered only for hole items.
Item* hole(CFSMItem* item) { return static_cast<Item*>(item); }

class NormalState : public State {
public:
    NormalState() : State(FSM::kNormal) {}
    bool isOpen() override { return true; }
    void init(CFSMItem* item, StateArg*) override {
        hole(item)->depth = 0.0f;
        hole(item)->open = true;
        item->setAlive(true);
    }
};

// Raises the hole from kClosedDepth to the floor. It is alive but not yet open, and the normal
// state opens it.
class AppearState : public State {
public:
    AppearState() : State(FSM::kAppear) {}
    void init(CFSMItem* item, StateArg*) override {
        item->setAlive(true);
        hole(item)->open = false;
        hole(item)->depth = Item::kClosedDepth;
        hole(item)->riseTimer = 0.0f;
    }
    void exec(CFSMItem* item) override {
        Item* h = hole(item);
        h->riseTimer += Creature::frameTime();
        // The share of the depth still to climb, falling from 1 to 0 in 1 / kRiseRate units of
        // frame time. At 0.5 the hole is at half its closed depth.
        const float x = 1.0f - h->riseTimer * Item::kRiseRate;
        if (x > 0.0f) {
            h->depth = Item::kClosedDepth * x;
            return;
        }
        h->warpZone.start(h->position);
        h->transitTo(FSM::kNormal);
        h->depth = 0.0f;
    }
};

class CloseState : public State {
public:
    CloseState() : State(FSM::kClose) {}
    void init(CFSMItem* item, StateArg*) override {
        hole(item)->depth = Item::kClosedDepth;
        hole(item)->open = false;
        item->setAlive(false);
    }
    // Cleared in every exec, so view bits set since the last one don't get the closed hole drawn.
    void exec(CFSMItem* item) override { item->lodFlags &= uint8_t(~BaseItem::kLODEveryView); }
};

} // namespace

FSM::~FSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSM::init(CFSMItem*) {
    create(kStateCount);
    registerState(new NormalState);
    registerState(new AppearState);
    registerState(new CloseState);
}

void Item::onInit(CreatureInitArg* arg) {
    if (mMgr) mMgr->setup(this);
    // Must come before the start, since the closed state's init sets alive to false again.
    setAlive(true);
    const int start = arg ? static_cast<InitArg*>(arg)->stateID : FSM::kNormal;
    if (mFsm) mFsm->start(this, stateIdAt<CItemStateID>(start), nullptr);
    link = nullptr;
    faceDir = 0.0f;
}

// Needs the barrels in place, as it looks for one at the hole's position. With a lid the warp zone
// waits for doAI.
void Item::setupDependencies() {
    link = findBarrelLid(position);
    if (!link && getStateID() == FSM::kNormal) warpZone.start(position);
}

// Only the matrix is lowered; position stays put for the radar, the warp zone and the lid search.
void Item::makeTrMatrix() {
    Vector3f at = position;
    at.y -= depth;
    baseMatrix.makeSRT(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, faceDir, 0.0f), at);
}

void Item::onEntryModel() {
    SysShape::Joint* flag = model ? model->getJoint("flag") : nullptr;
    if (flag) model->jointVisible(false, flag);
}

void Item::drawDirect(Graphics& gfx) {
    drawGroundCircle(gfx, baseMatrix.getTranslation(), kDebugRing);
    WorldTextInfo info;
    info.font = sys ? sys->romFont : nullptr;
    gfx.printWorldText(info, position + Vector3f(0.0f, kDebugLabelHeight, 0.0f), "%s", getCreatureName());
}

void Item::setLODParm(CreatureLODParm& parm) {
    parm.nearThreshold = 0.075f;
    parm.middleThreshold = 0.0425f;
}

void Item::onPositionSet() {
    // First the height is put on the floor, because the sphere, warp zone, model and platforms
    // below are all placed from position.
    if (mapMgr) position.y = mapMgr->getMinY(position);
    Radar::Mgr::attach(this, kRadarType, 0);
    mBoundingSphere.center = position;
    mBoundingSphere.radius = kWorkRadius;
    warpZone.create();
    poseWayModel(*this);
    if (mMgr) placeCapAndSide(*this, static_cast<Mgr*>(mMgr)->platforms, platforms);
}

void Item::doAI() {
    warpZone.setVisibility(lodFlags);
    CFSMItem::doAI();
    // Dropping the link makes this happen once, and no pointer to the dead lid is kept.
    if (link && !link->isAlive()) {
        link = nullptr;
        warpZone.start(position);
    }
    // A broken rock no longer plugs the hole (one that grows back later
    // stands beside the way down, not in it).
    if (rock && !rock->isAlive()) rock = nullptr;
    // The cave sound is silent under a lid and while closed, but plays during the rise.
    if (!link && getStateID() != FSM::kClose && mSoundCreature) ZSM::startCaveHoleSe(mSoundCreature->getSoundObject());
}

// Refuses the key unless the hole is closed and the game is in play. The state doesn't change
// here; that waits for the cutscene's command.
bool Item::interactGotKey(InteractGotKey&) {
    if (getStateID() != FSM::kClose || !gameSystemInPlay()) return false;
    playAppearCutscene(*this, kAppearMovie, faceDir);
    return true;
}

void Item::onMovieCommand(int command) {
    if (command != kAppearCommand) return;
    if (openingSkipped(position, depth)) {
        // The skipped rise would have started the warp zone at its end, so it is started here
        // instead.
        warpZone.start(position);
        transitTo(FSM::kNormal);
        return;
    }
    transitTo(FSM::kAppear);
}

BaseItem* Mgr::createItem() {
    auto* made = new Item;
    items.push_back(made);
    return made;
}

void Mgr::doLoadResources() { loadDungeonHole(*this, true, kSideSlip, platforms); }

void Mgr::setup(BaseItem* item) {
    // Makes a model only for an item without one, so calling init again keeps the first.
    if (!item->model) item->model = makeWayModel(this);
}

} // namespace ItemHole
} // namespace Game
