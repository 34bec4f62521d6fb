// The calls of one save on the folder card: the listing they share, kept only
// while the folder is as it was, and the one folder flush at the close of the
// save's file.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/card/pc_card.h"
#include "pc_port/platform/platform.h"
#include "tests/support/card_fixture.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;
using namespace zbtest;

namespace {

constexpr const char* kName = "Zibbet2_SaveData";
// 0x36000 is 221184 bytes, 27 pieces of 8192, so the writes from 0x6000 in the tests that create a
// file of this size stay inside it and never grow it.
constexpr std::uint32_t kSaveSize = 0x36000;

// Replacements made, by the kind of file replaced.
struct Replacements {
    // The counts are static because the hook is a plain function with no state of its own. They
    // run on from test to test, so call reset() before installing the hook.
    static inline int data = 0, sidecars = 0;
    static void count(PcCardWriteStep step, const fs::path& file) {
        // Counting at this one step makes each replacement count once, whatever other steps the
        // hook is told of.
        if (step != PcCardWriteStep::TempWritten) return;
        // rfind with position 0 is a prefix test: ".meta_Zibbet2_SaveData" counts as a sidecar,
        // "Zibbet2_SaveData" as data.
        ++(file.filename().string().rfind(".meta_", 0) == 0 ? sidecars : data);
    }
    static void reset() { data = sidecars = 0; }
};

class CardSave : public CardTest {
protected:
    // Tests set the trust time to 0 for the whole process; putting it back here, even after a
    // failed assertion, keeps later tests on the normal value.
    void TearDown() override {
        pc_card_set_listing_trust_ns(kCardListingTrustNs);
        CardTest::TearDown();
    }

    // A failed ASSERT leaves only this helper, not the calling test, which then goes on without
    // the file.
    void create(const char* name, std::uint32_t size = 64) const {
        CardFileHandle h{};
        ASSERT_EQ(CARDCreate(0, name, size, &h), CARD_RESULT_READY);
        pc_card_close(&h);
    }

    // Returns once the file system's clock has moved on from the card
    // folder's last change: any change made after it moves the folder's
    // stamp. The clock is watched through a file beside the card folder.
    void wait_until_the_folder_clock_moves_on() const {
        pcplat::FileStamp folder, probe;
        ASSERT_TRUE(pcplat::file_stamp(card(), folder));
        // Either time may be the later one, so the larger of the two is taken for both the folder
        // and the probe.
        const std::int64_t last = std::max(folder.modified_ns, folder.changed_ns);
        for (int i = 0; i < 10'000'000; ++i) {
            writeFile(root / "clock_probe", "x");
            ASSERT_TRUE(pcplat::file_stamp(root / "clock_probe", probe));
            // The comparison is strict: an equal stamp means the clock is still in the same tick,
            // where a further change could leave the folder's stamp as it was.
            if (std::max(probe.modified_ns, probe.changed_ns) > last) return;
        }
        FAIL() << "the file system's clock did not move";
    }

