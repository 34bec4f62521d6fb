// The generator files a course reads on a day, and the cache's steps around
// the section's own generation.
#include <gtest/gtest.h>

#include "BitFlagArray.h"
#include "Game/Sections/SectionGenerators.h"
#include "Game/PlayData/gameStages.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/generator_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/course_files.h"
#include "tests/support/param_file_writer.h"

using namespace zbtest;

namespace {

Game::LimitGen file(int first, int last, int limit) {
    Game::LimitGen f;
    f.firstDay = first;
    f.lastDay = last;
    f.dayLimit = limit;
    return f;
}

TEST(SectionGenerators, DayRangeFilesByDay) {
    struct Case {
        int first, last, limit;
        uint32_t day;
        bool nonloop, loop;
        int loopLimit;
    } cases[] = {
        {1, 3, 4, 0, false, false, 0},   {1, 3, 4, 1, true, false, 0},    {1, 3, 4, 3, true, false, 0},
        {1, 3, 4, 4, false, false, 0},   {5, 9, 10, 5, true, false, 0},   {5, 9, 10, 35, false, true, 10},
        {5, 9, 10, 69, false, true, 40}, {5, 9, 10, 70, false, false, 0}, {35, 39, 10, 36, true, true, 10},
    };
    for (const Case& c : cases) {
        const Game::LimitGen f = file(c.first, c.last, c.limit);
        EXPECT_EQ(Game::SectionGenerators::nonloopApplies(f, c.day), c.nonloop) << c.first << " " << c.day;
        int limit = -7;
        EXPECT_EQ(Game::SectionGenerators::loopApplies(f, c.day, limit), c.loop) << c.first << " " << c.day;
        if (c.loop) {
            EXPECT_EQ(limit, c.loopLimit) << c.day;
        }
    }
}

// In a child: a fresh heap and generator state, and the stage list read
// from its text.
struct OneCourse {
    Game::Stages stages{Game::Stages::Empty{}};
    explicit OneCourse(const std::string& list) {
        heaptest::makeRoot(8u << 20);
        gentest::resetGenerators();
        gentest::TextStream text(list);
        stages.read(text.stream);
    }
    Game::CourseInfo& course() { return *stages.getCourseInfo(0); }
};

std::string oneGenerator(int hp) {
    GeneratorRecord g;
    g.reserved = 3;
    g.params = ParamTextWriter().begin("p").entry("p000", 4, std::to_string(hp), "hp").end().str();
    return generatorFileText("v0.0", {g});
}

TEST(SectionGenerators, ACourseReadsItsFilesForTheDayAndGetsItsCacheBack) {
    AssetsTree tree;
    tree.write("data/c/defaultgen.txt", oneGenerator(1));
    tree.write("data/c/plantsgen.txt", oneGenerator(2));
    tree.write("data/c/initgen.txt", oneGenerator(3));
    tree.write("data/c/nonloop/a.txt", oneGenerator(4));
    tree.write("data/c/loop/b.txt", oneGenerator(5));
    tree.write("data/c/day/5.txt", oneGenerator(6));
    CourseRecord c;
    c.keys = {{"name", "c"}, {"yovan_folder", "data/c"}};
    c.nonloop = {{"a.txt", 1, 40, 50}};
    // Repeating files give their days in the second round, as their limit is
    // moved to the current one.
    c.loop = {{"b.txt", 35, 39, 40}};
    const std::string list = stagesText({c});
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        OneCourse one(list);
        Game::CourseInfo& course = one.course();
        Game::GeneratorCache cache(1);
        uint8_t bits[2] = {0, 0};
        BitFlagArray used(8, bits);
        {
            Game::SectionGenerators section;
            gentest::setDay(35);
            section.startCourse(cache, course, 35, true, &used);
            for (Game::GeneratorMgr* m : {&section.defaultMgr, &section.plantsMgr, &section.initMgr, &section.dayMgr})
                HCHECK_EQ(m->genCount, 1);
            HCHECK(section.limitMgr.childMgr && section.limitMgr.childMgr->nextMgr);
            HCHECK_EQ(section.limitMgr.childMgr->firstGen->dayLimit, 50);
            HCHECK_EQ(section.limitMgr.childMgr->nextMgr->firstGen->dayLimit, 40);
            HCHECK(used.isFlag(0));
            HCHECK_EQ(int(gentest::created().creatures.size()), 6);
            // Made in the files' read order: the defaults, the plants, the
            // first visit's, the day-range files, the day's own.
            for (int i = 0; i < 6; ++i) HCHECK_EQ(gentest::created().creatures[std::size_t(i)]->state, i + 1);
            gentest::created().creatures[4]->state = 77; // the loop file's
            cache.saveCourse(0);
        }
        HCHECK(cache.findAlive(0) != nullptr);
        Game::SectionGenerators next;
        gentest::setDay(36);
        next.startCourse(cache, course, 36, false, &used);
        HCHECK_EQ(next.initMgr.genCount, 0);                // not the first visit
        HCHECK(next.limitMgr.childMgr != nullptr);          // the loop file again
        HCHECK(next.limitMgr.childMgr->nextMgr == nullptr); // the non-repeating one was used up
        HCHECK(cache.findAlive(0) == nullptr);
        int restored = 0;
        for (Game::Generator* g = cache.getFirstGenerator(); g; g = static_cast<Game::Generator*>(g->next))
            if (g->cacheFlag == 0 && g->creature) ++restored;
        HCHECK_EQ(restored, 6);
    }));
}

