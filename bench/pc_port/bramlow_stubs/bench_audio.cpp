// The audio path's hot loops against their peers in one run:
// - one 560-frame DSP frame (seven subframes) of 64 ADPCM voices through the
//   resampling filter with four aux buses on, against its 17.5 ms of audio
//   (the target is at least 100x real time: 175 us);
// - ADPCM decoding, one frame at a time and eight streams side by side,
//   against a plain copy of the decoded bytes;
// - the movie picture path (JPEG rebuild, then stb_image) of a 640 x 448
//   frame against decoding the same picture as a plain JPEG (target: well
//   under the frame's 33 ms, and within 1.1x of the plain decode).
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "pc_port/bramlow_stubs/audio/pc_adpcm.h"
#include "pc_port/bramlow_stubs/audio/pc_aram.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_level.h"
#include "pc_port/bramlow_stubs/movie/pc_thp.h"
#include "tests/support/adpcm_encoder.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/dsp_resample_table.h"
#include "tests/support/jpeg_fixture.h"
#include "tests/support/thp_writer.h"

namespace {

// The voices' sound and the decoded stream, in samples (a token amount in a
// sanitizer tree, where CTest only sees that every case runs: the encoder
// that makes them is slow there).
constexpr uint32_t kVoiceSamples = uint32_t(zbbench::scaledWork(32000 * 4));
constexpr uint32_t kLoopStart = std::min<uint32_t>(1600, kVoiceSamples / 2);
constexpr size_t kDecodedSamples = 16 * size_t(zbbench::scaledWork(4096));
constexpr uint32_t kBase = 0x10000;

std::vector<int16_t> signal(size_t n, double freq) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = int16_t(9000 * std::sin(i * freq) + 3000 * std::sin(i * freq * 3.1));
    return v;
}

struct DspScene {
    std::vector<QASDsp::TChannel> ch = std::vector<QASDsp::TChannel>(kPcDspChannels);
    std::vector<int16_t> planar = std::vector<int16_t>(2 * 560);
    int16_t filter[64 * 4] = {};
    DspScene() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        pc_aram_ensure();
        zbtest::AdpcmHistory h;
        const std::vector<uint8_t> data = zbtest::encode_adpcm9(signal(kVoiceSamples, 0.031), h);
        std::memcpy(pc_aram_get_pointer(kBase, uint32_t(data.size())), data.data(), data.size());
        zbtest::fill_resample_table(filter);
        pc_dsp_start(filter, kPcAdpcmCoefficients);
        const int16_t taps[8] = {1000, 2000, 3000, 4000, 4000, 3000, 2000, 1000};
        for (uint32_t b = 0; b < 4; ++b) pc_dsp_configure_aux_bus(b, 1, 4 + b, 0x0D00, 0x0D60, 0x3000, 0x3000, taps);
        std::memset(ch.data(), 0, ch.size() * sizeof(QASDsp::TChannel));
        for (uint32_t i = 0; i < kPcDspChannels; ++i) {
            QASDsp::TChannel& c = ch[i];
            c.format = kPcDspFormatAdpcm;
            c.base = kBase;
            c.end = kVoiceSamples;
            c.loop = 1;
            c.loop_start = kLoopStart;
            c.pitch = uint16_t(3000 + i * 37); // every voice resamples
            c.position = (i * 997) % kVoiceSamples;
            c.start_request = 1;
            c.enabled = 1;
            const uint16_t ids[6] = {0x0D00, 0x0D60, 0x0F40, 0x0CA0, uint16_t(0x0DC0 + 0x60 * (i % 4)), 0};
            for (int e = 0; e < 6; ++e) c.mix[e] = {ids[e], int16_t(0x2000 + i * 50), int16_t(0x2000 + i * 50), 0, 0};
        }
    }
    void frame() {
        pc_dsp_set_output(ch.data(), planar.data(), 560, 7);
        for (uint32_t i = 0; i < 7; ++i) pc_dsp_run_subframe(i);
    }
};

void BM_DspFrame64AdpcmVoices(benchmark::State& state) {
    static DspScene scene;
    for (auto _ : state) {
        scene.frame();
        benchmark::DoNotOptimize(scene.planar.data());
    }
    state.counters["realtime_x"] = benchmark::Counter(0.0175 * double(state.iterations()), benchmark::Counter::kIsRate);
    // A frame that mixed fewer than its 64 voices times less than it names.
    zbbench::require_work(state, "voices_mixed", double(pc_dsp_voices_mixed()), double(kPcDspChannels));
}
BENCHMARK(BM_DspFrame64AdpcmVoices)->Unit(benchmark::kMicrosecond);

struct AdpcmData {
    std::vector<uint8_t> frames;
    std::vector<int16_t> decoded;
    AdpcmData() {
        zbtest::AdpcmHistory h;
        frames = zbtest::encode_adpcm9(signal(kDecodedSamples, 0.02), h);
        decoded.resize(kDecodedSamples);
    }
};
AdpcmData& adpcm() {
    static AdpcmData d;
    return d;
}

