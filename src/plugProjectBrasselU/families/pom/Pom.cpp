/*
 * A flower that takes Zibbis into its mouth and throws out seeds of its own colour, with the
 * manager that decides which kinds may be born. createObj fixes each pooled flower's kind, birth
 * refuses some kinds in story caves, and onInit turns the kind into colour, petals and limits.
 * While the flower is open swallow counts what goes in; shoot then kills what the mouth holds and
 * launches the seeds. updateColour changes colour and petal together: shoot reads the first for
 * its seeds, and onEnterDrawLists writes the second into the model.
 */
#include "Game/Fauna/Pom.h"

#include <string_view>

#include "Game/Sections/BaseGameSection.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ShadowMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiContainer.h"
#include "Game/Map/seaMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TOnyon.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "src/plugProjectBrasselU/families/poolKinds.h"
#include "sysMath.h"

namespace Game::Pom {

namespace {

constexpr const char* kPomMouthJoint = "jnt_center";
constexpr const char* kPetalMaterial = "hanabira1_v";
constexpr uint32_t kPomModelFlags = 0x80000u;
// The petals' material keeps lists of its own, with its colour registers.
constexpr uint32_t kPetalListFlags = 0x1000000u;
constexpr float kLandingEffectScale = 0.7f;
constexpr float kLandingSmokeDrop = 5.0f;
constexpr float kLaunchHeight = 50.0f;
// Seeds leave on a circle, 110 outward at a random angle and 750 upward.
constexpr float kSeedSpread = 110.0f;
constexpr float kSeedRise = 750.0f;
constexpr float kLayDrop = 60.0f;
// Purple and white flowers are refused once the player has this many of the
// colour.
constexpr int kPomColourCrowd = 20;

// Indexed by the kind less kFirstKind. The blue, red and yellow rows must also sit at their Zibbi
// colour's number, because updateColour looks petals up by kFirstKind plus the colour. The last
// row is the changing flower, which starts as red and alone has an alpha of 255.
const KindValues kKindTable[kKindCount] = {
    {Zibbi::Blue, {50, 50, 255, 0}, false},    {Zibbi::Red, {255, 20, 20, 0}, false},
    {Zibbi::Yellow, {255, 255, 20, 0}, false}, {Zibbi::Purple, {28, 0, 52, 0}, false},
    {Zibbi::White, {200, 255, 220, 0}, false}, {Zibbi::Red, {255, 20, 20, 255}, true},
};

// The colour-changing flower's cycle.
constexpr int kCycle[] = {Zibbi::Blue, Zibbi::Red, Zibbi::Yellow};
constexpr int kCycleLength = 3;

// The player's Zibbis of a colour: the squad taken underground, those in
// the field and the onions' stock.
int playerZibbis(int colour) {
    return playData().mCaveSaveData.mSquad.getColorSum(colour) + GameStat::getAllZibbis(colour);
}

// A purple or white flower is born past the first floor of any cave but
// its own; elsewhere only while the player has few of its colour.
bool crowdAllows(int colour, uint32_t ownCave) {
    // On floor 0 the count decides even in a foreign cave: with 19 of the colour the flower is
    // born, with 20 it is not.
    BaseGameSection* section = gameSystem ? gameSystem->mSection : nullptr;
    if (section && section->getCurrFloor() > 0 && section->getCaveID() != ownCave) return true;
    return playerZibbis(colour) < kPomColourCrowd;
}

} // namespace

KindValues kindValues(int kind) {
    // An unknown kind yields colour -1 and zeroed petals instead of a read outside the table.
    if (kind < kFirstKind || kind >= kFirstKind + kKindCount) return {-1, {0, 0, 0, 0}, false};
    return kKindTable[kind - kFirstKind];
}

ProperParms::ProperParms()
    : Parameters("PomParms"),
      swallowLimit(this, makeID32("ip01"), "吸い込みジビ数(pom)", 5, 1, 50),
      changingSwallowLimit(this, makeID32("ip11"), "吸い込みジビ数(pop)", 1, 1, 50),
      changingSeedsPerZibbi(this, makeID32("ip13"), "吐き出し倍数(pop)", 5, 1, 50),
      bloomTime(this, makeID32("fp01"), "開花時間", 30.0f, 0.0f, 60.0f),
      colourTime(this, makeID32("fp02"), "色換え時間", 1.25f, 0.0f, 60.0f),
      whiteBlackRate(this, makeID32("fp03"), "白黒出現率", 0.15f, 0.0f, 1.0f) {}

// The base parameters come first in the stream, and reading in another order would give each part
// the other's data.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- the flower ---------------------------------------------------------------------

Obj::Obj() {
    // Points at a member, not at an allocation, so the destructor only sets it to null.
    animator = &properAnimator;
    mouth.alloc(1);
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    delete[] mouth.slots;
    delete fsm;
    animator = nullptr;
}

// Leaves the machine without a current state; onInit starts it in kWait.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::initMouthSlots() {
    if (model && model->getJoint(kPomMouthJoint)) mouth.setup(0, model, kPomMouthJoint);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    // A flower that drops in is neither invincible nor held in place during its fall; doUpdate
    // sets both once it has a floor under it.
    falling = isBirthTypeDrop();
    if (falling) {
        statusFlags &= ~uint32_t(Invincible);
    } else {
        statusFlags |= Invincible;
        constraintOn();
    }
    statusFlags &= ~uint32_t(LeaveCarcass | DeathPop | LifeGauge | PlatformTrace);
    statusFlags |= NoInterrupt;
    setBattleStateCalm();
    if (shadowMgr) shadowMgr->destroyShadow(this);
    // Needed at every birth, since updateColour may have changed the colour and petals in the
    // flower's previous life.
    setKindValues();
    swallowed = 0;
    open = false;
    swingReady = false;
    timer = 0.0f;
    // Started last, so that kWait begins with the flags and counters above already set.
    fsm->start(this, kWait, nullptr);
}

