// Generators: the generator file in its versions, day limits, revival in RAM
// mode, the compact record, and files with unknown kinds or cut records.
#include <cstring>

#include <gtest/gtest.h>

#include "tests/src/plugProjectTervaneU/generator_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/course_files.h"
#include "tests/support/param_file_writer.h"

using namespace zbtest;
using gentest::created;
using gentest::setDay;

namespace {

// Fixture that calls resetGenerators before and after a test, because the tests change state
// outside themselves, such as Game::ramMode and the day, and do not put it back. TearDown runs
// while mgr still exists; mgr and then aside are destroyed after it.
class Generators : public ::testing::Test {
protected:
    void SetUp() override { gentest::resetGenerators(); }
    void TearDown() override { gentest::resetGenerators(); }

    void read(const std::string& text, const char* fileName = "test/defaultgen.txt") {
        gentest::TextStream file(text);
        mgr.read(file.stream, fileName);
    }
    // Walks nextGen from the head of the list, so indices follow the order of the records in the
    // file. An index past the end gives null, which most callers do not test; they rely on the
    // number of records they have just read.
    Game::Generator* at(int index) {
        Game::Generator* g = mgr.firstGen;
        for (int i = 0; g && i < index; ++i) g = g->nextGen;
        return g;
    }

    // Declared ahead of mgr, so it is constructed before the manager and destroyed after it.
    gentest::CacheAside aside;
    Game::GeneratorMgr mgr;
};

std::string hpParams(int hp) {
    return ParamTextWriter().begin("test payload").entry("p000", 4, std::to_string(hp), "hp").end().str();
}

// Builds a record with fixed, distinct values: x alone is set in the position and y alone in the
// offset, so a read that mixes up fields or axes shows. The revival days are passed even for a
// version that does not carry them.
GeneratorRecord record(std::string_view version, int revival, int hp = 5) {
    GeneratorRecord g;
    g.version = std::string(version);
    g.revivalDays = revival;
    g.reserved = 3;
    g.name = "enemy spot";
    g.position[0] = 100.5f;
    g.offset[1] = 7;
    g.params = hpParams(hp);
    return g;
}

// A birth that sees only the creature's birth argument can tell the
// generator's by its name; it keeps the birth position.
TEST(GenArgument, NamesItselfThroughTheCreaturesBirthArgument) {
    Game::GenArg arg;
    arg.position = Vector3f(1, 2, 3);
    // The upcast hides the type, as it does for a birth function; the downcast below is valid
    // because the object really is a GenArg.
    Game::CreatureInitArg& asBirth = arg;
    EXPECT_STREQ(asBirth.getName(), "GenArg");
    EXPECT_EQ(static_cast<Game::GenArg&>(asBirth).position.y, 2.0f);
}

TEST_F(Generators, ManagerVersionDecidesTheStartDirection) {
    read(generatorFileText("v0.0", {record("v0.3", 0)}));
    EXPECT_FLOAT_EQ(mgr.startDirection, 0.0f);
    EXPECT_EQ(mgr.genCount, 1);
    EXPECT_EQ(mgr.startPosition, Vector3f(1, 2, 3));

    // A manager of its own, so that its start direction cannot be left over from the read above.
    Game::GeneratorMgr withDirection;
    gentest::TextStream file(generatorFileText("v0.1", {record("v0.3", 0)}, 1.5f));
    withDirection.read(file.stream);
    EXPECT_FLOAT_EQ(withDirection.startDirection, 1.5f);
    EXPECT_EQ(withDirection.genCount, 1);
    EXPECT_STREQ(withDirection.firstGen->genName, "enemy spot");

    // A version of no file of its own reads as the first, and says so.
    testing::internal::CaptureStdout();
    // This is the second file read into mgr, yet the count expected below is 1 and not 2: a read
    // does not add to the earlier count.
    read(generatorFileText("v9.9", {record("v0.3", 0)}), "sample/plantsgen.txt");
    const std::string out = testing::internal::GetCapturedStdout();
    // The whole output is compared, so one more message printed during the read would fail the
    // test too.
    EXPECT_EQ(out,
              "[PC Port] generator file sample/plantsgen.txt: version {v9.9} is not one of its own; read without a "
              "start direction\n");
    EXPECT_EQ(mgr.genCount, 1);
}

TEST_F(Generators, RevivalDaysByRecordVersion) {
    // "v0.0" records carry none; the others carry theirs (int or short).
    read(generatorFileText("v0.0",
                           {record("v0.0", 9, 1), record("v0.1", 2, 2), record("v0.2", 3, 3), record("v0.3", 4, 4)}));
    ASSERT_EQ(mgr.genCount, 4);
    // The first record is given 9 days but must read back as 0; the other three keep theirs. The
    // hp values 1 to 4 tell the payloads apart, so a field read with the wrong width would also
    // show in what follows it.
    const int revival[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        Game::Generator* g = at(i);
        EXPECT_EQ(g->revivalDays, revival[i]) << i;
        EXPECT_EQ(g->reserved, 3u) << i;
        EXPECT_STREQ(g->genName, "enemy spot") << i;
        EXPECT_EQ(g->position, Vector3f(100.5f, 0, 0)) << i;
        EXPECT_EQ(g->offset, Vector3f(0, 7, 0)) << i;
        ASSERT_NE(g->payload, nullptr) << i;
        EXPECT_EQ(static_cast<gentest::TestPayload*>(g->payload)->hp.value, i + 1);
        EXPECT_EQ(g->payload->version.getID(), makeID32("0000"));
        EXPECT_EQ(g->owner, &mgr);
    }
    EXPECT_EQ(at(1)->prevGen, at(0));
}

TEST_F(Generators, DayLimitIsTheLastDayOfGeneration) {
    read(generatorFileText("v0.0", {record("v0.3", 0), record("v0.3", 0)}));
    at(0)->dayLimit = 5;
    // With a limit of 5, day 5 still generates and day 6 does not. The same manager generates on
    // all four days, so the creature of day 5 must no longer be held on day 6.
    for (uint32_t day : {0u, 5u, 6u, 40u}) {
        setDay(day);
        mgr.generate();
        EXPECT_EQ(at(0)->creature != nullptr, day <= 5) << day;
        EXPECT_NE(at(1)->creature, nullptr) << day; // -1: every day
        EXPECT_EQ(at(1)->generationDay, int(day));
    }
    EXPECT_TRUE(at(0)->isExpired());
}

TEST_F(Generators, RamModeRevivesOnlyRevivingGeneratorsAfterTheirDays) {
    read(generatorFileText("v0.0", {record("v0.3", 3), record("v0.3", 3)}));
    Game::Generator* reviving = at(0);
    // The bits read from the record stay set. The second generator keeps just those, which are not
    // enough to make it create anything in RAM mode.
    reviving->reserved |= Game::Generator::kRevive;
    for (Game::Generator* g : {at(0), at(1)}) {
        g->generationDay = 10;
        g->deathCount = 4;
    }
    Game::ramMode = true;
    struct Step {
        // The generators last generated on day 10 and have 3 revival days, so the time is up on
        // day 13. On day 12 the reviving one still creates a creature, but with its 4 deaths; on
        // day 13 the count restarts at 0 and the generation day becomes 13.
        uint32_t day;
        int deathsSeen;
    } steps[] = {{12, 4}, {13, 0}};
    for (const Step& s : steps) {
        setDay(s.day);
        mgr.generate();
        EXPECT_NE(reviving->creature, nullptr) << s.day;
        EXPECT_EQ(created().lastDeathCount, s.deathsSeen) << s.day;
        EXPECT_EQ(at(1)->creature, nullptr) << s.day;
    }
    EXPECT_EQ(reviving->generationDay, 13);
}

TEST_F(Generators, DeathsAreCountedAndPelletsNeedNoSaveOnceCollected) {
    read(generatorFileText("v0.0", {record("v0.3", 0)}));
    created().typeID = Game::Creature::kTypePellet;
    mgr.generate();
    Game::Generator* g = at(0);
    ASSERT_NE(g->creature, nullptr);
    EXPECT_EQ(g->creature->generator, g);
    EXPECT_TRUE(g->needsSave());
    Game::Creature* pellet = g->creature;
    // A kill must undo the link from both ends, so the creature is kept in a local pointer to be
    // looked at afterwards.
    pellet->kill(nullptr);
    EXPECT_EQ(g->deathCount, 1);
    EXPECT_EQ(g->creature, nullptr);
    EXPECT_EQ(pellet->generator, nullptr);
    g->creature = pellet; // as a generator that still holds its dead pellet
    EXPECT_FALSE(g->needsSave());
    static_cast<gentest::TestCreature*>(pellet)->typeID = 2;
    EXPECT_TRUE(g->needsSave()); // a dead enemy is saved
    // The link was put back by hand on the generator's side alone, so it is removed before the
    // teardown.
    g->creature = nullptr;
}

TEST_F(Generators, CompactRecordKeepsTheDayStateAndTheBirthPosition) {
    read(generatorFileText("v0.0", {record("v0.1", 6, 42)}));
    Game::Generator* g = at(0);
    // Worked through by axis: x is 100 + 0.6, cut to 100; y is -20 - 0.6, cut to -20; z is 3 +
    // 10.9, cut to 13. Adding before the first truncation would give 101, -21 and 14 instead, so
    // these values pin the order of the steps.
    g->position = Vector3f(100.9f, -20.7f, 3.2f);
    g->offset = Vector3f(0.6f, -0.6f, 10.9f);
    g->deathCount = 2;
    g->generationDay = 8;
    g->dayLimit = 30;
    std::vector<uint8_t> bytes(512);
    Game::ramMode = true;
    RamStream out(bytes.data(), int(bytes.size()));
    g->write(out);
    // The input ends where the output stopped, and the equal positions below show that the reader
    // takes exactly what the writer wrote. A field added to one side must be added to the other.
    RamStream in(bytes.data(), out.position);
    Game::Generator back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(in.position, out.position);
    // The record came in as "v0.1"; the compact form is written under "v0.3" whatever version was
    // read.
    EXPECT_EQ(back.version.getID(), makeID32("v0.3"));
    EXPECT_EQ(back.revivalDays, 6);
    EXPECT_EQ(back.reserved, 3u);
    EXPECT_STREQ(back.genName, ""); // the compact form keeps no name
    EXPECT_EQ(back.deathCount, 2);
    EXPECT_EQ(back.generationDay, 8);
    EXPECT_EQ(back.dayLimit, 30);
    // Each component truncated to a whole number, the offset added, truncated again.
    EXPECT_EQ(back.position, Vector3f(100, -20, 13));
    // The offset is already part of the saved position; keeping it as well would apply it twice.
    EXPECT_EQ(back.offset, Vector3f(0, 0, 0));
    ASSERT_NE(back.payload, nullptr);
    EXPECT_EQ(back.payload->version.getID(), gentest::kTestVersion);
    EXPECT_EQ(static_cast<gentest::TestPayload*>(back.payload)->hp.value, 42);
}

TEST_F(Generators, UnknownKindStopsTheFileAfterTheGeneratorsBeforeIt) {
    GeneratorRecord unknown = record("v0.3", 0);
    unknown.kind = "zzzz";
    testing::internal::CaptureStdout();
    // The third record is valid but must not be read, hence a count of 2: the first generator and
    // the unknown one, which stays in the list without a payload.
    read(generatorFileText("v0.0", {record("v0.3", 0, 1), unknown, record("v0.3", 0, 3)}), "forest/initgen.txt");
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(mgr.genCount, 2);
    EXPECT_NE(at(0)->payload, nullptr);
    EXPECT_EQ(at(1)->payload, nullptr); // kept, and never creates anything
    mgr.generate();
    EXPECT_EQ(at(1)->creature, nullptr);
    EXPECT_NE(out.find("[PC Port] generator file forest/initgen.txt: unknown kind {zzzz}"), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out; // one line
}

TEST_F(Generators, CutRecordEndsInReachedEof) {
    const std::string whole = generatorFileText("v0.1", {record("v0.2", 1), record("v0.3", 2)});
    // Three places to cut: within the first part of the text, 12 characters before its end, and
    // right in front of the last {p000} tag, so that a parameter block has begun but its entry is
    // absent.
    for (size_t keep : {whole.size() / 3, whole.size() - 12, whole.rfind("{p000}")}) {
        EXPECT_TRUE(panicsWith(
            [&] {
                gentest::resetGenerators();
                Game::generatorCache = nullptr;
                Game::GeneratorMgr m;
                gentest::TextStream file(whole.substr(0, keep));
                m.read(file.stream);
            },
            "Reached EOF"))
            << keep;
    }
}

TEST_F(Generators, SavingTheCreatureOfAGeneratorWithoutOneStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            // A new generator holds no creature, so the call has to stop on that before it needs
            // anything from the stream.
            Game::Generator g;
            std::vector<uint8_t> bytes(16);
            RamStream s(bytes.data(), 16);
            g.saveCreature(s);
        },
        "Generaotr::saveCreature creature is 0"));
}

} // namespace
