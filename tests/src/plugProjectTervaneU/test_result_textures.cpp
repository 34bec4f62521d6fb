// The result screens' pictures and rows: the regional result-texture
// archive read through the resource manager (a missing or damaged picture
// falls back to the fallback picture or stays empty), the lookups by
// encyclopedia index, the numbered icon store, and the list of result
// entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/IconTexture.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletList.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ResultRows.h"
#include "Game/ResultTexMgr.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/result_texture_archive.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/yaz_writer.h"

namespace {

namespace sc = zbtest::sample_colours;
using Game::ResultTexMgr::CreateArg;
using ResultTextureStore = Game::ResultTexMgr::Mgr;

constexpr const char* kUsArchive = "user/Selwick/resulttex/us/arc.szs";

Game::PelletConfigList pelletList(const std::vector<std::string>& names) {
    Game::PelletConfigList list;
    for (const std::string& name : names) {
        Game::PelletConfig config;
        config.name = name;
        config.index = int16_t(list.configs.size());
        list.configs.push_back(config);
    }
    list.count = int(list.configs.size());
    return list;
}

// The first texel's colour of a texture made from a flat picture: its
// image's first 4 x 4 block keeps alpha and red, then green and blue.
bool showsColour(const QUTTexture* t, const sc::Rgb& c) {
    if (!t || !t->getHeader() || !t->getImage()) return false;
    const auto* texels = static_cast<const uint8_t*>(t->getImage());
    return texels[1] == c[0] && texels[32] == c[1] && texels[33] == c[2];
}

class ResultTextures : public zbtest::AssetsTreeTest {
protected:
    void writeArchive(const std::vector<zbtest::ResultPicture>& pictures, const char* path = kUsArchive) {
        tree.write(path, zbtest::yaz0_compress(zbtest::result_texture_rarc(pictures)));
    }
};

template <typename Body>
void inTexChild(Body body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20);
        LoadResource::Mgr::create();
        body();
    }));
}

// Two treasures and an item: the first treasure has its own picture, the
// second and the item fall back, the remains have theirs.
TEST_F(ResultTextures, AKindWithoutAPictureShowsTheFallback) {
    writeArchive({{"cup", sc::kResultCup}, {"teki_carcass", sc::kResultRemains}, {"ahiru", sc::kResultFallback}});
    inTexChild([] {
        Game::PelletConfigList treasures = pelletList({"cup", "bell"});
        Game::PelletConfigList items = pelletList({"spray"});
        CreateArg arg;
        arg.treasureList = &treasures;
        arg.itemList = &items;
        arg.heap = QKRHeap::getCurrentHeap();
        arg.region = Game::ResultTexMgr::kAmerica;
        ResultTextureStore textures;
        textures.create(arg);
        HCHECK_EQ(textures.getTreasureCount(), 2);
        HCHECK_EQ(textures.getItemCount(), 1);
        HCHECK(showsColour(textures.getTreasureTexture(0), sc::kResultCup));
        HCHECK(showsColour(textures.getTreasureTexture(1), sc::kResultFallback));
        HCHECK(showsColour(textures.getItemTexture(0), sc::kResultFallback));
        HCHECK(showsColour(textures.getRemainsTexture(), sc::kResultRemains));
        HCHECK(QKRHeap::getCurrentHeap() == arg.heap);
    });
}

