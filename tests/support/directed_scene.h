// A sound scene of play whose main music has its real director manager:
// the scene manager, the root and a field scene playing a jump music laid
// out by a track map entry (two basic tracks, one track per director group,
// the two basic tracks as squad tracks), every track started, so that its
// directors switch. For the game's tests of what switches the music's
// directors; the audio library's tracks are plain records.
#pragma once

#include <memory>

#include "QSystem/QAudio/QASTrack.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/Director.h"
#include "ZSM/DirectorMgr.h"
#include "ZSSystem/BgmTrack.h"
#include "ZSSystem/DirectedSeq.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"

namespace zbtest {

class DirectedScene {
public:
    explicit DirectedScene(int sceneKind = ZSGame::ZibSceneMgr::kForest) {
        savedPriority = pc_os_main_thread_record.priority;
        pc_os_main_thread_record.priority = ZSSystem::kMainThreadPriority;
        madeInstRand = ZSSystem::getInstRand() == nullptr;
        if (madeInstRand) ZSSystem::makeInstRand();
        directors = new ZSM::DirectorMgr_Scene(nullptr, ZSM::DirectorMgr_Scene::kDirectors);
        music = new ZSSystem::JumpBgmSeq("forest.bms", QAISoundInfo{}, directors);
        music->createTracks();
        ZSM::TrackMapRecord& map = directors->trackMap;
        const uint8_t counts[ZSM::TrackMapRecord::kGroups] = {2, 1, 1, 1, 1, 1};
        for (int g = 0; g < ZSM::TrackMapRecord::kGroups; ++g) map.counts[g] = counts[g];
        map.squadFlags[0] = map.squadFlags[1] = 1;
        directors->buildDirectors(music);
        auto* info = new ZSGame::SceneInfo;
        info->kind = sceneKind;
        scene = new ZSGame::ZibScene(ZSSystem::Scene::kNoWaveScene, info);
        scene->appendSeq(music);
        root.child = scene;
        mgr.root = &root;
        ZSSystem::sceneMgr = &mgr;
        music->setRootTrack(&rootTrack);
        for (int i = 0; i < ZSSystem::DirectedBgm::kChildTracks; ++i) music->setChildTrack(&childTracks[i], i);
        directors->runFrame();
    }
    ~DirectedScene() {
        ZSSystem::sceneMgr = nullptr;
        mgr.root = nullptr;
        root.child = nullptr;
        delete scene;
        delete directors;
        if (madeInstRand) ZSSystem::resetInstRandForTests();
        pc_os_main_thread_record.priority = savedPriority;
    }
    DirectedScene(const DirectedScene&) = delete;
    DirectedScene& operator=(const DirectedScene&) = delete;

    ZSSystem::DirectorBase* director(int index) const { return directors->getDirector(index); }
    // The music's frame, as the scene runs it.
    void frame() { directors->runFrame(); }

    ZSM::DirectorMgr_Scene* directors = nullptr;
    ZSSystem::JumpBgmSeq* music = nullptr;
    ZSGame::ZibScene* scene = nullptr;
    ZSSystem::Scene root{ZSSystem::Scene::kNoWaveScene};
    ZSSystem::SceneMgr mgr;
    QASTrack rootTrack;
    QASTrack childTracks[ZSSystem::DirectedBgm::kChildTracks];
    int32_t savedPriority = 0;
    bool madeInstRand = false;
};

} // namespace zbtest
