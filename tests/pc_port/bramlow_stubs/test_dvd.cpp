// The disc file system on the install folder's assets/ tree.
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;

namespace {

// Bytes go up by 7 and wrap at 256, so seed 3 gives 3, 10, 17 and so on. Two seeds differ at every
// offset, which shows when data comes from the wrong file.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
    return v;
}

std::vector<std::string> list_dir(const char* path) {
    pc_dvd_dir_record dir{};
    std::vector<std::string> names;
    // The marker keeps a refused folder apart from an empty one, which gives an empty list.
    if (!pc_dvd_open_dir(path, &dir)) return {"<not opened>"};
    pc_dvd_dir_entry e{};
    while (pc_dvd_read_dir(&dir, &e)) names.push_back(e.name);
    pc_dvd_close_dir(&dir);
    return names;
}

class DvdTest : public AssetsTreeTest {
protected:
    // Closing a record that was never opened is allowed, so both are closed whatever the test did
    // with them.
    void TearDown() override {
        for (auto* r : {&a, &b}) pc_dvd_close(r);
    }
    pc_dvd_file_record a, b;
};

} // namespace

// Backslashes count as slashes, "." and a trailing slash are dropped, and a double slash starts
// again at the root, so "/a//b/c.txt" loses its "a". Each component is matched without regard to
// case and comes back in the spelling on disk.
TEST_F(DvdTest, HostPathRulesAndCaseFallback) {
    tree.write("user/abc.szs", "x");
    tree.write("b/c.txt", "x");
    tree.write("Dir/Sub/File.TXT", "x");
    struct Case {
        const char* disc;
        const char* host;
    } cases[] = {
        {"/user/abc.szs", "assets/user/abc.szs"},
        {"user/abc.szs", "assets/user/abc.szs"},
        {"user\\abc.szs", "assets/user/abc.szs"},
        {"USER/ABC.SZS", "assets/user/abc.szs"},
        {"\\USER\\Abc.Szs", "assets/user/abc.szs"},
        {"/a//b/c.txt", "assets/b/c.txt"},
        {"x//y//user/abc.szs", "assets/user/abc.szs"},
        {"user/abc.szs/", "assets/user/abc.szs"},
        {"./user/./ABC.szs", "assets/user/abc.szs"},
        {"dir/sub/file.txt", "assets/Dir/Sub/File.TXT"},
        {"DIR\\SUB\\", "assets/Dir/Sub"},
        // A missing component and everything after it stay as written.
        {"dir/Missing/File.TXT", "assets/Dir/Missing/File.TXT"},
        // Below a regular file nothing is matched.
        {"user/ABC.SZS/More", "assets/user/abc.szs/More"},
        {"", "assets"},
        {"/", "assets"},
        {"\\\\", "assets"},
    };
    for (const Case& c : cases) EXPECT_EQ(pc_dvd_host_path(c.disc), c.host) << c.disc;
    // A null path answers like an empty one, with the root.
    EXPECT_EQ(pc_dvd_host_path(nullptr), "assets");
}

