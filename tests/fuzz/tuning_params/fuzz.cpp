// Fuzz harness for the tuning parameter sets of the automatic music: the
// input is a tuning block. The first byte gives the set's head and tail
// skips; a set of every parameter kind (bytes, 16-bit values, a fixed
// text, counted texts into small buffers, bare skips) reads the rest, and a
// data manager parses the same block in its own heap. Every text must stay
// inside its buffer and no read may leave the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "QSystem/QAudio/QADUtility.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"

namespace {

using namespace QADUtility;

struct TuningSet {
    explicit TuningSet(uint8_t skips) : set(1) {
        set.headSkip = uint8_t(skips & 0xF);
        set.tailSkip = uint8_t(skips >> 4);
    }
    PrmSetBase set;
    char name[12] = {};
    char label[5] = {};
    char fixed[6] = {};
    Prm<unsigned char> level{&set.parameters, 1};
    StrPrm counted{&set.parameters, 0, name, int32_t(sizeof name)};
    Prm<short> tempo{&set.parameters, 2};
    Prm<char*> plain{&set.parameters, 0, label, int32_t(sizeof label)};
    StrPrm exact{&set.parameters, 1, fixed, int32_t(sizeof fixed), 9};
    PrmBase gap{&set.parameters, 3};
};

class FuzzConductorMgr : public DataMgrNode {
public:
    explicit FuzzConductorMgr(QKRHeap* own) : heap(own) {}
    QKRHeap* getLoadHeap() override { return heap; }
    bool parse(void* block, uint32_t size) override {
        QSUMemoryInputStream in(block, int32_t(size));
        TuningSet tuning(size ? static_cast<uint8_t*>(block)[0] : 0);
        tuning.set.load(in);
        return in.isGood();
    }
    QKRHeap* heap;
};

void checkInside(const char* text, size_t capacity) {
    if (!std::memchr(text, 0, capacity)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    qastest::processRoot();
    // Exactly the input's bytes, so that a read past them is seen.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    {
        TuningSet tuning(size ? bytes[0] : 0);
        QSUMemoryInputStream in(bytes, int32_t(size));
        tuning.set.load(in);
        checkInside(tuning.name, sizeof tuning.name);
        checkInside(tuning.label, sizeof tuning.label);
        if (in.getPosition() > int32_t(size)) std::abort();
    }
    QKRExpHeap* heap = QKRExpHeap::create(64 * 1024, qastest::processRoot(), false);
    {
        FuzzConductorMgr mgr(heap);
        mgr.loadFrom(bytes, uint32_t(size));
        // The block is the harness's: a loaded manager leaves it alone.
        mgr.data = nullptr;
    }
    heap->destroy();
    std::free(bytes);
    return 0;
}
