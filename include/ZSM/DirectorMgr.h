// The director managers of the game's directed musics and the track maps
// that lay out a scene music's child tracks: the basic tracks first, then
// the event, treasure, presence, battle and ground groups, with the squad
// tracks named by flags.
#pragma once

#include <cstdint>
#include <memory>

#include "QSystem/QKernel/QKRDisposer.h"
#include "ZSM/Director.h"
#include "ZSSystem/Director.h"
#include "ZSSystem/ZSCommon.h"

class Stream;

namespace ZSM {

class TrackVote;
class ZibbetNumberDirector;

// One music's entry of a track map.
struct TrackMapRecord {
    static constexpr int kNameLength = 32;
    static constexpr int kSquadFlags = 16;
    static constexpr int kMaskFlags = 8;
    static constexpr uint8_t kMaxGroupTracks = 15;
    // The six counts, in the file's order.
    enum Group : int { kBasic, kEvent, kTreasure, kPresence, kBattle, kGround, kGroups };

    char name[kNameLength] = {};
    uint8_t counts[kGroups] = {};
    uint8_t squadFlags[kSquadFlags] = {};
    uint8_t maskFlags[kMaskFlags] = {};

    // The first child track of group `group`: the sum of the counts before.
    int firstTrackOf(Group group) const;
    uint16_t squadTrackMask() const;
    uint8_t voiceMask() const;
    int squadTrackCount() const;
};

// A track map text file: per entry the name, six counts, 16 squad flags and
// 8 voice-mask flags; "endoffile" ends it; at most 32 entries.
class BgmTrackMapFile : public ZSSystem::TextDataBase, public ZSSystem::SingletonBase<BgmTrackMapFile> {
public:
    static constexpr int kMaxEntries = 32;

    explicit BgmTrackMapFile(bool keepAll_);
    ~BgmTrackMapFile() override;

    // Every entry into `entries` (only a keepAll file reads all).
    int32_t read(Stream& stream) override;
    // The entry named `key`, read from the loaded file.
    TrackMapRecord findEntry(const char* key) const;

    int32_t entryCount = 0;
    uint8_t keepAll;
    TrackMapRecord* entries = nullptr;
};

// The track map file and key of a music, by its sequence file name; null
// file for names that need the automatic music's conductor name.
struct TrackMapChoice {
    const char* file;
    // The key is the conductor's name rather than the sequence's.
    bool byConductor;
};
TrackMapChoice trackMapFor(const char* sequenceName);

// The eight directors of a scene's music (event, treasure, presence,
// battle, ground, squad, damage, life) bound by its track map. A copy
// manager shares its master's actors, so that each director follows the
// master music's director of the same index.
class DirectorMgr_Scene : public ZSSystem::DirectorMgrBase, public QKRDisposer {
public:
    static constexpr int kDirectors = 8;
    static constexpr int kListActors = 5;
    enum Index : int { kEvent, kTreasure, kPresence, kBattle, kGround, kSquad, kDamage, kLife };

    DirectorMgr_Scene(DirectorMgr_Scene* master_, int directorCount);
    ~DirectorMgr_Scene() override;

    ZSSystem::DirectorBase* createDirector(int index, ZSSystem::DirectedBgm* music) override;
    virtual bool isCopyManager() const { return master != nullptr; }
    virtual ZibbetNumberDirector* newSquadDirector(int trackCount, uint8_t voiceMask, ZSSystem::DirectedBgm* music);

    ZSSystem::DirectorCopyActor* actors[kDirectors] = {};
    DirectorMgr_Scene* master;
    TrackMapRecord trackMap;

private:
    ZSSystem::DirectorBase* newGroupDirector(int index, ZSSystem::DirectedBgm* music);
    void bindGroupTracks(ZSSystem::DirectorBase* director, TrackMapRecord::Group group, ZSSystem::DirectedBgm* music);
    void linkActor(int index, ZSSystem::DirectorBase* director);
    bool ownsActors = false;
};

// The automatic music's scene manager: its squad director works the
// music's melody arrangers.
class DirectorMgr_Scene_AutoBgm : public DirectorMgr_Scene {
public:
    using DirectorMgr_Scene::DirectorMgr_Scene;
    ZibbetNumberDirector* newSquadDirector(int trackCount, uint8_t voiceMask, ZSSystem::DirectedBgm* music) override;
};

// The music's track map entry copied into the manager (the file chosen by
// the music's name; no entry stops the program).
void loadTrackMap(DirectorMgr_Scene* manager, ZSSystem::DirectedBgm* music);

// The boss musics' two directors: the Zibbis' attack and the tension.
class DirectorMgr_Battle : public ZSSystem::DirectorMgrBase, public QKRDisposer {
public:
    static constexpr int kDirectors = 2;
    // Moved up while a big boss is present when the music is built.
    static constexpr int kAttackTrack = 10;
    static constexpr int kTensionTrack = 11;
    static constexpr int kBigBossTrackShift = 4;
    DirectorMgr_Battle() : DirectorMgrBase(kDirectors) {}
    // The vote goes with the music; the fader forgets it.
    ~DirectorMgr_Battle() override;
    ZSSystem::DirectorBase* createDirector(int index, ZSSystem::DirectedBgm* music) override;

    // The bosses' vote on the attack director, handed to the fader when the
    // music is built while bosses are registered with it; null otherwise.
    std::unique_ptr<TrackVote> vote;

private:
    void handVoteToFader(ZSSystem::DirectorBase* attack);
};

// The two-player battle music's eight one-track directors.
class DirectorMgr_2PBattle : public ZSSystem::DirectorMgrBase, public QKRDisposer {
public:
    static constexpr int kDirectors = 8;
    static constexpr int kFirstTrack = 8;
    DirectorMgr_2PBattle() : DirectorMgrBase(kDirectors) {}
    ~DirectorMgr_2PBattle() override;
    ZSSystem::DirectorBase* createDirector(int index, ZSSystem::DirectedBgm* music) override;
    ZSSystem::DirectorCopyActor* actors[kDirectors] = {};
};

} // namespace ZSM
