// The audio system's costs against their peers in one run:
// - one output block end to end (the request served, a DSP frame rendered
//   over the host's software DSP with 8, 32 or 64 looped ADPCM voices and
//   the four effect lines, no device) against the 17.5 ms the block lasts:
//   the median at most a tenth of it, the worst at most half;
// - the library's own share of a block (its sub-frame work over 64 running
//   voices and the block's interleave, the host's mix left out) against the
//   least work of that kind any audio system of this design has: the floor,
//   a plain loop that writes the same 64 records' pitch and volume words and
//   interleaves a block, plus the owner calls and interrupt locks every
//   sub-frame must make (target at most 1.5x the floor). The floor stands
//   at about 2.4x the plain loop, above the 2x once asked of the share
//   against it: every sub-frame must run the port commands' two lists and
//   callback lists 3 and 2, each under the interrupt lock because the
//   game's threads change them under it, and must call every playing
//   voice's owner once, the call through which a channel writes its record
//   (the block adds list 1's locked run after the request). The plain loop's
//   line prints beside it for scale;
// - 256 placements and frees of auxiliary-RAM heap nodes against the same
//   pattern on a std::map of free gaps.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QAudio/QASMem.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/adpcm_encoder.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr double kBlockSeconds = 0.0175;
constexpr uint32_t kWaveBase = 0x10000;
constexpr uint32_t kWaveSamples = 16 * 400;
constexpr uint32_t kLineUnits = 8;

QASWaveInfo loopedAdpcm() {
    QASWaveInfo w{};
    w.format = 0;
    w.sampleCount = kWaveSamples;
    w.loopFlag = 1;
    w.loopStart = 16 * 40;
    w.loopEnd = kWaveSamples;
    return w;
}

// A chord of sines in ARAM as 4-bit ADPCM.
void writeWave() {
    std::vector<int16_t> pcm(kWaveSamples);
    for (uint32_t i = 0; i < kWaveSamples; ++i)
        pcm[i] = int16_t(6000 * std::sin(i * 0.031) + 3000 * std::sin(i * 0.177));
    zbtest::AdpcmHistory h;
    const std::vector<uint8_t> frames = zbtest::encode_adpcm9(pcm, h);
    std::memcpy(QASHost::aramPointer(kWaveBase, uint32_t(frames.size())), frames.data(), frames.size());
}

struct VoiceOwner {
    uint32_t index;
    uint32_t tick = 0;
};

// The record writes of one voice in one sub-frame: its pitch and volume
// move, as channels move them. The owner below and both loops it is held
// against make exactly these.
inline void moveVoice(QASDsp::TChannel& v, uint32_t index, uint32_t tick) {
    v.setPitch(3500 + (index * 97 + tick) % 1200);
    v.setDspPan(int16_t(0x1800 + (tick & 0xff)), uint8_t(index * 2), 0, 40);
}

int32_t benchVoice(uint32_t event, QASDsp::TChannel* v, void* owner) {
    auto* o = static_cast<VoiceOwner*>(owner);
    if (event == QASDspVoiceSlot::kStarted) {
        v->setWave(loopedAdpcm(), kWaveBase, 0);
        v->setDspPan(0x2000, uint8_t(o->index * 2), 0, 40);
        v->syncDspVolume();
    }
    if (event == QASDspVoiceSlot::kUpdate || event == QASDspVoiceSlot::kStarted) moveVoice(*v, o->index, ++o->tick);
    return 0;
}

// The audio system with `voices` running and the four effect lines on.
struct AudioRig {
    qastest::AudioKernel kernel{qastest::TaskThread::None, 8u << 20};
    std::vector<VoiceOwner> owners;
    explicit AudioRig(int voices) : owners(size_t(voices)) {
        QASAudioThread::startUp();
        writeWave();
        qastest::turnOnEffectLines(kLineUnits);
        QASDriver::setOutputGain(1.0f);
        for (int i = 0; i < voices; ++i) {
            owners[size_t(i)].index = uint32_t(i);
            QASDspVoiceSlot::acquireWaiting(10, benchVoice, &owners[size_t(i)])->requestStart();
        }
        for (int i = 0; i < 3; ++i) QASDriver::serveOutputRequest(); // every voice running
    }
};

std::map<int, double> gWorst;

