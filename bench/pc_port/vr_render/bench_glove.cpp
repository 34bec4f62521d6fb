// The glove's CPU work against its peers: skinning a 10,000-vertex hand
// against a plain loop of the same four weighted 3 x 4 products a vertex,
// and loading a glove file of two such hands against reading it into memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "pc_port/vr_render/glove_model.h"
#include "pc_port/vr_render/glove_pose.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/glove_file_writer.h"

namespace {

namespace gw = zbtest::glove;
// Small enough for the 16-bit triangle indices, which reach 9998 here. Raising it past 65536 would
// make the uint16_t casts wrap.
constexpr int kVertices = 10000;

// Each vertex on four joints with four weights, as a skinned glove is.
gw::File big_file() {
    // Only the vertices and triangles of each hand are replaced; the rest of the file stays as the
    // minimal one has it.
    gw::File f = gw::minimal_file();
    for (gw::Hand& h : f.hands) {
        h.vertices.resize(kVertices);
        for (int i = 0; i < kVertices; ++i) {
            gw::Vertex& v = h.vertices[size_t(i)];
            // A flat grid 100 vertices wide at 0.001 spacing: vertex 1234 lands at x 0.034, y
            // 0.012.
            v.position[0] = float(i % 100) * 0.001f, v.position[1] = float(i / 100) * 0.001f;
            v.normal[0] = 0.3f, v.normal[1] = 0.9f, v.normal[2] = 0.1f;
            for (int s = 0; s < 4; ++s) {
                // Steps of five modulo 20 give four different joints for each vertex, so no
                // product repeats a matrix: vertex 7 takes joints 7, 12, 17 and 2. The four
                // weights of 0.25 add up to 1.
                v.joints[s] = uint8_t((i + s * 5) % 20);
                v.weights[s] = 0.25f;
            }
        }
        h.indices.clear();
        // Separate triangles that share no vertex: 3333 of them, the last being 9996, 9997, 9998.
        // Vertex 9999 is left over and belongs to none.
        for (int i = 0; i + 2 < kVertices; i += 3)
            h.indices.insert(h.indices.end(), {uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)});
    }
    return f;
}

// The model parsed in memory and the file on disk come from the same bytes, so the skinning and
// loading figures describe the same two hands.
struct Fixture {
    GloveModel model;
    std::vector<uint8_t> bytes;
    std::filesystem::path file;
    pcvr::Mat34 skin[kGloveMaxJoints];
    Fixture() {
        bytes = gw::write(big_file());
        uint32_t version = 0;
        bw_play_parse_glove_model(bytes.data(), bytes.size(), &model, &version);
        file = std::filesystem::temp_directory_path() / "bench_glove_model.bin";
        std::FILE* f = std::fopen(file.string().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // Closing flushes the buffered bytes, so the later reads find the whole file.
        std::fclose(f);
        for (int j = 0; j < kGloveMaxJoints; ++j) {
            skin[j] = pcvr::kIdentity34;
            // A small shear and shift that grow with the joint number, so no two joints share a
            // matrix. Joint 10 gets 0.1 and 0.02.
            skin[j].m[0][1] = 0.01f * float(j), skin[j].m[1][3] = 0.002f * float(j);
        }
    }
    ~Fixture() { std::filesystem::remove(file); }
};

// Built on the first call, which each benchmark makes before its timed loop, so writing and
// parsing the file is not measured. It lives until the program exits, and only then is the file
// removed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_SkinGlove(benchmark::State& state) {
    Fixture& f = fixture();
    // Sized once outside the loop, so the timing holds no allocation; the skinning writes through
    // a bare pointer and needs room for the whole hand.
    std::vector<GloveDrawVertex> out(kVertices);
    for (auto _ : state) {
        bw_play_skin_glove(f.model, 1, f.skin, 0xC2180EFF, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // The skin walks the hand's vertices: a model that did not parse has
    // none to skin.
    zbbench::require_work(state, "vertices_skinned", double(f.model.hands[1].vertices.size()), kVertices);
}

// The same four weighted products for position and normal, nothing else.
void BM_PlainFourProducts(benchmark::State& state) {
    Fixture& f = fixture();
    // The same hand, number 1, that the skinning benchmark takes.
    const auto& in = f.model.hands[1].vertices;
    std::vector<float> out(size_t(kVertices) * 6);
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); ++i) {
            const GloveVertex& v = in[i];
            float p[3] = {0, 0, 0}, n[3] = {0, 0, 0};
            for (int s = 0; s < 4; ++s) {
                const pcvr::Mat34& K = f.skin[v.joints[s]];
                const float w = v.weights[s];
                for (int r = 0; r < 3; ++r) {
                    // Positions take the matrix's shift column; normals are directions and leave
                    // it out. With joint 10 and weight 0.25, a vertex at (0.034, 0.012, 0) adds
                    // 0.25 * (0.034 + 0.1 * 0.012) = 0.0088 to x and 0.25 * (0.012 + 0.02) = 0.008
                    // to y.
                    p[r] += w * (K.m[r][0] * v.position[0] + K.m[r][1] * v.position[1] + K.m[r][2] * v.position[2] +
                                 K.m[r][3]);
                    n[r] += w * (K.m[r][0] * v.normal[0] + K.m[r][1] * v.normal[1] + K.m[r][2] * v.normal[2]);
                }
            }
            float* o = &out[i * 6];
            for (int r = 0; r < 3; ++r) o[r] = p[r], o[3 + r] = n[r];
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// Both the load and its peer read through this function, so the chunked reads and the vector's
// growth weigh on both sides and the parse makes the difference.
std::vector<uint8_t> read_all(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(file.string().c_str(), "rb");
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
    return bytes;
}

// The load without its one log line: the file read and the parse.
void BM_LoadGloveFile(benchmark::State& state) {
    Fixture& f = fixture();
    GloveModel m;
    double parsed = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = read_all(f.file);
        uint32_t version = 0;
        const bool read = bw_play_parse_glove_model(bytes.data(), bytes.size(), &m, &version) == GloveParse::Loaded;
        benchmark::DoNotOptimize(read);
        // The average reaches 1.0 only if each iteration loaded: one refusal in 1000 gives 0.999.
        parsed += read ? 1 : 0;
    }
    // A refused file stops at its header, whatever its time.
    zbbench::require_work(state, "models_parsed", parsed / double(state.iterations()), 1.0);
}

void BM_ReadGloveFile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = read_all(f.file);
        benchmark::DoNotOptimize(bytes.data());
    }
}

BENCHMARK(BM_SkinGlove)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_PlainFourProducts)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_LoadGloveFile)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_ReadGloveFile)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(zbbench::minTime(0.2))
    ->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        // The benchmark library appends the minimum time to a benchmark's name, so these strings
        // must change along with the MinTime calls above. The last number caps the first
        // benchmark's time as a multiple of the second's: a plain loop of 100 us allows the
        // skinning 150 us.
        return std::vector<zbbench::Ratio>{
            {"skinning a 10,000-vertex glove", "BM_SkinGlove/min_time:0.200", "BM_PlainFourProducts/min_time:0.200",
             1.5},
            {"loading a glove file of two 10,000-vertex hands", "BM_LoadGloveFile/min_time:0.200",
             "BM_ReadGloveFile/min_time:0.200", 2.0},
        };
    });
}
