// The installer's three heavy steps against what they cannot beat: reading
// a deflated member (zlib's own uncompress of the same bytes), reading a
// COLLADA document into vertices (pugixml's parse and strtof over every
// number), and writing a mesh file (one write of its bytes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pugixml.hpp>
#include <unistd.h>
#include <zlib.h>

#include "pc_port/hdmodel/collada.h"
#include "pc_port/hdmodel/installer_source.h"
#include "pc_port/hdmodel/nhm_writer.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/hd_model_archive.h"
#include "tests/support/zip_writer.h"

namespace fs = std::filesystem;
using namespace hdmodels;

namespace {

// The function-local static makes the folder on the first call, and later calls return the same
// path, so the zip case and both write benchmarks share it.
const fs::path& benchFolder() {
    static const zbbench::TempFolder folder("zb-bench-hdmodel");
    return folder.path();
}

// Text-like bytes: words from a small vocabulary, so deflate has work at a
// realistic ratio.
std::string memberBytes(std::size_t size) {
    static const char* words[] = {"vertex ", "0.125 ", "normal ", "-3.5 ", "<p>", "</p>\n", "joint ", "1 2 3 "};
    // The fixed seed gives the same bytes on every run, so timings of different runs compare like
    // with like.
    std::mt19937 rng(7);
    std::string out;
    // The longest word has 7 characters, so the loop overshoots by 6 bytes at most and the 16
    // spare ones keep the string from growing again.
    out.reserve(size + 16);
    while (out.size() < size) out += words[rng() % 8];
    // Cuts the last word where needed, so the result has exactly the size asked for.
    out.resize(size);
    return out;
}

// One content in three forms: the plain bytes, whose size is the expected result, a zip file
// holding them as a member, and a zlib stream of them.
struct ZipCase {
    std::string data;
    fs::path zip;
    std::vector<Bytef> zlibStream;
};

// Built once, on the first call. Both benchmarks call it before their timed loops, so generating
// and compressing the data is not measured.
const ZipCase& zipCase() {
    static const ZipCase c = [] {
        ZipCase z;
        z.data = memberBytes(std::size_t(zbbench::scaledWork(50 << 20)));
        z.zip = benchFolder() / "member.zip";
        const std::string bytes = zbtest::ZipWriter().deflated("big.dae", z.data).str();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a benchmark opens it.
        std::ofstream(z.zip, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        // bound goes into compress2 as the buffer's capacity and comes back as the length written,
        // which the second resize trims the stream to.
        uLongf bound = compressBound(uLong(z.data.size()));
        z.zlibStream.resize(bound);
        compress2(z.zlibStream.data(), &bound, reinterpret_cast<const Bytef*>(z.data.data()), uLong(z.data.size()), 1);
        z.zlibStream.resize(bound);
        return z;
    }();
    return c;
}

void BM_ZipMember(benchmark::State& state) {
    const ZipCase& c = zipCase();
    ZipSource source;
    // Opening stays outside the loop: the timing covers the member's read alone.
    if (!source.open(c.zip)) zbbench::fail_check(state, "the zip does not open");
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = source.read("big.dae");
        benchmark::DoNotOptimize(bytes.data());
        // Compares the length, not the contents, so the check costs next to nothing inside the
        // timed loop.
        if (bytes.size() != c.data.size()) zbbench::fail_check(state, "wrong size");
    }
}
BENCHMARK(BM_ZipMember)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(zbbench::repetitions(5))
    ->MinTime(zbbench::minTime(0.5));

void BM_ZlibUncompress(benchmark::State& state) {
    const ZipCase& c = zipCase();
    for (auto _ : state) {
        // A new buffer for each pass, because the zip read also hands back a new vector; its
        // allocation and zero fill count in the time.
        std::vector<Bytef> out(c.data.size());
        // uncompress overwrites size with the length it produced, so the capacity has to be set
        // again on each pass.
        uLongf size = uLongf(out.size());
        uncompress(out.data(), &size, c.zlibStream.data(), uLong(c.zlibStream.size()));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ZlibUncompress)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(zbbench::repetitions(5))
    ->MinTime(zbbench::minTime(0.5));

// A skinned mesh of about 20 MB: one geometry of many triangles.
const std::string& colladaText() {
    static const std::string text = [] {
        zbtest::ColladaGeometry g{"g", "m", {}, "g"};
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> d(-100.0f, 100.0f);
        // At full scale 55,000 triangles make 165,000 corners, each written with values of its
        // own.
        const int corners = zbbench::scaledWork(55000) * 3; // about 20 MB of text
        for (int i = 0; i < corners; ++i) {
            zbtest::ColladaCorner c;
            c.position = {d(rng), d(rng), d(rng)};
            c.normal = {d(rng) / 100, d(rng) / 100, d(rng) / 100};
            c.uv = {d(rng) / 50, d(rng) / 50};
            // The two weights add up to 1, and their joint names must match those given to the
            // writer below and to the reader in BM_ColladaRead.
            c.influences = {{"a", 0.75f}, {"b", 0.25f}};
            g.corners.push_back(c);
        }
        return zbtest::ColladaWriter().joints({"a", "b"}).geometry(g).str();
    }();
    return text;
}

void BM_ColladaRead(benchmark::State& state) {
    const std::string& text = colladaText();
    const std::vector<std::string> joints = {"a", "b"};
    for (auto _ : state) {
        const XmlNode root = hdmodels_xml_parse_text(text);
        const ColladaSkinSet skins = hdmodels_collada_skins(root);
        // Index 0 is enough, as the text holds a single geometry.
        const std::vector<NhmVertex> v =
            hdmodels_collada_triangle_mesh(*hdmodels_collada_geometries(root)[0], skins, joints);
        benchmark::DoNotOptimize(v.data());
    }
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_ColladaRead)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(zbbench::repetitions(5))
    ->MinTime(zbbench::minTime(0.5));

// Sums the numbers at the front of a nul-terminated text. strtof leaves end at text when it can
// convert nothing, which ends the loop at the terminator or at the first word: "0.5 -3 x" gives
// -2.5, and a text with no leading number gives 0.
float numbersOf(const char* text) {
    float sum = 0;
    for (;;) {
        char* end = nullptr;
        const float v = std::strtof(text, &end);
        if (end == text) break;
        sum += v;
        text = end;
    }
    return sum;
}

// Walks the tree depth first and adds up the text nodes; attribute values are not visited. The one
// sum is passed down by reference through the recursion.
void sumNumbers(const pugi::xml_node& node, float& sum) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata) sum += numbersOf(c.value());
        sumNumbers(c, sum);
    }
}

