// The director managers of the game's musics: the scene music's eight
// directors laid out by its track map, the boss musics' two and the
// two-player battle music's eight, each bound to its tracks and linked to
// the actor that switches it.
#include <cstring>

#include "QSystem/QUtility/QUTException.h"
#include "ZSAutoBgm/ZSAutoBgm.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/Director.h"
#include "ZSM/DirectorMgr.h"
#include "ZSM/SoundSingletons.h"
#include "ZSSystem/BgmTrack.h"
#include "ZSSystem/DirectedSeq.h"

namespace ZSM {

namespace {

// Builds directors, binds them to tracks of a music whose tracks already exist, and connects them
// to actors. For the scene music, loadTrackMap fills the manager's track map first; createDirector
// then takes group sizes and track numbers from it and ends in linkActor. A second scene manager
// can be built on a master, and both then share one set of actors, deleted by the manager that
// made them. The boss manager needs no map: it picks one of two fixed tracks, shifted for a big
// boss, and hands the boss fader a vote over its attack director. The two-player manager gives
// each index one consecutive track.
constexpr const char* kZSMainSideDirectorMgrSource = "src/utilityU/ZSMainSide_DirectorMgr";
constexpr const char* kZSMainSideDirectorMgrAssert = "Z2Assert";

void directorMgrCheck(bool holds, int line) {
    if (!holds) QUTException::panic(kZSMainSideDirectorMgrSource, line, kZSMainSideDirectorMgrAssert);
}

// Child track `index` of the music (at most 15).
ZSSystem::SeqTrackChild* directorMgrChildTrack(ZSSystem::DirectedBgm* music, int index) {
    directorMgrCheck(index >= 0 && index < ZSSystem::DirectedBgm::kChildTracks, 1420);
    // The children are read only once the music has created its tracks, so a director requested
    // too early panics here instead of being bound to a pointer that was not filled in.
    directorMgrCheck(music->tracksCreated == 1, 1421);
    return music->children[index];
}

ZSSystem::SeqTrackRoot* directorMgrRootTrack(ZSSystem::DirectedBgm* music) {
    directorMgrCheck(music->tracksCreated == 1 && music->root != nullptr, 1430);
    return music->root;
}

constexpr int32_t kDirectorMgrFadeFrames = 100;
constexpr float kDirectorMgrEventNear = 200.0f, kDirectorMgrEventFar = 1500.0f;
// The ground values serve only the scene music that is not automatic; the automatic music's ground
// director takes no distances and uses the common 100 frames.
constexpr float kDirectorMgrGroundNear = 300.0f, kDirectorMgrGroundFar = 600.0f;
constexpr int32_t kDirectorMgrGroundFadeFrames = 200;
constexpr int32_t kDirectorMgrGroundVolumeFrames = 10;

} // namespace

// -------------------------------------------------------------------- scene

DirectorMgr_Scene::DirectorMgr_Scene(DirectorMgr_Scene* master_, int directorCount)
    : DirectorMgrBase(directorCount), master(master_) {
    // A manager with a master borrows the master's actors, so the master has to be fully
    // constructed first and must not be destroyed while the copy's directors still use them.
    if (master) {
        for (int i = 0; i < kDirectors; ++i) {
            directorMgrCheck(master->actors[i] != nullptr, 120);
            actors[i] = master->actors[i];
        }
        return;
    }
    ownsActors = true;
    // linkActor casts the actor to ListDirectorActor without a check when the director is a
    // TrackOnDirector_Scaled, so such directors must stay at indexes below kListActors.
    for (int i = 0; i < kDirectors; ++i)
        actors[i] = i < kListActors ? new ListDirectorActor(nullptr, nullptr)
                                    : new ZSSystem::DirectorCopyActor(nullptr, nullptr);
}

DirectorMgr_Scene::~DirectorMgr_Scene() {
    // Borrowed actors belong to the master; deleting them here as well would free them twice.
    if (!ownsActors) return;
    for (ZSSystem::DirectorCopyActor*& actor : actors) {
        delete actor;
        actor = nullptr;
    }
}

ZibbetNumberDirector* DirectorMgr_Scene::newSquadDirector(int trackCount, uint8_t voiceMask, ZSSystem::DirectedBgm*) {
    return new ZibbetNumberDirector(trackCount, voiceMask);
}

ZibbetNumberDirector* DirectorMgr_Scene_AutoBgm::newSquadDirector(int trackCount, uint8_t voiceMask,
                                                                  ZSSystem::DirectedBgm* music) {
    // This check is what makes the unchecked cast to AutoBgm below valid.
    directorMgrCheck(music->getSeqType() == ZSSystem::SeqBase::kAuto, 282);
    return new ZibbetNumberDirector_AutoBgm(trackCount, voiceMask, static_cast<ZSAutoBgm::AutoBgm*>(music));
}

void DirectorMgr_Scene::bindGroupTracks(ZSSystem::DirectorBase* director, TrackMapRecord::Group group,
                                        ZSSystem::DirectedBgm* music) {
    // A group occupies consecutive child tracks. With a first track of 6 and a director of 3
    // tracks, slots 0, 1 and 2 get tracks 6, 7 and 8.
    const int first = trackMap.firstTrackOf(group);
    for (int i = 0; i < director->count; ++i) director->setTrack(i, directorMgrChildTrack(music, first + i));
}

ZSSystem::DirectorBase* DirectorMgr_Scene::newGroupDirector(int index, ZSSystem::DirectedBgm* music) {
    // The group number is index + 1, the same shift createDirector uses when it binds the tracks,
    // so the count and the first track come from one group. Changing the director order means
    // changing the group order with it.
    const int tracks = trackMap.counts[index + 1];
    switch (index) {
    case kEvent:
        return new ActorDirector_Scaled("eventD", tracks, kDirectorMgrEventNear, kDirectorMgrEventFar,
                                        kDirectorMgrFadeFrames, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames);
    case kTreasure:
        return new ActorDirector_TrackOn("ZudarurD", tracks, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames);
    case kPresence:
        return new ActorDirector_Kehai("kehaiD   ", tracks, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames,
                                       kDirectorMgrFadeFrames);
    case kBattle:
        return new ActorDirector_Battle("battleD  ", tracks, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames,
                                        kDirectorMgrFadeFrames);
    // createDirector passes only indexes from kEvent to kGround, so this branch is the ground
    // director. The type of the music decides which class serves it.
    default:
        if (music->getSeqType() == ZSSystem::SeqBase::kAuto)
            return new GroundDirector_Cave("GroundD  ", tracks, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames);
        return new ActorDirector_Scaled("GroundD  ", tracks, kDirectorMgrGroundNear, kDirectorMgrGroundFar,
                                        kDirectorMgrGroundFadeFrames, kDirectorMgrGroundFadeFrames,
                                        kDirectorMgrGroundVolumeFrames);
    }
}

ZSSystem::DirectorBase* DirectorMgr_Scene::createDirector(int index, ZSSystem::DirectedBgm* music) {
    // A basic count of zero is taken as the sign that loadTrackMap has not run, since without the
    // map neither the group sizes nor the first tracks are known.
    if (trackMap.counts[TrackMapRecord::kBasic] == 0)
        QUTException::panic(kZSMainSideDirectorMgrSource, 240, "track map is\nnot initialized\n");
    ZSSystem::DirectorBase* director = nullptr;
    if (index >= kEvent && index <= kGround) {
        director = newGroupDirector(index, music);
        bindGroupTracks(director, TrackMapRecord::Group(index + 1), music);
    } else if (index == kSquad) {
        director = newSquadDirector(trackMap.squadTrackCount(), trackMap.voiceMask(), music);
        directorMgrCheck(director != nullptr, 275);
        // Slots are packed while k stays the real track number: flags 1, 0, 1 put track 0 in slot
        // 0 and track 2 in slot 1. The director is built with squadTrackCount() slots, which has
        // to equal the number of set flags.
        int slot = 0;
        for (int k = 0; k < TrackMapRecord::kSquadFlags; ++k)
            if (trackMap.squadFlags[k]) director->setTrack(slot++, directorMgrChildTrack(music, k));
        // The arranger of an automatic music receives its squad mask only here, as a side effect
        // of creating the squad director.
        if (music->getSeqType() == ZSSystem::SeqBase::kAuto)
            static_cast<ZSAutoBgm::AutoBgm*>(music)->arranger.squadTrackMask = trackMap.squadTrackMask();
    } else if (index == kDamage || index == kLife) {
        // Both of these act on the music as a whole, so they hold the root track in slot 0 instead
        // of a child.
        director = index == kDamage ? static_cast<ZSSystem::DirectorBase*>(new DamageDirector)
                                    : static_cast<ZSSystem::DirectorBase*>(new ActorDirector_TempoChange);
        director->setTrack(0, directorMgrRootTrack(music));
    } else {
        directorMgrCheck(false, 300);
    }
    linkActor(index, director);
    return director;
}

void DirectorMgr_Scene::linkActor(int index, ZSSystem::DirectorBase* director) {
    ZSSystem::DirectorCopyActor* actor = actors[index];
    // One actor serves two directors: the master's manager fills its master side and the copy's
    // manager its copy side, leaving the other side untouched.
    if (isCopyManager())
        actor->copy = director;
    else
        actor->master = director;
    // The actor already knows its director; this chain sets the pointer back. The first matching
    // type wins, and a director matching none of the four keeps no pointer to its actor.
    if (auto* scaled = dynamic_cast<TrackOnDirector_Scaled*>(director)) {
        scaled->actor = static_cast<ListDirectorActor*>(actor);
    } else if (auto* wrapped = dynamic_cast<CopyActorWrapper*>(director)) {
        wrapped->actor = actor;
    } else if (auto* damage = dynamic_cast<DamageDirector*>(director)) {
        damage->actor = actor;
    } else if (auto* tempo = dynamic_cast<TempoChangeDirectorBase*>(director)) {
        tempo->actor = actor;
    }
}

// Has to run before the manager's first createDirector. The entry is looked up by the conductor's
// name or by the music's own name, as the choice for this music says.
void loadTrackMap(DirectorMgr_Scene* manager, ZSSystem::DirectedBgm* music) {
    directorMgrCheck(manager != nullptr && music != nullptr && music->name != nullptr, 330);
    const TrackMapChoice choice = trackMapFor(music->name);
    // The conductor-named rows need the automatic music, whose conductor
    // names the entry.
    directorMgrCheck(!choice.byConductor || music->getSeqType() == ZSSystem::SeqBase::kAuto, 338);
    BgmTrackMapFile file(false);
    file.loadFile(choice.file, ZSSystem::TextDataBase::Alloc::Head);
    manager->trackMap =
        file.findEntry(choice.byConductor ? static_cast<ZSAutoBgm::AutoBgm*>(music)->conductorName : music->name);
}

// ------------------------------------------------------------------- bosses

DirectorMgr_Battle::~DirectorMgr_Battle() {
    // The fader holds a plain pointer to a vote this manager owns, so it is cleared before the
    // vote is freed. The comparison leaves alone a vote that another manager has handed over
    // since.
    if (BossBgmFader::mgr && BossBgmFader::mgr->proc.vote == vote.get()) BossBgmFader::mgr->proc.vote = nullptr;
}

// Each boss registered with the fader is one member of the vote, any one
// voting on switching the attack director on.
void DirectorMgr_Battle::handVoteToFader(ZSSystem::DirectorBase* attack) {
    BossBgmFader::Mgr* fader = BossBgmFader::mgr;
    // Without a registered boss no vote is made, and the attack director is then left without one.
    if (!fader || fader->bossCount() == 0) return;
    vote = std::make_unique<TrackVote>();
    // The number of members is fixed here, so the bosses have to be registered before the attack
    // director is created. EnemyMidBoss uses its place in the order of registration as its member
    // index.
    vote->init(fader->bossCount(), TrackVote::kAny, attack);
    fader->proc.vote = vote.get();
}

ZSSystem::DirectorBase* DirectorMgr_Battle::createDirector(int index, ZSSystem::DirectedBgm* music) {
    // The game's scene manager is always the game's own kind.
    auto* scenes = static_cast<ZSGame::ZibSceneMgr*>(ZSSystem::sceneMgr);
    directorMgrCheck(scenes != nullptr, 410);
    const int shift = scenes->isBigBoss() ? kBigBossTrackShift : 0;
    ZSSystem::DirectorBase* director = nullptr;
    if (index == 0) {
        director = new ZibAttackDirector(1);
        handVoteToFader(director);
    } else if (index == 1)
        director = new ExiteDirector(1);
    else
        directorMgrCheck(false, 430);
    // The shift moves both tracks together, so a big boss uses a second pair lying
    // kBigBossTrackShift above the ordinary one.
    director->setTrack(0, directorMgrChildTrack(music, (index == 0 ? kAttackTrack : kTensionTrack) + shift));
    return director;
}

// --------------------------------------------------------------- two players

DirectorMgr_2PBattle::~DirectorMgr_2PBattle() {
    // createDirector allocates these actors and nothing else here frees them; deleting a null
    // entry has no effect.
    for (ZSSystem::DirectorCopyActor* actor : actors) delete actor;
}

ZSSystem::DirectorBase* DirectorMgr_2PBattle::createDirector(int index, ZSSystem::DirectedBgm* music) {
    TrackOnDirectorBase* director = nullptr;
    switch (index) {
    case 0:
        director = new ActorDirector_Scaled("eventD   ", 1, kDirectorMgrEventNear, kDirectorMgrEventFar,
                                            kDirectorMgrFadeFrames, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames);
        break;
    case 1:
        director = new ActorDirector_Kehai("kehaiD   ", 1, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames,
                                           kDirectorMgrFadeFrames);
        break;
    case 2:
        director = new ActorDirector_Battle("battleD  ", 1, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames,
                                            kDirectorMgrFadeFrames);
        break;
    case 3: director = new ActorDirector_TrackOn("KesBeedaD", 1, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames); break;
    case 4: director = new ActorDirector_TrackOn("WepBeedaD", 1, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames); break;
    case 5: director = new ActorDirector_TrackOn("KesIchouD", 1, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames); break;
    case 6: director = new ActorDirector_TrackOn("WemIchouD", 1, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames); break;
    case 7:
        director = new TrackOnDirector_Voting("ZibBattlD", 1, kDirectorMgrFadeFrames, kDirectorMgrFadeFrames);
        break;
    default: directorMgrCheck(false, 520);
    }
    director->setTrack(0, directorMgrChildTrack(music, kFirstTrack + index));
    // Indexes 3, 4 and 7 get no actor from this manager; the other five each get a list actor
    // owned through the actors array.
    const bool ownList = index <= 2 || index == 5 || index == 6;
    if (ownList) {
        auto* actor = new ListDirectorActor(director, nullptr);
        actors[index] = actor;
        // The else branch casts without a check, so an index added to ownList must yield either a
        // TrackOnDirector_Scaled or an ActorDirector_TrackOn.
        if (auto* scaled = dynamic_cast<TrackOnDirector_Scaled*>(director))
            scaled->actor = actor;
        else
            static_cast<ActorDirector_TrackOn*>(director)->actor = actor;
    }
    return director;
}

} // namespace ZSM