    // The file's place in the card's sorted listing, or -1 if it can't be opened. With "a" and "b"
    // on the card, "b" is 1. The number is read after the close, so the close has to leave fileNo
    // in the handle.
    static std::int32_t number_of(const char* name) {
        CardFileHandle h{};
        if (CARDOpen(0, name, &h) != CARD_RESULT_READY) return -1;
        pc_card_close(&h);
        return h.fileNo;
    }
};

// One save as the game's card worker makes it: the file opened and closed
// by each of its steps, the status record checked three times, one read of
// the whole file and one write of it back.
void game_save(std::vector<char>& image) {
    CardFileHandle h{};
    CardStatusRecord status{};
    const auto open = [&h] { ASSERT_EQ(CARDOpen(0, kName, &h), CARD_RESULT_READY); };
    open();
    pc_card_close(&h);
    // With the opens before and after this loop, a save makes 1 + 3 * 2 + 1 = 8 opens and as many
    // closes.
    for (int check = 0; check < 3; ++check) {
        open();
        ASSERT_EQ(CARDGetStatus(0, h.fileNo, &status), CARD_RESULT_READY);
        if (check == 1) {
            ASSERT_EQ(CARDRead(&h, image.data(), std::int32_t(image.size()), 0), CARD_RESULT_READY);
        }
        pc_card_close(&h);
        open();
        pc_card_close(&h);
    }
    // One byte is changed after the read, so the file matches the image at the end only if the
    // write really landed.
    image[0x6000]++;
    open();
    ASSERT_EQ(CARDWrite(&h, image.data(), std::int32_t(image.size()), 0), CARD_RESULT_READY);
    pc_card_close(&h);
}

// With a trust time of 0 a listing is kept even though the folder has only just changed. All 8
// opens and the status, read and write calls between them then have to share one listing.
TEST_F(CardSave, ASettledFolderIsListedOnceForAWholeSave) {
    pc_card_set_listing_trust_ns(0);
    create(kName, kSaveSize);
    pc_card_forget_listing(card()); // as the next start finds the card
    std::vector<char> image(kSaveSize);
    // The counters run for the whole process, so the test compares differences with these starting
    // values.
    const std::uint64_t listings = pc_card_folder_listing_count();
    const std::uint64_t syncs = pc_card_folder_sync_count();
    Replacements::reset();
    pc_card_set_write_step_hook(Replacements::count);
    game_save(image);
    EXPECT_EQ(pc_card_folder_listing_count() - listings, 1u);
    EXPECT_EQ(Replacements::data, 1);
    EXPECT_EQ(Replacements::sidecars, 1) << "the status record is written once";
    EXPECT_EQ(pc_card_folder_sync_count() - syncs, 1u) << "the folder is flushed once";
    EXPECT_EQ(read_bytes(card() / kName), std::string(image.data(), image.size()));
}

// Runs with the normal trust time, under which a listing of a folder changed a moment ago must not
// be reused. A stale one would show here as a missing "a" or as the wrong number for "b".
TEST_F(CardSave, AFolderThatJustChangedIsListedAgainByEveryCall) {
    // Within one tick of the file system's clock the second file need not
    // move the folder's times; the young listing is not kept.
    put("b", "x");
    EXPECT_EQ(listed(), std::vector<std::string>{"b"});
    put("a", "x");
    EXPECT_EQ(listed(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(number_of("b"), 1);
    fs::remove(card() / "a");
    EXPECT_EQ(number_of("b"), 0);
}

TEST_F(CardSave, AKeptListingFollowsChangesMadeByAnotherProcess) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& card)> change;
        std::vector<std::string> listed_after;
    };
    const std::vector<Case> cases = {
        {"a file added before it", [](const fs::path& c) { writeFile(c / "A", "x"); }, {"A", "B", "C"}},
        {"a file removed", [](const fs::path& c) { fs::remove(c / "C"); }, {"B"}},
        {"a file renamed before it", [](const fs::path& c) { fs::rename(c / "C", c / "0"); }, {"0", "B"}},
        {"a folder put in a file's place",
         [](const fs::path& c) {
             fs::remove(c / "C");
             fs::create_directory(c / "C");
         },
         {"B"}},
    };
    pc_card_set_listing_trust_ns(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // The whole card folder goes, so each case starts empty and the create that follows must
        // work without a folder.
        fs::remove_all(card(), ec);
        create("B");
        create("C");
        // With the trust time at 0 only the folder's stamp can give a change away. Without this
        // wait the child's change could fall in the same tick and the old listing would rightly
        // look current.
        wait_until_the_folder_clock_moves_on();
        ASSERT_EQ(listed(), (std::vector<std::string>{"B", "C"}));
        const std::uint64_t listings = pc_card_folder_listing_count();
        ASSERT_EQ(listed(), (std::vector<std::string>{"B", "C"}));
        ASSERT_EQ(pc_card_folder_listing_count(), listings) << "the listing is kept";

        const fs::path folder = card();
        // The change is made in a forked child, so nothing in this process's memory hears of it;
        // only the folder on disk can tell.
        const auto child = run_forked([&c, folder] {
            c.change(folder);
            return 0;
        });
        ASSERT_TRUE(child.exited_with(0)) << child.err;

        EXPECT_EQ(listed(), c.listed_after);
        const auto at = std::find(c.listed_after.begin(), c.listed_after.end(), "B");
        // The number must follow the new order: "B" is 1 once "A" or "0" sorts before it, and 0
        // when it is alone.
        EXPECT_EQ(number_of("B"), std::int32_t(at - c.listed_after.begin()));
    }
}

