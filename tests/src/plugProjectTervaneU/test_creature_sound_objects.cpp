// The creature sound objects of the captain, the Zibbi and the items start
// their sounds through the audio interface at their creature's position:
// each start reaches the sound-effect manager with that position, a stop
// takes it off, and the level limit and slots are the objects' own. Run in a
// child: the audio kernel makes heaps.
#include <gtest/gtest.h>

#include "Game/NaviSound.h"
#include "Game/ZibbiSound.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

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

bool creatureSoundActive(const QAISound* sound) {
    for (auto* l = QAISeManager::pool(1).activeList.getFirst(); l; l = l->getNext())
        if (l->getObject() == sound) return true;
    return false;
}

TEST(CreatureSoundObjects, TheCaptainsObjectStartsAndStopsThroughTheInterfaceAtHisPosition) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        qaitest::Root api;
        api.initWith(creatureSoundData());
        Vector3f where{10.0f, 0.0f, 20.0f};
        ZSM::Navi navi(nullptr, &where);
        QAISound* s = navi.startSound(0x1000, 0);
        HCHECK(s != nullptr);
        if (!s) return;
        HCHECK(creatureSoundActive(s));
        HCHECK(s->position == ZSM::soundPositionOf(&where));
        HCHECK_EQ(navi.lastSound, 0x1000u);
        navi.frameStep();
        HCHECK(navi.audio.getDistance() > 0.0f);
        navi.stopSound(0x1000);
        HCHECK(!creatureSoundActive(s));
        HCHECK(navi.audio.getSlot(0) == nullptr);
    }));
}

TEST(CreatureSoundObjects, TheZibbisObjectPlaysOnItsChannelAndKeepsItsLevelLimit) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        qaitest::Root api;
        api.initWith(creatureSoundData());
        Vector3f where{0.0f, 0.0f, 0.0f};
        ZSM::Zibbi zibbi(&where);
        zibbi.start(0x1001, 1, 90);
        HCHECK(zibbi.audio.getSlot(1) != nullptr && zibbi.audio.getSlot(1)->id == 0x1001u);
        HCHECK(zibbi.audio.getSlot(0) == nullptr);
        zibbi.levelLimit = 50;
        zibbi.startScene(0x1002, 90);
        HCHECK(zibbi.audio.getSlotIndexById(0x1002) == -1);
        HCHECK_EQ(zibbi.count, 1);
    }));
}

TEST(CreatureSoundObjects, AnItemsObjectStartsItsSoundsAndStopsThemWhenItGoes) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        qaitest::Root api;
        api.initWith(creatureSoundData());
        ZSM::ObjMgr mgr;
        ZSM::objMgr = &mgr;
        Vector3f where{5.0f, 0.0f, 5.0f};
        QAISound* s = nullptr;
        {
            ZSM::CreatureObj obj(nullptr, 2, &where);
            HCHECK(obj.startSound(0x1003, 0) != nullptr);
            s = obj.audio.getSlot(0);
            HCHECK(s != nullptr && creatureSoundActive(s));
            HCHECK_EQ(obj.sounds, 1);
        }
        HCHECK(s != nullptr && !creatureSoundActive(s));
        ZSM::objMgr = nullptr;
    }));
}

} // namespace