// Between the read and the generation every generator read reserves what
// it makes (an enemy entry its species' pool, which the stage's enemy heap
// is then made for); one whose day limit has passed reserves and makes
// nothing.
TEST(SectionGenerators, TheFilesGeneratorsReserveWhatTheyMakeBeforeTheyMakeIt) {
    AssetsTree tree;
    tree.write("data/c/defaultgen.txt", oneGenerator(1));
    tree.write("data/c/nonloop/a.txt", oneGenerator(2));
    tree.write("data/c/nonloop/b.txt", oneGenerator(3));
    CourseRecord c;
    c.keys = {{"name", "c"}, {"yovan_folder", "data/c"}};
    c.nonloop = {{"a.txt", 0, 9, 20}, {"b.txt", 0, 9, 4}}; // b's generators expire after day 4
    const std::string list = stagesText({c});
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        OneCourse one(list);
        Game::GeneratorCache cache(1);
        Game::SectionGenerators section;
        gentest::setDay(5);
        section.startCourse(cache, one.course(), 5, true, nullptr);
        const std::vector<std::string> want = {"reserve", "reserve", "generate", "generate"};
        HCHECK(gentest::created().steps == want);
    }));
}

// A repeating file spawns once a round: day 29 has no round yet, day 30
// spawns the files whose days cover place 0, and its mark keeps it from
// spawning again that round. A missing day-range file is not used up.
TEST(SectionGenerators, RepeatingFilesOnceARoundAndMissingFilesNotUsedUp) {
    AssetsTree tree;
    tree.write("data/c/loop/b.txt", oneGenerator(5));
    CourseRecord c;
    c.keys = {{"name", "c"}, {"yovan_folder", "data/c"}};
    c.nonloop = {{"missing.txt", 0, 40, 50}};
    c.loop = {{"b.txt", 30, 33, 7}};
    const std::string list = stagesText({c});
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        OneCourse one(list);
        Game::CourseInfo& course = one.course();
        uint8_t nonloopBits[2] = {0, 0};
        uint8_t loopBits[2] = {0, 0};
        BitFlagArray nonloopUsed(8, nonloopBits);
        BitFlagArray loopUsed(8, loopBits);
        struct Day {
            uint32_t day;
            bool loopRead;
        } days[] = {{29, false}, {30, true}, {31, false}};
        for (const Day& d : days) {
            Game::SectionGenerators section;
            gentest::setDay(int(d.day));
            section.read(course, d.day, false, &nonloopUsed, &loopUsed);
            // The missing non-repeating file still hangs its (empty) manager.
            int children = 0;
            for (Game::GeneratorMgr* m = section.limitMgr.childMgr; m; m = m->nextMgr) children++;
            HCHECK_EQ(children, d.loopRead ? 2 : 1);
            if (d.loopRead) {
                Game::GeneratorMgr* loop = section.limitMgr.childMgr->nextMgr;
                HCHECK_EQ(loop->genCount, 1);
                HCHECK_EQ(loop->firstGen->dayLimit, 7); // the round of day 30 adds nothing
            }
            HCHECK(!nonloopUsed.isFlag(0));
            HCHECK_EQ(loopUsed.isFlag(0), d.day >= 30);
        }
    }));
}

} // namespace
