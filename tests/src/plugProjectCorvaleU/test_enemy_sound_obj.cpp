// The enemy's sound object plays its sounds through the audio interface at
// the enemy's position; its landing sounds are picked by the size factor and
// pitched by it. Run in a child: the audio kernel makes heaps.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Enemies/EnemySoundObj.h"
#include "ZSGame/SeMgr.h"
#include "ZSM/EnemySound.h"
#include "ZSM/ObjMgr.h"
#include "tests/support/anim_sound_data_writer.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/test_enemy.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

namespace {

// Category 3 holds the landing sounds 14344 to 14349 (0x3808 to 0x380D).
std::vector<uint8_t> enemySoundData() {
    zbtest::SoundInfoTable t;
    for (int i = 0; i < 14; ++i) {
        zbtest::SoundInfoRecord r;
        r.priority = 50;
        t.slots[3].push_back(r);
    }
    return zbtest::InitDataWriter()
        .infoTable(t)
        .categoryTables(zbtest::category_tables({{{1, 1}, {1, 1}, {1, 1}, {8, 8}}}))
        .bytes();
}

TEST(EnemySoundObjLanding, TheSizeFactorPicksTheSoundAndItsPitch) {
    struct Case {
        bool inWater;
        float factor;
        uint32_t id; // 0: nothing starts
        float pitch;
    };
    const Case cases[] = {
        {true, 0.3f, 14348, 1.5f},
        {false, 0.0f, 0, 0.0f},
        {false, 0.15f, 14344, 0.9f},
        {true, 1.1f, 14349, 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_CHILD_OK(heaptest::inChild([&c] {
            qaitest::Root api;
            api.initWith(enemySoundData());
            ZSGame::SeMgr manager;
            ZSGame::seMgr = &manager;
            Vector3f where{0.0f, 0.0f, 30.0f};
            Game::EnemySoundObj obj(Game::EnemySoundObj::kBase, &where);
            HCHECK_EQ(obj.audio.getSlotCount(), 3);
            QAISound* s = obj.startLandingSound(c.inWater, c.factor);
            HCHECK_EQ(c.inWater ? obj.waterLandings : obj.groundLandings, 1);
            if (c.id == 0) {
                HCHECK(s == nullptr);
                return;
            }
            HCHECK(s != nullptr);
            if (!s) return;
            HCHECK_EQ(s->id, c.id);
            HCHECK(std::fabs(s->getPitch(0) - c.pitch) < 1e-4f);
            HCHECK(s->position != nullptr && s->position->z == 30.0f);
            // The smaller splashes are held back a while after one started.
            const bool heldBack = c.id == 14347 || c.id == 14348;
            HCHECK_EQ(obj.startLandingSound(c.inWater, c.factor) == nullptr, heldBack);
            ZSGame::seMgr = nullptr;
        }));
    }
}

// Category 5 holds the special Derede's voices 22545 to 22553 (0x5811 to
// 0x5819) and one untouched neighbour.
std::vector<uint8_t> deredeSoundData() {
    zbtest::SoundInfoTable t;
    for (int i = 0; i < 0x1B; ++i) {
        zbtest::SoundInfoRecord r;
        r.priority = 50;
        t.slots[5].push_back(r);
    }
    return zbtest::InitDataWriter()
        .infoTable(t)
        .categoryTables(zbtest::category_tables({{{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {8, 8}}}))
        .bytes();
}

TEST(EnemySoundObjDerede, TheSpecialDeredeSpeaksLower) {
    struct Case {
        uint32_t id;
        float pitch; // at once
    };
    const Case cases[] = {{22545, 0.8f}, {22549, 0.8f}, {22551, 0.8f}, {22552, 0.65f}, {22553, 0.8f}, {22554, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_CHILD_OK(heaptest::inChild([&c] {
            qaitest::Root api;
            api.initWith(deredeSoundData());
            Vector3f where{0.0f, 0.0f, 30.0f};
            Game::EnemySoundObj derede(Game::EnemySoundObj::kSpecialDerede, &where);
            Game::EnemySoundObj plain(Game::EnemySoundObj::kBase, &where);
            QAISound* lowered = derede.startSound(c.id);
            QAISound* kept = plain.startSound(c.id);
            HCHECK(lowered != nullptr && kept != nullptr);
            if (!lowered || !kept) return;
            HCHECK(std::fabs(lowered->getPitch(0) - c.pitch) < 1e-4f);
            HCHECK(std::fabs(kept->getPitch(0) - 1.0f) < 1e-4f);
        }));
    }
}

// Category 2 holds 0x2000, category 3 the landing sounds, category 5 the
// stone shake 22706 (0x58B2) and its neighbour 22708 (0x58B4).
std::vector<uint8_t> quietEnemySoundData() {
    zbtest::SoundInfoTable t;
    auto fill = [&t](int category, int count) {
        for (int i = 0; i < count; ++i) {
            zbtest::SoundInfoRecord r;
            r.priority = 50;
            t.slots[size_t(category)].push_back(r);
        }
    };
    fill(2, 1);
    fill(3, 14);
    fill(5, 0xB5);
    return zbtest::InitDataWriter()
        .infoTable(t)
        .categoryTables(zbtest::category_tables({{{1, 1}, {1, 1}, {8, 8}, {8, 8}, {1, 1}, {8, 8}}}))
        .bytes();
}

TEST(EnemySoundObjQuiet, APetrifiedEnemyMakesOnlyItsStoneSounds) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        qaitest::Root api;
        api.initWith(quietEnemySoundData());
        zbtest::standInSystem(1.0f / 60.0f);
        zbtest::TestEnemy enemy(20);
        Game::EnemySoundObj sound(Game::EnemySoundObj::kBig, &enemy.position);
        sound.owner = &enemy;
        enemy.statusFlags |= Game::EnemyBase::Petrified;
        HCHECK(sound.startSound(22706) != nullptr);
        HCHECK(sound.startSound(0x2000) != nullptr);
        HCHECK(sound.startSound(22708) == nullptr);
        HCHECK(sound.startLandingSound(false, 0.5f) == nullptr);
        HCHECK_EQ(sound.soundStarts, 3); // a refused sound still counts as asked for
        enemy.statusFlags &= ~uint32_t(Game::EnemyBase::Petrified);
        HCHECK(sound.startSound(22708) != nullptr);
        HCHECK(sound.startLandingSound(false, 0.5f) != nullptr);
    }));
}

