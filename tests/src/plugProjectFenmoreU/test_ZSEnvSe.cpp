// Environment sounds: a refresh's volumes and moves, the list's switches and
// restart, the sweep, the grid of placed sounds, the nearest set, cluster
// parts, and the checks that stop the program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZSGame/EnvSe.h"
#include "ZSM/EnvSeNearestSet.h"
#include "ZSSystem/EnvSe.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectFenmoreU/recording_sound.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/include/ZSSystem/hooks/game.h"
#include "tests/support/fakes/fakes.h"

namespace {

using zbtest::sound::RecordingObject;
using zbtest::sound::RecordingSound;
using StartMode = ZSSystem::EnvSeBase::StartMode;

// The library's start answers the sound the test holds (the start itself is
// the audio library's).
template <typename Kind>
class Sounding : public Kind {
public:
    using Kind::Kind;
    // Sets the base's `handle` as a real start would, so the volumes and moves that exec() applies
    // land in `sound`, where a test can read them. With `silent` set the handle goes null instead,
    // which stands for a start that yields no sound. The handle points at a member, so it is good
    // only as long as this object.
    QAISound* play() override {
        ++plays;
        this->handle = silent ? nullptr : &sound;
        return this->handle;
    }
    RecordingSound sound;
    bool silent = false;
    int plays = 0;
};

// A placed sound of the kind the nearest set chooses among.
class PlacedSound : public ZSGame::EnvSe_Perspective {
public:
    using EnvSe_Perspective::EnvSe_Perspective;
    // This tag is what makes a sound a candidate. The nearest-set test also appends a plain
    // EnvSe_Pan, which is expected to be passed over.
    uint32_t getKindTag() const override { return ZSM::kPlacedEnvSeTag; }
};

// The match begins at `in "`, so it does not depend on the words printed before it. The closing
// quote comes right after the name, so the names in the table below are written without an
// extension.
std::string zsEnvSePanicAt(const char* file, int line) {
    return "in \"" + std::string(file) + "\" on line " + std::to_string(line);
}

TEST(EnvSe, ARefreshStartsAndAppliesItsValuesByStartMode) {
    struct Case {
        StartMode mode;
        bool on;
        int plays;
        float sceneVolume;
        uint32_t sceneFrames;
    } cases[] = {
        {StartMode::FadeIn, true, 1, 1.0f, 20},
        {StartMode::Direct, true, 1, 0.4f, 0},
        {StartMode::None, true, 0, -1.0f, 0},
        {StartMode::FadeIn, false, 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        Sounding<ZSSystem::EnvSeBase> se(0x7001, 0.6f);
        se.handle = &se.sound; // a sound from before, which an off frame silences
        se.directVolume = 0.4f;
        se.on = c.on ? 1 : 0;
        se.setStartMode(c.mode);
        se.exec();
        EXPECT_EQ(se.plays, c.plays) << int(c.mode);
        EXPECT_EQ(se.sound.last("volume", 5), c.sceneVolume) << int(c.mode);
        // In the None case no move of slot 5 is recorded and lastMove gives null, so the frames
        // are compared only where there is a move.
        if (const zbtest::sound::Move* m = se.sound.lastMove("volume", 5)) {
            EXPECT_EQ(m->frames, c.sceneFrames);
        }
        // The base volume and the send are expected only after a start. The constructor's 0.6 goes
        // to slot 0 and the scene's volume to slot 5, so a fade of one does not overwrite the
        // other.
        if (c.plays == 0) continue;
        EXPECT_EQ(se.sound.last("volume", 0), 0.6f);
        EXPECT_EQ(se.sound.last("send", 0), 0.3f);
    }
}

// reserveMove only stores the move; the next exec() that has a sound hands it on and puts moveKind
// back to None.
TEST(EnvSe, APendingMoveIsAppliedOnceThenForgotten) {
    Sounding<ZSSystem::EnvSeBase> se(0x7001, 1.0f);
    se.on = 1;
    se.setStartMode(StartMode::Direct);
    // The arguments are the target 1.5, 12 frames and slot 3, which is why the move is looked up
    // below under "pitch" and 3.
    se.reserveMove(ZSSystem::EnvSeBase::MoveKind::Pitch, 1.5f, 12, 3);
    se.exec();
    const zbtest::sound::Move* pitch = se.sound.lastMove("pitch", 3);
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(pitch->value, 1.5f);
    EXPECT_EQ(pitch->frames, 12u);
    EXPECT_EQ(se.moveKind, ZSSystem::EnvSeBase::MoveKind::None);
    // Counting from here isolates the second frame. Three new moves are the ordinary volumes, and
    // a fourth would mean that the pitch had been sent again.
    const size_t moves = se.sound.moves.size();
    se.exec();
    EXPECT_EQ(se.sound.moves.size() - moves, 3u) << "only the base, scene and send volumes again";
    se.silent = true;
    se.reserveMove(ZSSystem::EnvSeBase::MoveKind::Volume, 0.2f, 5, 0);
    se.exec();
    EXPECT_EQ(se.moveKind, ZSSystem::EnvSeBase::MoveKind::Volume) << "no sound: the move waits";
}

// Sounds a and c share id 10, so a switch by id has to reach both of them and not stop at the
// first match.
TEST(EnvSe, TheListSwitchesByIdAndRestartsWithAFadeIn31FramesLater) {
    ZSSystem::EnvSeMgr list;
    auto* a = new Sounding<ZSSystem::EnvSeBase>(10, 1.0f);
    auto* b = new Sounding<ZSSystem::EnvSeBase>(20, 1.0f);
    auto* c = new Sounding<ZSSystem::EnvSeBase>(10, 1.0f);
    for (ZSSystem::EnvSeBase* se : {static_cast<ZSSystem::EnvSeBase*>(a), static_cast<ZSSystem::EnvSeBase*>(b),
                                    static_cast<ZSSystem::EnvSeBase*>(c)})
        list.append(se);
    // The weights 1, 2 and 4 pack the three switches into one number that names the sounds that
    // are on: 5 is a and c, 2 is b alone.
    list.onById(10, ZSSystem::IdMatch::Equals);
    EXPECT_EQ(a->on + b->on * 2 + c->on * 4, 1 + 4);
    // Differs turns the match round and switches off the sounds whose id is not the one given.
    // Given 20 after onAll(), it takes out a and c and leaves b, which makes 2.
    list.offById(10, ZSSystem::IdMatch::Differs);
    list.onAll();
    list.offById(20, ZSSystem::IdMatch::Differs);
    EXPECT_EQ(a->on + b->on * 2 + c->on * 4, 2);
    list.onAll();
    b->forceFadeIn = 1;
    list.setStartModeAll(StartMode::Direct);
    EXPECT_EQ(a->startMode, StartMode::Direct);
    EXPECT_EQ(b->startMode, StartMode::FadeIn) << "forced to fade in";
    // Without this b would stay on FadeIn through the None below and could start before the
    // restart, which would spoil the count of plays.
    b->forceFadeIn = 0;
    list.setStartModeAll(StartMode::None);
    // The move is reserved while nothing plays, so it stays pending through the silent frames: 0.5
    // over 8 frames in slot 2.
    list.setVolumeAll(0.5f, 8, 2);
    EXPECT_EQ(c->moveKind, ZSSystem::EnvSeBase::MoveKind::Volume);
    EXPECT_EQ(c->moveIndex, 2);

    list.reserveRestart();
    // Runs frames 1 to 30. The mode is None, so a play counted here could come only from a restart
    // that is too early.
    for (int frame = 1; frame < 31; ++frame) list.exec();
    EXPECT_EQ(a->plays, 0);
    list.exec();
    EXPECT_EQ(a->plays + b->plays + c->plays, 3) << "the 31st frame restarts every sound";
    // 20 frames is the length of a fade-in, so the restart has replaced the None set above with
    // FadeIn.
    EXPECT_EQ(a->sound.lastMove("volume", 5)->frames, 20u);
    EXPECT_EQ(c->sound.last("volume", 2), 0.5f) << "the reserved move came with it";
}

// From 0.9 rising at 0.3: 0.8 (turned), 0.5, 0.2, then 0.1 (turned again).
TEST(EnvSe, AnAutoPanSoundSweepsBetweenItsEnds) {
    // A step that passes an end is mirrored back by the excess. 0.9 + 0.3 = 1.2 lies 0.2 past 1
    // and becomes 0.8, and 0.2 - 0.3 = -0.1 becomes 0.1. The surround starts at 0.5 with a step of
    // 0, so it stays there although it is set to fall.
    Sounding<ZSGame::EnvSe_AutoPan> se(16429, 0.9f, 0.5f, 1.0f, 0.3f, 0.0f);
    se.setDirections(ZSGame::Sweep::Rising, ZSGame::Sweep::Falling);
    se.on = 1;
    se.setStartMode(StartMode::Direct);
    const float expected[] = {0.8f, 0.5f, 0.2f, 0.1f};
    const ZSGame::Sweep ways[] = {ZSGame::Sweep::Falling, ZSGame::Sweep::Falling, ZSGame::Sweep::Falling,
                                  ZSGame::Sweep::Rising};
    for (int step = 0; step < 4; ++step) {
        se.exec();
        EXPECT_NEAR(se.pan, expected[step], 1e-5f) << step;
        // The direction flips in the same step that is mirrored, so it reads Falling from the
        // first step on and Rising after the fourth.
        EXPECT_EQ(se.panRising, ways[step]) << step;
        EXPECT_NEAR(se.sound.last("pan", 0), expected[step], 1e-5f) << step;
        EXPECT_EQ(se.sound.last("surround", 0), 0.5f);
    }
    EXPECT_EQ(se.getKindTag(), ZSSystem::envSeTag("base"));
}

struct Placed {
    float x, z;
    uint32_t id;
};

// Follows the list's own links, so the order of building is compared as well as the places. The
// cast is unchecked: the list may hold nothing but EnvSe_Perspective sounds, as the builder's
// does.
std::vector<Placed> placedIn(ZSSystem::EnvSeMgr& list) {
    std::vector<Placed> out;
    for (auto* link = list.list.getFirst(); link; link = link->getNext()) {
        auto* se = static_cast<ZSGame::EnvSe_Perspective*>(link->getObject());
        out.push_back({se->position.x, se->position.z, se->id});
    }
    return out;
}

// Cells are whole 1000-unit steps of each side, stretched to fill it. A side of 999 holds none, so
// nothing is placed. A side of 2500 holds two cells of 1250, centred on 625 and 1875. The corners
// may come in either order. Rows run inside columns, and with three ids the fourth sound starts
// again at the first.
TEST(EnvSe, TheBuilderPlacesOneSoundPerCellCentreRepeatingItsIds) {
    struct Case {
        pc_vec3 a, b;
        int columns, rows; // a given grid; 0 for 1000-unit cells
        std::vector<Placed> placed;
    } cases[] = {
        {{0, 0, 0}, {999, 0, 5000}, 0, 0, {}},
        {{0, 0, 0}, {5000, 0, 999}, 0, 0, {}},
        {{2500, 9, 1000}, {0, 0, 0}, 0, 0, {{625, 500, 1}, {1875, 500, 2}}},
        {{-1000, 0, 0}, {1000, 0, 2000}, 0, 0, {{-500, 500, 1}, {-500, 1500, 2}, {500, 500, 3}, {500, 1500, 1}}},
        {{0, 0, 0}, {300, 0, 300}, 1, 3, {{150, 50, 1}, {150, 150, 2}, {150, 250, 3}}},
    };
    for (const Case& c : cases) {
        ZSGame::Builder_EvnSe_Perspective builder(c.a, c.b);
        for (uint32_t id : {1u, 2u, 3u}) builder.addId(id);
        // Zero in the table means that no grid is given. Passing zero columns on would stop the
        // program, as the "empty grid" case below shows.
        if (c.columns) builder.setGrid(c.columns, c.rows);
        ZSSystem::EnvSeMgr list;
        builder.build(0.7f, &list);
        const std::vector<Placed> got = placedIn(list);
        // This has to be an ASSERT: the loop indexes c.placed up to got's size.
        ASSERT_EQ(got.size(), c.placed.size()) << c.b.x;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, c.placed[i].x) << i;
            EXPECT_FLOAT_EQ(got[i].z, c.placed[i].z) << i;
            EXPECT_EQ(got[i].id, c.placed[i].id) << i;
        }
    }
}

