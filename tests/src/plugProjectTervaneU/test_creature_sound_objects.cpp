// The creature sound objects of the captain, the Zibbi and the items start
// their sounds through the audio interface at their creature's position:
// each start reaches the sound-effect manager with that position, a stop
// takes it off, and the level limit and slots are the objects' own. Run in a
// child: the audio kernel makes heaps.
#include <cmath>

#include <gtest/gtest.h>

#include "Game/Navi/NaviSound.h"
#include "Matrix34f.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "ZSM/ObjMgr.h"
#include "ZSM/SoundSingletons.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "ZSSystem/Scene.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectFenmoreU/game_effects_root.h"
#include "tests/src/plugProjectTervaneU/creature_fixture.h"

namespace {

// Category 1 holds effects 0x1000 to 0x1003 of priority 50.
std::vector<uint8_t> creatureSoundData() {
    zbtest::SoundInfoTable t;
    for (int i = 0; i < 4; ++i) {
        zbtest::SoundInfoRecord r;
        r.priority = 50;
        t.slots[1].push_back(r);
    }
    return zbtest::InitDataWriter().infoTable(t).categoryTables(zbtest::category_tables({{{1, 1}, {8, 8}}})).bytes();
}

// What a sound start asks for: a scene tree whose deepest scene lets every
// sound play, the creature sound object manager, and an owner in view.
struct CreatureSoundStage {
    CreatureSoundStage() {
        tree.root = &root;
        tree.endScene = &root;
        ZSSystem::sceneMgr = &tree;
        ZSM::objMgr = &objects;
        owner.lodFlags = Game::Creature::kLODVisible;
    }
    ~CreatureSoundStage() {
        ZSM::objMgr = nullptr;
        ZSSystem::sceneMgr = nullptr;
    }
    // The captain's frame, then the manager's, which places his sounds.
    void frame(ZSM::Navi& navi) {
        navi.frameStep();
        objects.exec();
    }
    ZSSystem::SceneMgr tree;
    ZSSystem::Scene root{ZSSystem::Scene::kNoWaveScene};
    ZSM::ObjMgr objects;
    crtest::Probe owner;
};

bool creatureSoundActive(const QAISound* sound) {
    for (auto* l = QAISeManager::pool(1).activeList.getFirst(); l; l = l->getNext())
        if (l->getObject() == sound) return true;
    return false;
}

TEST(CreatureSoundObjects, TheCaptainsObjectStartsAndStopsThroughTheInterfaceAtHisPosition) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        qaitest::RootOf<zstest::GameEffectsRoot> api;
        api.initWith(creatureSoundData());
        Vector3f where{10.0f, 0.0f, 20.0f};
        CreatureSoundStage stage;
        ZSM::Navi navi(&stage.owner, &where);
        QAISound* s = navi.startSound(0x1000, 0);
        HCHECK(s != nullptr);
        if (!s) return;
        HCHECK(creatureSoundActive(s));
        HCHECK(s->position == ZSM::soundPositionOf(&where));
        HCHECK_EQ(navi.lastSound, 0x1000u);
        HCHECK(stage.objects.contains(&navi));
        stage.frame(navi);
        HCHECK(navi.audio.getDistance() > 0.0f);
        navi.stopSound(0x1000);
        HCHECK(!creatureSoundActive(s));
        HCHECK(navi.audio.getSlot(0) == nullptr);
        HCHECK(!stage.objects.contains(&navi));
    }));
}

// The stage's cameras become the library's listeners: the captain's sound
// is measured from the camera handed over, follows it as it moves without
// being told again, and is measured from the library's own camera once the
// cameras are forgotten.
TEST(CreatureSoundObjects, TheCaptainsSoundIsMeasuredFromTheCameraTheSceneHandsOver) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        qaitest::RootOf<zstest::GameEffectsRoot> api;
        QAIGlobalParameter::setParamCameraCount(2);
        api.initWith(creatureSoundData());
        Vector3f where{10.0f, 0.0f, 20.0f};
        CreatureSoundStage stage;
        ZSM::Navi navi(&stage.owner, &where);
        HCHECK(navi.startSound(0x1000, 0) != nullptr);
        stage.frame(navi);
        const float fromOwnCamera = navi.audio.getDistance();
        HCHECK(fromOwnCamera > 50.0f);

        // A camera standing where the captain stands.
        Vector3f eye = where;
        Matrix34f view;
        view.m[0][3] = -where.x;
        view.m[2][3] = -where.z;
        ZSGame::SceneInfo info;
        info.cameraCount = 1;
        info.cameraFirst[0] = &eye;
        info.cameraFirstAgain[0] = &eye;
        info.cameraSecond[0] = &view;
        info.setCamInfo();
        HCHECK(api.basic->getCamera(0).view == view.m);
        HCHECK(api.basic->getCamera(1).view != view.m);
        stage.frame(navi);
        HCHECK(navi.audio.getDistance() < 1e-4f);
        view.m[2][3] = -where.z + 30.0f;
        stage.frame(navi);
        HCHECK(std::fabs(navi.audio.getDistance() - 30.0f) < 1e-3f);

        ZSGame::SceneInfo::forgetCamInfo();
        HCHECK(api.basic->getCamera(0).view != view.m);
        stage.frame(navi);
        HCHECK(std::fabs(navi.audio.getDistance() - fromOwnCamera) < 1e-3f);
    }));
}

TEST(CreatureSoundObjects, TheZibbisObjectPlaysOnItsChannelAndKeepsItsLevelLimit) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        qaitest::Root api;
        api.initWith(creatureSoundData());
        Vector3f where{0.0f, 0.0f, 0.0f};
        CreatureSoundStage stage;
        ZSM::Zibbi zibbi(&stage.owner, &where);
        zibbi.start(0x1001, 1, 90);
        HCHECK(zibbi.audio.getSlot(1) != nullptr && zibbi.audio.getSlot(1)->id == 0x1001u);
        HCHECK(zibbi.audio.getSlot(0) == nullptr);
        zibbi.voiceGate = 50;
        zibbi.startScene(0x1002, 90);
        HCHECK(zibbi.audio.getSlotIndexById(0x1002) == -1);
        HCHECK_EQ(zibbi.count, 1);
    }));
}

TEST(CreatureSoundObjects, AnItemsObjectStartsItsSoundsAndStopsThemWhenItGoes) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        qaitest::Root api;
        api.initWith(creatureSoundData());
        CreatureSoundStage stage;
        Vector3f where{5.0f, 0.0f, 5.0f};
        QAISound* s = nullptr;
        {
            ZSM::CreatureObj obj(&stage.owner, 2, &where);
            HCHECK(obj.startSound(0x1003, 0) != nullptr);
            s = obj.audio.getSlot(0);
            HCHECK(s != nullptr && creatureSoundActive(s));
            HCHECK_EQ(obj.sounds, 1);
        }
        HCHECK(s != nullptr && !creatureSoundActive(s));
    }));
}

} // namespace