// Without the fallback a kind without a picture keeps an empty texture;
// the remains fall back like any kind. A truncated or damaged picture is
// refused with a line and left empty.
TEST_F(ResultTextures, MissingOrDamagedPicturesLeaveEmptyTextures) {
    zbtest::RarcWriter w("arc");
    std::vector<uint8_t> cut = zbtest::screen_layout::solidPicture(sc::kResultCup);
    cut.resize(40);
    w.root().dir("cup", "PICT").file("texture.bti", cut);
    std::vector<uint8_t> bad = zbtest::screen_layout::solidPicture(sc::kResultCup);
    bad[0] = 0x7f; // no format a picture file holds
    w.root().dir("vase", "PICT").file("texture.bti", bad);
    w.root().dir("coin", "PICT").file("texture.bti", zbtest::screen_layout::solidPicture(sc::kResultRemains));
    tree.write(kUsArchive, zbtest::yaz0_compress(w.build()));
    const zbtest::ChildResult r = heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        LoadResource::Mgr::create();
        Game::PelletConfigList treasures = pelletList({"cup", "vase", "bell", "coin"});
        Game::PelletConfigList items = pelletList({});
        CreateArg arg;
        arg.treasureList = &treasures;
        arg.itemList = &items;
        arg.region = Game::ResultTexMgr::kAmerica;
        ResultTextureStore textures;
        textures.create(arg);
        for (int i = 0; i < 3; ++i) HCHECK(textures.getTreasureTexture(i)->getHeader() == nullptr);
        HCHECK(showsColour(textures.getTreasureTexture(3), sc::kResultRemains));
        HCHECK(textures.getRemainsTexture()->getHeader() == nullptr);
        HCHECK(textures.getItemTexture(0) == nullptr);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("QUTTexture: image or palette outside its resource"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("QUTTexture: an image format no picture file holds"), std::string::npos) << r.out << r.err;
}

// An archive cut short on the disc is refused by the mount: the game stops
// naming it to the player (a stop for a game file), rather than showing the
// results without their pictures.
TEST_F(ResultTextures, ACutArchiveStopsNamingIt) {
    std::vector<uint8_t> whole = zbtest::sample_result_texture_rarc();
    whole.resize(whole.size() / 2);
    tree.write(kUsArchive, whole);
    EXPECT_TRUE(stopsForGameFile(
        [] {
            heaptest::makeRoot(8u << 20);
            LoadResource::Mgr::create();
            Game::PelletConfigList treasures = pelletList({"sample_cup"});
            Game::PelletConfigList items = pelletList({});
            CreateArg arg;
            arg.treasureList = &treasures;
            arg.itemList = &items;
            arg.region = Game::ResultTexMgr::kAmerica;
            ResultTextureStore textures;
            textures.create(arg);
        },
        "assets/user/Selwick/resulttex/us/arc.szs is damaged."));
}

// By encyclopedia index: treasures, then items; the treasure count gives
// the first item, anything past both lists the last item; a negative index
// stops the game.
TEST_F(ResultTextures, IndexesRunThroughTreasuresThenItems) {
    writeArchive({{"a", sc::kResultCup}, {"b", sc::kResultRemains}, {"x", sc::kResultFallback}, {"y", {1, 2, 3}}});
    inTexChild([] {
        Game::PelletConfigList treasures = pelletList({"a", "b"});
        Game::PelletConfigList items = pelletList({"x", "y"});
        CreateArg arg;
        arg.treasureList = &treasures;
        arg.itemList = &items;
        arg.region = Game::ResultTexMgr::kAmerica;
        ResultTextureStore textures;
        textures.create(arg);
        struct Case {
            int index;
            QUTTexture* wanted;
        };
        const Case cases[] = {{0, textures.getTreasureTexture(0)}, {1, textures.getTreasureTexture(1)},
                              {2, textures.getItemTexture(0)},     {3, textures.getItemTexture(1)},
                              {4, textures.getItemTexture(1)},     {100000, textures.getItemTexture(1)}};
        for (const Case& c : cases) HCHECK(textures.getTexture(c.index) == c.wanted);
        HCHECK(textures.getTreasureTexture(9) == textures.getTreasureTexture(1));
        HCHECK(showsColour(textures.getTexture(2), sc::kResultFallback));
    });
    EXPECT_TRUE(panicsWith(
        [] {
            heaptest::makeRoot(8u << 20);
            LoadResource::Mgr::create();
            Game::PelletConfigList treasures = pelletList({"a"});
            Game::PelletConfigList items = pelletList({"x"});
            CreateArg arg;
            arg.treasureList = &treasures;
            arg.itemList = &items;
            arg.region = Game::ResultTexMgr::kAmerica;
            ResultTextureStore textures;
            textures.create(arg);
            textures.getTexture(-1);
        },
        "illegal index -1"));
    EXPECT_TRUE(panicsWith(
        [] {
            ResultTextureStore textures;
            textures.getTreasureCount();
        },
        "Z2Assert"));
}