// From a captain at x 0, z 0 the flat distances are about 14 for nearest, 300 for both ties, 900
// for fourth and 20000 for far. The sounds are appended out of that order, so the result cannot
// come from the list's order alone.
TEST(EnvSe, TheNearestSetKeepsTheThreeNearestPlacedSoundsNearestFirst) {
    zbtest::fake::reset_all();
    ZSSystem::EnvSeMgr list;
    auto* far = new PlacedSound(1, 1.0f, {20000, 0, 0});
    auto* tieFirst = new PlacedSound(2, 1.0f, {0, 500, 300});
    auto* pan = new ZSGame::EnvSe_Pan(3, 1.0f, 0.5f, 0.5f);
    auto* tieSecond = new PlacedSound(4, 1.0f, {300, -700, 0});
    auto* nearest = new PlacedSound(5, 1.0f, {10, 0, 10});
    auto* fourth = new PlacedSound(6, 1.0f, {900, 0, 0});
    for (ZSSystem::EnvSeBase* se :
         std::initializer_list<ZSSystem::EnvSeBase*>{far, tieFirst, pan, tieSecond, nearest, fourth})
        list.append(se);
    ZSM::EnvSeNearestSet set(&list);
    set.update();
    EXPECT_EQ(set.entries[0], nullptr) << "no captain: nothing chosen";

    // The captain stands 999 up to show that height does not count. If it did, nearest would be
    // about 999 away and tieFirst, at height 500, only about 582, so tieFirst would take first
    // place.
    zbtest::fake::sound::game().captains = {{true, true, 0.0f, 999.0f, 0.0f}};
    zbtest::fake::sound::game().activeCaptain = 0;
    set.update();
    EXPECT_EQ(set.entries[0], nearest);
    EXPECT_EQ(set.entries[1], tieFirst) << "equal distances: the earlier in the list";
    EXPECT_EQ(set.entries[2], tieSecond);
    EXPECT_FLOAT_EQ(set.distances[1], 300.0f) << "height left out";
    EXPECT_TRUE(set.contains(tieSecond));
    EXPECT_FALSE(set.contains(fourth));
    EXPECT_FALSE(set.contains(pan));

    // The list changes between frames: a sound added and one gone.
    auto* added = new PlacedSound(9, 1.0f, {0, 0, 100});
    list.append(added);
    // The set holds bare pointers and still has this one until update() chooses again, so its
    // entries must not be followed in between.
    delete nearest;
    set.update();
    EXPECT_EQ(set.entries[0], added);
    EXPECT_EQ(set.entries[1], tieFirst);
    EXPECT_FALSE(set.contains(fourth));

    ZSSystem::EnvSeMgr few;
    auto* only = new PlacedSound(7, 1.0f, {0, 0, 9999});
    // One unit inside the limit. Together with the next sound it shows that the limit itself is
    // excluded.
    few.append(only);
    few.append(new PlacedSound(8, 1.0f, {0, 0, 10000}));
    ZSM::EnvSeNearestSet small(&few);
    small.update();
    EXPECT_EQ(small.entries[0], only);
    EXPECT_EQ(small.entries[1], nullptr) << "10000 away is never chosen";
    // Unused entries are null, yet asking for null must not count as a match.
    EXPECT_FALSE(small.contains(nullptr));
    zbtest::fake::reset_all();
}

