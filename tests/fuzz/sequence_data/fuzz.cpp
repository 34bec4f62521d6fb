// Fuzz harness for the sequence interpreter: a root track over the input's
// bytes (exactly that many, so a read past them is seen) runs 10,000 ticks
// with the interrupt lock held, as the audio thread runs it, with the voice
// slots updated as between sub-frames. No tick may hang and no write may
// leave the track. The notes of programs 240 and above sound without a bank.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/platform/platform.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/audio_channel_fixture.h"
#include "tests/support/fuzz_quiet.h"

namespace {

// The host's voices open SDL's audio, which under X keeps one desktop-bus
// block for the life of the process; the platform layer names it for the
// leak checker.
const bool gBusBlockNamed = (pcplat::keep_gl_libraries_mapped(), true);

constexpr int kTicks = 10000;
constexpr int kTicksPerSlotUpdate = 4;

void setUpOnce() {
    static const bool done = [] {
        QKRExpHeap* h = QKRExpHeap::create(4u << 20, qastest::processRoot(), false);
        QASKernel::setup(h, 8192);
        zbtest::make_channel_pool();
        QASTrack::newPool(24);
        QASBankMgr::init(4);
        return true;
    }();
    (void)done;
}

// Every voice given back: the channels still sounding end.
void endEveryChannel() {
    for (int i = 0; i < QASDspVoiceSlot::kSlotCount; ++i) QASDspVoiceSlot::getSlot(i)->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    setUpOnce();
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    auto* root = new QASTrack();
    root->setSeqData(bytes, size);
    {
        PcInterruptsOff lock;
        root->status = QASTrack::kRunning;
        for (int i = 0; i < kTicks; ++i) {
            if (root->tick() == -1) break;
            root->updateTree(0);
            if (i % kTicksPerSlotUpdate == 0) QASDspVoiceSlot::updateAll();
        }
        root->closeIfActive();
        endEveryChannel();
    }
    delete root;
    std::free(bytes);
    return 0;
}
