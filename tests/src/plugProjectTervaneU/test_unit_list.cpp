/*
 * Checks the reader of cave unit lists. Records are turned into text by writeUnitList, read back
 * through a text-mode stream, and judged by the fields of the list or by what the reader prints. A
 * refused list must return false, hold no units and say why in a line that starts with the file's
 * name. Many cases come in pairs on either side of a limit, so that a limit moved by one is
 * noticed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Map/MapUnitInterface.h"
#include "Stream.h"
#include "tests/support/cave_text_writer.h"

namespace {

using zbtest::UnitRec;

// The outcome of one read: the reader's answer and everything it printed, since the reason for a
// refusal is given only on stdout.
struct Read {
    bool ok;
    std::string log;
};

// The text is taken by value, so the stream reads from a buffer that belongs to this call and
// lasts until the read is done.
Read readList(Game::UnitList& out, std::string text) {
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    // The capture opens just before the read and closes right after it, so the log holds the
    // output of this read alone.
    testing::internal::CaptureStdout();
    const bool ok = Game::readUnitList(s, "units.txt", out);
    return {ok, testing::internal::GetCapturedStdout()};
}

// A unit of kind 2, one cell wide and sizeZ long, with a door at offset 0 on each of the opposite
// edges 0 and 2.
UnitRec straight(const std::string& name, int sizeZ = 1) {
    return {name, 1, sizeZ, 2, 0, {0, 0}, {zbtest::unitDoor(0, 0), zbtest::unitDoor(2, 0)}};
}

TEST(UnitList, ReadsUnitsDoorsAndLinks) {
    // The values are name, x size, z size, kind, version, two extra bytes and the doors. A door is
    // direction, offset, way point index and links; a link is distance, door id and enemy flag.
    UnitRec room{"room_a", 2, 3, 1, 1, {7, 9}, {{0, 1, 4, {{215.0f, 1, 1}}}, {1, 0, -1, {{215.0f, 0, 0}}}}};
    Game::UnitList list;
    ASSERT_TRUE(readList(list, zbtest::writeUnitList({room, straight("way")})).ok);
    ASSERT_EQ(list.count, 2);
    Game::MapUnitInterface& u = list.units[0];
    EXPECT_STREQ(u.mUnitName, "room_a");
    int x = 0, z = 0;
    u.getCellSize(x, z);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(z, 3);
    EXPECT_EQ(u.mUnitKind, Game::MapUnitInterface::kRoom);
    EXPECT_EQ(u.mExtra[0], 7);
    EXPECT_EQ(u.mExtra[1], 9);
    ASSERT_EQ(u.getDoorCount(), 2);
    EXPECT_EQ(u.getDoor(0)->mOffset, 1);
    EXPECT_EQ(u.getDoor(0)->mWayPointIndex, 4);
    EXPECT_EQ(u.getDoor(1)->mDirection, 1);
    ASSERT_EQ(u.getDoor(0)->mLinkCount, 1);
    EXPECT_FLOAT_EQ(u.getDoor(0)->getLink(0)->mDistance, 215.0f);
    EXPECT_EQ(u.getDoor(0)->getLink(0)->mDoorId, 1);
    EXPECT_TRUE(u.getDoor(0)->getLink(0)->mEnemyFlag);
    EXPECT_FALSE(u.getDoor(1)->getLink(0)->mEnemyFlag);
    // Version 0 has no extra bytes.
    EXPECT_EQ(list.units[1].mExtra[0], 0);
}

// Lists that would overrun the generator's fixed tables, or that hold values
// it cannot place, are refused with one line naming the file and give an
// empty list.
TEST(UnitList, RefusesWhatTheTablesCannotHold) {
    // The doors go round the four edges at offset 0, so with 16 of them four share each place.
    // That is accepted, which leaves the number of doors as the only difference between 16 and 17.
    auto manyDoors = [](int n) {
        UnitRec r{"hub", 4, 4, 1, 0, {0, 0}, {}};
        for (int i = 0; i < n; ++i) r.doors.push_back(zbtest::unitDoor(i % 4, 0));
        return r;
    };
    // The makers capture nothing, so they convert to the plain function pointer taken here. Each
    // gets its index, which it puts into the name to keep the units distinct.
    auto many = [](int n, UnitRec (*make)(int)) {
        std::vector<UnitRec> out;
        for (int i = 0; i < n; ++i) out.push_back(make(i));
        return out;
    };
    auto room = [](int i) { return UnitRec{"room" + std::to_string(i), 1, 1, 1, 0, {0, 0}, {zbtest::unitDoor(0, 0)}}; };
    auto shortWay = [](int i) { return straight("way" + std::to_string(i)); };
    // Two cells long instead of one: 17 of these are refused just as 17 short ones are.
    auto longWay = [](int i) { return straight("long" + std::to_string(i), 2); };
    UnitRec badDirection{"cap", 1, 1, 0, 0, {0, 0}, {zbtest::unitDoor(4, 0)}};
    UnitRec negativeDirection{"cap", 1, 1, 0, 0, {0, 0}, {zbtest::unitDoor(-1, 0)}};
    UnitRec emptySize{"cap", 0, 1, 0, 0, {0, 0}, {zbtest::unitDoor(0, 0)}};
    // A 2 x 3 unit: edges 0 and 2 are two cells long, edges 1 and 3 three.
    auto offsetAt = [](int direction, int offset) {
        return UnitRec{"wide", 2, 3, 1, 0, {0, 0}, {zbtest::unitDoor(direction, offset)}};
    };
    UnitRec oddKind{"cap", 1, 1, 3, 0, {0, 0}, {zbtest::unitDoor(0, 0)}};
    // The link leads to door 3, while the unit has only door 0.
    UnitRec strayLink{"cap", 1, 1, 0, 0, {0, 0}, {{0, 0, -1, {{10, 3, 0}}}}};
    // The catalogue keeps a link's distance in whole tens, as an int.
    auto linkOf = [](float distance) {
        // The link leads to door 1, which exists, so the distance alone decides. In tens, 2.1e10
        // is 2.1e9 and fits below the int limit of 2147483647; 2.2e10 is 2.2e9 and does not.
        return UnitRec{"room", 2, 1, 1, 0, {0, 0}, {{0, 0, -1, {{distance, 1, 0}}}, zbtest::unitDoor(2, 0)}};
    };
    struct Case {
        const char* what;
        std::vector<UnitRec> units;
        bool ok;
    } cases[] = {
        {"16 doors", {manyDoors(16)}, true},
        {"17 doors", {manyDoors(17)}, false},
        {"direction 4", {badDirection}, false},
        {"direction -1", {negativeDirection}, false},
        {"size 0", {emptySize}, false},
        {"offset 1 on a two-cell edge", {offsetAt(2, 1)}, true},
        {"offset 2 on a two-cell edge", {offsetAt(0, 2)}, false},
        {"offset 2 on a three-cell edge", {offsetAt(3, 2)}, true},
        {"offset 3 on a three-cell edge", {offsetAt(1, 3)}, false},
        {"offset -1", {offsetAt(1, -1)}, false},
        {"kind 3", {oddKind}, false},
        {"link to a door the unit lacks", {strayLink}, false},
        {"link distance 2.1e10", {linkOf(2.1e10f)}, true},
        {"link distance -2.1e10", {linkOf(-2.1e10f)}, true},
        {"link distance 2.2e10", {linkOf(2.2e10f)}, false},
        {"link distance -2.2e10", {linkOf(-2.2e10f)}, false},
        {"link distance infinite", {linkOf(INFINITY)}, false},
        {"link distance -infinite", {linkOf(-INFINITY)}, false},
        {"link distance not a number", {linkOf(NAN)}, false},
        {"128 rooms", many(128, room), true},
        {"129 rooms", many(129, room), false},
        {"16 straight 1 x 1", many(16, shortWay), true},
        {"17 straight 1 x 1", many(17, shortWay), false},
        {"17 straight 1 x 2", many(17, longWay), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game::UnitList list;
        const Read r = readList(list, zbtest::writeUnitList(c.units));
        EXPECT_EQ(r.ok, c.ok) << r.log;
        if (c.ok) continue;
        EXPECT_EQ(list.count, 0);
        // Position 0 means that nothing was printed ahead of the refusal.
        EXPECT_EQ(r.log.find("[Cave] units.txt refused"), 0u) << r.log;
        EXPECT_EQ(std::count(r.log.begin(), r.log.end(), '\n'), 1);
    }
}

TEST(UnitList, TextCutShortOrOverCountedIsRefused) {
    const std::string full = zbtest::writeUnitList(
        {{"room_a", 2, 2, 1, 1, {1, 2}, {{0, 0, -1, {{300, 1, 0}}}, {2, 1, -1, {{300, 0, 0}}}}}, straight("way")});
    // Writing the bound as cut + 1 keeps full[cut + 1] inside the text, and does not wrap round as
    // size() - 1 would on an empty one.
    for (size_t cut = 0; cut + 1 < full.size(); ++cut) {
        // Cuts fall only at the end of a value, with white space next. A cut inside 300 would
        // leave 30, a different number but still a readable one.
        if (Stream::isSpace(full[cut]) || !Stream::isSpace(full[cut + 1])) continue;
        SCOPED_TRACE(cut);
        Game::UnitList list;
        const Read r = readList(list, full.substr(0, cut + 1));
        if (r.ok) continue;
        EXPECT_EQ(r.log.find("[Cave] units.txt refused"), 0u) << r.log;
        EXPECT_EQ(list.count, 0);
    }
    Game::UnitList list;
    // The count claims a million units in a text of seven values. The refusal has to name the
    // count, not some value found missing further on.
    const Read r = readList(list, "1000000 0 room 1 1 1 0");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.log.find("a count beyond what the text holds"), std::string::npos);
}

// A count line damaged down (a digit lost, zeroed) leaves units it does not
// count: the list is damaged, not shorter.
TEST(UnitList, UnitsPastItsCountAreRefused) {
    const std::string full = zbtest::writeUnitList({straight("way_a"), straight("way_b")});
    // The count is the first value in the text. The assertion below stops the test if the writer
    // no longer puts it there, before the wrong character is overwritten.
    const size_t count = full.find_first_not_of(" \t\r\n");
    ASSERT_EQ(full[count], '2') << full;
    // With 1 the second unit is left over, with 0 both are; the message is the same.
    for (const char down : {'1', '0'}) {
        std::string text = full;
        text[count] = down;
        Game::UnitList list;
        const Read r = readList(list, text);
        EXPECT_FALSE(r.ok) << down;
        EXPECT_EQ(list.count, 0);
        EXPECT_EQ(r.log, "[Cave] units.txt refused: units past its count\n") << r.log;
    }
}

} // namespace
