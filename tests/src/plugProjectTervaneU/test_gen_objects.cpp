// The generator objects of items, pellets and Zibbi groups: the versions of
// the item entry, the kind lookups and their refusals, what an object
// without a manager writes, the text and compact round trips, the pellet
// entry's names, and where a Zibbi group stands and when it is born.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/PlayData/GameStat.h"
#include "Game/GenObjects.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/PelletKinds.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Items/itemMgr.h"
#include "Stream.h"
#include "generator_fixture.h"
#include "pc_port/settings/file/settings_store.h"
#include "pellet_mgr_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/course_files.h"
#include "tests/support/param_file_writer.h"

namespace {

// The code of four written characters.
uint32_t code(const char* four) {
    // The first character goes into the highest byte: "item" gives 0x6974656D. The casts to
    // uint8_t come first, so a character above 127 cannot spread its sign bit over the other
    // bytes. The text must have at least four characters.
    return uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 | uint32_t(uint8_t(four[2])) << 8 |
           uint32_t(uint8_t(four[3]));
}

using zbtest::generatorFileText;
using zbtest::GeneratorRecord;
using zbtest::TextFileWriter;

// A kind that keeps one int per entry and notes the local version it is
// given and what it is asked to make.
struct ProbeParm final : Game::GenItemParm {
    // Stands for whatever a real kind would store per entry, and is followed from the file to the
    // birth.
    int value = 0;
};
struct ProbeItem final : Game::BaseItem {
    ProbeItem() : BaseItem(Game::Creature::kTypeBarrel) {}
};
// Shows what the item entry passes to its kind: generatorRead notes the version,
// birthFromGenerator the place and the value. The methods cast the parameter block unchecked, so
// they may only be given blocks from generatorNewItemParm.
struct ProbeKind final : Game::TNodeItemMgr {
    explicit ProbeKind(const char* id_) : id(code(id_)) { mName = "Probe"; }
    uint32_t getItemID() override { return id; }
    Game::BaseItem* createItem() override { return new ProbeItem; }
    Game::BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, Game::GenItemParm* parm) override {
        // The rotation is noted as it arrives, which lets a test tell radians from degrees.
        births.push_back({position, rotation, static_cast<ProbeParm*>(parm)->value});
        // The same member is handed out at each birth, so tests can compare the address and nobody
        // has to delete it.
        return &item;
    }
    void generatorRead(Stream& stream, Game::GenItemParm* parm, uint32_t version) override {
        versions.push_back(ID32(version).getStr());
        static_cast<ProbeParm*>(parm)->value = stream.readInt();
    }
    void generatorWrite(Stream& stream, Game::GenItemParm* parm) override {
        // The tab and the trailing remark belong to the text form. In the compact form they add
        // nothing, or the round trip would not end exactly at the last byte.
        stream.textWriteTab(stream.tabDepth);
        stream.writeInt(static_cast<ProbeParm*>(parm)->value);
        stream.textPrintf("\t# value\r\n");
    }
    // Differs from the "0001" that itemEntry writes by default, so a "0003" read back can only
    // come from an entry this code wrote.
    uint32_t generatorLocalVersion() override { return makeID32("0003"); }
    Game::GenItemParm* generatorNewItemParm() override { return new ProbeParm; }

    struct Birth {
        Vector3f position, rotation;
        int value;
    };
    uint32_t id;
    std::vector<std::string> versions;
    std::vector<Birth> births;
    ProbeItem item;
};

// The item entry's own fields in the file: id, rotation, the local version
// from "0002" on, then the probe kind's int; an empty parameter list.
std::string itemEntry(std::string_view id, std::string_view version, int value, std::string_view local = "0001") {
    TextFileWriter w;
    w.id(id).comment("item id");
    w.real(0).real(90).real(180).comment("rotation");
    // Comparing the strings works as a version order because the versions are four digits with
    // leading zeros.
    if (version >= "0002") w.id(local).comment("item local version");
    w.num(value).comment("value");
    return w.str() + zbtest::ParamTextWriter().begin("object type").end().str();
}

// Position and offset use different axes, x = 10 and z = 5, so a birth at (10, 0, 5) proves that
// both were added.
GeneratorRecord itemRecord(std::string_view id, std::string_view version, int value) {
    GeneratorRecord g;
    g.kind = "item";
    g.payloadVersion = std::string(version);
    g.position[0] = 10;
    g.offset[2] = 5;
    g.params = itemEntry(id, version, value);
    return g;
}

