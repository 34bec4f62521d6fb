// The pellet lists: the archive of the game's language, look-ups by name and
// by encyclopedia number, and archives that lack a file or are cut.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Game/GameConfig.h"
#include "Game/Pellets/PelletList.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/assets_tree.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/yaz_writer.h"

using namespace zbtest;
using Game::PelletList::Mgr;

namespace {

struct Config {
    std::string name;
    int dictNo;
};

std::string configText(const std::vector<Config>& configs) {
    std::vector<PelletConfigBlock> blocks;
    for (const Config& c : configs) blocks.push_back(PelletConfigBlock(c.name).set("dictionary", c.dictNo));
    return pelletConfigText(blocks);
}

// Carcasses and treasures share "twin"; treasures take numbers 1-2, items 3-4.
std::vector<std::string> standardTexts() {
    return {configText({{"one", 0}, {"five", 0}}), configText({{"twin", 0}, {"beetle", 0}}), configText({{"berry", 0}}),
            configText({{"crown", 2}, {"twin", 1}}), configText({{"spray", 4}, {"boots", 3}})};
}

std::vector<uint8_t> archive(const std::vector<std::string>& texts, int leaveOut = -1) {
    RarcWriter w("pelletlist");
    for (int kind = 0; kind < Game::PelletList::kKindCount; ++kind)
        if (kind != leaveOut) w.root().file(Mgr::kConfigFiles[kind], texts[size_t(kind)]);
    return yaz0_compress(w.build());
}

void installArchive(AssetsTree& tree, const std::vector<uint8_t>& image, const char* word = "us") {
    tree.write(std::string("user/Yovan/Pellet/") + word + "/pelletlist_" + word + ".szs", image);
}

// Runs `body` on the global manager made from the disc, in a child with a heap.
void withLists(const std::function<void(Mgr&)>& body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20);
        Mgr::create();
        HCHECK(Game::PelletList::mgr != nullptr);
        if (Game::PelletList::mgr) body(*Game::PelletList::mgr);
    }));
}

TEST(PelletList, ListsLoadFromTheLanguagesArchive) {
    AssetsTree tree;
    installArchive(tree, archive(standardTexts()));
    withLists([](Mgr& m) {
        HCHECK_EQ(m.getConfigCount(Game::PelletList::kNumberPellet), 2);
        HCHECK_EQ(m.getConfigCount(Game::PelletList::kFruit), 1);
        HCHECK_EQ(m.getDictionaryNum(), 4);
        int kind = -1;
        Game::PelletConfig* twin = m.getConfigAndKind("twin", kind);
        HCHECK_EQ(kind, 1); // the carcass list is searched before the treasures
        HCHECK(twin == m.getConfigList(Game::PelletList::kCarcass)->getPelletConfig("twin"));
        HCHECK(m.getConfigAndKind("nothing", kind) == nullptr);
        HCHECK_EQ(kind, 4);
        // Treasures first, then items, each by its own number.
        HCHECK(m.getConfigByDictNo(0)->name == "twin");
        HCHECK(m.getConfigByDictNo(3)->name == "spray");
        HCHECK_EQ(m.getDictionaryIndex(0), 1); // twin is the second treasure
        HCHECK_EQ(m.getDictionaryIndex(3), 2); // the first item's number - 1: the treasure count
        HCHECK_EQ(m.getDictionaryIndex(2), 3);
    });
}

TEST(PelletList, ArchiveByLanguage) {
    // Only English and Japanese lists exist; every other language reads the
    // English one.
    const std::pair<int, const char*> cases[] = {{0, "/user/Yovan/Pellet/us/pelletlist_us.szs"},
                                                 {5, "/user/Yovan/Pellet/jpn/pelletlist_jpn.szs"},
                                                 {2, "/user/Yovan/Pellet/us/pelletlist_us.szs"}};
    for (const auto& [language, path] : cases) {
        char out[128];
        Mgr::archivePath(language, out);
        EXPECT_STREQ(out, path) << language;
    }
}

TEST(PelletList, LookUpsOutsideTheListsStop) {
    AssetsTree tree;
    installArchive(tree, archive(standardTexts()));
    auto stopsWith = [](const std::function<void(Mgr&)>& call, const char* message) {
        return panicsWith(
            [&] {
                heaptest::makeRoot(8u << 20);
                Mgr::create();
                call(*Game::PelletList::mgr);
            },
            message);
    };
    EXPECT_TRUE(stopsWith([](Mgr& m) { m.getConfigByDictNo(4); }, "Z2Assert"));
    EXPECT_TRUE(stopsWith([](Mgr& m) { m.getConfigList(5); }, "Z2Assert"));
    EXPECT_TRUE(stopsWith([](Mgr& m) { m.getDictionaryIndex(9); }, "dictNo:9"));
}

TEST(PelletList, BadArchivesStopWithTheirMessage) {
    const std::vector<std::string> texts = standardTexts();
    std::string cut = texts[3];
    cut.resize(cut.rfind("twin"));
    std::vector<std::string> cutTexts = texts;
    cutTexts[3] = cut;
    struct Case {
        std::vector<uint8_t> image;
        bool multiLang;
        const char* message;
        const char* told; // what the player is told of the archive, or none
    } cases[] = {
        {archive(texts, 2), true, "no config file [fruit_config.txt]", "pelletlist_us.szs is damaged"},
        {archive(cutTexts), true, "Reached EOF", "pelletlist_us.szs is damaged"},
        {{}, true, "no pelletlist.szs", "assets/user/Yovan/Pellet/us/pelletlist_us.szs is missing"},
        {archive(texts), false, "don't use this !", nullptr},
    };
    for (const Case& c : cases) {
        AssetsTree tree;
        if (!c.image.empty()) installArchive(tree, c.image);
        const auto load = [&] {
            heaptest::makeRoot(8u << 20);
            Game::gameConfig.parms.pelletMultiLang.value = c.multiLang ? 1 : 0;
            Mgr::create();
        };
        // A stop for the archive tells the player of it; the others are
        // the game's own checks.
        if (c.told) {
            EXPECT_TRUE(stopsForGameFile(load, c.message)) << c.message;
            EXPECT_TRUE(stopsForGameFile(load, c.told)) << c.message;
        } else {
            EXPECT_TRUE(panicsWith(load, c.message)) << c.message;
        }
    }
}

} // namespace
