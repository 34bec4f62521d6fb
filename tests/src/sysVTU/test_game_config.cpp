#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/GameConfig.h"
#include "Stream.h"
#include "System.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/child_process.h"

namespace {

using Game::gameConfig;

// Restores the process-wide configuration and system pointer after a case.
class GameConfigTest : public testing::Test {
protected:
    void SetUp() override {
        savedLanguage = gameConfig.parms.language.value;
        savedMultiLang = gameConfig.parms.pelletMultiLang.value;
        savedSys = sys;
    }
    void TearDown() override {
        gameConfig.parms.language.value = savedLanguage;
        gameConfig.parms.pelletMultiLang.value = savedMultiLang;
        sys = savedSys;
    }

    char* savedLanguage = nullptr;
    int savedMultiLang = 0;
    System* savedSys = nullptr;
};

TEST_F(GameConfigTest, TheThirtyEightKeysInOrderWithTheirDefaults) {
    struct Key {
        const char* name;
        int value; // for the two string keys: unused, their default is ""
        bool isString;
    };
    const Key keys[] = {
        {"gamePrint", 0, false},
        {"Print", 0, false},
        {"dremmetPrint", 0, false},
        {"tessalyPrint", 0, false},
        {"corvalePrint", 0, false},
        {"tervanePrint", 0, false},
        {"brasselPrint", 0, false},
        {"quilloryPrint", 0, false},
        {"halvickPrint", 0, false},
        {"wendrickPrint", 0, false},
        {"pellhamPrint", 0, false},
        {"zsoundPrint", 0, false},
        {"shortCutUp", -1, false},
        {"shortCutDown", -1, false},
        {"shortCutLeft", -1, false},
        {"shortCutRight", -1, false},
        {"allocAllEnemy", 0, false},
        {"mapparts_path", 0, true},
        {"publicity", 1, false},
        {"pelletMultiLang", 1, false},
        {"AI", 0, false},
        {"timers", 0, false},
        {"vsTest", 0, false},
        {"vsDeathType", 1, false},
        {"vsHiba", 0, false},
        {"vsY", 0, false},
        {"E3version", 0, false},
        {"dorrit_cherry", 0, false},
        {"rovinClubDevelop", 0, false},
        {"heapStatusPrint", 0, false},
        {"heapFreeSize", 1, false},
        {"baseGameNewCheck", 0, false},
        {"ROziVersion", 0, false},
        {"velmoraVersion", 0, false},
        {"language", 0, true},
        {"autosaveOff", 0, false},
        {"vsDebugSelectPattern", 0, false},
        {"vsFifo", 0, false},
    };
    static_assert(std::size(keys) == 38);
    EXPECT_STREQ(gameConfig.parms.name, "GameConfig");

    // The list holds the keys last registered first.
    std::vector<TagParm*> parms;
    for (TagParm* p = gameConfig.parms.head; p; p = p->next) parms.insert(parms.begin(), p);
    ASSERT_EQ(parms.size(), std::size(keys));
    for (size_t i = 0; i < parms.size(); ++i) {
        SCOPED_TRACE(keys[i].name);
        EXPECT_STREQ(parms[i]->name, keys[i].name);
        if (keys[i].isString) {
            auto* s = dynamic_cast<StringTagParm*>(parms[i]);
            ASSERT_NE(s, nullptr);
            ASSERT_NE(s->value, nullptr);
            EXPECT_STREQ(s->value, "");
        } else {
            auto* v = dynamic_cast<PrimTagParm<int>*>(parms[i]);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->value, keys[i].value);
        }
    }
}

TEST_F(GameConfigTest, LanguageCodes) {
    struct Case {
        const char* code;
        int index;
    } const cases[] = {
        {"eng", 0},
        {"fra", 1},
        {"ger", 2},
        {"hol", 0},
        {"ita", 4},
        {"jpn", 5},
        {"spa", 6},
        // Anything else leaves the index as it was (3 here).
        {"HOL", 3},
        {"", 3},
        {"en", 3},
        {"engl", 3},
        {"Jpn", 3},
        {nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code ? c.code : "(null)");
        EXPECT_EQ(Game::GameConfig::Parms::languageIndex(c.code, 3), c.index);
    }
}

// The system object keeps its game flow for the whole run, so the case runs
// in a child; its status names the first step that went wrong.
TEST_F(GameConfigTest, ApplySetsTheSystemLanguageFromTheLanguageKey) {
    auto r = zbtest::run_forked([] {
        // The system's resource manager carves its heap from the current one;
        // the root keeps room for the case's own strings beside the system heap.
        heaptest::makeRoot(48u << 20);
        System system;
        if (system.language != 0) return 1;
        // The defaults keep English.
        gameConfig.parms.apply("gameConfig.ini");
        if (system.language != 0) return 2;
        // A list read through the tag reader, then applied.
        std::string text = "pelletMultiLang 0 language jpn end";
        RamStream in(text.data(), int(text.size()));
        in.mode = STREAM_MODE_TEXT;
        gameConfig.parms.read(in);
        if (gameConfig.parms.pelletMultiLang.value != 0) return 3;
        gameConfig.parms.apply("gameConfig.ini");
        if (system.language != 5) return 4;
        char upper[] = "HOL";
        gameConfig.parms.language.value = upper;
        gameConfig.parms.apply("gameConfig.ini");
        if (system.language != 5) return 5;
        char hol[] = "hol";
        gameConfig.parms.language.value = hol;
        gameConfig.parms.apply("gameConfig.ini");
        if (system.language != 0) return 6;
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << r.err;
}

// A test run's language switch stands for the key's text, whatever the key
// holds, under the key's own rule; the switch is read once, so each case
// runs in a child of its own.
TEST_F(GameConfigTest, TheTestLanguageSwitchStandsForTheKey) {
    struct Case {
        const char* switchText;
        const char* key;
        int language;
    };
    const Case cases[] = {
        {"jpn", "", 5},    // the runs' Japanese on a configuration that names none
        {"jpn", "ita", 5}, // the switch wins over the key
        {"fra", "jpn", 1}, // and names any language
        {"Jpn", "ita", 0}, // not a code: the language stays as it was
        {"", "ita", 0},    // set but empty counts as set, and names no language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.switchText) + " over " + c.key);
        auto r = zbtest::run_forked([&c] {
            heaptest::makeRoot(48u << 20);
            System system;
            ::setenv("ZIBBET_TEST_LANGUAGE", c.switchText, 1);
            std::string key = c.key;
            gameConfig.parms.language.value = key.data();
            gameConfig.parms.apply("gameConfig.ini");
            return system.language == c.language ? 0 : 10 + system.language;
        });
        EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << r.err;
    }
}

TEST_F(GameConfigTest, ApplyWithoutASystemChangesNothing) {
    sys = nullptr;
    char jpn[] = "jpn";
    gameConfig.parms.language.value = jpn;
    gameConfig.parms.apply("gameConfig.ini");
    EXPECT_EQ(sys, nullptr);
}

} // namespace
