// Fuzz harness for the bank-file reader: the input is a bank file. A taken
// file is played: one note of every program at a low, a middle and a high
// key, over a wave bank that has every wave; each channel is ended at once.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "pc_port/platform/platform.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/audio_channel_fixture.h"
#include "tests/support/fuzz_quiet.h"

namespace {

// The host's voices open SDL's audio, which under X keeps one desktop-bus
// block for the life of the process; the platform layer names it for the
// leak checker.
const bool gBusBlockNamed = (pcplat::keep_gl_libraries_mapped(), true);

// Every id has a wave of base key 60.
class EveryWave : public QASWaveBank {
public:
    QASWaveHandle* getWaveHandle(uint32_t) override { return &wave; }
    QASWaveArc* getWaveArc(int) override { return nullptr; }
    zbtest::FixedWave wave;
};

void setUpOnce() {
    static const bool done = [] {
        QKRExpHeap* h = QKRExpHeap::create(1u << 20, qastest::processRoot(), false);
        QASKernel::setup(h, 8192);
        zbtest::make_channel_pool();
        QASBankMgr::init(4);
        // One heap for every input's bank: a bank registered again gives
        // its blocks back to it, so it never fills.
        QASBankFileParser::setHeap(QKRExpHeap::create(4u << 20, qastest::processRoot(), false));
        return true;
    }();
    (void)done;
}

void playEveryProgram() {
    static EveryWave waves;
    static_cast<QASBasicBank*>(QASBankMgr::getBank(0))->waveBank = &waves;
    for (int program = 0; program < 256; ++program) {
        for (int key : {0, 60, 127}) {
            QASChannel* ch = QASBankMgr::noteOn(0, program, key, 100, 0x0140, nullptr, nullptr);
            if (ch) delete ch;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    setUpOnce();
    // Exactly the input's bytes, so that a read past them is seen.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    // Slot 0 keeps the last taken file's bank; the next taken one frees it.
    if (QASBankMgr::registBankFile(0, bytes, size)) playEveryProgram();
    std::free(bytes);
    return 0;
}
