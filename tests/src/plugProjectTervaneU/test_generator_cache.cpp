// The generator cache: a course's save and reload, the heap's compaction,
// what is left out, its stream form, and saved caches that do not fit.
#include <cstring>

#include <gtest/gtest.h>

#include "tests/src/plugProjectTervaneU/generator_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/course_files.h"
#include "tests/support/param_file_writer.h"

using namespace zbtest;
using Game::GeneratorCache;
using gentest::created;

namespace {

// Saves the generator and its creature but not the creature's position. A creature restored with
// these flags alone stands at its generator; a test that wants the position back adds
// kSavePosition.
constexpr uint32_t kKeep = Game::Generator::kSaveGenerator | Game::Generator::kSaveCreature;

// The hp value also becomes the x position, and a creature's state starts out equal to it. One
// number therefore identifies a record in all three places: kept(22) gives state 22 at (22, 0, 0).
GeneratorRecord kept(int hp, uint32_t reserved = kKeep) {
    GeneratorRecord g;
    g.reserved = int(reserved);
    g.position[0] = float(hp);
    g.params = ParamTextWriter().begin("p").entry("p000", 4, std::to_string(hp), "hp").end().str();
    return g;
}

// Owns a cache for three courses, with indices 0 to 2, and the managers made by play. The managers
// live until TearDown, as their generators must still exist when a test calls saveCourse. They are
// deleted before the cache, and aside goes last, after TearDown has finished.
class Cache : public ::testing::Test {
protected:
    void SetUp() override {
        gentest::resetGenerators();
        cache = new GeneratorCache(3);
    }
    void TearDown() override {
        for (Game::GeneratorMgr* m : mgrs) delete m;
        delete cache;
        gentest::resetGenerators();
    }

    // A section of a course: its file generators, generated.
    Game::GeneratorMgr& play(const std::vector<GeneratorRecord>& records) {
        // Empties the cache's list first, so that the next saveCourse finds this section's
        // generators and not those of a course played before.
        cache->clearGeneratorList();
        auto* mgr = new Game::GeneratorMgr();
        mgrs.push_back(mgr);
        gentest::TextStream file(generatorFileText("v0.0", records));
        mgr->read(file.stream);
        mgr->generate();
        return *mgr;
    }
    // The section start of a course with an entry in the cache.
    void reload(int course) {
        // The calls build on one another and must keep this order: the saved generators are read
        // into an empty list, resources are reserved before the generators are revived, and
        // loadCreatures comes last, when there are creatures to receive their saved state. Loading
        // uses the entry up: afterwards findAlive returns null for the course and its bytes are
        // free again.
        cache->clearGeneratorList();
        cache->loadGenerators(course);
        cache->reserveResources();
        cache->reviveGenerators();
        cache->loadCreatures(course);
    }
    // Follows the cache's own list through next, not a manager's nextGen, and returns the
    // creatures in list order, which the tests index. Generators without a creature or with a
    // nonzero cacheFlag are passed over.
    std::vector<gentest::TestCreature*> restored() {
        std::vector<gentest::TestCreature*> out;
        for (Game::Generator* g = cache->getFirstGenerator(); g; g = static_cast<Game::Generator*>(g->next))
            if (g->cacheFlag == 0 && g->creature) out.push_back(static_cast<gentest::TestCreature*>(g->creature));
        return out;
    }

    gentest::CacheAside aside;
    GeneratorCache* cache = nullptr;
    std::vector<Game::GeneratorMgr*> mgrs;
};

TEST_F(Cache, ACourseComesBackAsItWasLeft) {
    Game::GeneratorMgr& mgr = play({kept(11, kKeep | Game::Generator::kSavePosition), kept(22)});
    gentest::TestCreature* first = created().creatures[0];
    // Differs from the 11 the creature is born with, so finding 99 after the reload proves that
    // the state came from the heap and not from a new birth.
    first->state = 99;
    first->spot = Vector3f(5, 6, 7);
    cache->saveCourse(1);
    Game::CourseCache* entry = cache->findAlive(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->numGenerators, 2);
    EXPECT_EQ(entry->numCreatures, 2);
    // The sole entry starts at offset 0, so its size is also the free offset. Free offset and free
    // size together always make up kHeapSize here.
    EXPECT_EQ(entry->size, cache->freeOffset);
    EXPECT_EQ(cache->freeSize, GeneratorCache::kHeapSize - cache->freeOffset);
    (void)mgr;

    reload(1);
    const auto back = restored();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->state, 99);
    EXPECT_EQ(back[0]->spot, Vector3f(5, 6, 7)); // its position was saved
    EXPECT_EQ(back[1]->state, 22);
    EXPECT_EQ(back[1]->spot, Vector3f(22, 0, 0)); // born at its generator
    EXPECT_EQ(cache->findAlive(1), nullptr);
    EXPECT_EQ(cache->freeOffset, 0);
    EXPECT_EQ(cache->freeSize, GeneratorCache::kHeapSize);
}

