// Fuzz target of the two music lists: the input is taken as the sequence
// list and as the stream list, walked whole for what it lacks (a walk that
// stops nowhere), and looked through for a listed name, an unlisted one and
// two stream numbers. The program defines the assertion sink itself, one
// that throws, so that a list refused (a name not found, a token too long,
// the data's end before "endoffile") ends the lookup for that input instead
// of the process.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "QSystem/QUtility/QUTException.h"
#include "ZSSystem/SeqDataList.h"
#include "tests/support/fuzz_quiet.h"

namespace {

struct FuzzPanic {};

} // namespace

void QUTException::panic(const char*, int, const char*, ...) { throw FuzzPanic{}; }

namespace {

template <typename List, typename Key>
void lookUp(std::vector<uint8_t>& bytes, Key key) {
    List list;
    list.image = bytes.data(); // not the heap's: the list must not free it
    list.imageSize = uint32_t(bytes.size());
    list.noteFaults(); // stops nowhere
    try {
        (void)list.getVolume(key);
    } catch (const FuzzPanic&) {}
    list.image = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    // A private copy of exactly the input's bytes: the lists may only see them.
    std::vector<uint8_t> bytes(data, data + size);
    lookUp<ZSSystem::SeqDataList>(bytes, "n_tutorial.bms");
    lookUp<ZSSystem::SeqDataList>(bytes, "nowhere.bms");
    lookUp<ZSSystem::StreamDataList>(bytes, 0xC0011000u);
    lookUp<ZSSystem::StreamDataList>(bytes, 0xC001101Fu);
    return 0;
}
