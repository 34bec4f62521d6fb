// The enemy info table's look-ups, checked against rows of the table and the
// ids and names callers pass that have none.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "tests/support/child_process.h"

namespace {

using namespace Game;
using namespace Game::EnemyInfoFunc;

TEST(EnemyInfoTable, HoldsOneRowPerIdWithoutThirtyNineAndSixtyFour) {
    std::set<int> ids;
    for (int i = 0; i < kRowCount; ++i) ids.insert(table()[i].id);
    EXPECT_EQ(ids.size(), size_t(kRowCount));
    EXPECT_EQ(*ids.begin(), 0);
    EXPECT_EQ(*ids.rbegin(), 101);
    EXPECT_FALSE(ids.count(39));
    EXPECT_FALSE(ids.count(64));
    // Every row without a manager of its own names one that has one.
    for (int i = 0; i < kRowCount; ++i) {
        const EnemyInfo& row = table()[i];
        if (row.flags & kEnemyInfoOwnMgr) continue;
        SCOPED_TRACE(row.name);
        const EnemyInfo* mgr = getEnemyInfo(row.mgrID, kEnemyInfoAny);
        ASSERT_NE(mgr, nullptr);
        EXPECT_TRUE(mgr->flags & kEnemyInfoOwnMgr);
    }
}

TEST(EnemyInfoTable, LooksUpSoundFoldersManagersMembersAndSources) {
    struct Case {
        int id;
        const char* resName;
        int mgrID;
        int members;
    } cases[] = {
        {61, "Zudarur", 61, 1},     // the treasure carriers share one folder
        {93, "FireZudarur", 93, 1}, // BombZudarur borrows its animations
        {39, "PanHouse", -1, 0},    // an unused id reads as PanHouse's
        {3, "Pom", 82, 1},          // a Pom colour lives in the Pom manager
        {74, "Rock", 19, 1},        {101, "UmiMushi", 100, 1}, {13, "UjiA", 13, 1},
        {12, "UjiA", 12, 1},        {22, "ElecHiba", 22, 2}, // takes two pool objects
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(getEnemyResName(c.id, kEnemyInfoAny), c.resName);
        EXPECT_EQ(getEnemyMgrID(c.id), c.mgrID);
        EXPECT_EQ(getEnemyMember(c.id, kEnemyInfoAny), c.members);
    }
    EXPECT_STREQ(getSourceName(44, kEnemyFileModel), "Koderede");
    EXPECT_STREQ(getSourceName(44, kEnemyFileParms), "BlueKoderede");
    EXPECT_STREQ(getSourceName(59, kEnemyFileColl), "Zudarur");
    EXPECT_EQ(getSourceName(39, kEnemyFileModel), nullptr);
}

TEST(EnemyInfoTable, FindsNamesIgnoringCaseWithinTheMask) {
    EXPECT_EQ(getEnemyID("bigfoot", kEnemyInfoAny), 69);
    EXPECT_EQ(getEnemyID("OOINU_S", kEnemyInfoListed), 49);
    EXPECT_STREQ(getEnemyNameById(69, kEnemyInfoListed), "BigFoot");
    // The manager-only rows carry neither kind bit.
    EXPECT_EQ(getEnemyNameById(82, kEnemyInfoListed), nullptr);
    EXPECT_STREQ(GeneralEnemyMgr::getEnemyName(82, kEnemyInfoAny), "Pom");
    EXPECT_TRUE(isEnemyInfoName("Ooinu_s"));
    EXPECT_FALSE(isEnemyInfoName("ooinu_s"));
}

// Every caller passes table ids and names; anything else answers an empty
// folder or -1 with one line, never a read past the table.
TEST(EnemyInfoTable, AnIdOrNameWithoutARowAnswersEmptyAndSaysSo) {
    auto r = zbtest::run_forked([] {
        const bool empty = std::string(getEnemyResName(120, kEnemyInfoAny)).empty();
        const int id = getEnemyID("Zudarur", kEnemyInfoAny);
        const bool pomListed = getEnemyID("Pom", kEnemyInfoListed) == -1;
        return empty && id == -1 && pomListed ? 0 : 1;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[Enemy] no enemy info for type 120"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[Enemy] no enemy info named \"Zudarur\""), std::string::npos) << r.out;
}

} // namespace
