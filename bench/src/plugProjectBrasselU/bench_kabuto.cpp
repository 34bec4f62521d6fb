// The beetles' frame costs: the kind texture laid over the shared model and
// the per-beetle material lists rewritten for 30 visible beetles, against a
// plain copy of the same list bytes (for scale) and against the floor line,
// each own list rewritten by its material alone (1.5x at most); and 50
// beetles' updates (alert clock, state, the search for a captain or Zibbi
// among 100) against the bare nearest-creature searches they make.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/kabuto_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/model_file_writer.h"

namespace {

constexpr int kVisibleBeetles = 30;
constexpr int kBeetles = 50;
constexpr int kZibbis = 100;

QKRHeap* benchHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(32u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

// The family's three rewritten materials on one textured triangle each.
zbtest::ModelFileContents beetleModel() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    zbtest::MaterialTables& t = s.materials;
    t.texNos = {0};
    t.records[0].texNo[0] = 0;
    t.records.push_back(t.records[0]);
    t.records.push_back(t.records[0]);
    t.index = {0, 1, 2};
    t.names = {"mat_babykabuto_body", "mat_babykabuto_eye", "mat_babykabuto_head"};
    s.textures = {zbtest::ModelTexture{}};
    s.textureNames = {"babykabuto"};
    return s;
}

// A kind's 8 x 8 texture: its header as the file holds it, then the image.
struct KindTexture {
    alignas(32) uint8_t bytes[64] = {};
    KindTexture() {
        bytes[3] = 8;
        bytes[5] = 8;
        bytes[31] = 32;
        Game::FamilyTexOverlay::prepareLoadedHeader(bytes, "kind");
    }
};

// The visible beetles: each instance made as the manager makes it (own lists
// for the materials, made and locked), two kinds in turn.
struct VisibleBeetles {
    QKRHeap* heap = benchHeap();
    VisibleBeetles() {
        file = zbtest::buildModelFile(beetleModel()).bytes;
        data = Q3DModelLoader::load(file.data(), uint32_t(file.size()), 0x1240030u);
        for (int i = 0; data && i < kVisibleBeetles; ++i) {
            auto model = std::make_unique<Q3DModel>();
            model->attachModelData(data, 0, 1);
            for (uint16_t m = 0; m < data->materialTable.count; ++m)
                if (Q3DShapePacket* own = model->matPackets[m].initShapePacket)
                    own->createDisplayLists(Game::Kabuto::kOwnListFlags);
            model->calc();
            model->calcMaterial();
            model->makeDisplayLists();
            model->lock();
            models.push_back(std::move(model));
        }
    }
    uint8_t* kindOf(int i) { return (i & 1) ? fix->bytes : green->bytes; }
    // The bytes a frame's overlay writes: the beetles' own lists.
    size_t listBytes() const {
        size_t n = 0;
        for (const auto& model : models)
            for (uint16_t m = 0; m < data->materialTable.count; ++m)
                if (const Q3DShapePacket* own = model->matPackets[m].initShapePacket)
                    n += own->displayList ? own->displayList->capacity : 0;
        return n;
    }
    std::vector<uint8_t> file;
    Q3DModelData* data = nullptr;
    std::vector<std::unique_ptr<Q3DModel>> models;
    // From the game's heap, as the resource manager loads them: within reach
    // of the model data's offsets.
    std::unique_ptr<KindTexture> green = std::make_unique<KindTexture>();
    std::unique_ptr<KindTexture> fix = std::make_unique<KindTexture>();
};

VisibleBeetles& visible() {
    static VisibleBeetles beetles;
    return beetles;
}

void BM_OverlayAndListRewrite30Beetles(benchmark::State& state) {
    VisibleBeetles& b = visible();
    if (!b.data) return zbbench::fail_check(state, "the model did not load");
    for (auto _ : state) {
        for (int i = 0; i < kVisibleBeetles; ++i)
            Game::FamilyTexOverlay::apply(*b.data, b.models[size_t(i)].get(), b.kindOf(i));
        benchmark::ClobberMemory();
    }
    state.counters["list_bytes"] = double(b.listBytes());
}
BENCHMARK(BM_OverlayAndListRewrite30Beetles)->Repetitions(zbbench::repetitions(7));

// The floor line: the rewrite every visible beetle's materials need each
// frame, each own list written again through its material's display-list
// writer with its packet current, without the texture overlay.
void BM_MaterialListRewrites(benchmark::State& state) {
    VisibleBeetles& b = visible();
    if (!b.data) return zbbench::fail_check(state, "the model did not load");
    q3dSys.textureTable = b.data->materialTable.texture;
    for (auto _ : state) {
        for (const auto& model : b.models) {
            q3dSys.currentModel = model.get();
            for (uint16_t m = 0; m < b.data->materialTable.count; ++m) {
                Q3DMatPacket& packet = model->matPackets[m];
                if (!packet.initShapePacket || !packet.initShapePacket->displayList) continue;
                q3dSys.currentMatPacket = &packet;
                b.data->materialTable.getMaterial(m)->diff(packet.initShapePacket->diffFlags);
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["list_bytes"] = double(b.listBytes());
}
BENCHMARK(BM_MaterialListRewrites)->Repetitions(zbbench::repetitions(7));

void BM_MemcpyOfTheListBytes(benchmark::State& state) {
    const size_t bytes = visible().listBytes();
    std::vector<uint8_t> from(bytes, 0x61), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["list_bytes"] = double(bytes);
}
BENCHMARK(BM_MemcpyOfTheListBytes)->Repetitions(zbbench::repetitions(7));

// A beetle with the game's own search (the tests' beetle answers a scripted
// one), otherwise as the tests make it.
struct SearchingBeetle : zbtest::AnimSet, Game::GreenKabuto::Obj {
    SearchingBeetle() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~SearchingBeetle() override { soundObj = nullptr; }
    Game::Creature* findTarget() override {
        ++searches;
        return Game::GreenKabuto::Obj::findTarget();
    }
    // One frame; a state waiting for its animation's end gets it, as the
    // animator would deliver it, so the beetles keep cycling.
    void frame() {
        if (nextState >= 0) onKeyEvent(zbtest::keyEvent(1000));
        doUpdate();
        animKeyEvent->pending = 0;
    }
    long searches = 0;
    Game::Kabuto::Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
};

// 50 beetles on a 10 x 5 grid 100 apart, 100 Zibbis scattered among them.
struct Field {
    Field() : world(zbtest::kFrame30), zibbis(kZibbis) {
        benchHeap();
        Game::zibbiMgr = &zibbis;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < kZibbis; ++i)
            if (Game::Zibbi* z = zibbis.birth(nullptr))
                z->position = Vector3f(float(pc_rand() % 1000), 0.0f, float(pc_rand() % 500));
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        beetles = std::make_unique<SearchingBeetle[]>(kBeetles);
        for (int i = 0; i < kBeetles; ++i) {
            beetles[i].onBirth(Vector3f(float(i % 10) * 100.0f, 0.0f, float(i / 10) * 100.0f), 0.0f);
            beetles[i].init(nullptr);
        }
    }
    ~Field() {
        beetles.reset();
        Game::zibbiMgr = nullptr;
    }
    zbtest::BossWorld world;
    Game::ZibbiMgr zibbis;
    std::unique_ptr<SearchingBeetle[]> beetles;
};

void BM_FiftyKabutosFrame(benchmark::State& state) {
    Field field;
    for (auto _ : state) {
        for (int i = 0; i < kBeetles; ++i) field.beetles[i].frame();
        benchmark::DoNotOptimize(field.beetles[0].position);
    }
    long searches = 0;
    for (int i = 0; i < kBeetles; ++i) searches += field.beetles[i].searches;
    // A search a beetle a frame.
    zbbench::require_work(state, "searches_per_frame", double(searches) / double(state.iterations()), double(kBeetles));
    state.counters["state_of_first"] = double(field.beetles[0].getStateID());
}
BENCHMARK(BM_FiftyKabutosFrame)->Repetitions(zbbench::repetitions(7));

void BM_FiftyBareSearches(benchmark::State& state) {
    Field field;
    const float range = field.beetles[0].parmSet.general.sightRadius.value;
    for (auto _ : state) {
        for (int i = 0; i < kBeetles; ++i) {
            SearchingBeetle& b = field.beetles[i];
            Game::Creature* found = Game::EnemyFunc::getNearestZibbiOrNavi(&b, b.getSearchAngle(), range);
            benchmark::DoNotOptimize(found);
        }
    }
}
BENCHMARK(BM_FiftyBareSearches)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"overlay and list rewrite of 30 beetles against a memcpy of their list bytes",
                 "BM_OverlayAndListRewrite30Beetles", "BM_MemcpyOfTheListBytes", 0.0},
                {"overlay and list rewrite of 30 beetles against the floor line (each own list rewritten by its "
                 "material)",
                 "BM_OverlayAndListRewrite30Beetles", "BM_MaterialListRewrites", 1.5},
                {"50 beetles' frame against their 50 bare searches", "BM_FiftyKabutosFrame", "BM_FiftyBareSearches",
                 0.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"overlay and list rewrite of 30 beetles, per frame", "BM_OverlayAndListRewrite30Beetles", 0.3e-3},
                {"50 beetles with 100 Zibbis, per frame", "BM_FiftyKabutosFrame", 0.5e-3}};
        });
}
