// The program-binary cache across processes: each run is a child of its own
// with the save folder the parent gives, so a second run finds what the first
// stored. Also the cache's hash and file reader, and the shader dump.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_binary_cache.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/platform/bytes.h"
#include "tests/pc_port/gx/gx_draw_test.h"
#include "tests/support/child_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace gxtest;

namespace {

// One run of the game's drawing: the back end starts and one quad draws with
// a specialised program.
TEST(GxBinaryCacheChild, Run) {
    // In an ordinary run of the whole test program this case has no parent to choose a save folder
    // or read its line, so it skips.
    if (!zbtest::is_child()) GTEST_SKIP() << "runs as a child of GxBinaryCache";
    ASSERT_TRUE(draw_ready());
    reset_all();
    draw_quad({10, 20, 30, 255});
    const auto px = centre_pixel();
    // Read after the draw, so the counts include the program that the quad needed.
    const PcGxProgramCacheStats s = pc_gx_program_cache_stats();
    // The parent cases search for this text literally, so the order and spelling of the fields
    // must match their expected strings. The pixel comes last because one of them compares
    // everything from there to the end of the line.
    std::printf("[test] hits=%u stores=%u compiled=%llu specialised=%d pixel=%d,%d,%d\n",
                g_gx_backend.binary_cache_hits, g_gx_backend.binary_cache_stores,
                static_cast<unsigned long long>(s.compiled), g_gx.bound_program != g_gx_backend.ubershader_program,
                px[0], px[1], px[2]);
    std::fflush(stdout);
}

// Children started by one test share its temporary folder, so the cache left by one run() is what
// the next one finds.
class GxBinaryCache : public zbtest::TempDirTest {
protected:
    zbtest::ChildResult run(std::map<std::string, std::string> env = {}, const std::string& cwd = {}) {
        zbtest::ChildOptions opt;
        opt.env = std::move(env);
        // emplace keeps an entry that is already there, so a caller's own SAPPHEL_SAVE_DIR wins,
        // even an empty one. Plain assignment would undo the empty-folder case below.
        opt.env.emplace("SAPPHEL_SAVE_DIR", tmp.path().string());
        // These children are about the files a run leaves; the leak checker's
        // end-of-process scan of the driver's threads now and then crashes
        // under load. The same program creation runs leak-checked in this
        // program's own cases.
        opt.env.emplace("ASAN_OPTIONS", "detect_leaks=0");
        opt.cwd = cwd;
        opt.timeout_ms = 120000;
        // The name has to match the suite and case of the child test above.
        return zbtest::run_self("GxBinaryCacheChild.Run", opt);
    }
    fs::path cache() const { return tmp / "shader_cache"; }
    // Lists whatever lies in the cache folder, not just .bin files, so a leftover temporary file
    // shows up in the counts. With the error code a missing folder gives an empty list instead of
    // an exception. Directory order is unspecified, hence the sort.
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(cache(), ec)) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Gives 0 for a text too short to hold four bytes at that offset, so a cut header fails a
// comparison instead of being read past its end.
uint32_t le32(const std::string& s, size_t at) { return s.size() >= at + 4 ? pcplat::read_le32(s.data() + at) : 0; }

bool is_cache_name(const std::string& name) {
    // The size test comes first: substr(16) throws on a name shorter than 16 characters.
    if (name.size() != 20 || name.substr(16) != ".bin") return false;
    // isxdigit also takes A to F, so capitals are refused separately. The casts matter because a
    // negative char is undefined for these functions.
    for (size_t i = 0; i < 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

TEST_F(GxBinaryCache, SecondRunLoadsWhatTheFirstStored) {
    const zbtest::ChildResult first = run();
    ASSERT_TRUE(first.exited_with(0)) << first.out << first.err;
    EXPECT_NE(first.out.find("[PC Port] Shader binary cache: " + cache().string() + " ("), std::string::npos)
        << first.out;
    // Two stores but one compile: the ubershader is stored too, yet the compiled count covers only
    // the specialised program.
    EXPECT_NE(first.out.find("[test] hits=0 stores=2 compiled=1 specialised=1"), std::string::npos) << first.out;
    const std::vector<fs::path> stored = files();
    ASSERT_EQ(stored.size(), 2u) << "the ubershader and one specialised program";
    for (const fs::path& f : stored) {
        EXPECT_TRUE(is_cache_name(f.filename().string())) << f;
        const std::string bytes = zbtest::TempDir::read(f);
        // The header takes 12 bytes: magic, format and length, four each. A file holding only a
        // header, with length 0, would pass the length check below, so it is ruled out here.
        ASSERT_GT(bytes.size(), 12u);
        EXPECT_EQ(bytes.substr(0, 4), "NPB1");
        EXPECT_EQ(le32(bytes, 8), bytes.size() - 12) << "the length field";
    }
    const zbtest::ChildResult second = run();
    ASSERT_TRUE(second.exited_with(0)) << second.out << second.err;
    EXPECT_NE(second.out.find("[PC Port] Ubershader loaded from binary cache\n"), std::string::npos) << second.out;
    // Nothing compiled and still a specialised program bound: it came from its file.
    EXPECT_NE(second.out.find("[test] hits=2 stores=0 compiled=0 specialised=1"), std::string::npos) << second.out;
    // The same picture either way.
    const size_t p1 = first.out.find(" pixel="), p2 = second.out.find(" pixel=");
    // Without these checks a missing field would make substr throw instead of failing with a
    // message.
    ASSERT_NE(p1, std::string::npos);
    ASSERT_NE(p2, std::string::npos);
    EXPECT_EQ(first.out.substr(p1, first.out.find('\n', p1) - p1),
              second.out.substr(p2, second.out.find('\n', p2) - p2));
}

// Both files get the same damaged bytes, made from the first one, and neither may count as a hit.
// The child must still draw and exit normally.
TEST_F(GxBinaryCache, DamagedFilesAreCompiledAgainAndReplaced) {
    ASSERT_TRUE(run().exited_with(0));
    const std::vector<fs::path> stored = files();
    ASSERT_EQ(stored.size(), 2u);
    const std::string good = zbtest::TempDir::read(stored[0]);
    struct Damage {
        const char* what;
        std::string bytes;
    };
    // Overwrites bytes 8 to 11 of a copy, lowest byte first: 0x4000000 becomes 00 00 00 04.
    auto with_length = [&](uint32_t length) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<char>(length >> (8 * i));
        return b;
    };
    // 0x4000000 is one above the largest length the reader case below calls allowed. The
    // seven-byte file ends inside the format field.
    const Damage damages[] = {
        {"length 0", with_length(0)},
        {"length 0x4000000", with_length(0x4000000)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"another magic", "NPB2" + good.substr(4)},
        {"header cut", good.substr(0, 7)},
    };
    for (const Damage& d : damages) {
        // Written again for each kind of damage, as the run before has replaced the files with
        // good ones.
        for (const fs::path& f : stored) zbtest::writeFile(f, d.bytes);
        const zbtest::ChildResult r = run();
        ASSERT_TRUE(r.exited_with(0)) << d.what << r.out << r.err;
        EXPECT_EQ(r.out.find("Ubershader loaded from binary cache"), std::string::npos) << d.what;
        EXPECT_NE(r.out.find("[test] hits=0 stores=2 compiled=1"), std::string::npos) << d.what << r.out;
        for (const fs::path& f : stored) {
            const std::string now = zbtest::TempDir::read(f);
            EXPECT_EQ(now.substr(0, 4), "NPB1") << d.what;
            EXPECT_EQ(le32(now, 8), now.size() - 12) << d.what << ": written anew";
        }
    }
}

TEST_F(GxBinaryCache, FailedStoreLeavesNoTemporaryFile) {
    // This run only serves to learn the file names, which come from a hash.
    ASSERT_TRUE(run().exited_with(0));
    // Every temporary name leads to a device that takes no bytes.
    for (const fs::path& f : files()) {
        // With the .bin gone the child misses and tries to store. /dev/full opens normally but
        // fails writes with "no space left", so the failure comes after the open. files() was read
        // once before the loop, so the new links are not visited.
        fs::remove(f);
        fs::create_symlink("/dev/full", f.string() + ".tmp");
    }
    const zbtest::ChildResult r = run();
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[test] hits=0 stores=0 compiled=1"), std::string::npos) << r.out;
    EXPECT_TRUE(files().empty()) << "no .bin and no .tmp";
}

TEST_F(GxBinaryCache, WithoutFormatsOrWithAnEmptySaveFolder) {
    const zbtest::ChildResult off = run({{"MESA_SHADER_CACHE_DISABLE", "true"}});
    ASSERT_TRUE(off.exited_with(0)) << off.out << off.err;
    EXPECT_NE(off.out.find("[PC Port] Shader binary cache unavailable (0 binary formats)\n"), std::string::npos)
        << off.out;
    EXPECT_NE(off.out.find("[test] hits=0 stores=0 compiled=1 specialised=1"), std::string::npos) << off.out;
    // With no formats to store, not even the folder is made.
    EXPECT_FALSE(fs::exists(cache()));

    // An empty save folder makes the cache path relative, so the child gets a working directory of
    // its own and the files land there.
    const fs::path work = tmp / "work";
    fs::create_directories(work);
    const zbtest::ChildResult here = run({{"SAPPHEL_SAVE_DIR", ""}}, work.string());
    ASSERT_TRUE(here.exited_with(0)) << here.out << here.err;
    EXPECT_NE(here.out.find("[PC Port] Shader binary cache: shader_cache ("), std::string::npos) << here.out;
    EXPECT_EQ(std::distance(fs::directory_iterator(work / "shader_cache"), fs::directory_iterator()), 2);
}

TEST_F(GxBinaryCache, DumpRefusesAnExistingName) {
    const fs::path dumps = tmp / "dumps";
    fs::create_directories(dumps);
    const fs::path victim = tmp / "victim";
    zbtest::writeFile(victim, std::string("keep me"));
    // Opening this name for plain writing would follow the link and overwrite the victim.
    fs::create_symlink(victim, dumps / "zibbet_tev_1.frag");
    const zbtest::ChildResult r = run({{"ZIBBET_DUMP_SHADERS", dumps.string()}});
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[PC GX dump] program 1 stages=1; samplers: | wants: s0:map=255,tc=3\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(zbtest::TempDir::read(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(dumps / "zibbet_tev_1.frag"));
    // A free name is written.
    fs::remove(dumps / "zibbet_tev_1.frag");
    // The run before stored its programs; without them this run has to compile again, as the first
    // did.
    fs::remove_all(cache());
    ASSERT_TRUE(run({{"ZIBBET_DUMP_SHADERS", dumps.string()}}).exited_with(0));
    const std::string text = zbtest::TempDir::read(dumps / "zibbet_tev_1.frag");
    // rfind from position 0 can only match at the start of the text.
    EXPECT_EQ(text.rfind("#version 140\n", 0), 0u);
}

// ---- Without a driver ----

TEST(GxBinaryCacheFile, ReaderRefusesBadFiles) {
    zbtest::TempDir tmp;
    const std::string body = "\x01\x02\x03\x04\x05";
    auto file = [&](const std::string& name, const std::string& bytes) {
        zbtest::writeFile(tmp / name, bytes);
        return (tmp / name).string();
    };
    // A hand-made file: magic, format 0x1234, length 5, five bytes.
    const std::string good = std::string("NPB1\x34\x12\x00\x00\x05\x00\x00\x00", 12) + body;
    // One object serves all the calls, so the last check also shows that a refused file does not
    // leave the bytes of an earlier good one behind.
    PcGxCachedBinary b;
    ASSERT_TRUE(pc_gx_read_binary_cache_file(file("good", good), &b));
    EXPECT_EQ(b.format, 0x1234u);
    EXPECT_EQ(std::string(b.bytes.begin(), b.bytes.end()), body);
    EXPECT_TRUE(pc_gx_read_binary_cache_file(file("longer", good + "xx"), &b)) << "bytes after the binary are ignored";
    // 16 bytes are the header and four of the five promised; 11 bytes are one short of a header.
    EXPECT_FALSE(pc_gx_read_binary_cache_file(file("short", good.substr(0, 16)), &b));
    EXPECT_FALSE(pc_gx_read_binary_cache_file(file("header", good.substr(0, 11)), &b));
    EXPECT_FALSE(pc_gx_read_binary_cache_file(file("empty", ""), &b));
    EXPECT_FALSE(pc_gx_read_binary_cache_file((tmp / "missing").string(), &b));
    std::string big = good;
    big[8] = '\xff', big[9] = '\xff', big[10] = '\xff', big[11] = '\x03'; // 0x3FFFFFF: allowed, but not there
    EXPECT_FALSE(pc_gx_read_binary_cache_file(file("big", big), &b));
    EXPECT_TRUE(b.bytes.empty());
}

TEST(GxBinaryCacheFile, ShaderHashNamesFiles) {
    // Texts shorter than a block, of whole words and of several blocks.
    const std::string long_text(100, 'v');
    const uint64_t a = pc_gx_shader_hash("abc", "def");
    EXPECT_EQ(a, pc_gx_shader_hash("abc", "def"));
    EXPECT_NE(a, pc_gx_shader_hash("abd", "def"));
    EXPECT_NE(a, pc_gx_shader_hash("def", "abc"));
    EXPECT_NE(pc_gx_shader_hash(long_text.c_str(), "x"), pc_gx_shader_hash((long_text + "w").c_str(), "x"));
    // Eight characters that differ only in the last one.
    EXPECT_NE(pc_gx_shader_hash("12345678", ""), pc_gx_shader_hash("12345679", ""));
    // Pinned: the names of files written by earlier runs stay valid. With no
    // driver named: a child, as an earlier case's back end named this
    // process's driver.
    const zbtest::ChildResult r = zbtest::run_forked([] {
        pc_gx_reset_binary_cache();
        // With both texts empty the start value comes back unchanged.
        const bool empty = pc_gx_shader_hash("", "") == 0xcbf29ce484222325ull;
        // One letter is mixed in by xor and multiply, then the result is folded with itself
        // shifted right by 29. A change to any of these steps would rename every stored file.
        const uint64_t one = (0xcbf29ce484222325ull ^ 'a') * 0x100000001b3ull;
        const bool letter = pc_gx_shader_hash("a", "") == (one ^ (one >> 29));
        // The two results are separate bits of the exit status, so 3 means both failed.
        return (empty ? 0 : 1) | (letter ? 0 : 2);
    });
    EXPECT_TRUE(r.exited_with(0)) << "1: nothing absorbed, 2: one letter; status " << r.status;
}

} // namespace