void Obj::setKindValues() {
    const KindValues values = kindValues(kind);
    colour = values.colour;
    for (int i = 0; i < 4; ++i) petal[i] = values.petal[i];
    // Without parameters the fallbacks match the first values in ProperParms. By these a plain
    // flower takes 5 Zibbis and gives 1 seed for each, while the changing one takes 1 and gives 5.
    const ProperParms* p = parms ? &proper() : nullptr;
    if (values.changingLimits) {
        swallowLimit = p ? p->changingSwallowLimit.value : 1;
        seedsPerZibbi = p ? p->changingSeedsPerZibbi.value : 5;
    } else {
        swallowLimit = p ? p->swallowLimit.value : 5;
        seedsPerZibbi = 1;
    }
}

// Only the touch of a creature that could feed it stirs the flower.
void Obj::collisionCallback(CollEvent& event) {
    Creature* other = event.other;
    if (other && (other->isZibbi() || other->isNavi() || other->isLivingThing())) EnemyBase::collisionCallback(event);
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = position + Vector3f(0.0f, 2.0f, 0.0f);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 0.1f;
    out.radius = 0.1f;
}

void Obj::doUpdate() {
    fsm->exec(this);
    mouth.update();
    // Happens once per drop, as falling is cleared at the first floor contact.
    if (falling && floorTriangle) {
        falling = false;
        statusFlags |= Invincible;
        constraintOn();
    }
}

// The petals' colour register takes the flower's colour in every drawn frame:
// the flowers share one model data's materials, each with a list of its own.
void Obj::onEnterDrawLists() {
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (!q3d || !q3d->modelData) return;
    const Q3DMaterialTable& table = q3d->modelData->materialTable;
    if (!table.names) return;
    const QUTNameTab names(table.names);
    for (uint16_t i = 0; i < table.count; ++i) {
        const char* name = names.getName(i);
        Q3DMaterial* material = table.getMaterial(i);
        // The name is tested before the comparison because a string_view must not be made from
        // null. The loop goes on after a match, so every material of this name is coloured.
        if (name && material && material->tevBlock && std::string_view(name) == kPetalMaterial)
            material->tevBlock->setColor(0, GXColorS10{petal[0], petal[1], petal[2], petal[3]});
    }
    // The petals' own list takes the register: the shared lists are locked.
    FamilyTexOverlay::rewriteOwnLists(*q3d);
}

// True means that the touch was accepted, not that the Zibbi went in: swallowed rises only if
// stimulate succeeds, while the timer restarts and the effect plays either way.
bool Obj::swallow(Creature* source, CollPart* part) {
    if (!source || !source->isZibbi() || !part || part->tag.code != makeID32("slot")) return false;
    if (!open || swallowed >= swallowLimit) return false;
    InteractSwallow gulp(this, 1.0f, mouth.getSlot(0), 0);
    if (source->stimulate(gulp)) {
        ++swallowed;
        EnemyFunc::noteFirstAttack(this);
    }
    timer = 0.0f;
    if (waterBox) {
        efx::ArgScale at(Vector3f(position.x, waterBox->getSeaLevel(), position.z), kLandingEffectScale);
        efx::TEnemyDownWat().create(&at);
    } else {
        efx::Arg at(Vector3f(position.x, position.y - kLandingSmokeDrop, position.z));
        efx::TEnemyDownSmoke(kLandingEffectScale).create(&at);
    }
    return true;
}

