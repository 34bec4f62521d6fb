// Cave entrances: the open state (no behaviour), the lid, the fog round the
// entrance while a captain is near and treasures remain, the radar point by
// what the play data knows of the cave, and the generator entry.
#include "Game/Items/ItemCave.h"

#include <cstdio>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/DebugShapes.h"
#include "Game/PlayData/gameStages.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTRomFont.h"
#include "Radar.h"
#include "Stream.h"
#include "SysShape/Model.h"
#include "System.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SeHelpers.h"

namespace Game {
namespace ItemCave {

// Keeps a cave entrance's lid, fog, warp zone and radar point in step with the treasures still
// inside. The manager reads a generator entry into a parameter block and builds an item from it,
// which finds its counts in the play data by course and cave code. Those counts steer the bounding
// radius, the radar point, the flag on the model, and whether the warp zone and the fog start. The
// states add no behaviour, so the work of a frame is done in doAI. The cave code has to be set
// before the item is placed.
Mgr* mgr = nullptr;

namespace {

constexpr const char* kItemCaveSource = "itemCave";
constexpr uint32_t kFirstWithId = makeID32("0000");
constexpr uint32_t kFirstWithFog = makeID32("0001");
// The entrance's side wall is not slippery.
constexpr int kSideSlip = 0;
constexpr float kDebugRing = 50.0f;
constexpr float kDebugLabelHeight = 60.0f;

class NormalState : public State {
public:
    NormalState() : State(FSM::kOpen) {}
};

class OpenState : public State {
public:
    OpenState() : State(FSM::kOpen) {}
};

// Null is the one thing tested, so parm must really be a GenCaveParm; the caller's line is passed
// on for the panic message.
GenCaveParm* caveParm(GenItemParm* parm, int line) {
    if (!parm) QUTException::panic(kItemCaveSource, line, "Z2Assert");
    return static_cast<GenCaveParm*>(parm);
}

int currentCourse() { return mapMgr && mapMgr->courseInfo ? mapMgr->courseInfo->courseIndex : -1; }

// One name of the entry; false when the entry ends first.
bool readName(Stream& stream, char (&field)[GenCaveParm::kNameBytes]) {
    if (!streamValueFollows(stream, 1)) return false;
    // The extra byte leaves room for the terminator. The whole token is read first and then cut to
    // the field, so a long name does not leave its tail in the stream for the next read.
    char read[Stream::TOKEN_BUFFER_SIZE + 1];
    stream.readString(read, Stream::TOKEN_BUFFER_SIZE);
    copyBoundedName(field, read);
    return true;
}

void writeLine(Stream& stream, const char* name) {
    stream.textWriteTab(stream.tabDepth);
    stream.writeString(name);
    stream.textPrintf("\r\n");
}

} // namespace

void copyBoundedName(char (&field)[GenCaveParm::kNameBytes], const char* name) {
    const size_t length = std::strlen(name);
    // A name fits if its length is below the field size, as the terminator needs a byte: in a
    // field of 4, "cav" is kept whole, while "cave" has length 4 and is cut to "cav".
    const size_t kept = length < sizeof field ? length : sizeof field - 1;
    std::memcpy(field, name, kept);
    field[kept] = 0;
    if (kept < length) std::printf("[Cave] name \"%s\" cut to %zu bytes: \"%s\"\n", name, kept, field);
}

FogParm::FogParm()
    : Parameters("FogParm"),
      startZ{this, makeID32("fg00"), "startZ", 32.0f, 1.0f, 12800.0f},
      endZ{this, makeID32("fg01"), "endZ", 1200.0f, 1.0f, 12800.0f},
      startTime{this, makeID32("fg02"), "startTime", 2.0f, 0.0f, 30.0f},
      endTime{this, makeID32("fg03"), "endTime", 2.0f, 0.0f, 30.0f},
      red{this, makeID32("fg04"), "Red", 10, 0, 255},
      green{this, makeID32("fg05"), "Green", 110, 0, 255},
      blue{this, makeID32("fg06"), "Blue", 118, 0, 255},
      distance{this, makeID32("fg07"), "Distance", 2000.0f, 0.0f, 12800.0f},
      enterDist{this, makeID32("fg08"), "Enter Dist", 190.0f, 0.0f, 12800.0f},
      exitDist{this, makeID32("fg09"), "Exit  Dist", 240.0f, 0.0f, 12800.0f} {}

namespace {
template <typename T>
void copyParm(Parm<T>& to, const Parm<T>& from) {
    to.value = from.value;
    to.minimum = from.minimum;
    to.maximum = from.maximum;
}
} // namespace

// Values and ranges are taken over, while the ids and names set by the constructor stay. A
// parameter added to the constructor needs a line here too, or items would keep its default in
// place of the generator entry's value.
void FogParm::copyFrom(const FogParm& o) {
    copyParm(startZ, o.startZ);
    copyParm(endZ, o.endZ);
    copyParm(startTime, o.startTime);
    copyParm(endTime, o.endTime);
    copyParm(red, o.red);
    copyParm(green, o.green);
    copyParm(blue, o.blue);
    copyParm(distance, o.distance);
    copyParm(enterDist, o.enterDist);
    copyParm(exitDist, o.exitDist);
}

GenCaveParm::GenCaveParm() : caveId(makeID32("none")) {}

FSM::~FSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

// The registration order decides which state id 0 names: the later one.
void FSM::init(Item*) {
    create(2);
    registerState(new NormalState);
    registerState(new OpenState);
}

Item::Item() : FSMItem(kTypeCave) { mFsm->init(this); }

bool Item::isSoundCulled() {
    Navi* navi = naviMgr ? naviMgr->getClosestNavi(position) : nullptr;
    // With no captain to measure from, the entrance is not culled. The distance below leaves out
    // height, so a captain far above still counts as near.
    if (!navi) return false;
    const float dx = navi->position.x - position.x, dz = navi->position.z - position.z;
    return dx * dx + dz * dz >= kSoundCullSquared;
}

void Item::onInit(CreatureInitArg*) {
    if (mMgr) mMgr->setup(this);
    mFsm->start(this, FSM::kOpen, nullptr);
    setAlive(true);
}

bool Item::treasureCounts(int& collected, int& total) {
    const int course = currentCourse();
    // On false the two outputs are left untouched, so callers start them at zero.
    if (course < 0 || !PlayData::hasGlobal()) return false;
    collected = playData().getZudarurNum_Cave(course, caveCode);
    total = playData().getZudarurMax_Cave(course, caveCode);
    return true;
}

// Gives true at 3 of 5 and false at 5 of 5. Unknown counts also give false, which keeps the warp
// zone and the fog from starting without a course or play data.
bool Item::treasuresRemain() {
    int collected = 0, total = 0;
    return treasureCounts(collected, total) && collected < total;
}

void Item::setupDependencies() {
    link = findBarrelLid(position);
    if (!link && treasuresRemain()) warpZone.start(position);
}

void Item::makeTrMatrix() { baseMatrix.makeSRT(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, faceDir, 0.0f), position); }

// The entrances share the model data whose shapes the flag's hiding marks:
// each one sets its own state just before its model is entered.
void Item::onEntryModel() {
    if (currentCourse() < 0) return;
    flagHidden = treasuresRemain();
    SysShape::Joint* flag = model ? model->getJoint("flag") : nullptr;
    if (flag) model->jointVisible(!flagHidden, flag);
}

void Item::drawDirect(Graphics& gfx) {
    drawGroundCircle(gfx, baseMatrix.getTranslation(), kDebugRing);
    int collected = 0, total = 0;
    treasureCounts(collected, total);
    char id[5] = {};
    std::memcpy(id, caveId, sizeof caveId);
    WorldTextInfo info;
    info.font = sys ? sys->romFont : nullptr;
    gfx.printWorldText(info, position + Vector3f(0.0f, kDebugLabelHeight, 0.0f), "%s %d/%d", id, collected, total);
}

void Item::setLODParm(CreatureLODParm& parm) {
    parm.nearThreshold = 0.15f;
    parm.middleThreshold = 0.085f;
}

void Item::onPositionSet() {
    int collected = 0, total = 0;
    const bool counted = treasureCounts(collected, total);
    mBoundingSphere.center = position;
    // With 3 of 5 treasures collected the entrance gets kWorkRadius; at 5 of 5, or with the counts
    // unknown, it gets kDoneWorkRadius.
    mBoundingSphere.radius = !counted || collected >= total ? kDoneWorkRadius : kWorkRadius;
    warpZone.create();
    if (counted) {
        // A cave not yet entered is marked as such whatever its counts are; they decide between
        // the other two types. Without counts no radar point is attached.
        if (playData().isCaveFirstTime(currentCourse(), caveCode))
            radarType = kRadarNeverEntered;
        else
            radarType = collected < total ? kRadarTreasuresLeft : kRadarAllCollected;
        Radar::Mgr::attach(this, radarType, int(caveCode));
    }
    poseWayModel(*this);
    if (mMgr) placeCapAndSide(*this, static_cast<Mgr*>(mMgr)->platforms, platforms);
}

void Item::doAI() {
    warpZone.setVisibility(lodFlags);
    mFsm->exec(this);
    if (link && !link->isAlive()) {
        // Clearing the link makes this a single step: the warp zone that setupDependencies held
        // back for the lid is started now and not again on the next frame.
        link = nullptr;
        if (treasuresRemain()) warpZone.start(position);
    }
    if (treasuresRemain()) updateFog();
}

// On below "Enter Dist" while the music plays, released beyond "Exit  Dist";
// nothing changes between the two.
void Item::updateFog() {
    Navi* navi = naviMgr ? naviMgr->getClosestNavi(position) : nullptr;
    // The distance stays 0 without a captain, so the tests below look at navi first; otherwise 0
    // would pass for a captain standing on the entrance.
    float d = 0.0f;
    if (navi) {
        if (mSoundCreature) ZSM::startCaveHoleSe(mSoundCreature->getSoundObject());
        d = navi->position.distance(position);
    }
    const bool music = gameSystem && (gameSystem->mFlags & GAMESYS_MUSIC_STARTED) != 0;
    // With the default distances of 190 and 240, a captain at 180 starts the fog, at 200 leaves
    // things as they are, and at 250 ends it. The music matters for the start alone: if it stops
    // while he is within 240, neither branch runs and the fog stays.
    if (navi && music && d < fog.enterDist.value) {
        if (mSoundCreature) playSound(kFogSound, 0);
        if (fogHandle) return;
        GameLightMgr* lights = gameSystem ? gameSystem->getLightMgr() : nullptr;
        if (!lights) return;
        const float values[7] = {float(fog.red.value), float(fog.green.value), float(fog.blue.value),
                                 fog.startTime.value,  fog.endTime.value,      fog.startZ.value,
                                 fog.endZ.value};
        fogHandle = game_light_start_event(*lights, kFogFlags, kFogTargets, values, &position, fog.distance.value);
    } else if (!navi || d > fog.exitDist.value) {
        game_light_release_event(fogHandle);
        fogHandle = nullptr;
    }
}

Mgr::Mgr() {
    mName = "Cave";
    mObjectPathName = "user/Tervane/objects/dungeon_hole";
}

BaseItem* Mgr::createItem() {
    auto* made = new Item;
    items.push_back(made);
    return made;
}

void Mgr::doLoadResources() { loadDungeonHole(*this, false, kSideSlip, platforms); }

void Mgr::setup(BaseItem* item) {
    if (!item->model) item->model = makeWayModel(this);
}

BaseItem* Mgr::birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) {
    GenCaveParm* entry = caveParm(parm, __LINE__);
    auto* cave = static_cast<Item*>(birth());
    // The names and the code go in before init and setPosition, because onPositionSet picks the
    // radius and the radar type by caveCode.
    cave->fileName = entry->fileName;
    cave->secondName = entry->secondName;
    cave->caveCode = entry->caveId.getID();
    std::memcpy(cave->caveId, entry->caveId.getStr(), sizeof cave->caveId);
    cave->init(nullptr);
    cave->faceDir = rotation.y;
    cave->fog.copyFrom(entry->fog);
    cave->setPosition(position, false);
    return cave;
}

