// The encyclopedia's creature specimens on the general enemy manager, with
// test species whose births are recorded: a single creature on its
// position, a group in its disc, the Derede's butterflies, a failed birth,
// and the clearing that takes the manager away.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/IllustratedBook/EnemyTexMgr.h"
#include "LoadResource.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/support/screen_layout_writer.h"
#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/Fauna/ShijimiChou.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/enemy_mgr_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/yaz_writer.h"

namespace {

using Game::GeneralEnemyMgr;
using Mgr = enemymgrtest::NoFilesMgr;

bool g_refuse = false;

// The butterflies' manager, hearing the resting swarms it is asked for; it
// holds no butterflies and loads nothing.
struct HeardRests : Game::ShijimiChou::Mgr {
    HeardRests() : Game::ShijimiChou::Mgr(0, 1) { last = this; }
    ~HeardRests() override { last = nullptr; }
    void alloc() override {}
    struct Ask {
        Vector3f position;
        Game::EnemyBase* host;
        int count;
        Game::ShijimiChou::Placement placement;
    };
    Game::EnemyBase* createRestingFlock(Game::EnemyBirthArg& arg, Game::EnemyBase* host, int count,
                                        Game::ShijimiChou::Placement placement) override {
        asked.push_back({arg.position, host, count, placement});
        return nullptr;
    }
    std::vector<Ask> asked;
    static HeardRests* last;
};
HeardRests* HeardRests::last = nullptr;

Game::EnemyMgrBase* testFactory(int type, int count, uint8_t) {
    if (g_refuse) return nullptr;
    if (type == Game::ShijimiChou::kType) return new HeardRests;
    return new Mgr(count, type);
}

std::vector<float> g_draws;
size_t g_drawn = 0;
float scripted() { return g_drawn < g_draws.size() ? g_draws[g_drawn++] : 0.5f; }

void setUp() {
    heaptest::makeRoot(64u << 20);
    GeneralEnemyMgr::setMgrFactory(testFactory);
    Game::IllustratedBook::randomSource = scripted;
}

GameZukanBirth group(int kind, int count, float range) {
    GameZukanBirth b;
    b.kind = kind;
    b.count = count;
    b.at[0] = 120.0f;
    b.at[2] = -40.0f;
    b.range = range;
    return b;
}

TEST(ZukanSubjects, OneCreatureStandsOnItsPositionAndClearingTakesTheManager) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        setUp();
        game_zukan_open_creatures();
        HCHECK(game_zukan_has_creatures()); // the manager stands before any birth
        auto* first = static_cast<enemymgrtest::TestObj*>(game_zukan_birth_creatures(group(2, 1, 300.0f)));
        HCHECK(first != nullptr);
        HCHECK(first && first->bornAt.x == 120.0f && first->bornAt.z == -40.0f);
        HCHECK(first && first->bornFacing == 0.0f);
        HCHECK(game_zukan_has_creatures());
        HCHECK_EQ(g_drawn, size_t(0));
        game_zukan_clear_creatures();
        HCHECK(!game_zukan_has_creatures());
        HCHECK(Game::generalEnemyMgr == nullptr);
    }));
}

TEST(ZukanSubjects, AGroupIsBornInItsDiscWithButterfliesWhenAsked) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        setUp();
        GameZukanBirth b = group(2, 4, 200.0f);
        b.swarm = true;
        game_zukan_open_creatures();
        game_zukan_birth_creatures(b);
        Mgr* dereds = static_cast<Mgr*>(Game::generalEnemyMgr->getEnemyMgr(2));
        HCHECK(dereds != nullptr);
        HCHECK(Game::generalEnemyMgr->getEnemyMgr(77) != nullptr);
        HeardRests* rests = HeardRests::last;
        HCHECK(rests != nullptr);
        HCHECK(rests && rests->asked.size() == 1);
        if (rests && rests->asked.size() == 1) {
            // On the first creature, 45 above it, behind it rather than exactly there.
            HCHECK_EQ(rests->asked[0].count, 5);
            HCHECK(rests->asked[0].position.y == 45.0f);
            HCHECK(rests->asked[0].host != nullptr);
            HCHECK(rests->asked[0].placement == Game::ShijimiChou::Placement::BehindHost);
        }
        int alive = 0;
        for (int i = 0; dereds && i < dereds->getMaxObjects(); i++) {
            const Vector3f at = dereds->at(i).bornAt;
            if (!dereds->at(i).isAlive()) continue;
            ++alive;
            const float dx = at.x - 120.0f;
            const float dz = at.z + 40.0f;
            HCHECK(dx * dx + dz * dz <= 260.0f * 260.0f); // the disc, widened by the spreading
        }
        HCHECK_EQ(alive, 4);
        game_zukan_clear_creatures();
        // Without the swarm no butterfly manager is made.
        game_zukan_open_creatures();
        game_zukan_birth_creatures(group(2, 1, 0.0f));
        HCHECK(Game::generalEnemyMgr->getEnemyMgr(77) == nullptr);
        game_zukan_clear_creatures();
    }));
}