void Obj::shoot() {
    const Vector3f launch = position + Vector3f(0.0f, kLaunchHeight, 0.0f);
    // Counted before the loop below kills the Zibbis held: 3 of them at 5 seeds each make 15.
    const int seeds = stuckZibbiCount * seedsPerZibbi;
    Stickers stuck(this);
    for (void* c = stuck.getStart(); c != stuck.getEnd(); c = stuck.getNext(c)) {
        Creature* sticker = stuck.get(c);
        if (!sticker->isZibbi() || !sticker->isStickToMouth()) continue;
        auto* zibbi = static_cast<Zibbi*>(sticker);
        // The dead leave the tally of their kind here, and each seed that is launched joins the
        // tally of its colour below.
        if (zibbi->mKind < 5) BirthMgr::dec(zibbi->mKind);
        // swallowed is not reset between rounds, so a Zibbi for which usesUp is false gives its
        // place back: after 3 taken, one of them such, 2 still count toward the limit.
        if (!usesUp(zibbi->mKind)) --swallowed;
        CreatureKillArg killArg(1);
        InteractKill kill(this, &killArg);
        zibbi->stimulate(kill);
    }
    for (int i = 0; i < seeds; ++i) {
        if (!ItemZibbihead::mgr) break;
        const float a = pc_rand_fraction() * kTwoPi;
        ItemZibbihead::InitArg seed(colour, Vector3f(tableSin(a) * kSeedSpread, kSeedRise, tableCos(a) * kSeedSpread),
                                    false, 0, -1.0f);
        seed.position = launch;
        // No free sprout: that seed is not launched.
        if (!ItemZibbihead::mgr->birth(seed)) continue;
        BirthMgr::inc(colour);
    }
    efx::Arg lay(Vector3f(position.x, position.y - kLayDrop, position.z));
    efx::TOnyonLay().create(&lay);
    updateTekiStat(false);
}

// With 1.25 s and frames of 1/30 s, 38 calls bring the timer to about 1.27 and the 39th changes
// the colour.
void Obj::updateColour() {
    if (timer <= proper().colourTime.value) {
        timer += Creature::frameTime();
        return;
    }
    int at = 0;
    while (at < kCycleLength && kCycle[at] != colour) ++at;
    // Tries the other two colours in cycle order and skips those the player has not met: from red
    // with yellow unmet, blue is taken. If neither is met the timer is not reset, so the search
    // repeats on the next call.
    for (int step = 1; step <= 2; ++step) {
        const int next = kCycle[(at + step) % kCycleLength];
        if (!playData().hasMeetZibbi(next)) continue;
        colour = next;
        const KindValues values = kindValues(kFirstKind + next);
        // Three components only, so the alpha given by setKindValues is kept.
        for (int i = 0; i < 3; ++i) petal[i] = values.petal[i];
        timer = 0.0f;
        return;
    }
}

// --- the manager ----------------------------------------------------------------

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "ポンガシ草マネージャ"; }

Mgr::~Mgr() {}

// Narrowed to 8 bits, so the result lies within 0 to 255; it is 0 without a general manager.
int Mgr::reservedCount(int kind) {
    return generalEnemyMgr ? int(uint8_t(generalEnemyMgr->getEnemyNum(kind, false))) : 0;
}

void Mgr::createObj(int count) {
    objects = new Obj[count];
    int handedOut = 0;
    // Each kind continues where the one before stopped in the pool, so the flowers have their kind
    // before onInit reads it.
    for (int kind = kFirstKind; kind < kFirstKind + kKindCount; ++kind)
        handedOut = families::handOutPoolTypes(objects, count, handedOut, reservedCount(kind), kind, "Pom",
                                               [](Obj& flower, int type) { flower.kind = type; });
}

SysShape::Model* Mgr::createModel() {
    auto* model = new SysShape::Model(modelData, kPomModelFlags, viewCount);
    Q3DModel* q3d = model->q3dModel;
    // Comes before the display lists are built and locked; after that, drawing rewrites only the
    // petals' own list.
    createOwnMaterialLists(*model, kPetalMaterial, kPetalListFlags);
    q3d->calc();
    q3d->calcMaterial();
    q3d->makeDisplayLists();
    q3d->lock();
    return model;
}

bool caveAllowsBirth(int kind) {
    // The conditions below apply to story caves only; elsewhere every kind may be born.
    if (!gameSystemInCave() || gameSystemMode() != GAME_MODE_STORY) return true;
    switch (kind) {
    case kPurple: return crowdAllows(Zibbi::Purple, makeID32("t_01"));
    case kWhite: {
        // Before the player has met a white Zibbi, the white flower is born only in its own cave,
        // whatever the floor or the count.
        if (playData().hasMeetZibbi(Zibbi::White)) return crowdAllows(Zibbi::White, makeID32("f_02"));
        BaseGameSection* section = gameSystem->mSection;
        return section && section->getCaveID() == makeID32("f_02");
    }
    case kBlue: return playData().hasMeetZibbi(Zibbi::Blue);
    case kYellow: return playData().hasMeetZibbi(Zibbi::Yellow);
    default: return true;
    }
}

EnemyBase* Mgr::birth(EnemyBirthArg& arg) {
    // -1 means that no kind was given and falls back to kType. The cave test comes before the base
    // birth, so a refused flower never reaches it and the caller gets null.
    const int kind = arg.typeID == -1 ? kType : arg.typeID;
    if (!caveAllowsBirth(kind)) return nullptr;
    return EnemyMgrBase::birth(arg);
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Pom