// Registers two item kinds, reads generator files that name them and looks at the resulting
// entries. The registry is built anew for each test and published through Game::itemMgr, where the
// entries look up their kind.
class ItemGenerators : public ::testing::Test {
protected:
    void SetUp() override {
        gentest::resetGenerators();
        registry = new Game::ItemMgr;
        // The order gives the indices: "barl" is 0 and "prob" is 1. A lookup that just took the
        // first kind would therefore be noticed.
        registry->addMgr(&first);
        registry->addMgr(&probe);
        Game::itemMgr = registry;
    }
    void TearDown() override {
        Game::itemMgr = nullptr;
        // The registry's nodes live on a section's heap in the game; here
        // they go one by one.
        while (CNode* n = registry->root.child) {
            // Unlinking moves the next node up to root.child, which is what brings the loop to its
            // end.
            n->removeFromParent();
            delete static_cast<TObjectNode<GenericObjectMgr>*>(n);
        }
        delete registry;
        gentest::resetGenerators();
    }
    // Gives back the first generator's object, or null when the file made none. The cast is
    // unchecked, so the first record has to be an item.
    Game::GenItem* readFile(const std::vector<GeneratorRecord>& records) {
        gentest::TextStream file(generatorFileText("v0.1", records));
        mgr.read(file.stream, "test/items.txt");
        return mgr.firstGen ? static_cast<Game::GenItem*>(mgr.firstGen->payload) : nullptr;
    }

    gentest::CacheAside aside;
    ProbeKind first{"barl"};
    ProbeKind probe{"prob"};
    Game::ItemMgr* registry = nullptr;
    // Declared last and therefore destroyed first, while the kinds that its entries point to still
    // exist.
    Game::GeneratorMgr mgr;
};

// Entry versions "0000" and "0001" have no local version in the file, and the kind is told "0000".
// From "0002" on it is told what the file says, here "0001". Reading a version that is not there
// would shift the fields after it, and the 42 would not arrive.
TEST_F(ItemGenerators, OnlyVersionTwoEntriesCarryALocalVersion) {
    const struct {
        const char* version;
        const char* passed;
    } cases[] = {{"0000", "0000"}, {"0001", "0000"}, {"0002", "0001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The probe serves all three rounds, so the versions of the round before must go.
        probe.versions.clear();
        Game::GenItem* item = readFile({itemRecord("prob", c.version, 42)});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(probe.versions, std::vector<std::string>{c.passed});
        EXPECT_EQ(item->mMgr, &probe);
        EXPECT_EQ(item->mKindIndex, 1);
        EXPECT_EQ(static_cast<ProbeParm*>(item->mParm)->value, 42);
        // The entry keeps the rotation in degrees, as written; it is turned into radians at the
        // birth only.
        EXPECT_EQ(item->mRotation, Vector3f(0, 90, 180));
    }
}

TEST_F(ItemGenerators, GenerateBirthsAtTheOffsetPointWithTheRotationInRadians) {
    Game::GenItem* item = readFile({itemRecord("prob", "0002", 7)});
    ASSERT_NE(item, nullptr);
    // Forgotten on purpose: the kind's index has to be enough to find it again.
    item->mMgr = nullptr;
    item->reserveResources(mgr.firstGen, 1); // finds the kind again by its index
    EXPECT_EQ(item->mMgr, &probe);
    EXPECT_EQ(item->generate(mgr.firstGen), &probe.item);
    ASSERT_EQ(probe.births.size(), 1u);
    EXPECT_EQ(probe.births[0].position, Vector3f(10, 0, 5));
    // 90 degrees become pi / 2 and 180 become pi; x was 0 and would show nothing.
    EXPECT_NEAR(probe.births[0].rotation.y, float(M_PI) / 2.0f, 1e-6f);
    EXPECT_NEAR(probe.births[0].rotation.z, float(M_PI), 1e-6f);
    EXPECT_EQ(probe.births[0].value, 7);
    // An entry that never read a kind has nobody to ask, and answers null for the creature and for
    // the shape.
    Game::GenItem none;
    Game::GenArg arg;
    EXPECT_EQ(none.birth(arg), nullptr);
    EXPECT_EQ(none.getShape(), nullptr);
}

TEST_F(ItemGenerators, AWildcardIdMatchesTheFirstKindAndAnUnknownOneStopsTheGame) {
    // A star stands for any one character: "p*o*" fits "prob" but fails on the first letter of
    // "barl", so the kind at index 1 is the first that fits.
    Game::GenItem* item = readFile({itemRecord("p*o*", "0001", 1)});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->mMgr, &probe);
    // The death check runs its statement in a child process, so the stop does not end the test
    // program.
    EXPECT_DEATH(readFile({itemRecord("zzzz", "0001", 1)}), "no baseItemMgr for zzzz");
}

