// The day-end mail table read from its file, cut short and damaged; the
// choice of the day's mail by category, priority and coin; the read set and
// history it leaves; paging over the history's markers; the icon names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MailSaveData.h"
#include "tests/support/mail_table_writer.h"
#include "wn/MailTable.h"

namespace {

using wn::Screen::MailEntry;

std::vector<MailEntry> readOk(const std::vector<std::uint8_t>& bytes, const MailSaveData& readSet) {
    std::vector<MailEntry> entries;
    std::string why;
    EXPECT_TRUE(wn::Screen::readMailTable(bytes.data(), bytes.size(), readSet, entries, why)) << why;
    return entries;
}

MailSaveData freshSave() {
    MailSaveData data;
    data.reset();
    return data;
}

TEST(MailTable, ReadsEveryRecordWithItsReadFlag) {
    MailSaveData data = freshSave();
    data.setShown(2);
    std::vector<zbtest::MailRecord> mails = zbtest::mail_per_category();
    mails[1].icon = ""; // an empty name takes 16 bytes
    mails[3].priority = -1;
    const std::vector<MailEntry> entries = readOk(zbtest::mail_table_bin(mails), data);
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[0].message, mails[0].message);
    EXPECT_EQ(entries[0].category, 49);
    EXPECT_EQ(entries[0].icon, "mail49_");
    EXPECT_EQ(entries[1].icon, "");
    EXPECT_EQ(entries[3].priority, -1);
    EXPECT_EQ(entries[6].soundKind, 6);
    EXPECT_TRUE(entries[2].read);
    EXPECT_FALSE(entries[0].read);
}

// Every cut of the file short of its end, a count past the records, a name
// that runs off the end and a table of more mails than the history can name
// are refused with a reason, and no entries.
TEST(MailTable, RefusesCutShortAndDamagedTables) {
    const MailSaveData data = freshSave();
    const std::vector<std::uint8_t> whole = zbtest::mail_table_bin(zbtest::mail_per_category());
    std::vector<MailEntry> entries;
    std::string why;
    for (std::size_t cut = 0; cut + 3 < whole.size(); ++cut) {
        entries.assign(1, MailEntry{});
        why.clear();
        // The last record may lose its padding only.
        EXPECT_FALSE(wn::Screen::readMailTable(whole.data(), cut, data, entries, why)) << cut;
        EXPECT_TRUE(entries.empty());
        EXPECT_FALSE(why.empty());
    }
    std::vector<std::uint8_t> unterminated = zbtest::mail_table_bin({zbtest::MailRecord{1, 49, 0, 0, "abc"}});
    unterminated.resize(19); // "abc" and no NUL
    EXPECT_FALSE(wn::Screen::readMailTable(unterminated.data(), unterminated.size(), data, entries, why));
    EXPECT_EQ(why, "an icon name runs past the end");
    std::vector<zbtest::MailRecord> tooLongName{zbtest::MailRecord{1, 49, 0, 0, std::string(40, 'x')}};
    const std::vector<std::uint8_t> longName = zbtest::mail_table_bin(tooLongName);
    EXPECT_FALSE(wn::Screen::readMailTable(longName.data(), longName.size(), data, entries, why));
    std::vector<std::uint8_t> counted = whole;
    counted[3] = 9; // nine mails, seven records
    EXPECT_FALSE(wn::Screen::readMailTable(counted.data(), counted.size(), data, entries, why));
    std::vector<zbtest::MailRecord> many(128, zbtest::MailRecord{1, 49, 0, 0, ""});
    const std::vector<std::uint8_t> big = zbtest::mail_table_bin(many);
    EXPECT_FALSE(wn::Screen::readMailTable(big.data(), big.size(), data, entries, why));
    EXPECT_EQ(why, "more than 127 mails");
    many.resize(127);
    EXPECT_EQ(readOk(zbtest::mail_table_bin(many), data).size(), 127u);
}

int gCoins[8];
int gCoinAt = 0;
int scriptedRand() { return gCoins[gCoinAt++ % 8]; }