// A course whose entry holds nothing (never saved, or loaded already) brings
// back no generators and no creatures and leaves the other courses' bytes.
TEST_F(Cache, LoadingACourseWithoutSavedDataRecreatesNothing) {
    play({kept(1), kept(2)});
    cache->saveCourse(0);
    const int freeOffset = cache->freeOffset;
    // The cases share one cache and depend on their order: the first must leave the saved bytes of
    // course 0 alone, the second uses them up, and the third repeats the second on an entry that
    // is now empty.
    struct Case {
        const char* what;
        int course;
        size_t brought;
        int freeOffsetAfter;
    } const cases[] = {
        {"never saved", 1, 0, freeOffset},
        {"saved", 0, 2, 0},
        {"loaded already", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The list of created creatures keeps growing from case to case, so the increase is
        // compared and not the total.
        const size_t before = created().creatures.size();
        reload(c.course);
        EXPECT_EQ(restored().size(), c.brought) << c.what;
        EXPECT_EQ(created().creatures.size(), before + c.brought) << c.what;
        EXPECT_EQ(cache->findAlive(c.course), nullptr) << c.what;
        EXPECT_EQ(cache->freeOffset, c.freeOffsetAfter) << c.what;
    }
}

TEST_F(Cache, SavingACourseTwiceStops) {
    play({kept(1)});
    cache->saveCourse(2);
    EXPECT_TRUE(panicsWith([&] { cache->saveCourse(2); }, "BeginSave::Cache (2) is alive !"));
    // The cache was made for three courses, so index 7 is out of range, and beginSave has to
    // refuse it before it uses an entry.
    EXPECT_TRUE(panicsWith([&] { cache->beginSave(7); }, "BeginSave::Cache (7) is invalid !"));
}

TEST_F(Cache, LoadingACourseMovesLaterCoursesDown) {
    play({kept(1), kept(2)});
    cache->saveCourse(0);
    play({kept(3)});
    created().creatures.back()->state = 33;
    cache->saveCourse(2);
    // Both the size and the bytes are copied before the reload, since loading course 0 releases
    // its entry and moves the heap's contents.
    const int sizeA = cache->findAlive(0)->size;
    Game::CourseCache* b = cache->findAlive(2);
    ASSERT_EQ(b->offset, sizeA);
    const std::vector<uint8_t> bytesB(cache->heap + b->offset, cache->heap + b->offset + b->size);

    reload(0);
    // The entry of course 2 stays the same object; its offset drops from sizeA to 0 and the free
    // offset from sizeA plus its size to its size. The bytes themselves must arrive unchanged.
    EXPECT_EQ(b->offset, 0);
    EXPECT_EQ(cache->freeOffset, b->size);
    EXPECT_EQ(std::memcmp(cache->heap, bytesB.data(), bytesB.size()), 0);

    // Loads from the new place, which shows that the entry and the moved bytes still belong
    // together.
    reload(2);
    const auto back = restored();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->state, 33);
}

TEST_F(Cache, ExpiredGeneratorsAndCollectedPelletsAreLeftOut) {
    gentest::setDay(3);
    // An ordinary record; the second creature becomes a pellet further down, when its type is
    // changed after birth.
    GeneratorRecord pellet = kept(2);
    play({kept(1), pellet, kept(3)});
    Game::Generator* g = cache->getFirstGenerator();
    auto* second = static_cast<Game::Generator*>(g->next);
    auto* third = static_cast<Game::Generator*>(second->next);
    // A limit equal to the current day still allowed today's generation, but no later day is left
    // to come back to, so the save drops the generator.
    third->dayLimit = 3; // reached today
    created().creatures[1]->typeID = Game::Creature::kTypePellet;
    Game::Creature* collected = second->creature;
    collected->kill(nullptr);
    // The kill cleared this pointer. It is set again so that the save meets a generator holding a
    // collected pellet, not one without a creature.
    second->creature = collected;
    cache->saveCourse(0);
    EXPECT_EQ(cache->findAlive(0)->numGenerators, 1);
    EXPECT_EQ(cache->findAlive(0)->numCreatures, 1);
}

