// The environment-sound set-up of the scenes of play, the placed sound heard
// in its ring and the pollution sound.
#include <cmath>
#include <cstring>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSM/EnvSeNearestSet.h"
#include "ZSM/EnvSeSetup.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/Scenes.h"
#include "ZSSystem/SysIF.h"
#include "ZSSystem/hooks/game.h"

namespace {

constexpr const char* kZSMainSide_EnvSeSetupSource = "src/plugProjectFenmoreU/ZSMainSide_Factory";
constexpr const char* kZSMainSide_EnvSeSetupCommonHeader = "include/ZSSystem/ZSCommon";
constexpr const char* kZSMainSide_EnvSeSetupSceneHeader = "include/ZSSystem/ZSMainSide_Scene";

constexpr float kSweepPanSpeed = 0.0018554f;
constexpr float kSweepSurroundSpeed = 0.0008554f;
constexpr uint32_t kSweepId = 16429;
constexpr float kBuildVolume = 1.0f;

// One row per ground scene kind. Only the first count entries of ids are used, and an id may stand
// there more than once: the row for kind 4 lists 16442 twice and counts four.
struct GroundGrid {
    int kind;
    uint32_t ids[6];
    int count;
    ZSM::EnvSeRing ring;
};
constexpr GroundGrid kGroundGrids[] = {
    {2, {16439, 16440, 16441}, 3, {1500.0f, 379.0f, 579.0f, 1031.0f, 0.9f}},
    {3, {16431, 16435, 16437, 16432, 16436, 16438}, 6, {1500.0f, 479.0f, 707.0f, 808.0f, 1.0f}},
    {4, {16442, 16443, 16442, 16444}, 4, {1500.0f, 379.0f, 479.0f, 1131.0f, 1.0f}},
};
constexpr ZSM::EnvSeRing kCaveRing{1500.0f, 479.0f, 707.0f, 808.0f, 1.0f};
constexpr uint32_t kChallengeIds[] = {16406, 16408, 16410, 16412, 16414, 16407, 16409, 16411, 16413, 16415};
// Indexed straight by floor number, from 0. The twelfth row, index 11, also serves every deeper
// floor, so a row added at the end moves that shared fallback.
constexpr ZSM::CaveFloorIds kCaveFloors[] = {
    {{16408, 16410}, 2},        {{16409, 16411}, 2},        {{16408, 16411, 16412}, 3}, {{16410, 16413, 16406}, 3},
    {{16412, 16407, 16414}, 3}, {{16406, 16415, 16416}, 3}, {{16414, 16417, 16426}, 3}, {{16416, 16427, 16418}, 3},
    {{16426, 16419, 16424}, 3}, {{16418, 16425, 16422}, 3}, {{16425, 16423, 16420}, 3}, {{16425, 16423, 16421}, 3},
};

// The current game scene for a refresh: the manager, its root and the
// root's child must exist.
ZSSystem::Scene& needCurrentScene() {
    if (!ZSSystem::sceneMgr) QUTException::panic("include/ZSSystem/ZSGame", 467, "Z2Assert");
    if (!ZSSystem::sceneMgr->root) QUTException::panic("include/ZSSystem/ZSScene", 207, "Z2Assert");
    ZSSystem::Scene* child = ZSSystem::sceneMgr->root->child;
    if (!child) QUTException::panic("include/ZSSystem/ZSScene", 209, "get sound scene at\ninvalid timming\n");
    return *child;
}

// Height is left out, because play sets the sound's y from the captain's: with dx 300 and dz 400
// the result is 500 whatever the two heights are.
float flatDistance(const pc_vec3& at, const ZSCaptainPlace& captain) {
    const float dx = at.x - captain.x;
    const float dz = at.z - captain.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A line through (x0, y0) and (x1, y1), at x.
float lineAt(float x, float x0, float y0, float x1, float y1) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); }

