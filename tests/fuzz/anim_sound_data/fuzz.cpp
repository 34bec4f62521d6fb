// Fuzz harness for animation sound data: the input is the data as the sound
// layer hands it over. It is set on an animation sound object of an
// initialised interface (category 1 holds a few effects, so entries may
// start), forward and backward, and an animation is played over it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAIObject.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/audio_init_data_writer.h"
#include "tests/support/fuzz_quiet.h"

namespace {

std::vector<uint8_t> animFuzzInitData() {
    zbtest::SoundInfoTable t;
    for (uint8_t i = 0; i < 4; ++i) {
        zbtest::SoundInfoRecord r;
        r.priority = uint8_t(10 * i);
        r.flags = i == 3 ? 0x8000u : 0u;
        t.slots[1].push_back(r);
    }
    return zbtest::InitDataWriter().infoTable(t).categoryTables(zbtest::category_tables({{{1, 1}, {4, 4}}})).bytes();
}

void animFuzzPlay(QAIAnimeSound& anim, const uint8_t* bytes, uint32_t size, int32_t direction) {
    pc_vec3 where{10.0f, 0.0f, 20.0f};
    anim.setAnimData(bytes, size, direction, 0.0f, 60.0f);
    for (int loop = 0; loop < 3; ++loop)
        for (int f = 0; f <= 60; f += 3) {
            const float frame = direction == QAIAnimeSound::kForward ? float(f) : float(60 - f);
            anim.playActorAnimSound(&where, frame, loop == 1 ? 0.0f : 1.5f, 0);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    qastest::processRoot();
    // Exactly the input's bytes, so that a read past them is seen.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    std::vector<uint8_t> init = animFuzzInitData();
    QKRExpHeap* heap = QKRExpHeap::create(8u << 20, qastest::processRoot(), false);
    QASKernel::setup(heap, 8192);
    {
        QAIBasic basic;
        QAIGlobalParameter::setParamInitDataPointer(init.data(), uint32_t(init.size()));
        basic.initInterface();
        {
            QAIAnimeSound anim(nullptr, heap, 3);
            animFuzzPlay(anim, bytes, uint32_t(size), QAIAnimeSound::kForward);
            animFuzzPlay(anim, bytes, uint32_t(size), QAIAnimeSound::kBackward);
        }
        for (int i = 0; i < 4; ++i) basic.processFrame();
    }
    QAISeManager::resetForTests();
    QAISoundTable::resetForTests();
    QAIGlobalParameter::resetForTests();
    QAIBasic::resetForTests();
    // The frames ran the sequences, whose tracks queued voice-slot commands
    // and took tracks and channels in the heap that goes now.
    qastest::tearDownAudioLibrary(heap);
    std::free(bytes);
    return 0;
}
