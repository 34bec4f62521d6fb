// The sound-effect manager's frame: 16 categories of playing effects ranked
// into their 4 slots and their values pushed to the slots' tracks, against a
// frame that sorts each category by (priority, distance) and writes the same
// ports; and the frame at ten times the effects, to see its growth.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QAudio/QAITrackPortArgs.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/audio_init_data_writer.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kCategories = 16;
constexpr int kSlotsPerCategory = 4;
constexpr int kTotalSlots = kCategories * kSlotsPerCategory;

// The interface with n playing effects per category, each at its own owner
// and place, and the effect sequence's 64 tracks busy.
class EffectScene {
public:
    explicit EffectScene(int perCategory) : kernel(qastest::TaskThread::None, 24u << 20) {
        QAIGlobalParameter::setParamSeHandlesPerCategory(perCategory);
        root.emplace();
        zbtest::SoundInfoTable table;
        for (int c = 0; c < kCategories; ++c)
            for (int i = 0; i < perCategory; ++i) {
                zbtest::SoundInfoRecord r;
                r.priority = uint8_t((i * 37 + c * 11) % 256);
                table.slots[c].push_back(r);
            }
        std::vector<std::pair<uint8_t, uint8_t>> slots(kCategories, {kSlotsPerCategory, 4});
        data = zbtest::InitDataWriter().infoTable(table).categoryTables(zbtest::category_tables({slots})).bytes();
        QAIGlobalParameter::setParamInitDataPointer(data.data(), uint32_t(data.size()));
        root->initInterface();
        buildSequence();
        perCat = perCategory;
        places.resize(size_t(kCategories * perCategory));
        owners.resize(places.size());
        handles.resize(places.size());
        for (int c = 0; c < kCategories; ++c)
            for (int i = 0; i < perCategory; ++i) {
                const size_t k = size_t(c * perCategory + i);
                places[k] = pc_vec3{float((i * 131) % 900) - 450.0f, 0.0f, float((i * 71) % 700) - 200.0f};
            }
        requestAll();
    }
    void requestAll() {
        for (int c = 0; c < kCategories; ++c)
            for (int i = 0; i < perCat; ++i) {
                const size_t k = size_t(c * perCat + i);
                if (handles[k]) continue;
                QAIPositionRecord where{&owners[k], &places[k], 0, 0};
                const uint32_t id = uint32_t(c) << 12 | 0x400 | uint32_t(i);
                root->startSe(id, &handles[k], &where, 0, 0, QAISoundTable::getInfoPointer(id));
            }
    }
    ~EffectScene() {
        QAISeManager::setSeSequenceSlot(nullptr);
        QAISeManager::resetForTests();
        QAISoundTable::resetForTests();
        QAIGlobalParameter::resetForTests();
        root.reset();
        QAIBasic::resetForTests();
    }
    // The effects move a little each frame, so the ranking has work.
    // A request that waits ten frames for a slot is dropped: the scene's
    // waiting effects are kept fresh, as the game keeps asking for its
    // looping sounds, so every frame ranks all of them.
    void step() {
        ++frame;
        for (QAISound* h : handles)
            if (h && h->state == QAISound::kWaiting) h->countdown = QAISound::kStartCountdown;
        for (size_t k = 0; k < places.size(); ++k) places[k].x += (k + frame) % 2 ? 1.5f : -1.5f;
    }

    qastest::AudioKernel kernel;
    std::optional<QAIBasic> root;
    std::vector<uint8_t> data;
    std::unique_ptr<QAISeqSlot> slot = std::make_unique<QAISeqSlot>();
    QAISequence* sequence = nullptr;
    std::vector<std::unique_ptr<QASTrack>> tracks;
    std::vector<pc_vec3> places;
    std::vector<QAIOwnerObject> owners;
    std::vector<QAISound*> handles;
    uint32_t frame = 0;
    int perCat = 0;

private:
    void buildSequence() {
        sequence = root->newSequence();
        sequence->id = QAIBasic::kSeSequenceId;
        sequence->state = QAISound::kPlaying;
        slot->sequence = sequence;
        QAISeManager::setSeSequenceSlot(slot.get());
        QAISeManager::seSequenceHandle() = sequence;
        for (int m = 0; m < kTotalSlots / 16; ++m) {
            QASTrack* middle = tracks.emplace_back(std::make_unique<QASTrack>()).get();
            middle->status = QASTrack::kRunning;
            sequence->rootTrack.children[m] = middle;
            for (int l = 0; l < 16; ++l) {
                QASTrack* leaf = tracks.emplace_back(std::make_unique<QASTrack>()).get();
                leaf->status = QASTrack::kRunning;
                leaf->ports.value[2] = 1; // busy: the effect plays on
                middle->children[l] = leaf;
            }
        }
    }
};