TEST_F(ItemGenerators, AnObjectWithoutAManagerWritesNothing) {
    // Room enough for a stray write to succeed, so position 0 means that nothing was written and
    // not that nothing fitted.
    std::vector<uint8_t> bytes(64, 0xee);
    for (int text = 0; text < 2; ++text) {
        RamStream out(bytes.data(), int(bytes.size()));
        out.mode = text ? STREAM_MODE_TEXT : STREAM_MODE_BINARY;
        Game::GenItem item;
        item.writeExtra(out);
        item.doWrite(out);
        Game::GenPellet pellet;
        pellet.writeExtra(out);
        pellet.doWrite(out);
        EXPECT_EQ(out.position, 0);
    }
}

// Text written is text read: the same kind, rotation, value and local
// version; the compact form keeps the same fields without parameters.
TEST_F(ItemGenerators, EntriesRoundTripInTextAndCompactForm) {
    // A negative number, so the sign has to survive both forms.
    Game::GenItem* read = readFile({itemRecord("prob", "0002", -12345)});
    ASSERT_NE(read, nullptr);
    // Set after the read, so the values written must come from the object. 1.5 and -2.25 are exact
    // as floats and short as decimals, which lets the text form be compared for equality.
    read->mRotation = Vector3f(1.5f, -2.25f, 360.0f);
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "text");
        // The global has to agree with the stream's mode: it chooses which fields are written, the
        // stream only how they look.
        Game::ramMode = compact;
        std::vector<uint8_t> bytes(1024, 0);
        RamStream out(bytes.data(), int(bytes.size()));
        out.mode = compact ? STREAM_MODE_BINARY : STREAM_MODE_TEXT;
        out.tabDepth = 0;
        Game::writeGenObject(out, *read);
        const int written = out.position;

        // The reader gets just the bytes that were written, not the zeros behind them.
        RamStream in(bytes.data(), written);
        in.mode = out.mode;
        in.tabDepth = 0;
        // The object's id comes first and is read by the caller; in the file it decides which
        // class to make. Then follow the version, the item's own fields and the parameters, and
        // the reads must keep this order.
        ID32 kind;
        kind.read(in);
        EXPECT_EQ(kind.getID(), makeID32("item"));
        Game::GenItem back;
        // The compact form holds no version, so the reader has to assume the latest one. The text
        // form has it right after the id.
        if (compact)
            back.version.setID(back.getLatestVersion());
        else
            back.version.read(in);
        EXPECT_EQ(back.version.getID(), makeID32("0002"));
        probe.versions.clear();
        back.readExtra(in);
        back.doRead(in);
        // The text form ends in the parameter group's close, which the next
        // entry's read passes over.
        if (compact) {
            // In the compact form the read must take up the bytes exactly; one left over or one
            // too many would shift the entry after it.
            EXPECT_EQ(in.position, written);
        }
        EXPECT_EQ(back.mMgr, &probe);
        EXPECT_EQ(back.mRotation, read->mRotation);
        EXPECT_EQ(static_cast<ProbeParm*>(back.mParm)->value, -12345);
        // The entry was read with "0001" but comes back with "0003": the kind's present version
        // counts, not the one from the old file.
        EXPECT_EQ(probe.versions, std::vector<std::string>{"0003"});
    }
    // The flag is global and would change how later tests read and write.
    Game::ramMode = false;
}

TEST(GenObjectRegistry, TheFourKindsAreRegisteredWithTheirLatestVersions) {
    gentest::resetGenerators();
    const struct {
        const char* id;
        const char* version;
    } kinds[] = {{"item", "0002"}, {"navi", "0000"}, {"pelt", "0000"}, {"zibi", "0001"}};
    for (const auto& k : kinds) {
        const Game::GenObjectFactory::Entry* entry = Game::GenObjectFactory::factory->find(code(k.id));
        ASSERT_NE(entry, nullptr) << k.id;
        // The version is held twice, in the registry's entry and in the object itself, and the two
        // must agree. A text entry is written with one and may be read by the other.
        EXPECT_EQ(entry->version, code(k.version)) << k.id;
        // The caller owns what make() gives back, hence the delete below.
        Game::GenObject* made = entry->make();
        EXPECT_EQ(made->kindID.getID(), code(k.id));
        EXPECT_STREQ(made->genName, "object type");
        EXPECT_EQ(made->getLatestVersion(), code(k.version));
        delete made;
    }
    gentest::resetGenerators();
}

