// The sequencer's costs in one run:
// - a minute of music (3429 output requests): 8 sequences of 8 child tracks
//   each, a note every 6 ticks on every child, looped ADPCM waves on up to
//   64 voices, the four effect lines, over the host's software DSP without a
//   device; the audio thread's processor time per block against the 17.5 ms
//   the block lasts: the median at most a tenth, the worst at most half;
// - the same with the host's mix left out: the library's own share of a
//   block, the median at most 0.35 ms;
// - the interpreter over a stream of commands that never waits, against a
//   plain switch that decodes the same stream with the same operand reads;
// - the cost of one track's sub-frame at 64 tracks and at the game's 231.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QAudio/QASMem.h"
#include "QSystem/QAudio/QASSeqParser.h"
#include "QSystem/QAudio/QASTrack.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/adpcm_encoder.h"
#include "tests/support/bank_file_writer.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/seq_builder.h"

namespace {

constexpr double kBlockSeconds = 0.0175;
constexpr int kMinuteRequests = 3429;
constexpr uint32_t kWaveBase = 0x10000;
constexpr uint32_t kWaveSamples = 16 * 400;
constexpr uint32_t kLineUnits = 8;
constexpr int kSequences = 8;
constexpr int kChildrenPerSequence = 8;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A looped chord of sines in auxiliary RAM as 4-bit ADPCM.
class AdpcmWave : public QASWaveHandle {
public:
    AdpcmWave() {
        info_.format = 0;
        info_.baseKey = 60;
        info_.sampleRate = 32000.0f;
        info_.sampleCount = kWaveSamples;
        info_.loopFlag = 1;
        info_.loopStart = 16 * 40;
        info_.loopEnd = kWaveSamples;
    }
    const QASWaveInfo* getWaveInfo() const override { return &info_; }
    uint32_t getWavePtr() const override { return kWaveBase; }
    static void write() {
        std::vector<int16_t> pcm(kWaveSamples);
        for (uint32_t i = 0; i < kWaveSamples; ++i)
            pcm[i] = int16_t(6000 * std::sin(i * 0.031) + 3000 * std::sin(i * 0.177));
        zbtest::AdpcmHistory h;
        const std::vector<uint8_t> frames = zbtest::encode_adpcm9(pcm, h);
        std::memcpy(QASHost::aramPointer(kWaveBase, uint32_t(frames.size())), frames.data(), frames.size());
    }

private:
    QASWaveInfo info_{};
};

class OneWaveBank : public QASWaveBank {
public:
    QASWaveHandle* getWaveHandle(uint32_t) override { return &wave; }
    QASWaveArc* getWaveArc(int) override { return nullptr; }
    AdpcmWave wave;
};

// Program 0 of bank 0: the wave over every key, with a short release.
std::vector<uint8_t> benchBank() {
    zbtest::BankFileLayout layout;
    layout.number = 0;
    zbtest::BankInstrument inst = zbtest::plain_instrument(0, 1);
    zbtest::BankEnvelope env;
    env.table = {{0, 2, 32767}, {1, 60, 20000}, {14, 0, 0}};
    env.release = {{0, 6, 0}, {15, 0, 0}};
    inst.env0 = env;
    layout.instruments.push_back(inst);
    return zbtest::bank_file(layout);
}

// A root that opens `children` children and waits; each child plays a note
// every 6 ticks for ever, its key by its slot.
std::vector<uint8_t> benchSequence(int children) {
    zbtest::SeqBuilder s;
    std::vector<uint32_t> at;
    for (int c = 0; c < children; ++c) at.push_back(s.openChild(uint8_t(c), 0));
    const uint32_t rootLoop = s.here();
    s.wait(60000);
    s.jump(0, rootLoop);
    const uint32_t body = s.here();
    s.loadReg(QASTrack::kRegInstrument, 0x0000);
    s.u8(0xd9).u8(0); // transpose 0
    const uint32_t loop = s.here();
    s.note(60, 100, 70, 6).param(QASTrack::kParamPan, 12000, 6);
    s.jump(0, loop);
    for (uint32_t a : at) s.patch_u24(a, body);
    return s.data();
}

// The audio system, the bank and `roots` sequences of `children` children.
struct SequencerRig {
    qastest::AudioKernel kernel{qastest::TaskThread::None, 16u << 20};
    OneWaveBank waves;
    std::vector<uint8_t> bank = benchBank();
    std::vector<uint8_t> seq;
    std::vector<std::unique_ptr<QASTrack>> roots;