void BM_AdpcmDecode(benchmark::State& state) {
    AdpcmData& d = adpcm();
    for (auto _ : state) {
        int16_t newest = 0, older = 0;
        for (size_t f = 0; f < d.frames.size() / 9; ++f)
            pc_adpcm_decode_frame(&d.frames[9 * f], kPcAdpcmCoefficients, newest, older, &d.decoded[16 * f]);
        benchmark::DoNotOptimize(d.decoded.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.decoded.size() * 2));
}
BENCHMARK(BM_AdpcmDecode);

// The same frames as eight streams decoded side by side, as the DSP decodes
// its voices' frames ahead: each lane runs through one eighth in order.
void BM_AdpcmDecodeSideBySide(benchmark::State& state) {
    AdpcmData& d = adpcm();
    const size_t frames = d.frames.size() / 9, per_lane = frames / kPcAdpcmLanes;
    for (auto _ : state) {
        PcAdpcmJob jobs[kPcAdpcmLanes];
        for (uint32_t l = 0; l < kPcAdpcmLanes; ++l) jobs[l] = PcAdpcmJob{nullptr, 0, 0, nullptr};
        for (size_t f = 0; f < per_lane; ++f) {
            for (uint32_t l = 0; l < kPcAdpcmLanes; ++l) {
                const size_t at = l * per_lane + f;
                jobs[l].frame = &d.frames[9 * at];
                jobs[l].out = &d.decoded[16 * at];
            }
            pc_adpcm_decode_lanes(jobs, kPcAdpcmLanes, kPcAdpcmCoefficients);
        }
        benchmark::DoNotOptimize(d.decoded.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(per_lane * kPcAdpcmLanes * 32));
}
BENCHMARK(BM_AdpcmDecodeSideBySide);

void BM_MemcpyDecodedBytes(benchmark::State& state) {
    AdpcmData& d = adpcm();
    std::vector<int16_t> copy(d.decoded.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), d.decoded.data(), copy.size() * 2);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copy.size() * 2));
}
BENCHMARK(BM_MemcpyDecodedBytes);

struct MoviePicture {
    std::vector<uint8_t> jpeg, thp_video;
    MoviePicture() {
        std::vector<uint8_t> rgb(640 * 448 * 3);
        std::mt19937 rng(7);
        for (int y = 0; y < 448; ++y)
            for (int x = 0; x < 640; ++x) {
                uint8_t* p = &rgb[(size_t(y) * 640 + x) * 3];
                p[0] = uint8_t(x * 255 / 640);
                p[1] = uint8_t(128 + 100 * std::sin(y * 0.05 + x * 0.02));
                p[2] = uint8_t(rng() & 63);
            }
        jpeg = zbtest::jpeg_of(rgb, 640, 448, 85);
        thp_video = zbtest::thp_video_from_jpeg(jpeg);
    }
};
MoviePicture& picture() {
    static MoviePicture p;
    return p;
}

void BM_ThpFrameRebuildAndDecode(benchmark::State& state) {
    MoviePicture& m = picture();
    std::vector<uint8_t> rebuilt;
    for (auto _ : state) {
        pc_thp_rebuild_jpeg(m.thp_video.data(), m.thp_video.size(), rebuilt);
        int w, h, c;
        uint8_t* px = stbi_load_from_memory(rebuilt.data(), int(rebuilt.size()), &w, &h, &c, 4);
        benchmark::DoNotOptimize(px);
        stbi_image_free(px);
    }
}
BENCHMARK(BM_ThpFrameRebuildAndDecode)->Unit(benchmark::kMillisecond);

void BM_PlainJpegDecode(benchmark::State& state) {
    MoviePicture& m = picture();
    for (auto _ : state) {
        int w, h, c;
        uint8_t* px = stbi_load_from_memory(m.jpeg.data(), int(m.jpeg.size()), &w, &h, &c, 4);
        benchmark::DoNotOptimize(px);
        stbi_image_free(px);
    }
}
BENCHMARK(BM_PlainJpegDecode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the movie picture path of a 640 x 448 frame against a plain JPEG decode of it",
                 "BM_ThpFrameRebuildAndDecode", "BM_PlainJpegDecode", 1.1},
                {"ADPCM decoding a frame at a time against a plain copy of the decoded bytes", "BM_AdpcmDecode",
                 "BM_MemcpyDecodedBytes", 0.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"one DSP frame of 64 ADPCM voices with four aux buses (100x its 17.5 ms of audio)",
                 "BM_DspFrame64AdpcmVoices", 175e-6},
                {"the movie picture path of a 640 x 448 frame (under the frame's 33 ms)", "BM_ThpFrameRebuildAndDecode",
                 33e-3}};
        });
}
