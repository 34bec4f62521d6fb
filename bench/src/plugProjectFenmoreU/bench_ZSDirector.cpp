// The frame of a scene music's eight directors (`DirectorMgrBase::runFrame`,
// the event, presence and battle layers on and hearing their creature
// lists, the others off), against a plain loop that reads the same track
// states: each director's started and pending flags under its locks and
// whether it has a thread queued on each of its tracks.
#include <memory>
#include <vector>

#include "QSystem/QAudio/QASTrack.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/Director.h"
#include "ZSM/DirectorMgr.h"
#include "ZSM/ObjCalc.h"
#include "ZSSystem/BgmTrack.h"
#include "ZSSystem/DirectedSeq.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "tests/support/bench_ratios.h"

namespace {

// The creatures the lists hold: addresses only (their places are the
// fakes' origin).
constexpr int kListed = 4;

// A field scene playing a music whose eight directors are built from a
// track map entry (two basic tracks, one per group, two squad tracks), its
// tracks started and the layers with a list on.
class DirectedField {
public:
    DirectedField() {
        pc_os_main_thread_record.priority = ZSSystem::kMainThreadPriority;
        ZSSystem::makeInstRand();
        directors = new ZSM::DirectorMgr_Scene(nullptr, ZSM::DirectorMgr_Scene::kDirectors);
        music = new ZSSystem::JumpBgmSeq("forest.bms", QAISoundInfo{}, directors);
        music->createTracks();
        ZSM::TrackMapRecord& map = directors->trackMap;
        const uint8_t counts[] = {2, 1, 1, 1, 1, 1};
        for (int g = 0; g < ZSM::TrackMapRecord::kGroups; ++g) map.counts[g] = counts[g];
        map.squadFlags[0] = map.squadFlags[1] = 1;
        directors->buildDirectors(music);

        auto* info = new ZSGame::SceneInfo;
        info->kind = ZSGame::ZibSceneMgr::kForest;
        scene = std::make_unique<ZSGame::ZibScene>(ZSSystem::Scene::kNoWaveScene, info);
        scene->appendSeq(music);
        root.child = scene.get();
        mgr.root = &root;
        ZSSystem::sceneMgr = &mgr;

        music->setRootTrack(&rootTrack);
        for (int i = 0; i < ZSSystem::DirectedBgm::kChildTracks; ++i) music->setChildTrack(&childTracks[i], i);
        directors->runFrame();
        for (int index :
             {ZSM::DirectorMgr_Scene::kEvent, ZSM::DirectorMgr_Scene::kPresence, ZSM::DirectorMgr_Scene::kBattle}) {
            auto* actor = static_cast<ZSM::ListDirectorActor*>(directors->actors[index]);
            for (int c = 0; c < kListed; ++c) {
                links.push_back(std::make_unique<ZSM::DirectorListLink>(
                    reinterpret_cast<Game::Creature*>(uintptr_t(0x1000 + 0x10 * c)), 2));
                actor->join(links.back().get());
            }
        }
        directors->runFrame();
    }
    ~DirectedField() {
        links.clear();
        root.child = nullptr;
        scene.reset();
        delete directors;
        mgr.root = nullptr;
        ZSSystem::sceneMgr = nullptr;
        ZSSystem::resetInstRandForTests();
    }
    DirectedField(const DirectedField&) = delete;
    DirectedField& operator=(const DirectedField&) = delete;

    ZSM::ObjCalc_SingleGame calc;
    ZSM::DirectorMgr_Scene* directors = nullptr;
    ZSSystem::JumpBgmSeq* music = nullptr;
    std::unique_ptr<ZSGame::ZibScene> scene;
    ZSSystem::Scene root{ZSSystem::Scene::kNoWaveScene};
    ZSSystem::SceneMgr mgr;
    QASTrack rootTrack;
    QASTrack childTracks[ZSSystem::DirectedBgm::kChildTracks];
    std::vector<std::unique_ptr<ZSM::DirectorListLink>> links;
};

// The creatures the layers' lists still hear after the frames: a frame
// that let them go (or directors that never built) decides on nothing.
int creaturesHeard(const DirectedField& field) {
    int n = 0;
    for (const auto& link : field.links) n += link->isListed() ? 1 : 0;
    return n;
}

void BM_EightDirectorsFrame(benchmark::State& state) {
    DirectedField field;
    for (auto _ : state) {
        field.directors->runFrame();
        benchmark::DoNotOptimize(field.directors->directors[0]->state);
    }
    if (!zbbench::require_work(state, "directors_run", double(field.directors->count),
                               double(ZSM::DirectorMgr_Scene::kDirectors)))
        return;
    zbbench::require_work(state, "creatures_heard", double(creaturesHeard(field)), double(3 * kListed));
}
BENCHMARK(BM_EightDirectorsFrame)->Repetitions(zbbench::repetitions(5))->Unit(benchmark::kMicrosecond);

// The peer: the same state reads, nothing decided.
void BM_TrackStateReads(benchmark::State& state) {
    DirectedField field;
    for (auto _ : state) {
        int busy = 0;
        for (int d = 0; d < field.directors->count; ++d) {
            ZSSystem::DirectorBase& director = *field.directors->directors[d];
            {
                PcOsMutexLock lock(&director.readyLock);
                busy += director.pending;
            }
            busy += director.isActive() ? 1 : 0;
            for (int t = 0; t < director.count; ++t) busy += director.tracks[t]->hasThreadOf(&director) ? 1 : 0;
        }
        benchmark::DoNotOptimize(busy);
    }
}
BENCHMARK(BM_TrackStateReads)->Repetitions(zbbench::repetitions(5))->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"eight directors' frame, against the same track-state reads in a plain loop", "BM_EightDirectorsFrame",
                 "BM_TrackStateReads", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"eight directors' frame", "BM_EightDirectorsFrame", 20e-6},
            };
        });
}