// The next link is read after the step has run, so a step must not delete its sound or take it out
// of the list.
template <typename F>
void forEachSound(ZSSystem::EnvSeMgr& list, F&& step) {
    for (QSULink<ZSSystem::EnvSeBase>* link = list.list.getFirst(); link; link = link->getNext())
        step(*link->getObject());
}

// With an avoidHeight of 0, play puts the sound level with the captain. The tag is tested first
// because the list may hold other kinds, for which the cast would be wrong.
void flattenPlaced(ZSSystem::EnvSeMgr& list) {
    forEachSound(list, [](ZSSystem::EnvSeBase& sound) {
        if (sound.getKindTag() == ZSM::kPlacedEnvSeTag)
            static_cast<ZSM::EnvSe_Perspective_AvoidY&>(sound).avoidHeight = 0;
    });
}

// The two start at opposite ends of both pan and surround. They are appended after buildGrid has
// gathered its nearest set, so they are not in the list at that moment.
void appendPollution(ZSSystem::EnvSeMgr& list) {
    auto* left = new ZSM::Env_Pollutin(ZSM::Env_Pollutin::kLeftId, 0.0f, 1.0f);
    auto* right = new ZSM::Env_Pollutin(ZSM::Env_Pollutin::kRightId, 1.0f, 0.0f);
    list.append(left);
    list.append(right);
}

// Goes through the list once for each of the two ids. A list without the pollution pair comes out
// unchanged, so setupEnvSe can call this for each set it gets.
void duckPollution(ZSSystem::EnvSeMgr& list) {
    for (uint32_t id : {ZSM::Env_Pollutin::kLeftId, ZSM::Env_Pollutin::kRightId})
        forEachSound(list, [id](ZSSystem::EnvSeBase& sound) {
            if (sound.getKindTag() == ZSSystem::envSeTag("poll") && sound.id == id)
                static_cast<ZSM::Env_Pollutin&>(sound).duckFactor = ZSM::Env_Pollutin::kDuckedVolume;
        });
}

// Both sounds have the same id and speeds but start at pan 0 and pan 1 and move in opposite
// directions, so the second mirrors the first.
void appendSweepingPair(ZSSystem::EnvSeMgr& list) {
    auto* first = new ZSGame::EnvSe_AutoPan(kSweepId, 0.0f, 0.5f, kBuildVolume, kSweepPanSpeed, kSweepSurroundSpeed);
    first->setDirections(ZSGame::Sweep::Rising, ZSGame::Sweep::Falling);
    auto* second = new ZSGame::EnvSe_AutoPan(kSweepId, 1.0f, 0.5f, kBuildVolume, kSweepPanSpeed, kSweepSurroundSpeed);
    second->setDirections(ZSGame::Sweep::Falling, ZSGame::Sweep::Rising);
    list.append(first);
    list.append(second);
}

// A grid of placed sounds with its nearest set, made the scene's.
ZSSystem::EnvSeMgr* buildGrid(ZSM::Scene_Game& scene, ZSM::EnvSeObjBuilder& builder, const uint32_t* ids, int count,
                              const ZSM::EnvSeRing& ring) {
    auto* list = new ZSSystem::EnvSeMgr;
    // The scene holds one nearest set at a time and owns it: the old one goes before the pointer
    // is replaced, and the scene's destructor deletes the last.
    delete scene.extraEnv;
    auto* nearest = new ZSM::EnvSeNearestSet(list);
    scene.extraEnv = nearest;
    for (int i = 0; i < count; ++i) builder.addId(ids[i]);
    // onCreate copies the builder's ring into a sound, so the ring must be in place before build
    // runs. The list is still empty until then, which is why gather comes last.
    builder.ring = ring;
    builder.build(kBuildVolume, list);
    nearest->gather();
    return list;
}

