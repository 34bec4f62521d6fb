// Fuzz harness for the audio init data: the input is the init data held in
// memory. The survey of the data, the command walk, the blocks it copies (info table, category
// tables, effect lines, the kept block) and the sound-effect manager built
// from them must stay inside the input; every id of the table is then looked
// up and started once, and every stream of the table is named from the
// stream name table and started for a few frames.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/fuzz_quiet.h"

namespace {

// The holders the started sounds write back to when they end. A sound keeps
// its holder's address until it is released, frames or the tear-down later,
// so the holders live as long as the program, one for each start.
constexpr uint32_t kEffectsPerCategory = 64;
constexpr uint32_t kStreams = 16;
QAISound* g_effectHolders[256 * kEffectsPerCategory];
QAISound* g_streamHolders[kStreams];

void startEveryEffect(QAIBasic& basic) {
    for (uint32_t category = 0; category < QAISeManager::categoryCount(); ++category) {
        const uint16_t count = QAISoundTable::getEntryCount(uint8_t(category));
        for (uint32_t index = 0; index < count && index < kEffectsPerCategory; ++index) {
            const uint32_t id = (category << 12) | index;
            QAISound*& handle = g_effectHolders[category * kEffectsPerCategory + index];
            handle = QAISeManager::anyHandle();
            basic.startSe(id, &handle, nullptr, 0, 0, QAISoundTable::getInfoPointer(id));
        }
    }
    QAISeManager::sortCategories();
}

void startEveryStream(QAIBasic& basic) {
    const uint16_t count = QAISoundTable::getEntryCount(QAISoundTable::kStreamSlot);
    for (uint32_t index = 0; index < count && index < kStreams; ++index) {
        const uint32_t id = QAISoundId::kStream | index;
        QAISound*& handle = g_streamHolders[index];
        handle = nullptr;
        basic.startStream(id, &handle, nullptr, 0, 0, QAISoundTable::getInfoPointer(id));
        basic.processFrame();
        if (handle) handle->stop(0);
        basic.processFrame();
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
    // The survey the game asks first reads the same bytes without acting.
    for (QAIBasic::InitDataNeeds needs :
         {QAIBasic::InitDataNeeds::WholeList, QAIBasic::InitDataNeeds::SoundAndStreamTables})
        (void)QAIBasic::findInitDataFault(bytes, uint32_t(size), needs);
    QKRExpHeap* heap = QKRExpHeap::create(8u << 20, qastest::processRoot(), false);
    QASKernel::setup(heap, 8192);
    {
        QAIBasic basic;
        QAIGlobalParameter::setParamInitDataPointer(bytes, uint32_t(size));
        basic.initInterface();
        if (basic.isInitialised()) {
            startEveryEffect(basic);
            startEveryStream(basic);
        }
    }
    QAISeManager::resetForTests();
    QAISoundTable::resetForTests();
    QAIGlobalParameter::resetForTests();
    QAIBasic::resetForTests();
    // The registration of the init data's lists filled the wave banks and
    // banks; the frames ran the sequences, whose tracks queued voice-slot
    // commands and took tracks and channels in the heap that goes now.
    qastest::tearDownAudioLibrary(heap);
    std::free(bytes);
    return 0;
}