// The update runs each frame in whatever heap is current, which the floor's
// own objects may have filled; a scene's placed sounds made earlier are
// still chosen among there, with nothing taken from that heap.
TEST(EnvSe, TheNearestSetChoosesInAFullCurrentHeap) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        // The program's sound system may have made the root heap already.
        QKRHeap* root = QKRHeap::getRootHeap() ? QKRHeap::getRootHeap() : heaptest::makeRoot();
        root->becomeCurrentHeap();
        ZSSystem::EnvSeMgr list;
        // Ids 100 to 139 stand 100 units apart along x. The point 1050 used below is 50 from both
        // 110 at 1000 and 111 at 1100, and the earlier one in the list comes first.
        for (int i = 0; i < 40; ++i)
            list.append(new PlacedSound(uint32_t(100 + i), 1.0f, {float(i) * 100.0f, 0.0f, 0.0f}));
        // Gathered at set-up, as a scene's set does; the sound added later
        // does not fit the array, so that frame walks the list.
        ZSM::EnvSeNearestSet set(&list);
        set.gather();
        QKRExpHeap* full = QKRExpHeap::create(1024, root, false);
        HCHECK(full != nullptr);
        // Takes 16-byte blocks until the heap refuses, so an allocation of that size or more
        // during updateFrom would fail.
        while (QKRHeap::alloc(16, 4, full)) {}
        full->becomeCurrentHeap();
        set.updateFrom(1050.0f, 0.0f);
        // The root becomes current again before the checks and before the next sound is made,
        // which needs room that the full heap no longer has.
        root->becomeCurrentHeap();
        HCHECK(set.entries[0] != nullptr && set.entries[0]->id == 110);
        HCHECK(set.entries[1] != nullptr && set.entries[1]->id == 111);
        list.append(new PlacedSound(999, 1.0f, {1040.0f, 0.0f, 0.0f}));
        full->becomeCurrentHeap();
        set.updateFrom(1050.0f, 0.0f);
        root->becomeCurrentHeap();
        HCHECK(set.entries[0] != nullptr && set.entries[0]->id == 999);
        // Two gone: the rest fit the array again, filled in place.
        delete set.entries[0];
        // The entries were 999, 110 and 111, so these two deletes leave 111 nearest at 50. Next
        // come 109 at 900 and 112 at 1200, both 150 away, and 109 stands earlier in the list.
        delete set.entries[1];
        full->becomeCurrentHeap();
        set.updateFrom(1050.0f, 0.0f);
        root->becomeCurrentHeap();
        HCHECK(set.entries[0] != nullptr && set.entries[0]->id == 111);
        HCHECK(set.entries[1] != nullptr && set.entries[1]->id == 109);
    }));
}