// The cave floor's and the challenge's grid: placed on the ground, with the
// pollution pair after them.
ZSSystem::EnvSeMgr* buildUnderground(ZSM::Scene_Game& scene, ZSM::EnvSeObjBuilder& builder, const uint32_t* ids,
                                     int count) {
    ZSSystem::EnvSeMgr* list = buildGrid(scene, builder, ids, count, kCaveRing);
    flattenPlaced(*list);
    appendPollution(*list);
    return list;
}

// The order of the tests decides. A challenge gets its grid even with two players, while other
// two-player scenes get nothing, cave floors included. A cave floor is settled before its kind is
// compared with the ground rows. Null means that the scene has no environment sounds.
ZSSystem::EnvSeMgr* buildSet(ZSM::Scene_Game& scene, ZSM::EnvSeObjBuilder& builder) {
    const ZSGame::SceneInfo& info = scene.getInfo();
    if (info.kind == ZSGame::ZibSceneMgr::kChallenge)
        return buildUnderground(scene, builder, kChallengeIds, int(sizeof kChallengeIds / sizeof kChallengeIds[0]));
    if (info.getFlag(ZSGame::SceneInfo::kFlagTwoPlayers)) return nullptr;
    if (info.isCaveFloor()) {
        const ZSM::CaveFloorIds floor =
            ZSM::caveFloorEnvSeIds(static_cast<const ZSGame::CaveFloorInfo&>(info).floorNumber);
        return buildUnderground(scene, builder, floor.ids, floor.count);
    }
    if (info.kind == ZSGame::ZibSceneMgr::kTutorial || info.kind == ZSGame::ZibSceneMgr::kFirstDay) {
        auto* list = new ZSSystem::EnvSeMgr;
        appendSweepingPair(*list);
        return list;
    }
    for (const GroundGrid& grid : kGroundGrids)
        if (grid.kind == info.kind) return buildGrid(scene, builder, grid.ids, grid.count, grid.ring);
    return nullptr;
}

} // namespace