// A ".." at the root stays at the root. In "user/../../secret.txt" the first one takes back
// "user", the second has nothing left to take back, and the result is assets/secret.txt.
TEST_F(DvdTest, ParentComponentsNeverLeaveTheAssetsFolder) {
    // These files really exist next to the assets folder, so a path that got out would open one of
    // them and fail the checks below.
    tree.write_outside("secret.txt", "outside");
    tree.write_outside("other/inner.txt", "outside");
    tree.write("user/abc.szs", "inside");
    struct Case {
        const char* disc;
        const char* host;
    } cases[] = {
        {"../secret.txt", "assets/secret.txt"},          {"..\\..\\SECRET.TXT", "assets/SECRET.TXT"},
        {"user/../../secret.txt", "assets/secret.txt"},  {"/user/../../other/inner.txt", "assets/other/inner.txt"},
        {"user/../user/ABC.szs", "assets/user/abc.szs"}, {"..", "assets"},
        {"a//../secret.txt", "assets/secret.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(pc_dvd_host_path(c.disc), c.host) << c.disc;

    // The capture only keeps the expected failure message out of the test's output.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DVDOpen("../secret.txt", &a));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pc_dvd_path_to_entry("user/../../secret.txt"), -1);
    // ".." lists the root itself, where "user" is the sole entry; the files written outside do not
    // show up.
    EXPECT_EQ(list_dir(".."), std::vector<std::string>{"user"});
}

TEST_F(DvdTest, OpenSetsLengthAndStableStartAddress) {
    tree.write("open/first.bin", std::string(0x123, 'a'));
    tree.write("open/second.bin", "bb");
    ASSERT_TRUE(DVDOpen("/open/first.bin", &a));
    EXPECT_EQ(a.length, 0x123u);
    const uint32_t first = a.start_addr;
    // The address is the entry number plus one, shifted left by 15. Its low 15 bits are therefore
    // clear, and even entry 0 has an address other than 0.
    EXPECT_EQ(first % (1u << 15), 0u);
    EXPECT_GT(first, 0u);

    // The same file under another spelling is the same entry.
    ASSERT_TRUE(DVDOpen("OPEN\\First.BIN", &b));
    EXPECT_EQ(b.start_addr, first);
    // A file seen for the first time gets the next entry number.
    ASSERT_TRUE(DVDOpen("open/second.bin", &b));
    // Compared with the first file's address rather than a fixed number, so it does not matter how
    // many entries were handed out earlier.
    EXPECT_EQ(b.start_addr, first + (1u << 15));
    EXPECT_EQ(b.length, 2u);
    // If the first file is entry n, its address is (n + 1) << 15; shifting that back gives n + 1,
    // the number of the second file.
    EXPECT_EQ(pc_dvd_path_to_entry("open/second.bin"), int(first >> 15));
}

// The message gives the path as it was asked for and, in brackets, the host path that was tried. A
// failed open also leaves the record without a file, so a read through it returns -1.
TEST_F(DvdTest, FailedOpenLogsBothPaths) {
    tree.mkdir("somedir");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DVDOpen("/Nope/x.bin", &a));
    EXPECT_FALSE(DVDOpen("somedir", &a)); // a folder is not a file
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[PC Port] DVDOpen(\"/Nope/x.bin\") failed (assets/Nope/x.bin)\n"
              "[PC Port] DVDOpen(\"somedir\") failed (assets/somedir)\n");
    int buf = 0;
    EXPECT_EQ(pc_dvd_read(&a, &buf, 4, 0), -1); // nothing registered
}

TEST_F(DvdTest, EntryNumbersOnlyForRegularFiles) {
    tree.write("entries/One.dat", "one!");
    tree.mkdir("entries/sub");
    // Lookup by number must agree with lookup by name: both spellings give n, and opening n gives
    // the address a DVDOpen would. Folders and missing names get -1 and no number.
    const int n = pc_dvd_path_to_entry("entries/one.DAT");
    ASSERT_GE(n, 0);
    EXPECT_EQ(pc_dvd_path_to_entry("/entries/One.dat"), n);
    EXPECT_EQ(pc_dvd_path_to_entry("entries/sub"), -1);
    EXPECT_EQ(pc_dvd_path_to_entry("entries/missing"), -1);

    ASSERT_EQ(pc_dvd_open_entry(n, &a), 1);
    EXPECT_EQ(a.length, 4u);
    EXPECT_EQ(a.start_addr, uint32_t(n + 1) << 15);
    char buf[4];
    EXPECT_EQ(pc_dvd_read(&a, buf, 4, 0), 4);
    EXPECT_EQ(std::string(buf, 4), "one!");

    // Negative numbers and one far above those handed out are refused with 0.
    for (int bad : {-1, -100, n + 100000}) EXPECT_EQ(pc_dvd_open_entry(bad, &b), 0) << bad;
    // An entry whose file has gone since fails without a message.
    std::filesystem::remove(tree.assets() / "entries/One.dat");
    testing::internal::CaptureStdout();
    EXPECT_EQ(pc_dvd_open_entry(n, &b), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A short read is not reported: the caller gets the length it asked for, with zeros in place of
// the missing bytes. From offset 0x10 the file has 0x80 - 0x10 = 0x70 bytes left, so the other
// 0x90 of the 0x100 are zeros.
TEST_F(DvdTest, ReadPastTheEndZeroFillsAndReportsTheRequestedLength) {
    const auto bytes = pattern(0x80, 3);
    tree.write("read/short.bin", bytes);
    ASSERT_TRUE(DVDOpen("read/short.bin", &a));

    // The fill of 0xAA tells a zero that was written from a byte that was not touched.
    std::vector<uint8_t> buf(0x100, 0xAA);
    EXPECT_EQ(pc_dvd_read(&a, buf.data(), 0x100, 0x10), 0x100);
    EXPECT_EQ(0, std::memcmp(buf.data(), bytes.data() + 0x10, 0x70));
    for (size_t i = 0x70; i < 0x100; ++i) ASSERT_EQ(buf[i], 0) << i;

    // Entirely past the end: all zeros.
    std::fill(buf.begin(), buf.end(), 0xAA);
    EXPECT_EQ(pc_dvd_read(&a, buf.data(), 0x20, 0x1000), 0x20);
    for (size_t i = 0; i < 0x20; ++i) ASSERT_EQ(buf[i], 0) << i;
    EXPECT_EQ(buf[0x20], 0xAA); // nothing beyond the requested length

    // Reads in any order see the file's own bytes.
    EXPECT_EQ(pc_dvd_read(&a, buf.data(), 0x80, 0), 0x80);
    EXPECT_EQ(0, std::memcmp(buf.data(), bytes.data(), 0x80));
    EXPECT_EQ(pc_dvd_read(&a, buf.data(), 4, 0x7c), 4);
    EXPECT_EQ(0, std::memcmp(buf.data(), bytes.data() + 0x7c, 4));
    // A length of 0 is a valid read of nothing, not an error.
    EXPECT_EQ(pc_dvd_read(&a, buf.data(), 0, 0), 0);
}

TEST_F(DvdTest, BadReadArgumentsAreRefusedWithoutTouchingTheBuffer) {
    tree.write("read/bad.bin", pattern(0x40, 1));
    ASSERT_TRUE(DVDOpen("read/bad.bin", &a));
    std::vector<uint8_t> buf(0x40, 0xAA);
    struct Case {
        pc_dvd_file_record* file;
        void* buffer;
        int32_t length, offset;
    } cases[] = {
        {&b, buf.data(), 4, 0},                                  // never opened
        {nullptr, buf.data(), 4, 0},                             // no record
        {&a, buf.data(), -1, 0},                                 // negative length
        {&a, buf.data(), INT32_MIN, 0}, {&a, buf.data(), 4, -4}, // negative offset
        {&a, buf.data(), 4, INT32_MIN}, {&a, nullptr, 4, 0},     // no buffer
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc_dvd_read(c.file, c.buffer, c.length, c.offset), -1) << c.length << " " << c.offset;
    }
    // All cases with a buffer share this one, so a single pass at the end shows that no refused
    // read wrote to it.
    for (uint8_t v : buf) ASSERT_EQ(v, 0xAA);
}

TEST_F(DvdTest, AsyncReadCompletesInsideTheCall) {
    tree.write("read/async.bin", "hello");
    ASSERT_TRUE(DVDOpen("read/async.bin", &a));
    // The callback is a plain function pointer, so the lambda may capture nothing; a static list
    // can be reached without a capture. It is cleared because it outlives a single run of the
    // test.
    static std::vector<std::pair<int32_t, pc_dvd_file_record*>> calls;
    calls.clear();
    auto done = [](int32_t result, pc_dvd_file_record* f) { calls.emplace_back(result, f); };
    char buf[8] = {};
    EXPECT_EQ(pc_dvd_read_async(&a, buf, 8, 0, done), 1);
    // Checked right after the call with no waiting, so the callback must have run before the read
    // returned.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, 8);
    EXPECT_EQ(calls[0].second, &a);
    // The file has five bytes, so three zeros follow. The length is given because the text holds
    // zero bytes, at which a plain C string would end.
    EXPECT_EQ(std::string(buf, 8), std::string("hello\0\0\0", 8));

    // The return value says only that the request was taken: a read on an unopened record also
    // gives 1, and its failure reaches the callback as -1.
    EXPECT_EQ(pc_dvd_read_async(&b, buf, 8, 0, done), 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, -1);
    EXPECT_EQ(calls[1].second, &b);
    // The callback is optional.
    EXPECT_EQ(pc_dvd_read_async(&a, buf, 2, 0, nullptr), 1);
}

TEST_F(DvdTest, CloseAndReopenReplaceTheHandle) {
    tree.write("reopen/one.txt", "1111");
    tree.write("reopen/two.txt", "22");
    ASSERT_TRUE(DVDOpen("reopen/one.txt", &a));
    // Opens the second file on a record still in use. The read must then see two.txt, with its two
    // bytes followed by two zeros, and the length must be the new file's.
    ASSERT_TRUE(DVDOpen("reopen/two.txt", &a));
    char buf[4];
    EXPECT_EQ(pc_dvd_read(&a, buf, 4, 0), 4);
    EXPECT_EQ(std::string(buf, 4), std::string("22\0\0", 4));
    EXPECT_EQ(a.length, 2u);

    EXPECT_EQ(pc_dvd_close(&a), 1);
    EXPECT_EQ(pc_dvd_read(&a, buf, 4, 0), -1);
    EXPECT_EQ(pc_dvd_close(&a), 1); // unknown records are ignored
    EXPECT_EQ(pc_dvd_close(nullptr), 1);
}

// Plain byte order would put "B.txt" first. In lower case it sorts after "a.txt" and "ab", and
// "a.txt" comes before "ab" because the dot is below the letters.
TEST_F(DvdTest, DirectoryListingIsSortedByLowerCasedName) {
    tree.write("list/B.txt", "b");
    tree.write("list/a.txt", "a");
    tree.write("list/ab", "ab");
    tree.mkdir("list/c");
    // The values other than 0 show that opening sets all three fields.
    pc_dvd_dir_record dir{7, 8, 9};
    ASSERT_EQ(pc_dvd_open_dir("LIST", &dir), 1);
    EXPECT_EQ(dir.entry_num, 0u);
    EXPECT_EQ(dir.location, 0u);
    EXPECT_EQ(dir.next, 0u);

    struct Want {
        const char* name;
        int32_t is_dir;
    } want[] = {{"a.txt", 0}, {"ab", 0}, {"B.txt", 0}, {"c", 1}};
    pc_dvd_dir_entry e{};
    uint32_t n = 0;
    for (const Want& w : want) {
        ASSERT_EQ(pc_dvd_read_dir(&dir, &e), 1);
        // Entries are numbered from 1 within the listing.
        EXPECT_EQ(e.entry_num, ++n);
        EXPECT_STREQ(e.name, w.name);
        EXPECT_EQ(e.is_dir, w.is_dir) << w.name;
    }
    EXPECT_EQ(pc_dvd_read_dir(&dir, &e), 0);
    // The end of the listing leaves the entry as it was.
    EXPECT_STREQ(e.name, "c"); // the last name stays until the next read or close

    // Opening the same record again starts over.
    ASSERT_EQ(pc_dvd_open_dir("/list/", &dir), 1);
    ASSERT_EQ(pc_dvd_read_dir(&dir, &e), 1);
    EXPECT_STREQ(e.name, "a.txt");
    EXPECT_EQ(pc_dvd_close_dir(&dir), 1);
    EXPECT_EQ(pc_dvd_read_dir(&dir, &e), 0);
    EXPECT_EQ(pc_dvd_close_dir(&dir), 1);
}

TEST_F(DvdTest, DirectoryOpenRefusals) {
    tree.write("plain.txt", "x");
    pc_dvd_dir_record dir{};
    pc_dvd_dir_entry e{};
    EXPECT_EQ(pc_dvd_open_dir("plain.txt", &dir), 0);
    EXPECT_EQ(pc_dvd_open_dir("missing", &dir), 0);
    // An empty path is the root and would open, so it is the null record that causes the refusal.
    EXPECT_EQ(pc_dvd_open_dir("", nullptr), 0);
    // Neither open above succeeded, so there is nothing to read through this record.
    EXPECT_EQ(pc_dvd_read_dir(&dir, &e), 0);
    EXPECT_EQ(pc_dvd_read_dir(nullptr, &e), 0);
    EXPECT_EQ(pc_dvd_read_dir(&dir, nullptr), 0);
    // The root lists the assets folder itself.
    EXPECT_EQ(list_dir("/"), std::vector<std::string>{"plain.txt"});
    tree.mkdir("empty");
    // An empty folder opens and ends at once, unlike a missing one, for which list_dir returns its
    // marker.
    EXPECT_EQ(list_dir("EMPTY"), std::vector<std::string>{});
}

TEST_F(DvdTest, FixedAnswers) {
    const pc_dvd_disc_id* id = pc_dvd_get_disc_id();
    // The initialiser sets six bytes and the language zeroes the other 26, so the comparison
    // covers the whole 32-byte record.
    const uint8_t want[32] = {'K', 'R', 'W', 'P', '5', 'Q'};
    EXPECT_EQ(0, std::memcmp(id, want, 32));
    // The record was never opened; the answer is 0 all the same.
    EXPECT_EQ(pc_dvd_get_file_status(&a), 0);
    EXPECT_EQ(pc_dvd_get_drive_status(), 0);
    EXPECT_EQ(pc_dvd_change_dir("/anything"), 1);
    testing::internal::CaptureStdout();
    DVDInit();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[PC Port] DVDInit()\n");
}

// Two threads share record a while a third reads b. If the seek and the read on a shared file
// could come apart, a thread would get bytes from another thread's offset.
TEST_F(DvdTest, ConcurrentReadersSeeTheirOwnFiles) {
    const auto one = pattern(0x3000, 11), two = pattern(0x2000, 97);
    tree.write("mt/one.bin", one);
    tree.write("mt/two.bin", two);
    ASSERT_TRUE(DVDOpen("mt/one.bin", &a));
    ASSERT_TRUE(DVDOpen("mt/two.bin", &b));
    std::atomic<int> bad{0};
    auto reader = [&bad](pc_dvd_file_record* f, const std::vector<uint8_t>* want) {
        std::vector<uint8_t> buf(0x100);
        for (int i = 0; i < 400; ++i) {
            // The remainder keeps offset plus 0x100 inside the file, so no read runs into the zero
            // filling. For one.bin it is taken by 0x3000 - 0x100 = 12032, and the steps of 83
            // bytes pass through that range more than twice.
            const int32_t off = int32_t((i * 0x53) % (want->size() - 0x100));
            if (pc_dvd_read(f, buf.data(), 0x100, off) != 0x100 ||
                std::memcmp(buf.data(), want->data() + off, 0x100) != 0)
                ++bad;
        }
    };
    std::thread t1(reader, &a, &one), t2(reader, &b, &two), t3(reader, &a, &one);
    t1.join();
    t2.join();
    t3.join();
    // The threads only count mismatches; the total is checked here, once all have been joined.
    EXPECT_EQ(bad.load(), 0);
}

namespace {

// Listings younger than kTrust are made again on every lookup; settle() waits
// until the folders written so far are older than that, so the kept listings
// and their change checks are what the lookups below exercise.
constexpr int64_t kTrustNs = 40'000'000;

// For lookups that should be answered from kept listings. A test writes its files, calls settle
// and only then looks up, since a listing made too early would be made again each time.
class DvdIndexTest : public DvdTest {
protected:
    void SetUp() override { pc_dvd_set_listing_trust_ns(kTrustNs); }
    void TearDown() override {
        // The setting outlasts the fixture. Two seconds is long compared with the gaps between
        // changes in the test that expects a young listing to be made again.
        pc_dvd_set_listing_trust_ns(2'000'000'000);
        DvdTest::TearDown();
    }
    // Sleeps 60 ms against a trust time of 40 ms, which leaves a margin of 20 ms.
    static void settle() { std::this_thread::sleep_for(std::chrono::nanoseconds(kTrustNs + 20'000'000)); }
};

} // namespace

TEST_F(DvdIndexTest, SettledFoldersAreListedOnceForAnyNumberOfLookups) {
    tree.write("many/Some.File", "x");
    tree.write("many/sub/Deep.bin", "x");
    settle();
    EXPECT_EQ(pc_dvd_host_path("MANY/some.file"), "assets/many/Some.File");
    EXPECT_EQ(pc_dvd_host_path("many/SUB/deep.BIN"), "assets/many/sub/Deep.bin");
    // Taken after the first lookups, which may list the folders. The 150 lookups that follow,
    // misses included, must not add to it.
    const uint64_t listed = pc_dvd_folder_listing_count();
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(pc_dvd_host_path("MANY/some.file"), "assets/many/Some.File");
        ASSERT_EQ(pc_dvd_host_path("many/SUB/deep.BIN"), "assets/many/sub/Deep.bin");
        ASSERT_EQ(pc_dvd_path_to_entry("many/missing.bin"), -1);
    }
    EXPECT_EQ(pc_dvd_folder_listing_count(), listed);
}

TEST_F(DvdIndexTest, FileAddedAfterTheFirstLookupIsFound) {
    tree.write("late/first.bin", "x");
    settle();
    // The folder takes its spelling from disk, while the missing file keeps the one asked for.
    // This lookup also makes the listing that the new file then has to replace.
    EXPECT_EQ(pc_dvd_host_path("LATE/Second.BIN"), "assets/late/Second.BIN");
    EXPECT_EQ(pc_dvd_path_to_entry("LATE/Second.BIN"), -1);
    tree.write("late/second.bin", "x");
    EXPECT_EQ(pc_dvd_host_path("LATE/Second.BIN"), "assets/late/second.bin");
    EXPECT_GE(pc_dvd_path_to_entry("LATE/Second.BIN"), 0);
}

TEST_F(DvdIndexTest, RemovedFileIsNoLongerMatched) {
    tree.write("gone/File.TXT", "x");
    settle();
    EXPECT_EQ(pc_dvd_host_path("GONE/file.txt"), "assets/gone/File.TXT");
    std::filesystem::remove(tree.assets() / "gone/File.TXT");
    // With the file gone the name has no match left, so it comes back as it was asked for.
    EXPECT_EQ(pc_dvd_host_path("GONE/file.txt"), "assets/gone/file.txt");
    EXPECT_EQ(pc_dvd_path_to_entry("GONE/file.txt"), -1);
}

TEST_F(DvdIndexTest, FolderRenamedInAnotherCaseIsFollowed) {
    tree.write("Ren/Data.bin", "x");
    settle();
    EXPECT_EQ(pc_dvd_host_path("ren/data.bin"), "assets/Ren/Data.bin");
    // The folder's own contents stay the same; it is the listing of the folder above it that has
    // to be made again.
    std::filesystem::rename(tree.assets() / "Ren", tree.assets() / "REN");
    EXPECT_EQ(pc_dvd_host_path("ren/data.bin"), "assets/REN/Data.bin");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(DVDOpen("ren/DATA.BIN", &a));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DvdIndexTest, ExactSpellingWinsOverAnotherCase) {
    // Both spellings in one folder (the host file system keeps them apart);
    // the folder itself is named in another case, so the walk decides.
    tree.write("twin/Name.txt", "upper");
    tree.write("twin/name.txt", "lower");
    settle();
    EXPECT_EQ(pc_dvd_host_path("TWIN/name.txt"), "assets/twin/name.txt");
    EXPECT_EQ(pc_dvd_host_path("TWIN/Name.txt"), "assets/twin/Name.txt");
    // With no exact match either file may answer, as long as it is one of the two that exist.
    const std::string either = pc_dvd_host_path("TWIN/NAME.TXT");
    EXPECT_TRUE(either == "assets/twin/name.txt" || either == "assets/twin/Name.txt") << either;
}

TEST_F(DvdTest, FolderChangedMomentsBeforeItsListingIsListedAgain) {
    // Within the same tick of the file system's clock a change need not move
    // the folder's times, so a young listing is never the last word.
    tree.write("fresh/a.bin", "x");
    EXPECT_EQ(pc_dvd_host_path("FRESH/B.bin"), "assets/fresh/B.bin");
    tree.write("fresh/b.bin", "x");
    EXPECT_EQ(pc_dvd_host_path("FRESH/B.bin"), "assets/fresh/b.bin");
    std::filesystem::remove(tree.assets() / "fresh/b.bin");
    EXPECT_EQ(pc_dvd_host_path("FRESH/B.bin"), "assets/fresh/B.bin");
}

// ---- The open report ----

namespace {

// One call of the observer. The path is copied into a string, so the record does not depend on the
// pointer staying valid after the call.
struct Ask {
    PcDvdAsk kind;
    std::string path;
    bool found;
    bool operator==(const Ask&) const = default;
};

class DvdReportTest : public DvdTest {
protected:
    void SetUp() override { pc_dvd_set_open_observer(&DvdReportTest::record, &asks); }
    void TearDown() override {
        // The observer holds a pointer to asks, so it has to be taken out before the fixture and
        // its list are destroyed.
        pc_dvd_set_open_observer(nullptr, nullptr);
        DvdTest::TearDown();
    }
    // Static, because the observer is a plain function pointer; the list to fill arrives through
    // the user argument.
    static void record(void* user, PcDvdAsk kind, const char* path, bool found) {
        static_cast<std::vector<Ask>*>(user)->push_back({kind, path, found});
    }
    std::vector<Ask> asks;
};

} // namespace

TEST_F(DvdReportTest, EveryAskByNameIsToldWithWhetherTheInstallationAnsweredIt) {
    tree.write("User/Arc/boot.szs", "x");
    tree.mkdir("data");
    pc_dvd_dir_record dir{};
    EXPECT_TRUE(DVDOpen("/user/arc/BOOT.szs", &a));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DVDOpen("/user/arc/gone.szs", &b));
    testing::internal::GetCapturedStdout();
    const int entry = pc_dvd_path_to_entry("user/Arc/boot.szs");
    EXPECT_GE(entry, 0);
    EXPECT_EQ(pc_dvd_path_to_entry("/new_screen/eng/res.szs"), -1);
    EXPECT_EQ(pc_dvd_path_to_entry("/data"), -1); // a folder is no file
    EXPECT_EQ(pc_dvd_open_dir("DATA", &dir), 1);
    EXPECT_EQ(pc_dvd_open_dir("/nowhere", &dir), 0);
    // An entry number is no name: reopening by it is not an ask.
    EXPECT_EQ(pc_dvd_open_entry(entry, &b), 1);
    pc_dvd_close_dir(&dir);
    // Asks are told in order, failed ones too, with the path as the caller wrote it and not as it
    // is spelled on disk. Opening by entry number adds none.
    EXPECT_EQ(asks, (std::vector<Ask>{{PcDvdAsk::File, "/user/arc/BOOT.szs", true},
                                      {PcDvdAsk::File, "/user/arc/gone.szs", false},
                                      {PcDvdAsk::Entry, "user/Arc/boot.szs", true},
                                      {PcDvdAsk::Entry, "/new_screen/eng/res.szs", false},
                                      {PcDvdAsk::Entry, "/data", false},
                                      {PcDvdAsk::Folder, "DATA", true},
                                      {PcDvdAsk::Folder, "/nowhere", false}}));
    // Without an observer nothing is told any more.
    pc_dvd_set_open_observer(nullptr, nullptr);
    pc_dvd_path_to_entry("/new_screen/eng/res.szs");
    // The lookup above adds no eighth ask.
    EXPECT_EQ(asks.size(), 7u);
}

// The log switch is read once per run: the asks run in a fresh process.
TEST(DvdDiscLog, EachAskIsOneLineOfTheLogFile) {
    if (!is_child()) {
        TempDir tmp;
        ChildOptions o;
        o.env = {{"ZIBBET_TEST_DISC_LOG", (tmp / "disc.log").string()}};
        // The old line is missing from the expected text, so a run has to start the log anew and
        // not append to it.
        tmp.write("disc.log", "left from an older run\n");
        ChildResult r = run_self("DvdDiscLog.EachAskIsOneLineOfTheLogFile", o);
        // The log is read only after the child has ended, and a child that failed stops the test
        // here with its output.
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        EXPECT_EQ(TempDir::read(tmp / "disc.log"),
                  "found /there.bin\n"
                  "missing /user/gone.szs\n"
                  "found folder\n");
        return;
    }
    AssetsTree tree;
    tree.write("there.bin", "x");
    tree.mkdir("folder");
    pc_dvd_file_record f;
    pc_dvd_dir_record dir{};
    EXPECT_TRUE(DVDOpen("/there.bin", &f));
    pc_dvd_close(&f);
    EXPECT_EQ(pc_dvd_path_to_entry("/user/gone.szs"), -1);
    EXPECT_EQ(pc_dvd_open_dir("folder", &dir), 1);
    pc_dvd_close_dir(&dir);
}

// A name in another case takes its kind from its folder's listing instead of
// a look at it: every kind answers as a look at the entry would, links
// included, whose target may change while their folder does not.
TEST_F(DvdIndexTest, ANameInAnotherCaseIsOfTheKindItsEntryIs) {
    namespace fs = std::filesystem;
    tree.write("kinds/File.bin", "x");
    tree.mkdir("kinds/Folder");
    tree.write("elsewhere/Thing", "x");
    fs::create_symlink(tree.assets() / "kinds/File.bin", tree.assets() / "kinds/LinkToFile");
    fs::create_symlink(tree.assets() / "kinds/Folder", tree.assets() / "kinds/LinkToFolder");
    // The target lies in another folder, so it can be replaced later without changing the listing
    // of "kinds".
    fs::create_symlink(tree.assets() / "elsewhere/Thing", tree.assets() / "kinds/Swapped");
    settle();
    struct Case {
        const char* disc;
        bool entry;  // an entry number: a regular file
        bool folder; // opens as a folder
    };
    const Case cases[] = {
        {"KINDS/file.BIN", true, false},     {"KINDS/folder", false, true},  {"KINDS/linktofile", true, false},
        {"KINDS/linktofolder", false, true}, {"KINDS/swapped", true, false}, {"KINDS/missing", false, false},
    };
    pc_dvd_dir_record dir{};
    for (const Case& c : cases) {
        // Each name is asked for both as a file and as a folder, so a wrong kind shows up in
        // either direction. The missing name must be refused both times.
        EXPECT_EQ(pc_dvd_path_to_entry(c.disc) >= 0, c.entry) << c.disc;
        EXPECT_EQ(pc_dvd_open_dir(c.disc, &dir) == 1, c.folder) << c.disc;
        pc_dvd_close_dir(&dir);
    }
    // The link's target becomes a folder; the link's own folder is untouched,
    // so its kept listing still holds: the answer follows the target.
    const uint64_t listed = pc_dvd_folder_listing_count();
    fs::remove(tree.assets() / "elsewhere/Thing");
    tree.mkdir("elsewhere/Thing");
    EXPECT_EQ(pc_dvd_path_to_entry("KINDS/swapped"), -1);
    EXPECT_EQ(pc_dvd_open_dir("KINDS/swapped", &dir), 1);
    pc_dvd_close_dir(&dir);
    // Only "elsewhere" has changed, and no lookup goes through it by name, so the new answers must
    // come without another listing.
    EXPECT_EQ(pc_dvd_folder_listing_count(), listed);
}