class CountFactory : public ZSSystem::ClusterSe::Factory {
public:
    // The base is initialised before `parts`, so the size is read while parts_ is still whole,
    // before the move empties it. An empty vector stops the program here, in the base's
    // constructor.
    explicit CountFactory(std::vector<ZSSystem::ClusterSe::PartData> parts_)
        : Factory(uint8_t(parts_.size())), parts(std::move(parts_)) {}
    ZSSystem::ClusterSe::PartData getPartData(int index) override { return parts[size_t(index)]; }
    std::vector<ZSSystem::ClusterSe::PartData> parts;
};

// A part is given as top, bottom, start of fade-out, end of fade-in and id. The first plays from
// 16 to 25 and rises from 16 to 22, so 19 gives 3/6 = 0.5; its fade-out starts at its top, so 25
// is still full. The second falls from 30 to 40, so 35 gives 0.5, and 41 is past both parts.
TEST(EnvSe, AClusterPartPlaysInItsRangeFadedAtBothEnds) {
    CountFactory factory({{25, 16, 25, 22, 900}, {40, 26, 30, 28, 901}});
    ZSSystem::ClusterSe::Mgr mgr;
    mgr.init(factory);
    struct Case {
        int count;
        std::vector<uint32_t> started;
        float firstVolume; // -1: left at full
    } cases[] = {
        {15, {}, -1.0f},    {16, {900}, 0.0f}, {19, {900}, 0.5f}, {22, {900}, -1.0f},
        {25, {900}, -1.0f}, {26, {901}, 0.0f}, {35, {901}, 0.5f}, {41, {}, -1.0f},
    };
    for (const Case& c : cases) {
        // A new object for each count, so `started` and the volume hold nothing from the count
        // before.
        RecordingObject object;
        mgr.play(c.count, &object);
        EXPECT_EQ(object.started, c.started) << c.count;
        EXPECT_FLOAT_EQ(object.sound.last("volume", 0), c.firstVolume) << c.count;
    }
}