TEST_F(Cache, AtMostEightyGeneratorsOfACourseAreSavedSoThatTheSaveLoads) {
    std::vector<GeneratorRecord> many;
    // Five more than the limit. The generators past the first 80 are dropped together with their
    // creatures, so both counts stop at the same number and the reload finds a matching pair for
    // each.
    for (int i = 0; i < 85; ++i) many.push_back(kept(i));
    play(many);
    testing::internal::CaptureStdout();
    cache->saveCourse(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(cache->findAlive(0)->numGenerators, GeneratorCache::kMaxCacheGenerators);
    EXPECT_EQ(cache->findAlive(0)->numCreatures, GeneratorCache::kMaxCacheGenerators);
    EXPECT_NE(out.find("course 0 keeps only its first 80 generators"), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    reload(0);
    EXPECT_EQ(restored().size(), 80u);
}

TEST_F(Cache, SproutsAreKeptByTheirTestAndCountedByColour) {
    Game::ItemZibbihead::Mgr sprouts;
    Game::ItemZibbihead::mgr = &sprouts;
    // Colour and whether it is kept, in slot order. Slots 0 to 2 survive, which makes a total of 3
    // with two of colour 2; the one sprout of colour 1 is falling, so its count is 0.
    const std::tuple<int, bool> kinds[] = {{0, true}, {2, true}, {2, true}, {1, false}};
    for (const auto& [colour, keep] : kinds) {
        Game::ItemZibbihead::InitArg arg(colour, Vector3f(float(colour), 0, 1));
        Game::ItemZibbihead::Item* sprout = sprouts.birth(arg);
        // A sprout still falling is not kept.
        if (!keep) sprout->mFsm->transit(sprout, Game::ItemZibbihead::kFall, nullptr);
    }
    // No generators at all: the entry of this course consists of sprouts alone.
    play({});
    cache->saveCourse(1);
    EXPECT_EQ(sprouts.getUsed(3), nullptr); // failed the test: killed
    EXPECT_EQ(cache->getTotalSprouts(), 3);
    EXPECT_EQ(cache->countSprouts(2), 2);
    EXPECT_EQ(cache->countSprouts(1), 0);
    // Removes the living sprouts, so that what the slots hold after the reload can come from the
    // cache alone.
    sprouts.clear();
    reload(1);
    ASSERT_NE(sprouts.getUsed(1), nullptr);
    EXPECT_EQ(sprouts.getUsed(1)->colour, 2);
    EXPECT_EQ(sprouts.getUsed(1)->position, Vector3f(2, 0, 1));
    EXPECT_EQ(sprouts.getUsed(1)->getStateID(), Game::ItemZibbihead::kWait);
    EXPECT_EQ(sprouts.getUsed(3), nullptr);
    // The manager is a local object, so the global pointer must not outlive it.
    Game::ItemZibbihead::mgr = nullptr;
}

TEST_F(Cache, StreamFormRoundTrips) {
    // Course 2 is saved ahead of course 0 so that the order by offset differs from the order by
    // index; course 1 is never saved and must come back in the dead list.
    play({kept(4), kept(5)});
    cache->saveCourse(2);
    play({kept(6)});
    cache->saveCourse(0);
    for (uint32_t mode : {STREAM_MODE_BINARY, STREAM_MODE_TEXT}) {
        std::vector<uint8_t> bytes(400000);
        RamStream out(bytes.data(), int(bytes.size()));
        out.mode = mode;
        out.tabDepth = 0;
        cache->write(out);
        GeneratorCache copy(3);
        RamStream in(bytes.data(), out.position);
        // The reader has to use the mode the bytes were written in.
        in.mode = mode;
        copy.read(in);
        if (mode == STREAM_MODE_BINARY) {
            EXPECT_EQ(in.position, out.position);
        }
        EXPECT_EQ(copy.freeOffset, cache->freeOffset);
        // Compares the full heap, not just the part below freeOffset, so the stream has to carry
        // the unused bytes as well.
        EXPECT_EQ(std::memcmp(copy.heap, cache->heap, GeneratorCache::kHeapSize), 0);
        // Ordered by offset: course 2 was saved first.
        ASSERT_EQ(copy.aliveList.getChildCount(), 2);
        EXPECT_EQ(static_cast<Game::CourseCache*>(copy.aliveList.child)->courseIndex, 2);
        EXPECT_EQ(copy.findAlive(0)->size, cache->findAlive(0)->size);
        EXPECT_NE(copy.findDead(1), nullptr);
    }
    // The copies were caches too and are gone by now; the global is set to the fixture's cache
    // again before the teardown.
    Game::generatorCache = cache;
}

// Fills the nine fields in stream order: course, offset, total size, generator count, generator
// bytes, and four that stay 0. With the other parts empty, the total size equals the generator
// bytes, which is the sum the reader checks.
CacheEntryFields alive(int course, int offset, int generators, int generatorBytes) {
    CacheEntryFields e;
    e.flag = 0;
    const int32_t f[9] = {course, offset, generatorBytes, generators, generatorBytes, 0, 0, 0, 0};
    std::memcpy(e.fields, f, sizeof f);
    return e;
}

// Leaves the flag at its default and sets the course alone, since even an unused entry has to name
// the course of its slot.
CacheEntryFields dead(int course) {
    CacheEntryFields e;
    e.fields[0] = course;
    return e;
}

TEST_F(Cache, SavedCachesThatDoNotFitTheHeapAreIgnored) {
    constexpr int H = GeneratorCache::kHeapSize;
    struct Case {
        const char* what;
        std::vector<CacheEntryFields> entries;
        int freeOffset, freeSize;
        const char* reason;
    };
    // Changes the total size and leaves the parts as they are, so that they no longer add up.
    auto sized = [](CacheEntryFields e, int size) {
        e.fields[2] = size;
        return e;
    };
    // In each case the remaining numbers are kept consistent so that the intended rule is the one
    // that fails. For the overlap, the entries cover 0 to 40 and 30 to 70, and the free offset is
    // 70 to match; for the free offset out of the heap, H + 8 and -8 still add up to H.
    const Case cases[] = {
        {"overlap", {alive(0, 0, 1, 40), alive(1, 30, 1, 40), dead(2)}, 70, H - 70, "overlaps"},
        {"past free offset", {alive(0, 0, 1, 40), dead(1), dead(2)}, 30, H - 30, "past free offset"},
        {"free offset out of the heap", {dead(0), dead(1), dead(2)}, H + 8, -8, "free offset"},
        {"negative offset", {alive(0, -16, 1, 8), dead(1), dead(2)}, 0, H, "offset -16"},
        {"size not the sum", {sized(alive(0, 0, 1, 40), 50), dead(1), dead(2)}, 50, H - 50, "not the sum"},
        {"free size", {alive(0, 0, 1, 40), dead(1), dead(2)}, 40, 10, "free size 10"},
        {"wrong course", {dead(0), alive(2, 0, 1, 40), dead(2)}, 40, H - 40, "names course 2"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = generatorCacheStream(c.entries, H, c.freeOffset, c.freeSize, {});
        std::vector<uint8_t> copy = bytes;
        RamStream in(copy.data(), int(copy.size()));
        testing::internal::CaptureStdout();
        cache->read(in);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("[PC Port] generator cache in save ignored: "), std::string::npos) << c.what << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.what << out;
        EXPECT_EQ(cache->aliveList.child, nullptr) << c.what;
        EXPECT_EQ(cache->freeOffset, 0) << c.what;
        EXPECT_EQ(cache->freeSize, H) << c.what;
        EXPECT_EQ(in.position, int(bytes.size())) << c.what; // the rest of the save reads on
    }
    // The same entries laid out right are kept.
    const std::vector<uint8_t> good =
        generatorCacheStream({alive(0, 0, 1, 40), alive(1, 40, 1, 40), dead(2)}, H, 80, H - 80, {});
    std::vector<uint8_t> copy = good;
    RamStream in(copy.data(), int(copy.size()));
    // Entries from 0 to 40 and from 40 to 80 touch without overlapping, and the free offset of 80
    // is exactly the end of the last. The read also shows that the cache is still usable after the
    // ignored ones.
    cache->read(in);
    EXPECT_EQ(cache->aliveList.getChildCount(), 2);
}

TEST_F(Cache, SavedHeapLargerThanTheCacheStops) {
    const std::vector<uint8_t> bytes = generatorCacheStream({dead(0), dead(1), dead(2)}, 0, 0, 0, {});
    std::vector<uint8_t> copy = bytes;
    // The heap size field follows the three entries.
    const size_t at = 3 * 37;
    // The size was written as 0, and this byte alone turns it into one the cache cannot hold.
    // Unlike the misfits above, which are reported and ignored, this has to stop the read.
    copy[at] = 0x7f;
    EXPECT_TRUE(panicsWith(
        [&] {
            RamStream in(copy.data(), int(copy.size()));
            cache->read(in);
        },
        "generator cache heap size"));
}

} // namespace
