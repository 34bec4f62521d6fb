// The game's directors: what "on" and "off" do to their tracks, the
// volumes by distance, the list actors and votes that switch them, and the
// lookups by role through which the game reaches the current music's
// directors.
#include "ZSAutoBgm/ZSAutoBgm.h"
#include "ZSM/Director.h"

#include <cmath>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/ObjCalc.h"
#include "ZSSystem/BgmTrack.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/hooks/game.h"

namespace ZSM {

namespace {

constexpr const char* kZSMainSideDirectorSource = "src/utilityU/ZSMainSide_Director";
constexpr const char* kZSMainSideDirectorAssert = "Z2Assert";
constexpr const char* kZSMainSideDirectorNoScene = "get sound scene at\ninvalid timming\n";

void mainSideDirectorCheck(bool holds, int line) {
    if (!holds) QUTException::panic(kZSMainSideDirectorSource, line, kZSMainSideDirectorAssert);
}

// Neither this cast nor the root one below checks the track's real type. Volume and voice effects
// go through the child cast, tempo and pitch through the root cast, so a director must be given
// tracks of the kind its effect expects.
ZSSystem::SeqTrackChild* directorChildOf(ZSSystem::SeqTrackBase* track) {
    return static_cast<ZSSystem::SeqTrackChild*>(track);
}
ZSSystem::SeqTrackRoot* directorRootOf(ZSSystem::SeqTrackBase* track) {
    return static_cast<ZSSystem::SeqTrackRoot*>(track);
}

float directorDistance(const pc_vec3& a, const pc_vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

pc_vec3 directorCaptainPoint(const ZSCaptainPlace& place) { return pc_vec3{place.x, place.y, place.z}; }

// The distance tables of the enemy layers, by sound-object kind minus 2.
constexpr int kDirectorFirstEnemyKind = 2;
constexpr int kDirectorLastEnemyKind = 8;
constexpr EnemyFadeDistances kDirectorPresenceFades[] = {{300, 150},  {200, 100},  {1000, 500}, {1000, 500},
                                                         {1200, 600}, {1600, 800}, {600, 300}};
// Each distance is 1.4 times the one in the presence table, 300 and 150 becoming 420 and 210, so
// the battle layer is heard from farther away. The two tables must keep the same row order.
constexpr EnemyFadeDistances kDirectorBattleFades[] = {{420, 210},  {280, 140},   {1400, 700}, {1400, 700},
                                                       {1680, 840}, {2240, 1120}, {840, 420}};

const EnemyFadeDistances& directorEnemyFadeRow(const EnemyFadeDistances* table, int castType) {
    // The check guards the subscript below: kind 2 reads row 0 and kind 8 reads row 6, the last of
    // the seven. A new kind needs a row in both tables and a new limit.
    mainSideDirectorCheck(castType >= kDirectorFirstEnemyKind && castType <= kDirectorLastEnemyKind, 612);
    return table[castType - kDirectorFirstEnemyKind];
}

// ---- the current scene as the lookups need it

ZSGame::ZibScene& directorGameScene() {
    // Stops the program when the manager, its root or the root's child is absent. Callers that may
    // run before the scenes exist must test for these themselves, as currentDangerDirector does.
    mainSideDirectorCheck(ZSSystem::sceneMgr != nullptr, 2214);
    mainSideDirectorCheck(ZSSystem::sceneMgr->root != nullptr, 2215);
    ZSSystem::Scene* child = ZSSystem::sceneMgr->root->child;
    if (!child) QUTException::panic(kZSMainSideDirectorSource, 2217, kZSMainSideDirectorNoScene);
    return *static_cast<ZSGame::ZibScene*>(child);
}

bool directorIsTwoPlayerBattle(const ZSGame::ZibScene& scene) {
    // A scene without a description counts as no battle, so the lookups use its "elsewhere" index.
    return scene.info && scene.info->kind == ZSGame::ZibSceneMgr::kBattle;
}

bool directorIsCaveScene(const ZSGame::ZibScene& scene) { return scene.info && scene.info->isCaveFloor(); }

// The lookups' indexes in a two-player battle scene and elsewhere.
constexpr int kDirectorNone = -1;
// The same role can sit at a different index in battle music than in other music, and
// kDirectorNone marks a kind of scene without the role. Presence, for example, is {1, 2}: director
// 1 in a two-player battle, 2 elsewhere.
struct DirectorRoleIndexes {
    int twoPlayer;
    int elsewhere;
};

ZSSystem::DirectorBase* directorFindByRole(DirectorRoleIndexes role, bool noneInCave = false) {
    // A silent run has no scenes of sound: nothing to find.
    if (!ZSSystem::sceneMgr) return nullptr;
    // The test above covers a missing manager only; a manager without a root or child still panics
    // in here.
    ZSGame::ZibScene& scene = directorGameScene();
    const int index = directorIsTwoPlayerBattle(scene) ? role.twoPlayer : role.elsewhere;
    // A missing role is turned away before the music is asked, so -1 does not reach getDirector as
    // an index.
    if (index == kDirectorNone || (noneInCave && directorIsCaveScene(scene))) return nullptr;
    ZSSystem::DirectedBgm* music = ZSGame::getMainDirectedBgm();
    return music ? music->getDirector(index) : nullptr;
}

} // namespace

// ------------------------------------------------------------ track effects

void TrackOnDirectorBase::turnTrackOn(ZSSystem::SeqTrackBase* track) {
    // A director that starts silent brings its track in at volume 0 with no fade and leaves the
    // loudness to whileOn. The others fade to full volume over onFrames.
    if (startSilent)
        directorChildOf(track)->trackOn(0.0f, 0, this);
    else
        directorChildOf(track)->trackOn(1.0f, onFrames, this);
}

void TrackOnDirectorBase::turnTrackOff(ZSSystem::SeqTrackBase* track) {
    directorChildOf(track)->trackOff(offFrames, this);
}

void TrackOnDirectorBase::onTrackStart(QASTrack* libraryTrack) {
    // The track begins muted, so a layer is not heard just because its music started. A null track
    // is passed over.
    if (libraryTrack) libraryTrack->mute(true);
}

// Votes count for one frame only. One vote or more turns the director on, and a frame without
// votes turns it off, so whoever wants it on must vote again each frame. Testing isOn first keeps
// a fade from being restarted every frame.
void TrackOnDirector_Voting::everyFrame() {
    if (votes != 0) {
        if (!isOn()) turnOn();
    } else if (isOn()) {
        turnOff();
    }
    votes = 0;
}

TrackOnDirector_Scaled::TrackOnDirector_Scaled(const char* label_, int trackCount, float nearDistance_,
                                               float farDistance_, int32_t onFrames_, int32_t offFrames_,
                                               int32_t volumeFrames_)
    : TrackOnDirectorBase(label_, trackCount, onFrames_, offFrames_),
      nearDistance(nearDistance_),
      farDistance(farDistance_),
      volumeFrames(volumeFrames_) {
    // Without this the layer would head for full volume when it is turned on, before whileOn had
    // measured a distance.
    startSilent = 1;
}

void TrackOnDirector_Scaled::everyFrame() {
    if (actor) actor->react(this);
}

void TrackOnDirector_Scaled::fadeTracksTo(float volume) {
    for (int i = 0; i < count; ++i) directorChildOf(tracks[i])->fadeVolume(volume, volumeFrames, nullptr);
}

// Volume falls in a straight line from 1 at the near distance to 0 at the far one: with near 500
// and far 1000, a creature at 750 gives 0.5.
void TrackOnDirector_Scaled::whileOn() {
    const float d = nearestDistance();
    lastDistance = d;
    fadeTracksTo(QAInter::linearTransform(d, farDistance, nearDistance, 0.0f, 1.0f));
}

// Returns the least distance from a listed creature to a listener and marks that creature through
// setNearest. Without an actor or a listed creature it returns kNoCreature and marks none. The
// listener calculation must already exist.
float ActorDirector_Scaled::nearestDistance() {
    ObjCalcBase* calc = ObjCalcBase::getInstance();
    mainSideDirectorCheck(calc != nullptr, 1290);
    float best = kNoCreature;
    if (!actor) return best;
    const bool single = calc->isSinglePlayer();
    pc_vec3 listener{};
    ZSCaptainPlace first = zs_game_captain(0), second = zs_game_captain(1);
    if (single) {
        // In single play the listener is the first captain present, then the second, then the
        // player's camera. If there is no audio basis either, the point stays at the origin.
        if (first.present)
            listener = directorCaptainPoint(first);
        else if (second.present)
            listener = directorCaptainPoint(second);
        else if (QAIBasic* basic = QAIBasic::get())
            listener = *basic->getCamera(static_cast<ObjCalc_SingleGame*>(calc)->playerNo).position;
    } else {
        // With two players the distance to both captains is measured below, so both have to be
        // present.
        mainSideDirectorCheck(first.present && second.present, 1313);
    }
    for (DirectorListLink* link = actor->firstLink(); link; link = static_cast<DirectorListLink*>(link->getNext())) {
        const pc_vec3 at = zs_game_creature_position(link->getObject());
        float d = single ? directorDistance(at, listener) : directorDistance(at, directorCaptainPoint(first));
        // The closer captain decides: 400 from the first and 250 from the second counts as 250.
        if (!single) d = std::fmin(d, directorDistance(at, directorCaptainPoint(second)));
        // The strict comparison keeps the creature listed first when two are equally near.
        if (d < best) {
            setNearest(link);
            best = d;
        }
    }
    return best;
}

void ActorDirector_Enemy::whileOn() {
    // Cleared on each pass so that a creature which has since left the list cannot supply the fade
    // distances. The search below sets it again if it finds one.
    nearest = nullptr;
    ZSGame::ZibScene& scene = directorGameScene();
    float volume = 1.0f;
    // The encyclopedia skips the distance and plays at full volume. A scene without a description
    // is treated like ordinary play.
    if (!scene.info || scene.info->kind != ZSGame::SceneInfo::kEncyclopedia) {
        const float d = nearestDistance();
        lastDistance = d;
        volume = 0.0f;
        // The distances come from the nearest creature's kind, so volume can change when another
        // kind becomes nearest, even at the same distance. A battle layer for kind 2 at 315 lies
        // midway between 210 and 420 and gives 0.5. With no creature the volume stays 0.
        if (nearest)
            volume = QAInter::linearTransform(d, fadeFarDistance(*nearest), fadeNearDistance(*nearest), 0.0f, 1.0f);
    }
    fadeTracksTo(volume);
}

// Both table lookups stop the program for a kind outside 2 to 8, so creatures of other kinds must
// not join the enemy lists.
EnemyFadeDistances presenceFadeOf(int castType) { return directorEnemyFadeRow(kDirectorPresenceFades, castType); }
EnemyFadeDistances battleFadeOf(int castType) { return directorEnemyFadeRow(kDirectorBattleFades, castType); }

float ActorDirector_Kehai::fadeFarDistance(const DirectorListLink& c) { return presenceFadeOf(c.castType).far; }
float ActorDirector_Kehai::fadeNearDistance(const DirectorListLink& c) { return presenceFadeOf(c.castType).near; }
float ActorDirector_Battle::fadeFarDistance(const DirectorListLink& c) { return battleFadeOf(c.castType).far; }
float ActorDirector_Battle::fadeNearDistance(const DirectorListLink& c) { return battleFadeOf(c.castType).near; }

void ActorDirector_TempoChange::turnTrackOn(ZSSystem::SeqTrackBase* track) {
    directorRootOf(track)->fadeTempo(tempoRatio, frames, this);
}

// A ratio of 1 is the music's own tempo, and the way back takes as many frames as the change did.
void ActorDirector_TempoChange::turnTrackOff(ZSSystem::SeqTrackBase* track) {
    directorRootOf(track)->fadeTempo(1.0f, frames, this);
}

void ActorDirector_TempoChange::everyFrame() {
    if (actor) actor->react(this);
}

void ZibbetNumberDirector::turnTrackOn(ZSSystem::SeqTrackBase* track) {
    directorChildOf(track)->setVoiceMask(voiceMask, this);
}

// Off writes a mask of 0 and does not bring back an earlier mask, so this director should be the
// one deciding the track's voices.
void ZibbetNumberDirector::turnTrackOff(ZSSystem::SeqTrackBase* track) {
    directorChildOf(track)->setVoiceMask(0, this);
}

// The conductor track is the child track's number; a refused music has no
// conductor and nothing to arrange.
void ZibbetNumberDirector_AutoBgm::switchArrangers(ZSSystem::SeqTrackBase* track, ArrangerSwitch to) {
    ZSAutoBgm::Conductor* conductor = music ? music->conductor() : nullptr;
    if (!conductor) return;
    int index = 0;
    while (index < ZSSystem::DirectedBgm::kChildTracks && music->children[index] != track) ++index;
    ZSAutoBgm::Track* conducted = conductor->track(index);
    if (index >= conductor->trackCount() || !conducted) mainSideDirectorCheck(false, 1510);
    music->arranger.squadSmall = uint8_t(to == ArrangerSwitch::On ? 1 : 0);
    music->arranger.switchAll(conducted, to == ArrangerSwitch::On);
}

void DamageDirector::turnTrackOn(ZSSystem::SeqTrackBase* track) {
    // The wobble is given its length when it starts, so it is not renewed each frame while the
    // director stays on.
    directorRootOf(track)->startPitchWobble(wobbleDepth, wobbleSpeed, wobbleFrames, this);
}

void DamageDirector::everyFrame() {
    if (actor) actor->react(this);
}

// ------------------------------------------------------------------- actors

ListDirectorActor::~ListDirectorActor() {
    while (QSULink<Game::Creature>* first = getFirst()) remove(first);
}

// Compares the list with the director's state and acts only on a difference. Several creatures
// joining or leaving between two frames thus cause at most one switch, and a list emptied and
// refilled in between causes none.
void ListDirectorActor::onMasterFrame() {
    const bool listed = getFirst() != nullptr;
    if (listed && !master->isOn())
        master->turnOn();
    else if (!listed && master->isOn())
        master->turnOff();
}

// Joining again is ignored, so a creature's link is not appended twice to the same list.
void ListDirectorActor::join(DirectorListLink* link) {
    if (link && link->getList() != this) append(link);
}

// A link that sits in another director's list is left alone there.
void ListDirectorActor::leave(DirectorListLink* link) {
    if (link && link->getList() == this) remove(link);
}

// -------------------------------------------------------------------- votes

void TrackVote::init(int members, Mode mode_, ZSSystem::DirectorBase* director_) {
    // Each member owns one bit of an 8-bit mask, hence the limit of 8. Zero members is refused
    // too: in the "all" mode an empty mask would always count as agreement.
    mainSideDirectorCheck(members > 0 && members <= 8, 2410);
    memberCount = uint8_t(members);
    mode = mode_;
    director = director_;
    onMask = votedMask = 0;
}

void TrackVote::voteOn(int member) {
    // The mask keeps the shift within eight bits, but it also wraps: member 9 would share bit 1
    // with member 1. Members should be numbered from 0 up to one less than the count.
    const uint8_t bit = uint8_t(1u << (member & 7));
    // A member's first vote in a round stands; later ones, for or against, are ignored until apply
    // opens a new round.
    if (votedMask & bit) return;
    onMask |= bit;
    votedMask |= bit;
}

void TrackVote::voteOff(int member) {
    const uint8_t bit = uint8_t(1u << (member & 7));
    if (votedMask & bit) return;
    onMask &= uint8_t(~bit);
    votedMask |= bit;
}

void TrackVote::apply() {
    if (!director) return;
    // Sets the lowest memberCount bits: 3 members give 8 - 1 = 7, and 8 give 255. Votes from
    // numbers beyond the count fall outside and do not matter.
    const uint8_t members = uint8_t((1u << memberCount) - 1u);
    bool on = false;
    if (mode == kAny) on = (onMask & members) != 0;
    // With 3 members, votes from 0 and 2 make the mask 5: "any" is on because 5 is not 0, but
    // "all" is off because 5 is not 7. A member that did not vote counts as off.
    if (mode == kAll) on = (onMask & members) == members;
    if (on && !director->isOn()) director->turnOn();
    if (!on && director->isOn()) director->turnOff();
    // Starts the next round empty, so a vote has to be cast again before every apply.
    onMask = votedMask = 0;
}

// ------------------------------------------------------------------ lookups

ZSSystem::DirectorBase* findEventDirector() { return directorFindByRole({0, 0}); }
// The index pairs below must match the order in which each kind of music lists its directors; a
// wrong number would return another role's director without any error.
ZSSystem::DirectorBase* findPresenceDirector() { return directorFindByRole({1, 2}); }
ZSSystem::DirectorBase* findBattleDirector() { return directorFindByRole({2, 3}); }
ZSSystem::DirectorBase* findTreasureDirector() { return directorFindByRole({kDirectorNone, 1}); }
// The extra argument makes this role absent on cave floors, although the music there may have a
// director at index 4.
ZSSystem::DirectorBase* findGroundDirector() { return directorFindByRole({kDirectorNone, 4}, true); }
ZSSystem::DirectorBase* findSquadDirector() { return directorFindByRole({kDirectorNone, 5}); }
ZSSystem::DirectorBase* findDamageDirector() { return directorFindByRole({kDirectorNone, 6}); }
ZSSystem::DirectorBase* findLifeDirector() { return directorFindByRole({kDirectorNone, 7}); }
ZSSystem::DirectorBase* findVsMarbleDirector1() { return directorFindByRole({3, kDirectorNone}); }
ZSSystem::DirectorBase* findVsMarbleDirector2() { return directorFindByRole({4, kDirectorNone}); }
ZSSystem::DirectorBase* findVsIchouDirector1() { return directorFindByRole({5, kDirectorNone}); }
ZSSystem::DirectorBase* findVsIchouDirector2() { return directorFindByRole({6, kDirectorNone}); }
ZSSystem::DirectorBase* findVsAttackDirector() { return directorFindByRole({7, kDirectorNone}); }

ZSSystem::DirectorBase* getZibbiNumberDirector() { return findSquadDirector(); }

ZSSystem::DirectorBase* currentDangerDirector() {
    // The tree is tested first because the lookup panics when the root or its child is missing,
    // while this function may be asked at such a time and answers null.
    if (!ZSSystem::sceneMgr || !ZSSystem::sceneMgr->root || !ZSSystem::sceneMgr->root->child) return nullptr;
    return findLifeDirector();
}

void switchZibbiNumberDirector(ZSGame::ZibScene& scene, bool on) {
    // The mark goes on the scene passed in, but the director switched below belongs to the current
    // scene's main music, so the two can differ if another scene is passed.
    scene.numberDirector = on ? 1 : 0;
    // The silent scene of a run without sound keeps the mark alone.
    if (!ZSSystem::sceneMgr || !ZSSystem::sceneMgr->root || !ZSSystem::sceneMgr->root->child) return;
    ZSSystem::DirectorBase* director = getZibbiNumberDirector();
    if (!director) return;
    if (on)
        director->turnOn();
    else
        director->turnOff();
}

ZSSystem::DirectorBase* findBossMusicDirector(int index) {
    if (!ZSSystem::sceneMgr || !ZSSystem::sceneMgr->root || !ZSSystem::sceneMgr->root->child) return nullptr;
    ZSSystem::SeqBase* boss = ZSGame::getBossSeq(*ZSSystem::sceneMgr->root->child);
    if (!boss) return nullptr;
    const int type = boss->getSeqType();
    // The cast below is valid for these two sequence types alone; any other type stops the program
    // here.
    mainSideDirectorCheck(type == ZSSystem::SeqBase::kDirected || type == ZSSystem::SeqBase::kJump, 2301);
    return static_cast<ZSSystem::DirectedBgm*>(boss)->getDirector(index);
}

} // namespace ZSM

namespace ZSM {

// Takes the lookup itself, not its result, so that it runs only after the scene tree is known to
// exist. A link already in some list stays where it is, and a role without a list actor leaves the
// link unlisted.
void joinRoleList(ZSSystem::DirectorBase* (*find)(), DirectorListLink& link) {
    if (link.isListed()) return;
    if (!ZSSystem::sceneMgr || !ZSSystem::sceneMgr->root || !ZSSystem::sceneMgr->root->child) return;
    if (ListDirectorActor* actor = listActorOf(find())) actor->join(&link);
}

void leaveRoleList(DirectorListLink& link) {
    // Asks the link for its own list instead of looking up the director, so leaving still works
    // when the current music has changed since the link joined. An unlisted link is passed over.
    if (QSUList<Game::Creature>* list = link.getSupervisor()) list->remove(&link);
}

ListDirectorActor* listActorOf(ZSSystem::DirectorBase* director) {
    // A dynamic_cast of null gives null, so a lookup that found no director falls through to the
    // null at the end. For a wrapper, the actor inside may be of another type, and that gives null
    // as well.
    if (auto* scaled = dynamic_cast<TrackOnDirector_Scaled*>(director)) return scaled->actor;
    if (auto* wrapped = dynamic_cast<CopyActorWrapper*>(director))
        return dynamic_cast<ListDirectorActor*>(wrapped->actor);
    return nullptr;
}

} // namespace ZSM