// The effects the categories hold for the ranking: a frame that dropped
// them (or never took the requests) ranks nothing, however fast.
int effectsRanked() {
    int n = 0;
    for (int c = 0; c < kCategories; ++c)
        for (auto* l = QAISeManager::pool(uint32_t(c)).activeList.getFirst(); l; l = l->getNext()) ++n;
    return n;
}

void BM_SeManagerFrame(benchmark::State& state) {
    EffectScene scene(int(state.range(0)));
    for (auto _ : state) {
        scene.step();
        QAISeManager::processFrame();
        QASPortCmd::execAllCommand();
    }
    zbbench::require_work(state, "effects_ranked", double(effectsRanked()), double(kCategories * scene.perCat));
}
BENCHMARK(BM_SeManagerFrame)->Arg(20)->Arg(200)->Repetitions(zbbench::repetitions(5))->Unit(benchmark::kMicrosecond);

// The peer: each category's effects sorted by (priority, distance) with
// std::sort, and the first four written to the same ports and arguments.
void BM_SortedFrame(benchmark::State& state) {
    EffectScene scene(int(state.range(0)));
    struct Entry {
        uint8_t priority;
        float distance;
        QAISound* sound;
    };
    std::vector<Entry> entries;
    QASTrack* rootTrack = &scene.sequence->rootTrack;
    for (auto _ : state) {
        scene.step();
        for (int c = 0; c < kCategories; ++c) {
            entries.clear();
            for (auto* l = QAISeManager::pool(uint32_t(c)).activeList.getFirst(); l; l = l->getNext()) {
                QAISound* s = l->getObject();
                QAICameraRecord& r = s->cameraRecords[0];
                pc_mtx_mult_vec(scene.root->cameras[0].view, s->position, &r.relative);
                r.distance =
                    std::sqrt(r.relative.x * r.relative.x + r.relative.y * r.relative.y + r.relative.z * r.relative.z);
                entries.push_back(Entry{s->getPriority(), r.distance, s});
            }
            std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
                return a.priority != b.priority ? a.priority > b.priority : a.distance < b.distance;
            });
            for (int k = 0; k < kSlotsPerCategory && k < int(entries.size()); ++k) {
                const uint32_t track = uint32_t(c * kSlotsPerCategory + k);
                uint16_t busy = 0;
                rootTrack->readPortAt(QAISeManager::slotPortAddress(track, 2), &busy);
                QAISe* se = static_cast<QAISe*>(entries[size_t(k)].sound);
                for (int q = 0; q < QAISe::kQuantities; ++q)
                    se->slotOf(q, 4).set(0.5f + 0.001f * float(scene.frame % 7), 0);
                for (uint32_t type = 3; type <= 7; ++type)
                    QAISeManager::setSlotPortArg(scene.slot.get(), track < 32 ? track : 31, type,
                                                 se->slotsOf(int(type - 3))[4].current);
            }
        }
        QASPortCmd::execAllCommand();
    }
}
BENCHMARK(BM_SortedFrame)->Arg(20)->Repetitions(zbbench::repetitions(5))->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "zb-none", 1);
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"16 categories of 20 effects ranked and pushed, against std::sort of each category and the same "
                 "writes",
                 "BM_SeManagerFrame/20", "BM_SortedFrame/20", 1.5},
                {"ten times the effects against the 20 (n log n would be about 17.7)", "BM_SeManagerFrame/200",
                 "BM_SeManagerFrame/20", 17.7},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"one frame of 16 categories of 20 effects", "BM_SeManagerFrame/20", 0.0003},
            };
        });
}