// The region's folder: the three by number, the game's language for 255,
// and any other value stops the game naming it; a missing archive stops it
// naming the path.
TEST_F(ResultTextures, TheRegionPicksTheFolder) {
    struct Case {
        uint8_t region;
        int language;
        const char* folder;
    };
    const Case cases[] = {{0, 0, "jpn"}, {1, 5, "us"}, {2, 0, "pal"}, {255, 5, "jpn"}, {255, 0, "us"}, {255, 2, "us"}};
    for (const Case& c : cases) {
        System* saved = sys;
        sys = zbtest::standInSystem(1.0f / 60.0f);
        sys->language = c.language;
        EXPECT_STREQ(ResultTextureStore::regionFolder(c.region), c.folder) << int(c.region) << " " << c.language;
        sys = saved;
    }
    EXPECT_TRUE(panicsWith([] { ResultTextureStore::regionFolder(3); }, "unknown result texture region 3"));
    EXPECT_TRUE(stopsForGameFile(
        [] {
            heaptest::makeRoot(8u << 20);
            LoadResource::Mgr::create();
            Game::PelletConfigList empty = pelletList({});
            CreateArg arg;
            arg.treasureList = arg.itemList = &empty;
            arg.region = Game::ResultTexMgr::kEurope;
            ResultTextureStore().create(arg);
        },
        "failed to open resulttex/arc.szs\n/user/Selwick/resulttex/pal/arc.szs"));
}

// The numbered store: out-of-range reads are null, writes and an empty
// store stop the game; the loader answers the archive's pictures.
TEST_F(ResultTextures, TheIconStoreChecksItsIndexes) {
    writeArchive({{"ahiru", sc::kResultFallback}}, "user/icons/arc.szs");
    inTexChild([] {
        Game::IconTexture::Loader loader;
        HCHECK(loader.load("/user/icons/arc.szs") != nullptr);
        std::uint32_t size = 0;
        const QUTImageHeader* image = loader.getResource("ahiru/texture.bti", &size);
        HCHECK(image != nullptr && size > 32);
        HCHECK(loader.getResource("none/texture.bti") == nullptr);
        Game::IconTexture::Mgr icons;
        icons.create(3);
        icons.setTexture(2, image, size);
        HCHECK(showsColour(icons.getTexture(2), sc::kResultFallback));
        HCHECK(icons.getTexture(0) && icons.getTexture(0)->getHeader() == nullptr);
        HCHECK(icons.getTexture(-1) == nullptr);
        HCHECK(icons.getTexture(3) == nullptr);
    });
    EXPECT_TRUE(panicsWith(
        [] {
            Game::IconTexture::Mgr icons;
            icons.create(3);
            icons.setTexture(-1, nullptr, 0);
        },
        "illegal index [-1] [0..3)"));
    EXPECT_TRUE(panicsWith([] { Game::IconTexture::Mgr().create(0); }, "Z2Assert"));
    EXPECT_TRUE(panicsWith(
        [] {
            heaptest::makeRoot(8u << 20);
            LoadResource::Mgr::create();
            Game::IconTexture::Loader().load("/user/none/arc.szs");
        },
        "failed to open [/user/none/arc.szs]"));
}

// The rows' list: children in order, a second add of one node stops the
// game, a node without a parent removes as nothing, and a parent that goes
// leaves its children unlinked.
TEST(ResultRows, ChildrenLinkAndUnlink) {
    Game::DNode root;
    Game::Result::TNode a, b, c;
    root.add(&a);
    root.add(&b);
    root.add(&c);
    EXPECT_EQ(root.getChildCount(), 3);
    EXPECT_EQ(root.firstChild, &a);
    EXPECT_EQ(c.prev, &b);
    b.remove();
    EXPECT_EQ(root.getChildCount(), 2);
    EXPECT_EQ(a.next, &c);
    EXPECT_EQ(c.prev, &a);
    EXPECT_EQ(b.parent, nullptr);
    b.remove();
    a.remove();
    EXPECT_EQ(root.firstChild, &c);
    EXPECT_EQ(c.prev, nullptr);
    {
        Game::DNode parent;
        parent.add(&a);
        parent.add(&b);
    }
    EXPECT_EQ(a.parent, nullptr);
    EXPECT_EQ(b.parent, nullptr);
    EXPECT_EQ(a.next, nullptr);
    // The first and the last child added again.
    for (bool last : {false, true}) {
        EXPECT_TRUE(panicsWith(
            [last] {
                Game::DNode other;
                Game::DNode first, second;
                other.add(&first);
                other.add(&second);
                other.add(last ? &second : &first);
            },
            "DNode add err count 2"))
            << last;
    }
}