TEST(CaptainGenerator, ACaptainStandsAtThePointFacingTheParameterWhileOneIsFree) {
    Game::NaviMgr captains;
    // Room for one captain, so that the second request has to fail.
    captains.alloc(1);
    Game::naviMgr = &captains;
    Game::GenObjectNavi object;
    object.mFacing.value = 90.0f;
    Game::Generator generator;
    generator.position = Vector3f(3, 4, 5);
    generator.offset = Vector3f(1, 0, 0);
    auto* navi = static_cast<Game::Navi*>(object.generate(&generator));
    ASSERT_NE(navi, nullptr);
    // The position (3, 4, 5) plus the offset (1, 0, 0); the parameter's 90 degrees become pi / 2.
    EXPECT_EQ(navi->position, Vector3f(4, 4, 5));
    EXPECT_NEAR(navi->faceDir, float(M_PI) / 2.0f, 1e-6f);
    EXPECT_EQ(object.generate(&generator), nullptr); // none free
    // Cleared before the captains' arrays are freed, so the global does not outlive what it points
    // to.
    Game::naviMgr = nullptr;
    delete[] captains.objects;
    delete[] captains.freeFlags;
}

// --- pellets ------------------------------------------------------------------

class PelletGenerators : public pellettest::PelletMgrFixture {
protected:
    // A treasure or equipment entry: manager id, rotation, local version,
    // config index; an empty parameter list.
    static std::string entry(int mgrId, int index) {
        // The order is the one readExtra and doRead expect. The index comes last of the pellet's
        // own fields, and the parameter list after it is closed although it is empty.
        TextFileWriter w;
        w.num(mgrId).comment("mgr id");
        w.real(0).real(45).real(0).comment("rotation");
        w.id("0000").comment("pellet local version");
        w.num(index).eol();
        return w.str() + zbtest::ParamTextWriter().begin("object type").end().str();
    }
    static void read(Game::GenPellet& pellet, const std::string& text) {
        gentest::TextStream in(text);
        // readExtra takes the manager id and the fields up to the index, and doRead the parameter
        // list. Swapping them would read the wrong part of the text.
        pellet.readExtra(in.stream);
        pellet.doRead(in.stream);
    }
};

TEST_F(PelletGenerators, AnEntryNamesItsManagerAndConfig) {
    Game::GenPellet pellet;
    read(pellet, entry(3, 1));
    EXPECT_EQ(pellet.mMgrId, 3);
    EXPECT_EQ(pellet.mMgr, mgr->getMgrByKind(3));
    EXPECT_EQ(pellet.mParm->getConfigIndex(), 1);
    EXPECT_EQ(pellet.mRotation, Vector3f(0, 45, 0));
    char name[64] = "";
    pellet.getName(name);
    // The name is put together from the manager id and the config index, so entry(3, 1) gives
    // "mgr3:1".
    EXPECT_STREQ(name, "mgr3:1");
    // The same object is read again with another manager, so the block from the first manager has
    // to be replaced.
    read(pellet, entry(4, 0)); // a second read drops the first block
    EXPECT_EQ(pellet.mMgr, mgr->getMgrByKind(4));
}

TEST_F(PelletGenerators, AnEntryOfNoManagerStopsTheGame) {
    Game::GenPellet pellet;
    EXPECT_DEATH(read(pellet, entry(9, 0)), "no basePelletMgr for 9");
    EXPECT_DEATH(read(pellet, entry(255, 0)), "no basePelletMgr for 255");
}

// Before any section makes the pellet managers (the randomizer's catalog
// reads the course files at the title) an entry is read in its stored form
// and makes nothing; the next entry of the file still reads.
TEST_F(PelletGenerators, AnEntryReadBeforeAnyManagerIsReadAndMakesNoPellet) {
    // Kept aside, because the fixture's managers are needed again after the test.
    Game::PelletMgr* managers = Game::pelletMgr;
    Game::pelletMgr = nullptr;
    Game::GenPellet pellet;
    // Two entries in one stream. If the first were not read to its end, the second would start in
    // the middle of it and its id would not be 4.
    gentest::TextStream in(entry(3, 7) + entry(4, 2));
    pellet.readExtra(in.stream);
    pellet.doRead(in.stream);
    EXPECT_EQ(pellet.mMgrId, 3);
    EXPECT_EQ(pellet.mMgr, nullptr);
    Game::GenArg arg;
    EXPECT_EQ(pellet.birth(arg), nullptr);
    Game::GenPellet next;
    next.readExtra(in.stream);
    EXPECT_EQ(next.mMgrId, 4);
    Game::pelletMgr = managers;
}

