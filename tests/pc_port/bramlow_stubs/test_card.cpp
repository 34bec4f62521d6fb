// The memory-card interface: slot calls, files by name and by number,
// transfers, their result codes, and the trace.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/card/pc_card.h"
#include "tests/support/card_fixture.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;
using namespace zbtest;

namespace {

using Card = CardTest;

// Runs the card calls against real host folders, one per slot, and checks result codes together
// with the bytes left on disk. A card file is a data file plus a 108-byte `.meta_` sidecar, and
// its number is its place in the sorted listing, so creating or deleting one can shift the others.
// Tests either go through the calls or plant files directly with put and writeFile to set up
// states the calls would not produce. Callback records what asynchronous calls report, and the
// trace test compares the output of freshly started copies of the program.
constexpr std::uint32_t kSaveSize = 0x36000;

// The members are static because a card callback receives a channel and a result but no user
// pointer. Call reset before each use, or counts from an earlier call remain.
struct Callback {
    static inline int calls = 0;
    static inline std::int32_t chan = 99, result = 99;
    static inline bool host_heap = false; // the caller's heap switch as the callback saw it
    static void record(std::int32_t c, std::int32_t r) {
        ++calls;
        chan = c;
        result = r;
        host_heap = pc_thread_uses_malloc();
    }
    // Starts from values the tests do not expect, 99 for both numbers and true for the heap flag,
    // so a callback that never ran cannot pass as a correct one.
    static void reset() {
        calls = 0;
        chan = result = 99;
        host_heap = true;
    }
};

// Bounded by the field's 32 bytes, so a name without a terminator is not read past its end.
std::string name_of(const CardStatusRecord& r) { return std::string(r.fileName, strnlen(r.fileName, 32)); }

TEST_F(Card, SlotCallsReportCardsAndFixedFigures) {
    std::int32_t mem = 0, sector = 0;
    // The size figures are filled in even though slot 2 holds no card.
    EXPECT_EQ(CARDProbeEx(2, &mem, &sector), CARD_RESULT_NOCARD);
    EXPECT_EQ(mem, 128);
    EXPECT_EQ(sector, 8192);
    EXPECT_EQ(pc_card_get_result(2), CARD_RESULT_NOCARD);
    EXPECT_EQ(CARDProbeEx(0, nullptr, nullptr), CARD_RESULT_READY);
    EXPECT_TRUE(fs::is_directory(card(0)));
    EXPECT_EQ(CARDMount(1, nullptr), CARD_RESULT_READY);
    EXPECT_TRUE(fs::is_directory(card(1)));
    EXPECT_EQ(pc_card_check(-1), CARD_RESULT_NOCARD);

    Callback::reset();
    EXPECT_EQ(CARDMountAsync(1, nullptr, Callback::record, Callback::record), CARD_RESULT_READY);
    EXPECT_EQ(Callback::calls, 1) << "the attach callback only";
    EXPECT_EQ(Callback::chan, 1);
    EXPECT_FALSE(Callback::host_heap);
    // Starts nonzero so that the 0 expected below has to be written by the call.
    std::int32_t xfer = 77;
    Callback::reset();
    EXPECT_EQ(pc_card_check_ex_async(0, &xfer, Callback::record), CARD_RESULT_READY);
    EXPECT_EQ(xfer, 0);
    EXPECT_EQ(Callback::calls, 1);

    std::uint64_t serial = 0;
    std::uint32_t size = 0;
    EXPECT_EQ(pc_card_get_serial(1, &serial), 0);
    EXPECT_EQ(serial, 0x5A49424245540001ull);
    EXPECT_EQ(pc_card_get_sector_size(0, &size), 0);
    EXPECT_EQ(size, 8192u);
    EXPECT_EQ(pc_card_unmount(0), 0);
    std::int32_t bytes = 0, entries = 0;
    // Slot 5 is not a card, yet the call succeeds with the figures of an empty one: 16 MiB and 127
    // entries.
    EXPECT_EQ(pc_card_free_blocks(5, &bytes, &entries), 0);
    EXPECT_EQ(bytes, 0x1000000);
    EXPECT_EQ(entries, 127);

    // A card folder that cannot be made is no card.
    fs::remove_all(card(0));
    writeFile(card(0), "a file where the folder should be");
    EXPECT_FALSE(pc_card_prepare_folder(0));
    EXPECT_EQ(CARDMount(0, nullptr), CARD_RESULT_NOCARD);
    EXPECT_EQ(pc_card_get_result(0), CARD_RESULT_NOCARD);
    CardFileHandle h;
    EXPECT_EQ(CARDCreate(0, "x", 0, &h), CARD_RESULT_NOCARD);
}

TEST_F(Card, InitMakesCardZeroAndSaysWhere) {
    // Forking lets the printed line be captured apart from the test's own output. The folder is
    // made on disk, so the parent can still check it afterwards.
    auto r = run_forked([] {
        CARDInit();
        return 0;
    });
    EXPECT_EQ(r.out, "[PC Port] CARDInit() - persistent filesystem card: " + (root / "card0").string() + "\n");
    EXPECT_TRUE(fs::is_directory(card(0)));
}

TEST_F(Card, CreateChecksNamesChannelsAndLimits) {
    // Names may have 31 characters; 32 is one too many.
    const std::string n31(31, 'a'), n32(32, 'b');
    struct Case {
        std::int32_t chan;
        const char* name;
        std::uint32_t size;
        std::int32_t result;
        const char* host;
    };
    // The cases share one card and run in order. The first save takes 0x36000 bytes, so the last
    // case, asking for the full 0x1000000, no longer fits. Slot 5 with an overlong name gives
    // NAMETOOLONG rather than NOCARD, so the name is checked before the slot. A null host means
    // that no file is expected.
    const Case cases[] = {
        {0, "Zibbet2_SaveData", kSaveSize, 0, "Zibbet2_SaveData"},
        {0, n31.c_str(), 0, 0, n31.c_str()},
        {5, n32.c_str(), 0, CARD_RESULT_NAMETOOLONG, nullptr},
        {0, "", 0, CARD_RESULT_NAMETOOLONG, nullptr},
        {0, nullptr, 0, CARD_RESULT_NAMETOOLONG, nullptr},
        {2, "ok", 0, CARD_RESULT_NOCARD, nullptr},
        {1, "a/b", 16, 0, "a_b"},
        {0, ".", 0, 0, "_."},
        {0, "big", 0x1000000, CARD_RESULT_INSSPACE, nullptr}, // the save already takes 0x36000
    };
    for (const Case& c : cases) {
        CardFileHandle h{};
        // Streaming a null char pointer is undefined, and one case has a null name.
        EXPECT_EQ(CARDCreate(c.chan, c.name, c.size, &h), c.result) << (c.name ? c.name : "(null)");
        if (!c.host) continue;
        const fs::path data = card(c.chan) / c.host;
        EXPECT_EQ(fs::file_size(data), c.size);
        EXPECT_EQ(fs::file_size(card(c.chan) / (std::string(".meta_") + c.host)), 108u);
        EXPECT_EQ(h.chan, c.chan);
        EXPECT_EQ(h.offset, 0);
        EXPECT_EQ(h.length, static_cast<std::int32_t>(c.size));
        EXPECT_EQ(h.iBlock, 0);
        CardStatusRecord r;
        ASSERT_EQ(CARDGetStatus(c.chan, h.fileNo, &r), 0);
        // The record holds the name as stored on the host, so "a/b" reads back as "a_b".
        EXPECT_EQ(name_of(r), c.host);
        EXPECT_EQ(r.length, c.size);
        EXPECT_EQ(r.defaultLength, c.size);
    }
    EXPECT_EQ(read_bytes(card() / "Zibbet2_SaveData"), std::string(kSaveSize, '\0'));
    EXPECT_FALSE(fs::exists(card() / "big"));
}

TEST_F(Card, CreateOverAnExistingNameChangesNothing) {
    put("taken", "content");
    // Deliberately shorter than a real sidecar: if create touched it before noticing the existing
    // name, the comparison below would show it.
    put(".meta_taken", "not even a full sidecar");
    fs::create_directories(card() / "folder");
    CardFileHandle h;
    EXPECT_EQ(CARDCreate(0, "taken", 4, &h), CARD_RESULT_EXIST);
    EXPECT_EQ(CARDCreate(0, "folder", 4, &h), CARD_RESULT_EXIST) << "any kind of entry";
    EXPECT_EQ(read_bytes(card() / "taken"), "content");
    EXPECT_EQ(read_bytes(card() / ".meta_taken"), "not even a full sidecar");
}

TEST_F(Card, CreateRefusesThe128thFile) {
    char name[8];
    // Files planted without sidecars count against the 127 entries too.
    for (int i = 0; i < 127; ++i) {
        std::snprintf(name, sizeof name, "f%03d", i);
        put(name, "");
    }
    CardFileHandle h;
    EXPECT_EQ(CARDCreate(0, "one more", 0, &h), CARD_RESULT_NOENT);
    std::int32_t entries = -1;
    pc_card_free_blocks(0, nullptr, &entries);
    EXPECT_EQ(entries, 0);
    // Removing one file frees one entry, and the create refused above now succeeds.
    ASSERT_EQ(CARDFastDelete(0, 0), 0);
    EXPECT_EQ(CARDCreate(0, "one more", 0, &h), 0);
}

TEST_F(Card, OpenFindsHostNames) {
    put("a_b", "x");
    CardFileHandle h{};
    EXPECT_EQ(CARDOpen(0, "a_b", nullptr), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDOpen(0, "missing", &h), CARD_RESULT_NOFILE);
    // Opening on a slot without a card gives NOFILE, where CARDCreate gives NOCARD.
    EXPECT_EQ(CARDOpen(3, "a_b", &h), CARD_RESULT_NOFILE);
    // Open maps the name as create does, so "a/b" finds the host file a_b.
    EXPECT_EQ(CARDOpen(0, "a/b", &h), 0);
    EXPECT_EQ(h.length, 1);
    EXPECT_EQ(h.fileNo, 0);
    // The card holds one file, so 0 is its sole valid number.
    EXPECT_EQ(CARDFastOpen(0, 1, &h), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDFastOpen(0, -1, &h), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDFastOpen(0, 0, nullptr), CARD_RESULT_NOFILE);
    EXPECT_EQ(pc_card_close(&h), 0);
}

TEST_F(Card, ReadsAtAndPastTheEnd) {
    std::string content(kSaveSize, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = char(i * 7);
    put("Zibbet2_SaveData", content);
    CardFileHandle h;
    ASSERT_EQ(CARDOpen(0, "Zibbet2_SaveData", &h), 0);
    std::vector<char> buf(8192);
    // 0x34000 + 0x2000 is 0x36000, exactly the file's end, which is still allowed. The handle's
    // offset moves to the end of the transfer.
    EXPECT_EQ(CARDRead(&h, buf.data(), 8192, 0x34000), 0);
    EXPECT_EQ(std::string(buf.data(), 8192), content.substr(0x34000, 8192));
    EXPECT_EQ(h.offset, 0x36000);
    EXPECT_EQ(pc_card_get_xferred(0), 8192);
    // 0x35000 + 0x2000 is 0x37000, past the end. The read fails as a whole instead of delivering
    // the 0x1000 bytes that exist.
    EXPECT_EQ(CARDRead(&h, buf.data(), 8192, 0x35000), CARD_RESULT_IOERROR);
    EXPECT_EQ(h.offset, 0x36000) << "unchanged by a failed read";
    struct Bad {
        CardFileHandle* handle;
        void* buffer;
        std::int32_t length, offset;
    };
    const Bad bad[] = {
        {nullptr, buf.data(), 1, 0}, {&h, nullptr, 1, 0}, {&h, buf.data(), -1, 0}, {&h, buf.data(), 1, -1}};
    // Read and write reject the same bad arguments with the same code, and the comparison at the
    // end of the test proves that no write got through.
    for (const Bad& b : bad) {
        EXPECT_EQ(CARDRead(b.handle, b.buffer, b.length, b.offset), CARD_RESULT_NOFILE);
        EXPECT_EQ(CARDWrite(b.handle, b.buffer, b.length, b.offset), CARD_RESULT_NOFILE);
    }
    CardFileHandle stray{0, 5, 0, 0, 0}; // a number beyond the listing
    EXPECT_EQ(CARDRead(&stray, buf.data(), 1, 0), CARD_RESULT_NOFILE);
    CardFileHandle other_slot{4, 0, 0, 0, 0};
    EXPECT_EQ(CARDRead(&other_slot, buf.data(), 1, 0), CARD_RESULT_NOFILE);
    EXPECT_EQ(read_bytes(card() / "Zibbet2_SaveData"), content);
}

TEST_F(Card, WritesPastTheEndGrowTheFileAndItsRecord) {
    CardFileHandle h;
    ASSERT_EQ(CARDCreate(0, "f", 16, &h), 0);
    // The file has 16 bytes, so bytes 16 to 99 become a gap that must read as zeros. The new
    // length is 100 + 4 = 104.
    ASSERT_EQ(CARDWrite(&h, "WXYZ", 4, 100), 0);
    EXPECT_EQ(read_bytes(card() / "f"), std::string(100, '\0') + "WXYZ");
    EXPECT_EQ(h.length, 104);
    EXPECT_EQ(h.offset, 104);
    EXPECT_EQ(pc_card_get_xferred(0), 4);
    CardStatusRecord r;
    ASSERT_EQ(CARDGetStatus(0, 0, &r), 0);
    EXPECT_EQ(r.length, 104u);
    ASSERT_EQ(CARDWrite(&h, "ab", 2, 0), 0);
    EXPECT_EQ(h.length, 104) << "a write inside the file keeps its length";
    EXPECT_EQ(h.offset, 2);
    // INT32_MAX + 1 does not fit a signed 32-bit offset, so the end must be checked without
    // overflowing. The file keeps its 104 bytes.
    EXPECT_EQ(CARDWrite(&h, "x", 1, INT32_MAX), CARD_RESULT_IOERROR);
    EXPECT_EQ(fs::file_size(card() / "f"), 104u);
    ASSERT_EQ(pc_card_close(&h), 0);
    // Bytes 32 to 35 of the sidecar hold the length in little-endian order: 0x68 is 104.
    EXPECT_EQ(read_bytes(card() / ".meta_f").substr(32, 4), std::string("\x68\x00\x00\x00", 4));
}

TEST_F(Card, SetStatusChangesOnlyTheCallersFields) {
    put("save", std::string(64, 's'));
    // The old time is 1000, low enough that a fresh stamp is sure to be greater.
    SidecarFields f{"save", 64, 1000, "KRWP", "5Q", 0xF8, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0x11, 64};
    const std::string before = sidecar_bytes(f);
    writeFile(card() / ".meta_save", before);

    CardStatusRecord garbage;
    // Fills the fields the caller may not set with 0xAB, so one copied by mistake differs from the
    // old sidecar.
    std::memset(&garbage, 0xAB, sizeof garbage);
    garbage.bannerFormat = 0xFD;
    garbage.iconAddr = 0;
    garbage.iconFormat = 5;
    garbage.iconSpeed = 15;
    garbage.commentAddr = 6144;
    ASSERT_EQ(CARDSetStatus(0, 0, &garbage), 0);
    const std::string after = read_bytes(card() / ".meta_save");
    ASSERT_EQ(after.size(), 108u);
    for (std::size_t i = 0; i < 108; ++i) {
        // Bytes 46 and 48 to 59 come from the caller. Bytes 36 to 39 are the time, which the call
        // stamps itself, so they are left out here and checked through CARDGetStatus below. The
        // rest must match the old sidecar.
        const bool callers = i == 46 || (i >= 48 && i < 60);
        const bool time = i >= 36 && i < 40;
        if (callers) {
            EXPECT_EQ(after[i], reinterpret_cast<const char*>(&garbage)[i]) << "offset " << i;
        } else if (!time) {
            EXPECT_EQ(after[i], before[i]) << "offset " << i;
        }
    }
    CardStatusRecord r;
    ASSERT_EQ(CARDGetStatus(0, 0, &r), 0);
    EXPECT_GT(r.time, 1000u);
    EXPECT_EQ(CARDSetStatus(0, 1, &garbage), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDSetStatus(0, 0, nullptr), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDGetStatus(0, 0, nullptr), CARD_RESULT_NOFILE);
}

TEST_F(Card, NumbersCloseUpAfterADelete) {
    for (const char* n : {"a", "b", "c"}) {
        CardFileHandle h;
        ASSERT_EQ(CARDCreate(0, n, 8, &h), 0);
    }
    ASSERT_EQ(CARDFastDelete(0, 0), 0);
    EXPECT_FALSE(fs::exists(card() / "a"));
    EXPECT_FALSE(fs::exists(card() / ".meta_a"));
    CardStatusRecord r;
    ASSERT_EQ(CARDGetStatus(0, 0, &r), 0);
    EXPECT_EQ(name_of(r), "b");
    ASSERT_EQ(CARDGetStatus(0, 1, &r), 0);
    EXPECT_EQ(name_of(r), "c");
    // Two files remain, numbered 0 and 1. Once "d" is added below, the same call finds it as
    // number 2.
    EXPECT_EQ(CARDFastDelete(0, 2), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDFastDelete(1, 0), CARD_RESULT_NOFILE);
    put("d", ""); // no sidecar: nothing to delete there
    EXPECT_EQ(CARDFastDelete(0, 2), 0);
}

TEST_F(Card, RenameMovesDataAndSidecar) {
    CardFileHandle h;
    ASSERT_EQ(CARDCreate(0, "old", 8, &h), 0);
    ASSERT_EQ(CARDCreate(0, "other", 8, &h), 0);
    EXPECT_EQ(CARDRename(0, "missing", "x"), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDRename(0, "old", "other"), CARD_RESULT_EXIST);
    // An empty old name is simply not found; CARDCreate answers NAMETOOLONG to one.
    EXPECT_EQ(CARDRename(0, "", "x"), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDRename(0, "old", "new/name"), 0);
    EXPECT_FALSE(fs::exists(card() / "old"));
    EXPECT_FALSE(fs::exists(card() / ".meta_old"));
    EXPECT_EQ(fs::file_size(card() / "new_name"), 8u);
    // The name inside the sidecar must change along with the file's. The explicit length 9 keeps
    // the terminator in the comparison.
    EXPECT_EQ(read_bytes(card() / ".meta_new_name").substr(0, 9), std::string("new_name\0", 9));
    // A file without a sidecar gains a full one when renamed.
    put("bare", "");
    EXPECT_EQ(CARDRename(0, "bare", "dressed"), 0);
    EXPECT_EQ(fs::file_size(card() / ".meta_dressed"), 108u);
}

TEST_F(Card, FormatEmptiesTheCard) {
    CardFileHandle h;
    ASSERT_EQ(CARDCreate(0, "Zibbet2_SaveData", kSaveSize, &h), 0);
    // A nested folder, so formatting has to delete recursively and not just remove plain files.
    put("sub/deep", "x");
    EXPECT_EQ(pc_card_format(0), 0);
    EXPECT_TRUE(fs::is_directory(card()));
    EXPECT_TRUE(fs::is_empty(card()));
    std::int32_t bytes = 0, entries = 0;
    EXPECT_EQ(pc_card_free_blocks(0, &bytes, &entries), 0);
    EXPECT_EQ(bytes, 0x1000000);
    EXPECT_EQ(entries, 127);
    EXPECT_EQ(pc_card_format(2), CARD_RESULT_NOCARD);
}

TEST_F(Card, AsynchronousCallsFinishBeforeTheyReturn) {
    // Static so that the lambdas below can use them without captures. The handle filled by the
    // create case serves the write and read cases after it.
    static CardFileHandle h;
    static char buf[4];
    static const CardStatusRecord rec{};
    struct Case {
        std::function<std::int32_t(CARDCallback)> call;
        std::int32_t chan;
        std::int32_t result;
    };
    // The order matters: the file is created, written, read, renamed from "f" to "g" and then
    // deleted as number 0. With a null handle there is no channel to report, so the callback gets
    // 0.
    const Case cases[] = {
        {[](CARDCallback cb) { return pc_card_create_async(1, "f", 4, &h, cb); }, 1, 0},
        {[](CARDCallback cb) { return pc_card_write_async(&h, "abcd", 4, 0, cb); }, 1, 0},
        {[](CARDCallback cb) { return pc_card_read_async(&h, buf, 4, 0, cb); }, 1, 0},
        {[](CARDCallback cb) { return pc_card_read_async(nullptr, buf, 4, 0, cb); }, 0, CARD_RESULT_NOFILE},
        {[](CARDCallback cb) { return pc_card_set_status_async(1, 0, &rec, cb); }, 1, 0},
        {[](CARDCallback cb) { return pc_card_rename_async(1, "f", "g", cb); }, 1, 0},
        {[](CARDCallback cb) { return pc_card_fast_delete_async(1, 0, cb); }, 1, 0},
        {[](CARDCallback cb) { return pc_card_check_async(1, cb); }, 1, 0},
        {[](CARDCallback cb) { return pc_card_format_async(3, cb); }, 3, CARD_RESULT_NOCARD},
    };
    for (const Case& c : cases) {
        Callback::reset();
        // The returned code and the one given to the callback must agree, for failures as well.
        EXPECT_EQ(c.call(Callback::record), c.result);
        EXPECT_EQ(Callback::calls, 1);
        EXPECT_EQ(Callback::chan, c.chan);
        EXPECT_EQ(Callback::result, c.result);
        EXPECT_FALSE(Callback::host_heap) << "callbacks run on the caller's heap";
    }
    // Filled by the read case, so the data had arrived by the time the calls returned.
    EXPECT_EQ(std::string(buf, 4), "abcd");
}

// A handle stays on the file it was opened on while the listing changes.
TEST_F(Card, HandlesKeepTheirFileWhenNumbersShift) {
    CardFileHandle h;
    ASSERT_EQ(CARDCreate(0, "m", 4, &h), 0);
    ASSERT_EQ(h.fileNo, 0);
    CardFileHandle other;
    ASSERT_EQ(CARDCreate(0, "a", 4, &other), 0); // "a" is now number 0, "m" number 1
    // The handle was opened as number 0, which now belongs to "a". A write that went by number
    // would land there.
    ASSERT_EQ(CARDWrite(&h, "MMMM", 4, 0), 0);
    EXPECT_EQ(read_bytes(card() / "m"), "MMMM");
    EXPECT_EQ(read_bytes(card() / "a"), std::string(4, '\0'));
    char buf[4];
    ASSERT_EQ(CARDRead(&h, buf, 4, 0), 0);
    EXPECT_EQ(std::string(buf, 4), "MMMM");

    // The randomizer switching on does not send the write to its card.
    fake::bramlow_stubs::modes().randomizer = true;
    CardFileHandle rnd;
    // Succeeds although the normal card has an "m", because the randomizer keeps its own card
    // folder.
    ASSERT_EQ(CARDCreate(0, "m", 4, &rnd), 0);
    ASSERT_EQ(CARDWrite(&h, "2", 1, 0), 0);
    EXPECT_EQ(read_bytes(card() / "m"), "2MMM");
    EXPECT_EQ(read_bytes(root / "randomizer" / "card0" / "m"), std::string(4, '\0'));
    // Must be switched back before the rename, which has to find "m" on the normal card.
    fake::bramlow_stubs::modes().randomizer = false;

    // Once its file is gone, the handle finds nothing rather than another file.
    ASSERT_EQ(CARDRename(0, "m", "z"), 0);
    // The handle does not follow the rename to "z", and it must not fall back to "a", the file now
    // at its old number.
    EXPECT_EQ(CARDWrite(&h, "X", 1, 0), CARD_RESULT_NOFILE);
    EXPECT_EQ(CARDRead(&h, buf, 1, 0), CARD_RESULT_NOFILE);
    EXPECT_EQ(read_bytes(card() / "a"), std::string(4, '\0'));
    EXPECT_EQ(read_bytes(card() / "z"), "2MMM");
}

// The trace switch is read once, so each setting runs in a fresh program.
TEST(CardTrace, PrintsOneLinePerCall) {
    // The child makes the calls to be traced; the parent, below, compares what it printed.
    if (is_child()) {
        const fs::path& root = card_save_root();
        pc_card_get_save_folder();
        CardFileHandle h;
        // Shows up as two trace lines, CARDCreate and then CARDOpen.
        CARDCreate(0, "Zibbet2_SaveData", 16, &h);
        char b;
        // A rejected read prints its arguments first and its result line after. The null handle
        // below is shown as fileNo=-1.
        CARDRead(&h, &b, -1, 0);
        CARDRead(nullptr, &b, 1, 0);
        pc_card_check(0);
        std::printf("root=%s\n", root.c_str());
        return;
    }
    struct Case {
        const char* value;
        bool on;
    };
    // An empty value turns the trace on as well; of these settings just "0" leaves it off.
    for (const Case c : {Case{"1", true}, Case{"", true}, Case{"yes", true}, Case{"0", false}}) {
        ChildOptions o;
        o.env["SAPPHEL_CARD_DEBUG"] = c.value;
        auto r = run_self("CardTrace.PrintsOneLinePerCall", o);
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        // The trace lines quote the child's own save root, so the expected text is built from the
        // root the child printed.
        const auto at = r.out.find("root=");
        ASSERT_NE(at, std::string::npos);
        const std::string root = r.out.substr(at + 5, r.out.find('\n', at) - at - 5);
        const std::string tail = "   (root " + root + ")\n";
        const std::string want = "[CARD] CARDCreate     Zibbet2_SaveData                   -> 0" + tail +
                                 "[CARD] CARDOpen       Zibbet2_SaveData                   -> 0" + tail +
                                 "[CARD] CARDRead rechazado: address=" + "%p" + " length=-1 offset=0 fileNo=0\n" +
                                 "[CARD] CARDRead       #0                                 -> -4" + tail +
                                 "[CARD] CARDRead rechazado: address=" + "%p" + " length=1 offset=0 fileNo=-1\n" +
                                 "[CARD] CARDRead       #-1                                -> -4" + tail +
                                 "[CARD] -              #-1                                -> 0" + tail;
        // Pointers print differently per run: compare with them blanked.
        std::string got = r.out.substr(r.out.find("[CARD]") == std::string::npos ? 0 : r.out.find("[CARD]"));
        // The child prints root= after its last card call, so cutting there leaves the trace
        // alone.
        got = got.substr(0, got.find("root="));
        // Skips the 8 characters of "address=" and replaces everything up to the next space. The
        // next search starts behind that label, so the loop moves on to the following one.
        for (std::size_t p = 0; (p = got.find("address=", p)) != std::string::npos;) {
            p += 8;
            got.replace(p, got.find(' ', p) - p, "%p");
        }
        if (c.on) {
            EXPECT_EQ(got, want) << "SAPPHEL_CARD_DEBUG=" << c.value;
        } else {
            EXPECT_EQ(r.out.find("[CARD]"), std::string::npos);
        }
    }
}

} // namespace
