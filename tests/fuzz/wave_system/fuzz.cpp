// Fuzz harness for the wave-system reader: the input is a wave-system file.
// A refused file builds nothing; a taken one gives handles whose wave info
// can be read for every id up to its highest.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "QSystem/QAudio/QASWaveBank.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/fuzz_quiet.h"

namespace {

QKRExpHeap* kernelHeap() {
    static QKRExpHeap* heap = [] {
        QKRExpHeap* h = QKRExpHeap::create(1u << 20, qastest::processRoot(), false);
        QASKernel::setup(h, 8192);
        QASKernel::setupAramHeap(kQASAramStart, qastest::kTestAramSize);
        return h;
    }();
    return heap;
}

void readHandles(QASWaveBank* bank) {
    for (uint32_t id = 0; id < 4096; ++id) {
        QASWaveHandle* h = bank->getWaveHandle(id);
        if (!h) continue;
        if (h->getWavePtr() != 0) __builtin_trap(); // nothing is loaded here
        volatile uint32_t count = h->getWaveInfo()->sampleCount;
        (void)count;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    kernelHeap();
    // Exactly the input's bytes, so that a read past them is seen.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    QKRExpHeap* banks = QKRExpHeap::create(8u << 20, qastest::processRoot(), false);
    QASWSParser::setHeap(banks);
    const int groups = QASWSParser::getGroupCount(bytes, size);
    QASWaveBank* bank = groups == 1 ? static_cast<QASWaveBank*>(QASWSParser::createSimpleWaveBank(bytes, size))
                                    : QASWSParser::createBasicWaveBank(bytes, size);
    if (groups < 0 && bank) __builtin_trap();
    if (bank) readHandles(bank);
    QASWSParser::setHeap(nullptr);
    banks->destroy();
    std::free(bytes);
    return 0;
}