// It reserves nothing either: the stage's resource pass runs over every
// entry before any birth, and a config the list lacks has no use mark.
TEST_F(PelletGenerators, AnEntryTheKindRefusedMakesNoPellet) {
    Game::GenPellet pellet;
    testing::internal::CaptureStdout();
    read(pellet, entry(3, 40)); // outside the treasure list
    testing::internal::GetCapturedStdout();
    // Called without a generator, and before the birth as in a stage; a refused entry has to get
    // through it without reserving.
    pellet.reserveResources(nullptr, 1);
    Game::GenArg arg;
    EXPECT_EQ(pellet.birth(arg), nullptr);
}

TEST_F(PelletGenerators, TextWrittenIsTextRead) {
    Game::GenPellet pellet;
    read(pellet, entry(4, 1));
    // Changed after the read, so the copy's rotation can only come from what writeExtra wrote and
    // not from the first text.
    pellet.mRotation = Vector3f(10, 20, 30);
    std::vector<uint8_t> bytes(512, 0);
    RamStream out(bytes.data(), int(bytes.size()));
    out.mode = STREAM_MODE_TEXT;
    out.tabDepth = 0;
    pellet.writeExtra(out);
    pellet.doWrite(out);
    Game::GenPellet back;
    // Cut at the written length; the rest of the buffer is zeros, which are no part of the text.
    read(back, std::string(bytes.begin(), bytes.begin() + out.position));
    EXPECT_EQ(back.mMgrId, 4);
    EXPECT_EQ(back.mParm->getConfigIndex(), 1);
    EXPECT_EQ(back.mRotation, Vector3f(10, 20, 30));
}

// --- Zibbi groups -----------------------------------------------------------

