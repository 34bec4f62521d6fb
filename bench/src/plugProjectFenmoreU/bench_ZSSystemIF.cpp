// The sound frame (`ZSSystem::SysIF::exec`) over three scenes in a chain
// (the root, the current game scene, a scene below it) holding four
// sequences, against a loop making the same virtual calls on the same
// objects; and the frame at 40 sequences, to read its growth. The audio
// library's frame is left out: the interface is never set up, so the
// library answers at once. Each side fails unless every sequence ran its
// frame in every frame timed.
#include <memory>
#include <vector>

#include "ZSGame/SeMgr.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"
#include "tests/support/bench_ratios.h"

namespace {

// A sequence whose frame counts, and that never sounds.
class FrameSeq : public ZSSystem::SeqBase {
public:
    FrameSeq() : SeqBase(nullptr, QAISoundInfo{}) {}
    void exec() override { benchmark::DoNotOptimize(++frames); }
    int getSeqType() override { return kBgm; }
    uint32_t getIdKindBits() override { return 0x80000000u; }
    QAISound** getHandle() override { return &handle; }
    void setStartVolume() override {}
    uint64_t frames = 0;
    QAISound* handle = nullptr;
};

// The three scenes with `sequences` sequences spread over them, the sound
// system ready over them.
class SoundFrame {
public:
    explicit SoundFrame(int sequences) {
        ZSSystem::resetLiveScenesForTests();
        for (auto& scene : scenes) scene = std::make_unique<ZSSystem::Scene>(ZSSystem::Scene::kNoWaveScene);
        mgr.root = scenes[0].get();
        scenes[0]->adoptChild(scenes[1].get());
        scenes[1]->adoptChild(scenes[2].get());
        for (int i = 0; i < sequences; ++i) {
            auto* seq = new FrameSeq;
            seqs.push_back(seq);
            scenes[size_t(i) % kScenes]->appendSeq(seq);
        }
        ZSSystem::sceneMgr = &mgr;
        ZSGame::seMgr = &effects;
        sys.setReady();
    }
    ~SoundFrame() {
        // The chain goes child first; each scene deletes its sequences.
        scenes[1]->child = nullptr;
        scenes[0]->child = nullptr;
        for (int i = 2; i >= 0; --i) scenes[size_t(i)].reset();
        ZSSystem::sceneMgr = nullptr;
        ZSGame::seMgr = nullptr;
        ZSSystem::resetLiveScenesForTests();
    }
    SoundFrame(const SoundFrame&) = delete;
    SoundFrame& operator=(const SoundFrame&) = delete;

    ZSSystem::SysIF sys;
    ZSSystem::SceneMgr mgr;
    ZSGame::SeMgr effects;
    static constexpr size_t kScenes = 3;
    std::unique_ptr<ZSSystem::Scene> scenes[kScenes];
    std::vector<FrameSeq*> seqs;

    // The sequences' frames so far, all together.
    uint64_t seqFrames() const {
        uint64_t total = 0;
        for (const FrameSeq* seq : seqs) total += seq->frames;
        return total;
    }
    void requireEverySeq(benchmark::State& state, uint64_t before) const {
        const double aFrame = double(seqFrames() - before) / double(state.iterations());
        zbbench::require_work(state, "seq_frames_a_frame", aFrame, double(seqs.size()));
    }
};

void SoundFrameOverScenes(benchmark::State& state) {
    SoundFrame frame(int(state.range(0)));
    const uint64_t before = frame.seqFrames();
    for (auto _ : state) frame.sys.exec();
    frame.requireEverySeq(state, before);
}
BENCHMARK(SoundFrameOverScenes)->Arg(4)->Arg(40)->Repetitions(zbbench::repetitions(9));

// The same calls without the tree: each scene's sequences' frames through
// their base, and the eight delay checkers.
void PlainVirtualCalls(benchmark::State& state) {
    SoundFrame frame(int(state.range(0)));
    std::vector<ZSSystem::SeqBase*> order;
    for (auto& scene : frame.scenes)
        for (QSULink<ZSSystem::SeqBase>* link = scene->seqMgr.getFirst(); link; link = link->getNext())
            order.push_back(link->getObject());
    const uint64_t before = frame.seqFrames();
    for (auto _ : state) {
        for (ZSSystem::SeqBase* seq : order) {
            seq->exec();
            if (seq->sound()) seq->execDirectors();
        }
        for (ZSGame::SeDelayChecker& checker : frame.effects.delayCheckers) checker.exec();
        benchmark::ClobberMemory();
    }
    frame.requireEverySeq(state, before);
}
BENCHMARK(PlainVirtualCalls)->Arg(4)->Arg(40)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the sound frame over three scenes and four sequences against the same virtual calls",
                 "SoundFrameOverScenes/4", "PlainVirtualCalls/4", 1.5},
                {"the sound frame at 40 sequences against the same virtual calls", "SoundFrameOverScenes/40",
                 "PlainVirtualCalls/40", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the sound frame over three scenes and four sequences", "SoundFrameOverScenes/4", 20e-6},
            };
        });
}