// Two names, the id and the fog go out in the order in which generatorRead takes them, so a change
// to one method needs the same change in the other.
void Mgr::generatorWrite(Stream& stream, GenItemParm* parm) {
    GenCaveParm* entry = caveParm(parm, __LINE__);
    writeLine(stream, entry->fileName);
    writeLine(stream, entry->secondName);
    stream.textWriteTab(stream.tabDepth);
    entry->caveId.write(stream);
    stream.textPrintf("\t# id (for stages.txt)\r\n");
    entry->fog.write(stream);
}

void Mgr::generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) {
    GenCaveParm* entry = caveParm(parm, __LINE__);
    // The first missing value turns this false, and the later reads are then skipped.
    bool whole = readName(stream, entry->fileName) && readName(stream, entry->secondName);
    // Both version tests are strict: 0000 ends after the names, 0001 adds the id, and the fog is
    // read from 0002 on.
    if (whole && version > kFirstWithId) {
        whole = streamValueFollows(stream, 4);
        if (whole) entry->caveId.read(stream);
    }
    if (whole && version > kFirstWithFog) whole = entry->fog.readChecked(stream);
    if (!whole) std::printf("[Cave] generator entry cut short: the rest keeps its defaults\n");
}

} // namespace ItemCave
} // namespace Game