// Where the creature sound object manager exists, the enemy's sound object
// plays through the sound layer's object of its kind, listed with the
// manager while it sounds; a boss's death reaches its boss object, and the
// objects leave the manager's list as the enemies go (a pool torn down with
// its enemies leaves nothing behind in the list).
TEST(EnemySoundObjLayer, WithACreatureSoundManagerEachKindPlaysThroughItsSoundLayerObject) {
    ZSM::ObjMgr objects;
    ZSM::objMgr = &objects;
    struct Case {
        Game::EnemySoundObj::Kind kind;
        int castType;
    } cases[] = {
        {Game::EnemySoundObj::kHekoi, ZSM::kCastHekoi},
        {Game::EnemySoundObj::kBase, ZSM::kCastEnemy},
        {Game::EnemySoundObj::kBig, ZSM::kCastBig},
        {Game::EnemySoundObj::kNotAggressive, ZSM::kCastNotAggressive},
        {Game::EnemySoundObj::kBoss, ZSM::kCastMidBoss},
        {Game::EnemySoundObj::kBigBoss, ZSM::kCastBigBoss},
        {Game::EnemySoundObj::kSpecialDerede, ZSM::kCastBig},
    };
    {
        std::vector<std::unique_ptr<zbtest::TestEnemy>> pool;
        std::vector<std::unique_ptr<Game::EnemySoundObj>> sounds;
        for (const Case& c : cases) {
            pool.push_back(std::make_unique<zbtest::TestEnemy>(20));
            sounds.push_back(std::make_unique<Game::EnemySoundObj>(c.kind, &pool.back()->position));
            Game::EnemySoundObj& sound = *sounds.back();
            sound.attach(pool.back().get());
            ASSERT_NE(sound.sound(), nullptr) << c.kind;
            EXPECT_EQ(int(sound.sound()->getCastType()), c.castType) << c.kind;
            // Listed only while it sounds; listed here by hand, as an
            // effect's start would, so the pool's teardown is seen below.
            EXPECT_FALSE(objects.contains(sound.sound())) << c.kind;
            objects.add(sound.sound());
            EXPECT_EQ(sound.directorLinks, nullptr) << "the sound layer's object keeps the links";
            EXPECT_EQ(sound.isBoss(), c.kind == Game::EnemySoundObj::kBoss || c.kind == Game::EnemySoundObj::kBigBoss);
            if (sound.isBoss()) {
                auto& boss = static_cast<ZSM::EnemyBoss&>(*sound.sound());
                EXPECT_EQ(boss.battleCount, ZSM::EnemyBoss::kBattleIdle);
                sound.deathHook();
                EXPECT_EQ(boss.battleCount, 0) << "the death starts the battle's end";
            }
        }
        EXPECT_EQ(objects.count(), int(std::size(cases)));
        sounds.clear();
        pool.clear();
    }
    EXPECT_EQ(objects.count(), 0);
    ZSM::objMgr = nullptr;
}

// The animation's sound keys reach the sound layer's object, played forward
// from the first key inside the motion's frame range.
TEST(EnemySoundObjLayer, TheAnimationsSoundKeysReachTheSoundLayersObject) {
    ZSM::ObjMgr objects;
    ZSM::objMgr = &objects;
    {
        zbtest::TestEnemy enemy(20);
        Game::EnemySoundObj sound(Game::EnemySoundObj::kBase, &enemy.position);
        sound.attach(&enemy);
        zbtest::AnimSoundEntry first, second;
        first.id = 0x1000;
        first.startFrame = 2.0f;
        second.id = 0x1001;
        second.startFrame = 5.0f;
        const std::vector<uint8_t> keys = zbtest::anim_sound_data({first, second});
        sound.setAnimSound(3, 3, 6, {keys.data(), uint32_t(keys.size())});
        ASSERT_NE(sound.sound(), nullptr);
        QAIAnimeSound& layer = sound.sound()->audio;
        EXPECT_EQ(sound.animSoundID, 3);
        EXPECT_EQ(sound.animKeys.data, keys.data());
        EXPECT_EQ(layer.getStartIndex(), 1) << "the first key at or after frame 3";
        EXPECT_EQ(layer.getEndIndex(), 2);
        sound.resetAnimSound();
        EXPECT_EQ(sound.animKeys.data, nullptr);
    }
    ZSM::objMgr = nullptr;
}

} // namespace