namespace ZSM {

// The volume climbs from r1 to r2, stays at top until r3 and falls to nothing at r0. With r1 479,
// r2 707, r3 808, r0 1500 and top 1, a distance of 593 gives 114 / 228 = 0.5, and 1154 gives 1 -
// 346 / 692 = 0.5.
float EnvSeRing::volumeAt(float d) const {
    float v;
    if (d < r2)
        v = lineAt(d, r1, 0.0f, r2, top);
    else if (d < r3)
        v = top;
    else
        v = lineAt(d, r3, top, r0, 0.0f);
    // The lines run on past their ends: in the same ring a distance of 251 gives -1, which becomes
    // 0. Distances beyond r0 are cut to 0 in the same way.
    return v < 0.0f ? 0.0f : v > top ? top : v;
}

CaveFloorIds caveFloorEnvSeIds(uint8_t floorNumber) {
    constexpr size_t kLast = sizeof kCaveFloors / sizeof kCaveFloors[0] - 1;
    return kCaveFloors[floorNumber < kLast ? floorNumber : kLast];
}

EnvSe_Perspective_AvoidY::EnvSe_Perspective_AvoidY(uint32_t soundId, float baseVolume, const pc_vec3& at,
                                                   float avoidHeight_)
    : EnvSe_Perspective(soundId, baseVolume, at), avoidHeight(avoidHeight_) {
    positionRecord.owner = &ownPlace;
}

QAISound* EnvSe_Perspective_AvoidY::play() {
    const ZSCaptainPlace captain = zs_game_active_captain();
    SceneBase* current = needCurrentScene().asGameSoundScene();
    auto* scene = current && current->isGameScene() ? static_cast<Scene_Game*>(current) : nullptr;
    // A sound outside the nearest set keeps its handle and its last volume. Scene_Game::exec
    // updates that set before it runs the list, so the answer here belongs to the current frame.
    if (!scene || !scene->extraEnv || !captain.present || !scene->extraEnv->contains(this)) return handle;
    // Must come before getPlayerNo below, which in co-op split view compares distances that
    // include height.
    position.y = captain.y + avoidHeight;
    const float d = flatDistance(position, captain);
    ObjCalcBase* calc = ObjCalcBase::getInstance();
    if (!calc) QUTException::panic(kZSMainSide_EnvSeSetupCommonHeader, 137, "Z2Assert");
    QAIBasic* audio = ZSSystem::SysIF::get();
    // With no audio system or no table entry nothing is started, but the volume below is still
    // worked out.
    if (const QAISoundInfo* info = QAISoundTable::getInfoPointer(id); audio && info)
        audio->startSound(id, &handle, &positionRecord, 0, calc->getPlayerNo(position), info);
    volume = ring.volumeAt(d);
    return handle;
}

Env_Pollutin::Env_Pollutin(uint32_t soundId, float startPan, float startSurround)
    : EnvSe_AutoPan(soundId, startPan, startSurround, 1.0f, kSweepPanSpeed, kSweepSurroundSpeed) {
    setDirections(ZSGame::Sweep::Rising, ZSGame::Sweep::Rising);
}

// The volume is set back to full on each call and then lowered if need be, so the ducking ends by
// itself once its cause is gone.
QAISound* Env_Pollutin::play() {
    EnvSeBase::play();
    volume = 1.0f;
    // Written as a negated comparison so that a NaN stops the program too, not only a factor above
    // 1.
    if (!(duckFactor <= 1.0f)) QUTException::panic(kZSMainSide_EnvSeSetupSource, 79, "Z2Assert");
    if (duckFactor == 1.0f) return handle;
    ZSSystem::Scene& current = needCurrentScene();
    ZSSystem::SeqBase* boss = ZSGame::getBossSeq(current);
    if (QAISound* music = boss ? boss->sound() : nullptr) {
        const float b = music->getVolume(0);
        // The ducking follows the boss music's volume in slot 0, the one the fader uses. With a
        // duckFactor of 0.4 and b at 0.5 the result is 1 - 0.6 * 0.5 = 0.7; at b = 1 it is 0.4. A
        // silent boss music leaves full volume, and the second music is then not looked at.
        if (b > 0.0f) volume = 1.0f + (duckFactor - 1.0f) * b;
        return handle;
    }
    SceneBase* scene = current.asGameSoundScene();
    if (!scene || !scene->isGameScene()) QUTException::panic(kZSMainSide_EnvSeSetupSceneHeader, 375, "Z2Assert");
    ZSSystem::SeqBase* second = current.seqMgr.getSeq(1);
    if (second && second->sound() && second->name && std::strcmp(second->name, "kuro_post.bms") == 0)
        volume = duckFactor;
    return handle;
}

void EnvSeObjBuilder::onCreate(ZSGame::EnvSe_Perspective* sound) {
    // The cast holds because newEnvSe makes no other type.
    static_cast<EnvSe_Perspective_AvoidY*>(sound)->ring = ring;
}

ZSGame::EnvSe_Perspective* EnvSeObjBuilder::newEnvSe(uint32_t id, float volume, const pc_vec3& at) {
    return new EnvSe_Perspective_AvoidY(id, volume, at, EnvSe_Perspective_AvoidY::kAvoidHeight);
}

void setupEnvSe(Scene_Game& scene) {
    const ZSGame::SceneInfo& info = scene.getInfo();
    const pc_vec3 corner{info.boxMin[0], info.boxMin[1], info.boxMin[2]};
    const pc_vec3 opposite{info.boxMax[0], info.boxMax[1], info.boxMax[2]};
    EnvSeObjBuilder builder(corner, opposite);
    ZSSystem::EnvSeMgr* list = buildSet(scene, builder);
    // setEnvSeList stops the program on null, so a scene without environment sounds has to leave
    // here.
    if (!list) return;
    duckPollution(*list);
    scene.setEnvSeList(list);
}

} // namespace ZSM
