/*
 * Checks how the movie list is read from text, how a record is found by name and course, and how
 * the start-up fills the list. The reading tests build their text from MovieRecord values with
 * zbtest::movieListText, pass it through Game::readTextFile into an empty list and inspect the
 * records in file order. A record's course index is settled during that reading from the global
 * Game::stageList, so the courses have to be in place first. Cases that stop the program or make a
 * root heap run in a child process.
 */
#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/disc/missing_game_file.h"

#include <cmath>
#include <functional>
#include <string>

#include "Game/Movie/MovieList.h"
#include "Game/TextFileLoad.h"
#include "Game/PlayData/gameStages.h"
#include "hooks/game.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/course_files.h"
#include "tests/support/movie_list_text.h"

namespace {

using Game::MovieConfig;
using Game::MovieList;
using zbtest::MovieRecord;

// The lambda captures nothing, so the list reaches it through the untyped user pointer; the cast
// has to name the type whose address is passed last.
void readMovies(MovieList& list, const std::string& text) {
    Game::readTextFile(
        MovieList::kPath, text.data(), text.size(),
        [](Stream& stream, void* user) { static_cast<MovieList*>(user)->read(stream); }, &list);
}

// The order of the names fixes the indices the tests expect: with tutorial, forest, yakushima a
// movie on "forest" gets index 1.
void readCourses(Game::Stages& stages, const std::vector<std::string>& names) {
    std::vector<zbtest::CourseRecord> courses;
    for (const std::string& n : names) {
        zbtest::CourseRecord c;
        c.keys = {{"name", n}};
        courses.push_back(c);
    }
    const std::string text = zbtest::stagesText(courses);
    Game::readTextFile(
        Game::Stages::kPath, text.data(), text.size(),
        [](Stream& stream, void* user) { static_cast<Game::Stages*>(user)->read(stream); }, &stages);
}

// The numbers differ from a new record's defaults (origin mode 4 against 2, skip flags 2 against
// 1, fade flags 4 against 3), so a field that was not read shows up. The map name is left alone,
// and the layout test expects "nomap" for it.
MovieRecord record(const char* version, const char* folder) {
    MovieRecord r;
    r.version = version;
    r.folder = folder;
    r.demoName = std::string("name_") + folder;
    r.originMode = 4;
    r.position[0] = 1.5f;
    r.position[1] = -2;
    r.position[2] = 300;
    r.angle = 90;
    r.skipFlags = 2;
    r.visibilityFlags = 5;
    r.fadeFlags = 4;
    r.suspendLimit = 3;
    return r;
}

// Every version's layout: what each reads, drops and keeps of the defaults.
TEST(MovieList, EachVersionReadsItsOwnLayout) {
    // The numbers expected after reading, while each record is written with 5, 4 and 3. v0.4 loses
    // the suspend limit and shows 0, v0.3 also loses the visibility flags, and from v0.2 down the
    // fade flags fall back to the default 3.
    struct Case {
        const char* version;
        int visibility, fade, suspendLimit;
    } cases[] = {
        {"v0.5", 5, 4, 3},
        {"v0.4", 5, 4, 0},
        // The two numbers of the older layouts are dropped.
        {"v0.3", 0, 4, 0},
        {"v0.2", 0, 3, 0},
        {"v0.1", 0, 3, 0},
        {"v0.0", 0, 3, 0},
    };
    std::vector<MovieRecord> records;
    // The version doubles as the folder name, so the walk below can tell that each record kept its
    // place in the file.
    for (const Case& c : cases) records.push_back(record(c.version, c.version));
    MovieList list{MovieList::Empty{}};
    readMovies(list, zbtest::movieListText(records));
    ASSERT_EQ(list.head.getChildCount(), 6);
    MovieConfig* m = list.first();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->folder, c.version);
        EXPECT_STREQ(m->demoName, (std::string("name_") + c.version).c_str());
        EXPECT_STREQ(m->name, m->demoName);
        EXPECT_STREQ(m->version.getStr(), c.version);
        EXPECT_EQ(m->originMode, 4);
        EXPECT_FLOAT_EQ(m->position.x, 1.5f);
        EXPECT_FLOAT_EQ(m->position.y, -2.0f);
        EXPECT_FLOAT_EQ(m->position.z, 300.0f);
        EXPECT_FLOAT_EQ(m->angle, 90.0f);
        EXPECT_EQ(m->skipFlags, 2);
        // Skip flags of 2 mean unskippable in a speedrun and no skip by any button; the default of
        // 1, checked in the next test, does allow any button.
        EXPECT_TRUE(m->isUnskippableInSpeedrun());
        EXPECT_FALSE(m->isSkipByAnyButton());
        EXPECT_EQ(m->visibilityFlags, c.visibility);
        EXPECT_EQ(m->fadeFlags, c.fade);
        EXPECT_EQ(m->suspendLimit, c.suspendLimit);
        EXPECT_STREQ(m->mapName, "nomap");
        EXPECT_EQ(m->courseIndex, -1);
        m = static_cast<MovieConfig*>(m->next);
    }
}

// Older layouts leave these values in the fields they lack, so changing a default here also
// changes what the version table above must expect.
TEST(MovieList, ANewRecordHasTheDefaults) {
    const MovieConfig m;
    EXPECT_EQ(m.version.getID(), makeID32("v0.5"));
    EXPECT_EQ(m.originMode, 2);
    EXPECT_EQ(m.courseIndex, -1);
    EXPECT_STREQ(m.mapName, "nomap");
    EXPECT_EQ(m.skipFlags, 1);
    EXPECT_TRUE(m.isSkipByAnyButton());
    EXPECT_EQ(m.visibilityFlags, 0);
    EXPECT_EQ(m.fadeFlags, 3);
    EXPECT_EQ(m.suspendLimit, 0);
}