void BM_BlockEndToEnd(benchmark::State& state) {
    const int voices = int(state.range(0));
    AudioRig rig(voices);
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QASDriver::serveOutputRequest();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, s);
        state.SetIterationTime(s);
    }
    gWorst[voices] = std::max(gWorst[voices], worst);
    state.counters["voices"] = voices;
    // The host's DSP mixed every running voice in the last block's frame.
    zbbench::require_work(state, "voices_mixed", double(pc_dsp_voices_mixed()), double(voices));
}
BENCHMARK(BM_BlockEndToEnd)->Arg(8)->Arg(32)->Arg(64)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LibraryShare(benchmark::State& state) {
    AudioRig rig(QASDsp::kVoiceCount);
    std::vector<int16_t> out(2 * QASDriver::kFrames);
    const int16_t* block = QASDriver::getDspBlock(0);
    for (auto _ : state) {
        QASMem::interleave(block + QASDriver::kFrames, block, out.data(), QASDriver::kFrames);
        for (uint32_t i = 0; i < QASDriver::kSubframes; ++i) QASDriver::runSubframeWork();
        QASDriver::runOutputCallbacks(); // after every request
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LibraryShare)->Unit(benchmark::kMicrosecond);

// The plain loop's interleave, shared by both loops the library is held
// against.
inline void interleavePlain(const std::vector<int16_t>& planes, std::vector<int16_t>& out) {
    for (uint32_t k = 0; k < QASDriver::kFrames; ++k) {
        out[2 * k] = planes[QASDriver::kFrames + k];
        out[2 * k + 1] = planes[k];
    }
}

// The same record writes as the voices' owner makes, with nothing around
// them. The host reads the records after every sub-frame, so each sub-frame's
// writes must land: without the barrier the compiler keeps only the last.
void BM_PlainRecordLoop(benchmark::State& state) {
    std::vector<QASDsp::TChannel> voices(QASDsp::kVoiceCount);
    std::vector<int16_t> planes(2 * QASDriver::kFrames), out(2 * QASDriver::kFrames);
    uint32_t tick = 0;
    for (auto _ : state) {
        for (uint32_t sub = 0; sub < QASDriver::kSubframes; ++sub) {
            ++tick;
            for (uint32_t i = 0; i < voices.size(); ++i) moveVoice(voices[i], i, tick);
            benchmark::ClobberMemory();
        }
        interleavePlain(planes, out);
        benchmark::DoNotOptimize(voices.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainRecordLoop)->Unit(benchmark::kMicrosecond);

// The least a block's sub-frame work can cost: the plain loop's writes and
// interleave, plus what the audio system must do around them whatever its
// code looks like. Each sub-frame takes the interrupt lock for the two
// port-command lists and for each of the two callback lists it runs, and
// calls every running voice's owner once through its callback (the same
// owner the library calls); the block takes it once more for the list run
// after the request. Nothing else: no slot states, no lists walked.
void BM_RequiredFloor(benchmark::State& state) {
    struct Owned {
        QASDspVoiceSlot::Callback callback;
        QASDsp::TChannel* voice;
        VoiceOwner* owner;
    };
    std::vector<QASDsp::TChannel> voices(QASDsp::kVoiceCount);
    std::vector<VoiceOwner> owners(QASDsp::kVoiceCount);
    std::vector<Owned> owned;
    for (uint32_t i = 0; i < voices.size(); ++i) {
        owners[i].index = i;
        owned.push_back({benchVoice, &voices[i], &owners[i]});
    }
    benchmark::DoNotOptimize(owned.data()); // the callbacks are not known at the call
    std::vector<int16_t> planes(2 * QASDriver::kFrames), out(2 * QASDriver::kFrames);
    const auto lockedSection = [] { pc_os_restore_interrupts(pc_os_disable_interrupts()); };
    for (auto _ : state) {
        for (uint32_t sub = 0; sub < QASDriver::kSubframes; ++sub) {
            lockedSection(); // one-shot commands
            lockedSection(); // standing commands
            lockedSection(); // the callbacks in the middle of a sub-frame
            for (const Owned& o : owned) o.callback(QASDspVoiceSlot::kUpdate, o.voice, o.owner);
            lockedSection(); // the callbacks at its end
            benchmark::ClobberMemory();
        }
        lockedSection(); // the callbacks after the request
        interleavePlain(planes, out);
        benchmark::DoNotOptimize(voices.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RequiredFloor)->Unit(benchmark::kMicrosecond);

// -------------------------------------------------------------- heap nodes

constexpr int kNodes = 256;
uint32_t nodeSize(int i) { return uint32_t(32 + (i * 37) % 480); }

void BM_AramHeapNodes(benchmark::State& state) {
    qastest::AudioKernel kernel;
    std::vector<QASHeap> nodes(kNodes);
    QASHeap* root = QASKernel::getAramHeap();
    for (auto _ : state) {
        for (int i = 0; i < kNodes; ++i) QASHeap::alloc(&nodes[size_t(i)], root, nodeSize(i));
        for (int i = 0; i < kNodes; i += 2) QASHeap::free(&nodes[size_t(i)]);
        for (int i = 0; i < kNodes; i += 2) QASHeap::alloc(&nodes[size_t(i)], root, nodeSize(i + 1) / 2);
        for (QASHeap& n : nodes) QASHeap::free(&n);
    }
}
BENCHMARK(BM_AramHeapNodes)->Unit(benchmark::kMicrosecond);

// The peer: free gaps by start in a std::map, smallest fit, merged on free.
struct GapMap {
    std::map<uint64_t, uint32_t> gaps;
    uint64_t alloc(uint32_t size) {
        size = (size + 31) & ~31u;
        auto best = gaps.end();
        for (auto it = gaps.begin(); it != gaps.end(); ++it)
            if (it->second >= size && (best == gaps.end() || it->second < best->second)) best = it;
        if (best == gaps.end()) return 0;
        const uint64_t start = best->first;
        const uint32_t rest = best->second - size;
        gaps.erase(best);
        if (rest) gaps.emplace(start + size, rest);
        return start;
    }
    void free(uint64_t start, uint32_t size) {
        size = (size + 31) & ~31u;
        auto next = gaps.lower_bound(start);
        if (next != gaps.end() && next->first == start + size) {
            size += next->second;
            next = gaps.erase(next);
        }
        if (next != gaps.begin()) {
            auto prev = std::prev(next);
            if (prev->first + prev->second == start) {
                prev->second += size;
                return;
            }
        }
        gaps.emplace(start, size);
    }
};

void BM_GapMap(benchmark::State& state) {
    GapMap heap;
    heap.gaps.emplace(kQASAramStart, qastest::kTestAramSize);
    std::vector<uint64_t> at(kNodes);
    std::vector<uint32_t> size(kNodes);
    for (auto _ : state) {
        for (int i = 0; i < kNodes; ++i) at[size_t(i)] = heap.alloc(size[size_t(i)] = nodeSize(i));
        for (int i = 0; i < kNodes; i += 2) heap.free(at[size_t(i)], size[size_t(i)]);
        for (int i = 0; i < kNodes; i += 2) at[size_t(i)] = heap.alloc(size[size_t(i)] = nodeSize(i + 1) / 2);
        for (int i = 0; i < kNodes; ++i) heap.free(at[size_t(i)], size[size_t(i)]);
    }
}
BENCHMARK(BM_GapMap)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // No device: the host runs its output silent.
    setenv("SDL_AUDIODRIVER", "zb-none", 1);
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"library's share of a block: x the floor, the sub-frames' locked sections and owner calls bare",
                 "BM_LibraryShare", "BM_RequiredFloor", 1.5},
                {"library's share of a block against a plain record loop (for scale)", "BM_LibraryShare",
                 "BM_PlainRecordLoop", 0.0},
                {"least sub-frame work a block needs against the same plain loop", "BM_RequiredFloor",
                 "BM_PlainRecordLoop", 0.0},
                {"256 heap node placements and frees against a std::map of gaps", "BM_AramHeapNodes", "BM_GapMap", 2.0},
            };
        },
        [] {
            std::vector<zbbench::Limit> limits;
            for (int voices : {8, 32, 64}) {
                const std::string name = "BM_BlockEndToEnd/" + std::to_string(voices) + "/manual_time";
                limits.push_back(
                    {"block end to end, " + std::to_string(voices) + " voices, median", name, 0.10 * kBlockSeconds});
                const double worst = gWorst[voices];
                if (!zbbench::figuresTaken()) continue;
                std::printf("block end to end, %d voices, worst: %s (target at most %s): %s\n", voices,
                            zbbench::human_time(worst).c_str(), zbbench::human_time(0.5 * kBlockSeconds).c_str(),
                            worst <= 0.5 * kBlockSeconds ? "met" : "NOT met");
            }
            return limits;
        });
}
