// The play camera's parameter file: the shake set's entries, the two camera
// sets and the shake set read from one stream, and a file cut short or
// damaged, which keeps what was read before the damage and says so.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/CameraParms.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/param_file_writer.h"

namespace {

TEST(PlayCameraParms, ShakeSetHoldsEveryEntryInOrder) {
    Game::VibrationParms parms;
    EXPECT_STREQ(parms.name, "VibrationParms");
    struct Case {
        const char* id;
        const char* comment;
        float value, minimum, maximum;
    } const cases[] = {
        {"celv", "ELEVATION_LIGHT(vib)", 1.0f, 0, 10},      {"cemv", "ELEVATION_MIDDLE(vib)", 3.0f, 0, 10},
        {"cehv", "ELEVATION_HARD(vib)", 5.0f, 0, 10},       {"cess", "ELEVATION_SLOW(speed)", 15.0f, 0, 100},
        {"cems", "ELEVATION_MIDDLE(speed)", 25.0f, 0, 100}, {"cefs", "ELEVATION_FAST(speed)", 35.0f, 0, 100},
        {"cest", "ELEVATION_SHORT(time)", 0.3f, 0, 5},      {"cemt", "ELEVATION_MIDDLE(time)", 0.75f, 0, 5},
        {"celt", "ELEVATION_LONG(time)", 1.5f, 0, 5},       {"ceqv", "ELEVATION_HARD(Vib)", 20.0f, 0, 50},
        {"ceqs", "ELEVATION_HARD(Speed)", 35.0f, 0, 100},   {"ceqt", "ELEVATION_HARD(Time)", 0.25f, 0, 5},
        {"czsv", "ZOOM_SHORT(Vib)", 25.0f, 0, 100},         {"czss", "ZOOM_SHORT(Speed)", 35.0f, 0, 50},
        {"czst", "ZOOM_SHORT(Time)", 0.75f, 0, 5},          {"casv", "AZIMUTH_SHORT(Vib)", 0.06f, 0, 1},
        {"cass", "AZIMUTH_SHORT(Speed)", 40.0f, 0, 50},     {"cast", "AZIMUTH_SHORT(Time)", 0.75f, 0, 5},
        {"cmdm", "Vib Max Distance", 750.0f, 0, 1000},
    };
    BaseParm* p = parms.first;
    for (const Case& c : cases) {
        ASSERT_NE(p, nullptr) << c.id;
        auto* entry = static_cast<Parm<float>*>(p);
        EXPECT_STREQ(entry->id.getStr(), c.id);
        EXPECT_STREQ(entry->comment, c.comment);
        EXPECT_FLOAT_EQ(entry->value, c.value) << c.id;
        EXPECT_FLOAT_EQ(entry->minimum, c.minimum) << c.id;
        EXPECT_FLOAT_EQ(entry->maximum, c.maximum) << c.id;
        p = p->next;
    }
    EXPECT_EQ(p, nullptr);
}

std::string wholeFile() {
    return zbtest::ParamTextWriter().begin("CameraParms").entry("cnld", 4, "700.000000", "Near(Low)").end().str() +
           zbtest::ParamTextWriter().begin("CameraParms").entry("cmtb", 4, "0.500000", "damping").end().str() +
           zbtest::ParamTextWriter()
               .begin("VibrationParms")
               .entry("zzzz", 4, "9", "unknown")
               .entry("cmdm", 4, "500.000000", "range")
               .end()
               .str();
}

struct ReadAll {
    Game::CameraParms single, both;
    Game::VibrationParms shakes;
    int whole = 0; // sets read to their end
    explicit ReadAll(std::string text) {
        RamStream stream(text.data(), int(text.size()));
        stream.mode = STREAM_MODE_TEXT;
        stream.tabDepth = 0;
        whole += single.readChecked(stream);
        if (whole == 1) whole += both.readChecked(stream);
        if (whole == 2) whole += shakes.readChecked(stream);
    }
};

// The three sets come one after the other from one file; each takes only
// its own entries.
TEST(PlayCameraParms, ThreeSetsFromOneStream) {
    ReadAll all(wholeFile());
    EXPECT_EQ(all.whole, 3);
    EXPECT_FLOAT_EQ(all.single.zoom[Game::CameraParms::kNearLow].distance.value, 700.0f);
    EXPECT_FLOAT_EQ(all.single.turnDamping.value, 0.85f);
    EXPECT_FLOAT_EQ(all.both.turnDamping.value, 0.5f);
    EXPECT_FLOAT_EQ(all.both.zoom[Game::CameraParms::kNearLow].distance.value, 600.0f);
    EXPECT_FLOAT_EQ(all.shakes.maxDistance.value, 500.0f);
}

// Cut at every length and with a damaged size: the read stops inside the
// bound, the values before the cut stay, the rest keep their defaults.
TEST(PlayCameraParms, CutOrDamagedFileKeepsWhatWasRead) {
    const std::string text = wholeFile();
    const size_t rangeAt = text.find("{cmdm}");
    // Up to the shake set's end code, but not all of it.
    const size_t lastEnd = text.rfind("{_eof}") + 4;
    for (size_t cut = 0; cut <= lastEnd; ++cut) {
        ReadAll all(text.substr(0, cut));
        EXPECT_LT(all.whole, 3) << cut;
        if (cut <= rangeAt) {
            EXPECT_FLOAT_EQ(all.shakes.maxDistance.value, 750.0f) << cut;
        }
    }
    std::string damaged = text;
    damaged.replace(damaged.find("{cnld} 4"), 8, "{cnld} 9999999");
    ReadAll all(damaged);
    EXPECT_FLOAT_EQ(all.single.turnDamping.value, 0.85f);
}

// A cut file on the disc: its load answers false and says so in one line.
TEST(PlayCameraParms, CutFileLoadsWhatItHasAndSaysSo) {
    zbtest::AssetsTree tree;
    const std::string text = wholeFile();
    tree.write("user/Brassel/Camera/caveCameraParms.txt", text.substr(0, text.find("{_eof}")));
    auto r = zbtest::run_forked([] {
        void* block = std::aligned_alloc(32, 1u << 20);
        pc_os_set_arena_lo(block);
        pc_os_set_arena_hi(static_cast<char*>(block) + (1u << 20));
        QKRExpHeap::createRoot(false);
        Game::CameraParms cave;
        int failures = cave.load(Game::CameraParms::kCavePath) ? 1 : 0;
        failures += cave.zoom[Game::CameraParms::kNearLow].distance.value != 700;
        return failures;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("caveCameraParms.txt\" ends early"), std::string::npos) << r.out;
}

} // namespace