    SequencerRig(int rootCount, int children) : seq(benchSequence(children)) {
        QASAudioThread::startUp();
        AdpcmWave::write();
        qastest::turnOnEffectLines(kLineUnits);
        QASDriver::setOutputGain(1.0f);
        QASTrack::newPool(uint32_t(rootCount * children));
        QASBankMgr::init(16);
        QASBankMgr::registBankFile(0, bank.data(), bank.size());
        static_cast<QASBasicBank*>(QASBankMgr::getBank(0))->waveBank = &waves;
        for (int r = 0; r < rootCount; ++r) {
            roots.push_back(std::make_unique<QASTrack>());
            roots.back()->setSeqData(seq.data(), seq.size());
            roots.back()->startSeq();
        }
        for (int i = 0; i < 20; ++i) QASDriver::serveOutputRequest(); // every child playing
    }
    ~SequencerRig() {
        for (auto& r : roots) r->stopSeq();
        QASDriver::runSubframeEndCallbacks();
    }
};

struct BlockFigures {
    double median = 0, worst = 0;
};
std::map<std::string, BlockFigures> gBlocks;

BlockFigures figuresOf(std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// One iteration is the whole minute; each block's processor time is kept.
void BM_SequencerMinute(benchmark::State& state) {
    SequencerRig rig(kSequences, kChildrenPerSequence);
    const int requests = zbbench::scaledWork(kMinuteRequests);
    std::vector<double> times;
    times.reserve(size_t(requests));
    uint32_t mostVoices = 0;
    for (auto _ : state) {
        for (int i = 0; i < requests; ++i) {
            const double t0 = threadSeconds();
            QASDriver::serveOutputRequest();
            times.push_back(threadSeconds() - t0);
            mostVoices = std::max(mostVoices, pc_dsp_voices_mixed());
        }
    }
    gBlocks["minute"] = figuresOf(times);
    state.counters["channels_free"] = QASChannelPool::channels().count;
    // The minute's music sounds on every voice at its fullest (a sanitizer
    // tree's few blocks reach fewer; any voice passes there).
    zbbench::require_work(state, "most_voices_mixed", double(mostVoices),
                          zbbench::figuresTaken() ? double(QASDsp::kVoiceCount) : 1.0);
}
BENCHMARK(BM_SequencerMinute)->Iterations(1)->Unit(benchmark::kMillisecond);

// The library's own share: the sub-frame work of a block (track ticks,
// channel and voice updates) and its interleave, the host's mix left out.
void BM_SequencerLibraryShare(benchmark::State& state) {
    SequencerRig rig(kSequences, kChildrenPerSequence);
    std::vector<int16_t> out(2 * QASDriver::kFrames);
    const int16_t* block = QASDriver::getDspBlock(0);
    const int requests = zbbench::scaledWork(kMinuteRequests);
    std::vector<double> times;
    times.reserve(size_t(requests));
    for (auto _ : state) {
        for (int i = 0; i < requests; ++i) {
            const double t0 = threadSeconds();
            QASMem::interleave(block + QASDriver::kFrames, block, out.data(), QASDriver::kFrames);
            for (uint32_t s = 0; s < QASDriver::kSubframes; ++s) QASDriver::runSubframeWork();
            QASDriver::runOutputCallbacks();
            benchmark::DoNotOptimize(out.data());
            times.push_back(threadSeconds() - t0);
        }
    }
    gBlocks["share"] = figuresOf(times);
}
BENCHMARK(BM_SequencerLibraryShare)->Iterations(1)->Unit(benchmark::kMillisecond);

// ----------------------------------------------------------- interpreter

constexpr int kStreamGroups = 200;

// Add, load, a parameter move and a transpose, again and again, then a
// wait: one parse runs it all.
std::vector<uint8_t> decodeStream() {
    zbtest::SeqBuilder s;
    for (int i = 0; i < kStreamGroups; ++i) {
        s.addReg(0, 1).loadReg(5, uint16_t(0x1234 + i));
        s.u8(0x9a).u8(3).u8(uint8_t(i)).u8(4); // parameter 3, scaled byte, over a byte of ticks
        s.u8(0xd9).u8(uint8_t(i & 7));
    }
    s.wait(1);
    return s.data();
}

void BM_Interpret(benchmark::State& state) {
    qastest::AudioKernel kernel;
    const std::vector<uint8_t> stream = decodeStream();
    auto track = std::make_unique<QASTrack>();
    track->setSeqData(stream.data(), stream.size());
    for (auto _ : state) {
        track->reader.pos = 0;
        QASSeqParser::parse(track.get());
        benchmark::DoNotOptimize(track->regs);
    }
}
BENCHMARK(BM_Interpret)->Unit(benchmark::kMicrosecond);

// The peer: the same stream through one switch, the same operand reads
// (the bounded reader the interpreter reads with), the same stores, without
// a track around them.
struct PlainState {
    uint16_t regs[16] = {};
    float params[18][4] = {};
    int8_t transpose = 0;
    int32_t wait = 0;
};

void plainDecode(QASSeqReader& r, PlainState& st) {
    r.pos = 0;
    while (!r.overrun) {
        const uint8_t c = r.u8();
        switch (c) {
        case 0xa5: {
            const uint8_t t = r.u8() & 15;
            st.regs[t] = uint16_t(st.regs[t] + int8_t(r.u8()));
            st.regs[3] = st.regs[t];
            break;
        }
        case 0xac: {
            const uint8_t t = r.u8() & 15;
            st.regs[t] = r.u16();
            st.regs[3] = st.regs[t];
            break;
        }
        case 0x9a: {
            const uint8_t index = r.u8();
            const int16_t v = QASSeqParser::scaledByte(r.u8());
            const uint8_t ticks = r.u8();
            float* m = st.params[index % 18];
            m[1] = float(v) / 32767.0f;
            m[2] = float(ticks);
            m[3] = (m[1] - m[0]) / float(ticks ? ticks : 1);
            break;
        }
        case 0xd9: st.transpose = int8_t(r.u8()); break;
        case 0x80:
            st.wait = r.u8();
            if (st.wait) return;
            break;
        default: return;
        }
    }
}

void BM_PlainDecode(benchmark::State& state) {
    const std::vector<uint8_t> stream = decodeStream();
    PlainState st;
    QASSeqReader reader;
    reader.base = stream.data();
    reader.size = uint32_t(stream.size());
    for (auto _ : state) {
        plainDecode(reader, st);
        benchmark::DoNotOptimize(st);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainDecode)->Unit(benchmark::kMicrosecond);

// ----------------------------------------------------------- per track

std::map<int, double> gPerTrack;

// A sub-frame of `tracks` tracks: roots of ten children (the 64 as eight
// roots of seven), their notes on the 64 voices, the host's mix left out.
void BM_TrackSubFrame(benchmark::State& state) {
    const int tracks = int(state.range(0));
    const int children = tracks == 64 ? 7 : 10;
    SequencerRig rig(tracks / (children + 1), children);
    double total = 0;
    int64_t n = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        QASDriver::runSubframeWork();
        total += threadSeconds() - t0;
        ++n;
    }
    gPerTrack[tracks] = n ? total / double(n) / tracks : 0;
    state.counters["tracks"] = tracks;
}
BENCHMARK(BM_TrackSubFrame)->Arg(64)->Arg(231)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // No device: the host runs its output silent.
    setenv("SDL_AUDIODRIVER", "zb-none", 1);
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the interpreter against a plain switch over the same commands", "BM_Interpret", "BM_PlainDecode",
                 3.0},
            };
        },
        [] {
            if (!zbbench::figuresTaken()) return std::vector<zbbench::Limit>{};
            auto report = [](const char* what, double value, double limit) {
                std::printf("%s: %s (target at most %s): %s\n", what, zbbench::human_time(value).c_str(),
                            zbbench::human_time(limit).c_str(), value <= limit ? "met" : "NOT met");
            };
            report("a minute of 8 sequences of 8 children, processor time per block, median", gBlocks["minute"].median,
                   0.10 * kBlockSeconds);
            report("the same, worst block", gBlocks["minute"].worst, 0.50 * kBlockSeconds);
            report("the library's own share of a block (the host's mix left out), median", gBlocks["share"].median,
                   0.02 * kBlockSeconds);
            std::printf("the library's own share, worst block: %s\n",
                        zbbench::human_time(gBlocks["share"].worst).c_str());
            for (int tracks : {64, 231})
                std::printf("one track's sub-frame at %d tracks: %s\n", tracks,
                            zbbench::human_time(gPerTrack[tracks]).c_str());
            std::fflush(stdout);
            return std::vector<zbbench::Limit>{};
        });
}