TEST(EnvSe, BrokenSetUpsStopTheProgramNamingTheirLine) {
    using ZSSystem::ClusterSe::PartData;
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* file;
        int line;
    } cases[] = {
        {"no list",
         [] {
             ZSGame::Builder_EvnSe_Perspective({0, 0, 0}, {2000, 0, 2000}).build(1.0f, nullptr);
         },
         "src/plugProjectFenmoreU/ZSSe", 596},
        {"empty grid",
         [] {
             ZSGame::Builder_EvnSe_Perspective builder({0, 0, 0}, {2000, 0, 2000});
             builder.setGrid(0, 2);
             ZSSystem::EnvSeMgr list;
             builder.build(1.0f, &list);
         },
         "src/plugProjectFenmoreU/ZSSe", 639},
        {"no ids",
         [] {
             ZSGame::Builder_EvnSe_Perspective builder({0, 0, 0}, {2000, 0, 2000});
             ZSSystem::EnvSeMgr list;
             builder.build(1.0f, &list);
         },
         "include/ZSSystem/ZSCommon", 210},
        {"no parts", [] { CountFactory factory({}); }, "src/plugProjectFenmoreU/ZSSeBase", 474},
        {"top 255",
         [] {
             ZSSystem::ClusterSe::checkPartData({255, 1, 3, 2, 1});
         },
         "src/plugProjectFenmoreU/ZSSeBase", 368},
        {"bottom at top",
         [] {
             ZSSystem::ClusterSe::checkPartData({5, 5, 5, 5, 1});
         },
         "src/plugProjectFenmoreU/ZSSeBase", 369},
        {"fade-in at fade-out",
         [] {
             ZSSystem::ClusterSe::checkPartData({9, 1, 5, 5, 1});
         },
         "src/plugProjectFenmoreU/ZSSeBase", 374},
        {"fade-in below bottom",
         [] {
             ZSSystem::ClusterSe::checkPartData({9, 4, 5, 3, 1});
         },
         "src/plugProjectFenmoreU/ZSSeBase", 375},
        {"no id",
         [] {
             ZSSystem::ClusterSe::checkPartData({9, 1, 5, 3, 0xFFFFFFFFu});
         },
         "src/plugProjectFenmoreU/ZSSeBase", 377},
        {"no object",
         [] {
             ZSSystem::ClusterSe::Mgr mgr;
             // The manager has not been given a factory, so the check of the object has to come
             // before any part is looked at.
             mgr.play(3, nullptr);
         },
         "src/plugProjectFenmoreU/ZSSeBase", 522},
    };
    for (const Case& c : cases) {
        // A failed check ends its process, so each case runs in a child. Returning 0 means that
        // nothing stopped it, and the line number then tells the intended check from some other
        // crash.
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.act();
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        EXPECT_NE((r.out + r.err).find(zsEnvSePanicAt(c.file, c.line)), std::string::npos) << c.name << "\n" << r.err;
    }
}

} // namespace