// A name longer than a record holds is cut, not written past the record.
TEST(MovieList, ALongNameIsCutToThirtyOneCharacters) {
    MovieList list{MovieList::Empty{}};
    readMovies(list, zbtest::movieListText({record("v0.5", "s99_a_folder_name_far_longer_than_the_record")}));
    ASSERT_NE(list.first(), nullptr);
    // The 31 characters end inside "the". EXPECT_STREQ also relies on a terminator after the cut.
    EXPECT_STREQ(list.first()->folder, "s99_a_folder_name_far_longer_th");
}

TEST(MovieList, FindConfigMatchesByPrefixAndCourse) {
    Game::Stages stages{Game::Stages::Empty{}};
    readCourses(stages, {"tutorial", "forest", "yakushima"});
    // Set before the movies are read, because the reading turns map names into course indices.
    Game::stageList = &stages;
    std::vector<MovieRecord> records;
    for (auto [folder, map] : {std::pair{"s01_dayend", "nomap"},
                               {"s02_dayend_result", "forest"},
                               {"s02_dayend_result", "yakushima"},
                               {"s02_other", "tutorial"},
                               {"g05_find_cave", "no_such_course"}}) {
        MovieRecord r;
        r.folder = folder;
        r.mapName = map;
        records.push_back(r);
    }
    MovieList list{MovieList::Empty{}};
    readMovies(list, zbtest::movieListText(records));
    // The list points at a local, so the global is cleared once the reading is done; the lookups
    // below work from what the records already hold.
    Game::stageList = nullptr;

    // The asked name must begin the folder name, and the first match in file order wins: "s02"
    // gives 1. With "yaku" record 1 is passed over, its map being "forest", and 2 is found, so the
    // course matches by prefix too. A "nomap" record does not answer for "forest", and a name
    // longer than the folder finds nothing.
    struct Case {
        const char* name;
        const char* course;
        int index; // in file order; -1 none
    } cases[] = {
        {"s02", nullptr, 1},
        {"s02_dayend_result", "yaku", 2},
        {"s02", "tut", 3},
        {"s01_dayend", "forest", -1},
        {"s01_dayend", nullptr, 0},
        {"s03", nullptr, -1},
        {"s02_dayend_result_and_more", nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + (c.course ? c.course : "any"));
        MovieConfig* found = list.findConfig(c.name, c.course);
        EXPECT_EQ(found, c.index < 0 ? nullptr : static_cast<MovieConfig*>(list.head.getChildAt(c.index)));
    }
    // The course's index in the list; "nomap" and an unknown course have none.
    const int courses[] = {-1, 1, 2, 0, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<MovieConfig*>(list.head.getChildAt(i))->courseIndex, courses[i]);
    EXPECT_TRUE(list.first()->is("s01"));
    EXPECT_FALSE(list.first()->is("s01_dayend_x"));
}

// The stream ends where the loaded file ends: a list cut inside a record
// stops with the stream's own message instead of reading what lies behind.
TEST(MovieList, AShortFileEndsInReachedEof) {
    const std::string whole = zbtest::movieListText({record("v0.5", "s00_coursein")});
    // The cuts fall after two characters, at the middle and seven characters before the end, so
    // the stop is tested at different depths of the record.
    for (std::size_t cut : {std::size_t(2), whole.size() / 2, whole.size() - 7}) {
        SCOPED_TRACE(cut);
        const std::string text = whole.substr(0, cut);
        // The stop ends the process, so it happens in a child; the 0 is returned only if the
        // reading came back.
        auto r = zbtest::run_forked([&] {
            MovieList list{MovieList::Empty{}};
            readMovies(list, text);
            return 0;
        });
        EXPECT_TRUE(r.exited_with(kGameFileStopStatus));
        EXPECT_NE(r.err.find("Reached EOF"), std::string::npos) << r.err;
    }
}

// Booting reads the list after the course list; a disc without the file
// boots with an empty list.
TEST(MovieList, TheStartUpJobReadsTheListOrLeavesItEmpty) {
    for (bool present : {true, false}) {
        SCOPED_TRACE(present);
        zbtest::AssetsTree tree;
        zbtest::CourseRecord course;
        course.keys = {{"name", "forest"}};
        // The course list is written in both rounds, so only the movie file's absence differs.
        tree.write(Game::Stages::kPath, zbtest::stagesText({course}));
        MovieRecord r;
        r.folder = "s00_coursein";
        r.mapName = "forest";
        if (present) tree.write(MovieList::kPath, zbtest::movieListText({r}));
        EXPECT_CHILD_OK(heaptest::inChild([present] {
            // Both globals start null, so what is checked afterwards was made by the start-up
            // call.
            Game::stageList = nullptr;
            Game::movieList = nullptr;
            heaptest::makeRoot(4u << 20);
            game_load_startup_lists();
            HCHECK(Game::movieList != nullptr);
            HCHECK_EQ(Game::movieList->head.getChildCount(), present ? 1 : 0);
            if (present) {
                MovieConfig* m = Game::movieList->findConfig("s00", "forest");
                HCHECK(m != nullptr);
                // Index 0 instead of -1 shows that the courses were loaded before the movie was
                // read.
                HCHECK_EQ(m->courseIndex, 0);
            }
        }));
    }
}

} // namespace