TEST(ZukanSubjects, AFailedBirthStopsTheGame) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        setUp();
        g_refuse = true;
        game_zukan_open_creatures();
        game_zukan_birth_creatures(group(3, 1, 0.0f));
    });
    EXPECT_NE((r.out + r.err).find("BIRTH FAILED !! ID:3"), std::string::npos) << r.out << r.err;
}

// A specimen's manager is opened once: a second one, or a birth without
// one, stops the game.
TEST(ZukanSubjects, TheManagerIsOpenedExactlyOnce) {
    for (bool twice : {true, false}) {
        const zbtest::ChildResult r = heaptest::inChild([twice] {
            setUp();
            if (twice) {
                game_zukan_open_creatures();
                game_zukan_open_creatures();
            } else {
                game_zukan_birth_creatures(group(2, 1, 0.0f));
            }
        });
        EXPECT_TRUE(r.aborted()) << twice;
        EXPECT_NE(r.err.find("P2Assert in \"singleGS_Zukan\""), std::string::npos) << r.out << r.err;
    }
}

constexpr zbtest::sample_colours::Rgb kDummyIcon = {40, 40, 40};
constexpr zbtest::sample_colours::Rgb kDeredeIcon = {200, 10, 10};

// The icon archive (its member names lower-cased, as archives keep them):
// Derede's own icon, and the dummy unless `withDummy` is clear.
void writeIcons(zbtest::AssetsTree& tree, bool withDummy) {
    zbtest::RarcWriter arc("arc");
    if (withDummy)
        arc.root().dir("zzdummy", "ZZDU").file("texture.bti", zbtest::screen_layout::solidPicture(kDummyIcon));
    arc.root().dir("derede", "DERE").file("texture.bti", zbtest::screen_layout::solidPicture(kDeredeIcon));
    tree.write("user/Corvale/enemyTex/arc.szs", zbtest::yaz0_compress(arc.build()));
}

// The first texel's red, as a flat picture's image keeps it.
bool filledWith(const QUTTexture* texture, const zbtest::sample_colours::Rgb& c) {
    return texture && texture->getImage() && static_cast<const uint8_t*>(texture->getImage())[1] == c[0];
}

// Every kind id has an icon: its own where the archive has one under its
// name, the dummy for the others and for ids the table has no name for.
class ZukanIcons : public zbtest::AssetsTreeTest {};

TEST_F(ZukanIcons, EveryKindGetsItsOwnIconOrTheDummy) {
    writeIcons(tree, true);
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        LoadResource::Mgr::create();
        Game::IllustratedBook::EnemyTexMgr* icons = game_zukan_load_creature_icons();
        HCHECK(icons != nullptr);
        if (!icons) return;
        HCHECK_EQ(icons->count, 102);
        HCHECK(filledWith(icons->getTexture(2), kDeredeIcon));
        HCHECK(filledWith(icons->getTexture(0), kDummyIcon)); // Pelplant has none of its own
        HCHECK(Game::EnemyInfoFunc::getEnemyNameById(39, Game::kEnemyInfoAny) == nullptr);
        HCHECK(filledWith(icons->getTexture(39), kDummyIcon));
        HCHECK(filledWith(icons->getTexture(101), kDummyIcon));
    }));
}

TEST_F(ZukanIcons, AMissingArchiveOrDummyStopsTheGame) {
    const zbtest::ChildResult noArchive = heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        LoadResource::Mgr::create();
        game_zukan_load_creature_icons();
    });
    EXPECT_NE((noArchive.out + noArchive.err).find("failed to open [/user/Corvale/enemyTex/arc.szs]"),
              std::string::npos)
        << noArchive.out << noArchive.err;
    writeIcons(tree, false);
    const zbtest::ChildResult noDummy = heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        LoadResource::Mgr::create();
        game_zukan_load_creature_icons();
    });
    EXPECT_TRUE(noDummy.aborted()) << noDummy.out << noDummy.err;
    EXPECT_NE((noDummy.out + noDummy.err).find("singleGS_Zukan"), std::string::npos) << noDummy.err;
}

} // namespace