class ZibbiGenerators : public ::testing::Test {
protected:
    // Builds a world in which groups can be born: cleared counters, fresh play data, the limited
    // birth mode and a manager with room for 100. The point is the sum (100, 5, -30).
    void SetUp() override {
        gentest::resetGenerators();
        Game::GameStat::clearAll();
        Game::PlayData::destroyGlobalForTest();
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        for (int i = 0; i < 63; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        zibbis = std::make_unique<Game::ZibbiMgr>(100);
        generator.position = Vector3f(100, 5, -40);
        generator.offset = Vector3f(0, 0, 10);
    }
    void TearDown() override {
        // The Zibbis go first, while the animations and the play data are still in place.
        zibbis.reset();
        Game::FakeZibbi::animMgr = nullptr;
        Game::PlayData::destroyGlobalForTest();
        Game::GameStat::clearAll();
        gentest::resetGenerators();
    }
    // Sets the three parameters, runs the generator and gives back the Zibbis that this call
    // added.
    std::vector<Game::Zibbi*> group(int colour, int count, bool wild) {
        Game::GenObjectZibbi object;
        object.mColour.value = colour;
        object.mCount.value = count;
        object.mWild.value = wild ? 1 : 0;
        const int before = zibbis->liveCount;
        // A group has no single creature to answer with, so null is the result whether Zibbis were
        // born or not.
        EXPECT_EQ(object.generate(&generator), nullptr);
        std::vector<Game::Zibbi*> made;
        // New Zibbis are taken from the end of the live list, so those from the old count on are
        // the ones just made. This holds only as long as none goes away in between.
        for (int i = before; i < zibbis->liveCount; ++i) made.push_back(zibbis->getAt(i));
        return made;
    }

    zbtest::Anims anims;
    std::unique_ptr<Game::ZibbiMgr> zibbis;
    Game::Generator generator;
};

TEST_F(ZibbiGenerators, WildYellowsStandOnThePointOthersSpreadWithinTen) {
    const Vector3f point(100, 5, -30);
    const auto yellows = group(2, 6, true);
    ASSERT_EQ(yellows.size(), 6u);
    for (Game::Zibbi* z : yellows) {
        EXPECT_EQ(z->getPosition(), point);
        EXPECT_TRUE(z->isMarked());
        EXPECT_EQ(z->mKind, 2);
    }
    // The six are also entered in the generator counter under their colour.
    EXPECT_EQ(Game::GameStat::mGeneratorZibbis.count(2), 6);

    // Ordinary groups are born only with this flag set; wild ones did without it above.
    Game::playData().mFieldZibbiFlag = 1;
    for (bool wild : {true, false}) {
        SCOPED_TRACE(wild ? "wild" : "ordinary");
        const auto reds = group(1, 20, wild);
        ASSERT_EQ(reds.size(), 20u);
        bool anyOff = false;
        for (Game::Zibbi* z : reds) {
            const Vector3f at = z->getPosition();
            // The spread is level: x and z vary, the height stays that of the point.
            EXPECT_EQ(at.y, point.y);
            // The small extra allows for rounding in the sum and the length.
            EXPECT_LE((at - point).length(), 10.0f + 1e-4f);
            // The distance limit alone would also hold if the 20 stood on one spot, so at least
            // one must be visibly off the point.
            anyOff = anyOff || (at - point).length() > 0.01f;
            EXPECT_EQ(z->isMarked(), wild);
            EXPECT_EQ(z->mHappa, 0);
        }
        EXPECT_TRUE(anyOff);
    }
}

TEST_F(ZibbiGenerators, GroupsThatMayNotBeBornMakeNothing) {
    Game::playData().setMeetZibbi(0);
    Game::playData().setBootContainer(1);
    EXPECT_TRUE(group(0, 5, true).empty());  // met
    // Asked again to make sure that the refusal itself changes nothing that would let the next
    // group through.
    EXPECT_TRUE(group(0, 5, true).empty());  // every time
    EXPECT_TRUE(group(1, 5, true).empty());  // its onion is awake
    EXPECT_TRUE(group(3, 5, false).empty()); // no field Zibbis outside play
    // The same colour as the refused ordinary group, so the refusal above was due to the group not
    // being wild, not to the colour.
    EXPECT_EQ(group(3, 2, true).size(), 2u);
}

// Wild groups of colours past the onions' have none to ask: one line, no
// Zibbi.
TEST_F(ZibbiGenerators, WildGroupsOfColourFiveAndAboveLogAndMakeNothing) {
    for (int colour : {5, 6}) {
        SCOPED_TRACE(colour);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(group(colour, 4, true).empty());
        const std::string log = testing::internal::GetCapturedStdout();
        // The whole output is compared, so a line per Zibbi instead of one per group would fail,
        // too.
        EXPECT_EQ(log, "[PC Port] Zibbi generator: wild group of colour " + std::to_string(colour) +
                           " has no onion to ask; none made\n");
    }
}

// Values past the parameters' ranges: a colour no Zibbi has is refused, a
// count is held to 100.
TEST_F(ZibbiGenerators, ValuesPastTheRangesAreHeldOrRefused) {
    Game::playData().mFieldZibbiFlag = 1;
    // The manager has room for 120 and the limit is raised to 500, so neither can be the cause of
    // the 100; only the cap on the count can.
    zibbis = std::make_unique<Game::ZibbiMgr>(120);
    settings_store.zibbiLimit = 500;
    EXPECT_EQ(group(1, 2000000000, false).size(), 100u);
    // The two values next to the valid range of 0 to 6, one at either end.
    for (int colour : {7, -1}) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(group(colour, 3, false).empty());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "[PC Port] Zibbi generator: group of colour " +
                                                              std::to_string(colour) + " names no Zibbi; none made\n");
    }
    settings_apply_load_defaults(settings_store);
}

TEST_F(ZibbiGenerators, TheCompactFormKeepsOnlyTheColour) {
    Game::GenObjectZibbi object;
    object.mColour.value = 4;
    object.mCount.value = 30;
    std::vector<uint8_t> bytes(8, 0);
    // In this mode doWrite puts out the colour as a single byte and nothing else.
    Game::ramMode = true;
    RamStream out(bytes.data(), int(bytes.size()));
    object.doWrite(out);
    EXPECT_EQ(out.position, 1);
    EXPECT_EQ(bytes[0], 4);
    Game::GenObjectZibbi back;
    // Exactly one byte is offered, so the read may not ask for a count.
    RamStream in(bytes.data(), 1);
    back.doRead(in);
    Game::ramMode = false;
    EXPECT_EQ(back.mColour.value, 4);
    // The 30 is lost: the count stays at the 1 that a new object has.
    EXPECT_EQ(back.mCount.value, 1);
}

} // namespace