void BM_PugiParseAndStrtof(benchmark::State& state) {
    const std::string& text = colladaText();
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer parses a copy of its own, so the shared text stays intact for the next pass.
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
        float sum = 0;
        sumNumbers(doc, sum);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PugiParseAndStrtof)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(zbbench::repetitions(5))
    ->MinTime(zbbench::minTime(0.5));

std::vector<NhmPart> meshOf(int vertices) {
    NhmPart p;
    p.vertices.resize(std::size_t(vertices));
    for (std::size_t i = 0; i < p.vertices.size(); ++i) {
        // x differs from vertex to vertex, and a float holds each index exactly up to 16,777,216,
        // well above the million used here.
        p.vertices[i].position[0] = float(i);
        p.vertices[i].weights[0] = 1.0f;
    }
    p.textureWidth = p.textureHeight = 64;
    // 16,384 bytes whatever the vertex count, so a larger mesh grows by its vertices alone.
    p.texturePixels.assign(64 * 64 * 4, 0x80);
    return {p};
}

// The writer logs a line per file: standard output goes nowhere while it
// runs (the table is printed after the benchmark).
class QuietStdout {
public:
    QuietStdout() {
        // Text already buffered must leave before descriptor 1 is redirected, or it would end up
        // in /dev/null.
        std::fflush(stdout);
        // Keeps the real standard output open under a second descriptor, which the destructor puts
        // back and closes.
        saved_ = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~QuietStdout() {
        // Flushes while descriptor 1 still points at /dev/null; later, the writer's buffered lines
        // would reach the real output.
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_;
};

void BM_NhmWrite(benchmark::State& state) {
    const std::vector<NhmPart> parts = meshOf(zbbench::scaledWork(int(state.range(0))));
    // Named after the argument, so the two sizes write separate files, and each pass writes its
    // own again.
    const fs::path target = benchFolder() / ("mesh" + std::to_string(state.range(0)) + ".nhm");
    const std::vector<NhmJoint> joints(11, NhmJoint{"headjnt", std::vector<float>(16, 1.0f)});
    const QuietStdout quiet;
    for (auto _ : state) hdmodels_write_nhm(target, joints, parts);
}
// Wall time is used because a file write can wait without using CPU time. The argument, minimum
// time and real-time setting all become part of the benchmark's name.
BENCHMARK(BM_NhmWrite)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(zbbench::repetitions(5))
    ->MinTime(zbbench::minTime(0.5));

void BM_OneWrite(benchmark::State& state) {
    // The same joints and mesh as in BM_NhmWrite, turned into bytes before the loop, so building
    // them is left out of this side.
    const std::vector<std::uint8_t> bytes =
        hdmodels_nhm_bytes(std::vector<NhmJoint>(11, NhmJoint{"headjnt", std::vector<float>(16, 1.0f)}),
                           meshOf(zbbench::scaledWork(int(state.range(0)))));
    const fs::path target = benchFolder() / "plain.bin";
    for (auto _ : state) {
        // O_TRUNC empties the file on each pass, and the open and close are timed along with the
        // write.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
    }
}
BENCHMARK(BM_OneWrite)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(zbbench::repetitions(5))
    ->MinTime(zbbench::minTime(0.5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        // The names must match the registered ones to the letter: changing an Arg, MinTime or
        // UseRealTime above means changing the strings here too.
        return std::vector<zbbench::Ratio>{
            {"a 50 MB deflated member against zlib's uncompress", "BM_ZipMember/min_time:0.500",
             "BM_ZlibUncompress/min_time:0.500", 1.5},
            {"a 20 MB COLLADA read against pugixml's parse and strtof over its numbers",
             "BM_ColladaRead/min_time:0.500", "BM_PugiParseAndStrtof/min_time:0.500", 3.0},
            {"100,000 vertices written against one write of the bytes", "BM_NhmWrite/100000/min_time:0.500/real_time",
             "BM_OneWrite/100000/min_time:0.500/real_time", 2.0},
            {"1,000,000 vertices against 100,000 (linear: 10)", "BM_NhmWrite/1000000/min_time:0.500/real_time",
             "BM_NhmWrite/100000/min_time:0.500/real_time", 10.0},
            {"one write of 1,000,000 vertices' bytes against 100,000's (the file system's own scaling)",
             "BM_OneWrite/1000000/min_time:0.500/real_time", "BM_OneWrite/100000/min_time:0.500/real_time", 0.0},
        };
    });
}