// Two candidates of one priority: the first wins its own coin, else the
// second its coin, else the first; a higher priority later wins at once;
// a read mail of priority 0 or more is no candidate, one below 0 is.
TEST(MailTable, ChoosesByCategoryPriorityAndCoin) {
    std::vector<MailEntry> entries(5);
    for (MailEntry& e : entries) e.category = 50;
    entries[0].category = 49;
    constexpr int kHeads = 0, kTails = 20000;
    struct Case {
        int coins[2];
        int chosen;
    } cases[] = {{{kHeads, kHeads}, 1}, {{kTails, kHeads}, 2}, {{kTails, kTails}, 1}};
    entries[3].read = entries[4].read = true;
    for (const Case& c : cases) {
        gCoinAt = 0;
        gCoins[0] = c.coins[0], gCoins[1] = c.coins[1];
        EXPECT_EQ(wn::Screen::chooseMail(entries, 50, scriptedRand), c.chosen);
    }
    entries[2].priority = 3; // a later, higher priority wins at once
    gCoinAt = 0;
    gCoins[0] = kTails;
    EXPECT_EQ(wn::Screen::chooseMail(entries, 50, scriptedRand), 2);
    // With the unread ones read, only a read mail of a priority below 0 is
    // a candidate.
    entries[1].read = entries[2].read = true;
    EXPECT_EQ(wn::Screen::chooseMail(entries, 50, scriptedRand), -1);
    entries[4].priority = -1;
    gCoinAt = 0;
    EXPECT_EQ(wn::Screen::chooseMail(entries, 50, scriptedRand), 4);
    EXPECT_EQ(wn::Screen::chooseMail(entries, 51, scriptedRand), -1);
}

TEST(MailTable, RememberingMarksTheReadSetAndPushesTheHistory) {
    MailSaveData data = freshSave();
    wn::Screen::rememberMail(data, 5);
    wn::Screen::rememberMail(data, 127);
    EXPECT_TRUE(data.isShown(5) && data.isShown(127));
    EXPECT_EQ(data.mHistory[0], 127);
    EXPECT_EQ(data.mHistory[1], 5);
    EXPECT_EQ(data.mHistory[2], MailSaveData::kNoMail);
    wn::Screen::rememberMail(data, 128); // no table holds it
    wn::Screen::rememberMail(data, -1);
    EXPECT_EQ(data.mHistory[0], 127);
}

// Entries outside the table show empty; paging steps over every marker in a
// row and stops at the history's ends.
TEST(MailTable, HistoryEntriesOutsideTheTableAreEmptyAndPagingSkipsEveryMarker) {
    MailSaveData data = freshSave();
    for (std::uint8_t m : {3, 9, 200}) data.pushHistory(m);
    data.pushHistory(MailSaveData::kFinalMail);
    data.pushHistory(MailSaveData::kFinalMail);
    data.pushHistory(1);
    // newest first: 1, marker, marker, 200, 9, 3, none...
    EXPECT_EQ(wn::Screen::historyMail(data, 0, 10), 1);
    EXPECT_EQ(wn::Screen::historyMail(data, 1, 10), -1);
    EXPECT_EQ(wn::Screen::historyMail(data, 3, 10), -1); // 200: not in a table of 10
    EXPECT_EQ(wn::Screen::historyMail(data, 4, 10), 9);
    EXPECT_EQ(wn::Screen::historyMail(data, 4, 9), -1);
    EXPECT_EQ(wn::Screen::historyMail(data, 20, 10), -1);
    EXPECT_EQ(wn::Screen::historyMail(data, -1, 10), -1);
    EXPECT_EQ(wn::Screen::pageHistory(data, 0, +1), 3);
    EXPECT_EQ(wn::Screen::pageHistory(data, 3, -1), 0);
    EXPECT_EQ(wn::Screen::pageHistory(data, 0, -1), -1);
    EXPECT_EQ(wn::Screen::pageHistory(data, 19, +1), -1);
}

TEST(MailTable, IconNamesAreBounded) {
    EXPECT_EQ(wn::Screen::mailIconName("mail49_", 7), "mail49_007.bti");
    EXPECT_EQ(wn::Screen::mailIconName("", 12), "012.bti");
    EXPECT_EQ(wn::Screen::mailIconName(std::string(40, 'x'), 0), "");
    EXPECT_EQ(wn::Screen::mailIconName("a", 1000), "");
}

} // namespace