TEST_F(CardSave, WritesThroughAHandleFlushTheFolderOnceAtTheEndOfTheSave) {
    create(kName, kSaveSize);
    const std::vector<char> piece(8192, 'p');
    for (const bool ends_with_status : {false, true}) {
        SCOPED_TRACE(ends_with_status ? "the save ends by setting its status record" : "the save ends at the close");
        CardFileHandle h{};
        ASSERT_EQ(CARDOpen(0, kName, &h), CARD_RESULT_READY);
        const std::uint64_t syncs = pc_card_folder_sync_count();
        // The three pieces go to 0x6000, 0x8000 and 0xA000, side by side, so they can be read back
        // below as one run of 24576 bytes.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(CARDWrite(&h, piece.data(), 8192, 0x6000 + i * 8192), CARD_RESULT_READY);
        EXPECT_EQ(pc_card_folder_sync_count(), syncs) << "nothing flushed by the writes";
        // Every write is in place before the flush all the same.
        EXPECT_EQ(read_bytes(card() / kName).substr(0x6000, 3 * 8192), std::string(3 * 8192, 'p'));
        if (ends_with_status) {
            CardStatusRecord status{};
            ASSERT_EQ(CARDGetStatus(0, h.fileNo, &status), CARD_RESULT_READY);
            ASSERT_EQ(CARDSetStatus(0, h.fileNo, &status), CARD_RESULT_READY);
            EXPECT_EQ(pc_card_folder_sync_count(), syncs + 1) << "the status record is in place when the call returns";
        }
        // After a status write the flush is already done and the close must add none; otherwise
        // the close is what makes it. Both ways the total is one.
        pc_card_close(&h);
        EXPECT_EQ(pc_card_folder_sync_count(), syncs + 1) << "one flush for the whole save";
        pc_card_close(&h);
        EXPECT_EQ(pc_card_folder_sync_count(), syncs + 1) << "a second close has nothing left to flush";
    }
}

// With no open handle there is no later close to carry the flush, so each call has to make its
// own. File number 0 is the save, the only file on the card.
TEST_F(CardSave, ChangesWithoutAHandleOfTheCardLayerAreFlushedBeforeTheCallReturns) {
    create(kName, kSaveSize);
    CardStatusRecord status{};
    ASSERT_EQ(CARDGetStatus(0, 0, &status), CARD_RESULT_READY);
    std::uint64_t syncs = pc_card_folder_sync_count();
    ASSERT_EQ(CARDSetStatus(0, 0, &status), CARD_RESULT_READY);
    EXPECT_EQ(pc_card_folder_sync_count(), ++syncs);

    // A handle the card layer did not fill reaches its file by number.
    CardFileHandle made_by_hand{0, 0, 0, std::int32_t(kSaveSize), 0};
    const char byte = 'q';
    ASSERT_EQ(CARDWrite(&made_by_hand, &byte, 1, 5), CARD_RESULT_READY);
    EXPECT_EQ(pc_card_folder_sync_count(), ++syncs);
    EXPECT_EQ(read_bytes(card() / kName)[5], 'q');
}

} // namespace

