// The general enemy parameters: their defaults, a species file that names
// some of them, unknown and damaged entries, and the flag word's halves.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Enemies/EnemyParmsBase.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/rarc_writer.h"

using Game::EnemyParmsBase;

namespace {

constexpr const char* kPath = "/enemyParm.txt";

std::string creatureGroup() { return zbtest::ParamTextWriter().begin("Creature::Property").end().str(); }

// The species file: the creature group, then the general group's entries.
std::string parmFile(const std::vector<std::pair<const char*, const char*>>& entries) {
    zbtest::ParamTextWriter general;
    general.begin("EnemyParmsBase");
    for (const auto& [tag, value] : entries) general.entry(tag, 4, value);
    return creatureGroup() + general.end().str();
}

std::vector<uint8_t> archiveWith(const std::string* file) {
    zbtest::RarcWriter w("arc");
    // Archives keep their names in lower case; the look-up lowers the path.
    if (file) w.root().file("enemyparm.txt", *file);
    // A neighbour whose bytes a reader running past the file would meet.
    w.root().file("enemycoll.txt", std::string("{fp06} 4 999.0 {_eof} "));
    return w.build();
}

QKRArchive* mount(const std::vector<uint8_t>& image, QKRHeap* heap) {
    void* copy = std::malloc(image.size());
    std::memcpy(copy, image.data(), image.size());
    return QKRArchive::mount(copy, uint32_t(image.size()), heap, 1);
}

// Every value of the general group, in list order, as floats.
std::vector<float> values(const EnemyParmsBase& parms) {
    std::vector<float> out;
    for (BaseParm* p = parms.general.first; p; p = p->next) {
        if (p->size() != 4) continue;
        if (auto* f = dynamic_cast<Parm<float>*>(p))
            out.push_back(f->value);
        else
            out.push_back(float(static_cast<Parm<int>*>(p)->value));
    }
    return out;
}

} // namespace

TEST(EnemyParms, TheGroupHoldsTheFortyFiveParametersInFileOrder) {
    EnemyParmsBase parms;
    std::vector<std::string> tags;
    for (BaseParm* p = parms.general.first; p; p = p->next) {
        char text[5] = {char(p->id.getID() >> 24), char(p->id.getID() >> 16), char(p->id.getID() >> 8),
                        char(p->id.getID()), 0};
        tags.push_back(text);
    }
    ASSERT_EQ(tags.size(), 45u);
    EXPECT_EQ(tags.front(), "fp00");
    EXPECT_EQ(tags[1], "fp27");
    EXPECT_EQ(tags[4], "fp01");
    EXPECT_EQ(tags[37], "fp38");
    EXPECT_EQ(tags[38], "ip01");
    EXPECT_EQ(tags.back(), "ip07");
    EXPECT_STREQ(parms.general.name, "EnemyParmsBase");
    EXPECT_EQ(parms.parmsFlags, 0u);
}

TEST(EnemyParms, ASpeciesWithoutAFileKeepsEveryDefault) {
    const std::vector<uint8_t> image = archiveWith(nullptr);
    auto r = heaptest::inChild([&] {
        QKRHeap* root = heaptest::makeRoot(1u << 20);
        QKRArchive* arc = mount(image, root);
        HCHECK(arc != nullptr);
        EnemyParmsBase parms;
        HCHECK(!parms.loadFile(arc, kPath));
        HCHECK(parms.general.life.value == 100.0f);
        HCHECK(parms.general.moveSpeed.value == 80.0f);
        HCHECK(parms.general.territoryRadius.value == 200.0f);
        HCHECK(parms.general.shakeHitsD.value == 30);
        HCHECK(parms.property.accel.value == 0.1f);
        HCHECK(!parms.loadFile(nullptr, kPath));
    });
    EXPECT_CHILD_OK(r);
}

// Only the named entries change; an entry the group does not have is skipped
// by its size and the reading goes on behind it.
TEST(EnemyParms, AFileChangesOnlyTheParametersItNames) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> entries;
        int changedIndex; // in list order; -1 none
        float expected;
    };
    const Case cases[] = {
        {"speed alone", {{"fp06", "120.000000"}}, 12, 120.0f},
        {"an unknown tag before life", {{"zz99", "7.0"}, {"fp00", "250.000000"}}, 0, 250.0f},
        {"the last integer", {{"ip07", "12"}}, 44, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = parmFile(c.entries);
        const std::vector<uint8_t> image = archiveWith(&file);
        auto r = heaptest::inChild([&] {
            QKRHeap* root = heaptest::makeRoot(1u << 20);
            QKRArchive* arc = mount(image, root);
            HCHECK(arc != nullptr);
            EnemyParmsBase defaults, parms;
            HCHECK(parms.loadFile(arc, kPath));
            std::vector<float> want = values(defaults);
            if (c.changedIndex >= 0) want[size_t(c.changedIndex)] = c.expected;
            HCHECK(values(parms) == want);
            HCHECK(parms.property.friction.value == defaults.property.friction.value);
        });
        EXPECT_CHILD_OK(r);
    }
}

// A file cut anywhere never reads past its own bytes into the archive; what
// it gave before the cut stays, the rest keeps its defaults, and one line
// names it.
TEST(EnemyParms, ACutFileKeepsWhatItGaveAndNamesItself) {
    const std::string whole = parmFile({{"fp00", "250.000000"}, {"fp06", "120.000000"}});
    const size_t speedAt = whole.find("{fp06}");
    const size_t endAt = whole.rfind("{_eof}");
    ASSERT_NE(speedAt, std::string::npos);
    struct Case {
        size_t cut;
        float life, speed;
    };
    const Case cases[] = {
        {0, 100.0f, 80.0f},           {10, 100.0f, 80.0f},     {speedAt, 250.0f, 80.0f},
        {speedAt + 9, 250.0f, 80.0f}, {endAt, 250.0f, 120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        const std::string file = whole.substr(0, c.cut);
        const std::vector<uint8_t> image = archiveWith(&file);
        auto r = heaptest::inChild([&] {
            QKRHeap* root = heaptest::makeRoot(1u << 20);
            QKRArchive* arc = mount(image, root);
            HCHECK(arc != nullptr);
            EnemyParmsBase parms;
            HCHECK(parms.loadFile(arc, kPath));
            HCHECK(parms.general.life.value == c.life);
            HCHECK(parms.general.moveSpeed.value == c.speed);
            HCHECK(parms.general.territoryRadius.value == 200.0f);
        });
        EXPECT_CHILD_OK(r);
        EXPECT_NE(r.out.find("[EnemyParms] /enemyParm.txt ends early"), std::string::npos) << r.out;
    }
}

TEST(EnemyParms, TheFlagHalvesAreSetAndClearedOnTheirOwn) {
    struct Case {
        uint32_t set1, set2, reset;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x00010002, 0, 0x00010002, 0},
        {0x0000ffff, 0x00000001, 0, 0x0000ffff},          // no carry into the high half
        {0xffff0000, 0x00010000, 0x00000000, 0xffff0000}, // none out of it
        {0x00030005, 0x00040008, 0x00010001, 0x0006000c},
    };
    for (const Case& c : cases) {
        EnemyParmsBase parms;
        parms.setFlag(c.set1);
        parms.setFlag(c.set2);
        parms.resetFlag(c.reset);
        EXPECT_EQ(parms.parmsFlags, c.expected) << std::hex << c.set1 << " " << c.set2 << " " << c.reset;
    }
}