// The rows of a haul as the result states build them: the items, then the
// treasures, each with its picture, count, value and lost count; the
// remains lumped into one row with the remains' picture and value -1.
TEST_F(ResultTextures, AHaulsRowsTakeTheirPicturesAndValues) {
    writeArchive({{"cup", sc::kResultCup}, {"teki_carcass", sc::kResultRemains}, {"ahiru", sc::kResultFallback}});
    inTexChild([] {
        System* saved = sys;
        sys = zbtest::standInSystem(1.0f / 60.0f);
        Game::PelletList::mgr = new Game::PelletList::Mgr(Game::PelletList::Mgr::Empty{});
        auto& lists = Game::PelletList::mgr->lists;
        lists[Game::PelletList::kTreasure] = pelletList({"vase", "cup"});
        lists[Game::PelletList::kTreasure].configs[1].money = 30;
        lists[Game::PelletList::kItem] = pelletList({"spray"});
        lists[Game::PelletList::kCarcass] = pelletList({"bug"});
        lists[Game::PelletList::kCarcass].configs[0].money = 2;
        Game::KindCounter treasures, items, lostItems, carcasses;
        treasures.alloc(2);
        items.alloc(1);
        lostItems.alloc(1);
        carcasses.alloc(1);
        treasures(1) = 2;
        lostItems(0) = 1;
        carcasses(0) = 3;
        Game::ResultRows rows;
        rows.make();
        HCHECK(rows.textures != nullptr);
        HCHECK_EQ(rows.addKinds(Game::PelletList::kItem, items, &lostItems), 1);
        HCHECK_EQ(rows.addKinds(Game::PelletList::kTreasure, treasures, nullptr), 1);
        HCHECK_EQ(rows.addRemains(carcasses, true), 1);
        HCHECK_EQ(rows.root.getChildCount(), 3);
        auto* item = static_cast<Game::Result::TNode*>(rows.root.firstChild);
        auto* cup = static_cast<Game::Result::TNode*>(item->next);
        auto* remains = static_cast<Game::Result::TNode*>(cup->next);
        // The spray, lost: its name after the two treasures' in the numbering.
        HCHECK(item->count == 0 && item->mark == 1 && item->nameTag == Game::Result::makeNameTag(2));
        HCHECK(showsColour(item->texture, sc::kResultFallback));
        HCHECK(cup->count == 2 && cup->value == 30 && cup->total == 60 && cup->mark == 0);
        HCHECK(cup->nameTag == Game::Result::makeNameTag(1) && showsColour(cup->texture, sc::kResultCup));
        HCHECK(remains->count == 3 && remains->total == 6 && remains->value == -1 && remains->nameTag == 0);
        HCHECK(remains->mark == 1 && showsColour(remains->texture, sc::kResultRemains));
        Game::PelletList::mgr = nullptr;
        sys = saved;
    });
}

TEST(ResultRows, NameTagsAreNumberedFromTheIndex) {
    EXPECT_EQ(Game::Result::makeNameTag(0), ::Screen::tag("0101_00"));
    EXPECT_EQ(Game::Result::makeNameTag(11), ::Screen::tag("0112_00"));
    EXPECT_EQ(Game::Result::makeNameTag(98), ::Screen::tag("0199_00"));
    // The hundreds raise the second letter past the digits.
    EXPECT_EQ(Game::Result::makeNameTag(99), ::Screen::tag("0200_00"));
    EXPECT_EQ(Game::Result::makeNameTag(998), ::Screen::tag("0:99_00"));
    EXPECT_TRUE(panicsWith([] { Game::Result::makeNameTag(999); }, "hvkUtil"));
    Game::Result::TNode row;
    row.setWithMark(Game::Result::makeNameTag(3), nullptr, 2, 20, 10, 1);
    EXPECT_EQ(row.total, 20);
    EXPECT_EQ(row.mark, 1);
}

} // namespace