namespace {

constexpr std::int32_t kPiece = 8192;

// Reads the sidecar's raw bytes from disk, past anything the card layer holds in memory. A missing
// or short sidecar gives 0, which fails the callers' comparisons instead of reading out of bounds.
std::uint32_t sidecar_u32(const fs::path& card, const char* name, std::size_t at) {
    const std::string bytes = read_bytes(card / (std::string(".meta_") + name));
    std::uint32_t v = 0;
    if (bytes.size() >= at + 4) std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Byte offsets in the sidecar: the length takes bytes 32 to 35 and the time 36 to 39.
constexpr std::size_t kLengthAt = 32, kTimeAt = 36;

// A sidecar dated long before any write of the test.
void date_sidecar_back(const char* name) {
    CardStatusRecord r;
    // The present record is read first so that only its time changes.
    pc_card_read_status(&r, 0, name);
    r.time = 5;
    ASSERT_TRUE(pc_card_write_status(0, name, r));
}

} // namespace

TEST_F(CardSave, ASaveOfPiecesReplacesTheStatusRecordOnce) {
    create(kName, 0x6000);
    const std::vector<char> piece(kPiece, 'p');
    for (const bool ends_with_status : {false, true}) {
        SCOPED_TRACE(ends_with_status ? "the save ends by setting its status record" : "the save ends at the close");
        CardFileHandle h{};
        ASSERT_EQ(CARDOpen(0, kName, &h), CARD_RESULT_READY);
        const std::uint64_t syncs = pc_card_folder_sync_count();
        Replacements::reset();
        pc_card_set_write_step_hook(Replacements::count);
        // The first pass grows the file from 0x6000 to 0x6000 + 6 * 0x2000 = 0x12000 bytes; the
        // second writes over the same range, so the expected length is the same for both.
        for (int i = 0; i < 6; ++i) ASSERT_EQ(CARDWrite(&h, piece.data(), kPiece, 0x6000 + i * kPiece), 0);
        if (ends_with_status) {
            CardStatusRecord status{};
            ASSERT_EQ(CARDGetStatus(0, h.fileNo, &status), CARD_RESULT_READY);
            ASSERT_EQ(CARDSetStatus(0, h.fileNo, &status), CARD_RESULT_READY);
        }
        pc_card_close(&h);
        // The hook comes off before the next pass opens the file and resets the counts.
        pc_card_set_write_step_hook(nullptr);
        EXPECT_EQ(Replacements::data, 6);
        EXPECT_EQ(Replacements::sidecars, 1);
        EXPECT_EQ(pc_card_folder_sync_count() - syncs, 1u);
        EXPECT_EQ(sidecar_u32(card(), kName, kLengthAt), 0x6000u + 6 * kPiece) << "the grown length is recorded";
    }
}

TEST_F(CardSave, AStatusReadDuringASaveShowsItsLastWrite) {
    create(kName, 64);
    date_sidecar_back(kName);
    CardFileHandle h{};
    ASSERT_EQ(CARDOpen(0, kName, &h), CARD_RESULT_READY);
    const std::uint32_t before = pc_card_now();
    // Five bytes at offset 100 of a 64-byte file end at 105, the length expected below. As the
    // sidecar was dated back to 5, a time of at least `before` can only come from this write.
    ASSERT_EQ(CARDWrite(&h, "grown", 5, 100), CARD_RESULT_READY);
    CardStatusRecord status{};
    ASSERT_EQ(CARDGetStatus(0, h.fileNo, &status), CARD_RESULT_READY);
    EXPECT_EQ(status.length, 105u);
    EXPECT_GE(status.time, before);
    pc_card_close(&h);
    CardStatusRecord after{};
    ASSERT_EQ(CARDGetStatus(0, 0, &after), CARD_RESULT_READY);
    EXPECT_EQ(after.time, status.time) << "the close records the time the save showed";
    EXPECT_EQ(sidecar_u32(card(), kName, kLengthAt), 105u);
}

// The write leaves a status update for the close, and the name it was made under is gone by then.
// The close must not bring ".meta_a" back, and after a rename the new time has to be found under
// "b".
TEST_F(CardSave, AFileRenamedOrDeletedDuringASaveLeavesNoStrayStatusRecord) {
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed" : "deleted");
        std::error_code ec;
        fs::remove_all(card(), ec);
        create("a");
        date_sidecar_back("a");
        CardFileHandle h{};
        ASSERT_EQ(CARDOpen(0, "a", &h), CARD_RESULT_READY);
        const std::uint32_t before = pc_card_now();
        ASSERT_EQ(CARDWrite(&h, "x", 1, 0), CARD_RESULT_READY);
        if (renamed) {
            ASSERT_EQ(CARDRename(0, "a", "b"), CARD_RESULT_READY);
        } else {
            // Deletes by number: "a" is alone on the card, so it is 0.
            ASSERT_EQ(CARDFastDelete(0, 0), CARD_RESULT_READY);
        }
        pc_card_close(&h);
        EXPECT_FALSE(fs::exists(card() / ".meta_a"));
        if (renamed) {
            EXPECT_GE(sidecar_u32(card(), "b", kTimeAt), before) << "the write's time went with the file";
        }
    }
}
