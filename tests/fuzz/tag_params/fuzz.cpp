// Fuzz target of the tag-parameter reader: the input is read as a tag list
// from a stream bounded by its length, as text and then as binary, into an
// owner with a parameter of every kind (two of them sharing a name). The
// reader's sources are compiled into this program with an assertion sink
// that throws, so a list the stream ends in ends the run for that input. The
// strings a read leaves to its heap are freed per input (fuzz_arena.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "TagParameters.h"
#include "tests/support/fuzz_arena.h"
#include "tests/support/fuzz_quiet.h"

namespace {

struct FuzzPanic {};

} // namespace

void QUTException::panic(const char*, int, const char*, ...) { throw FuzzPanic{}; }

namespace {

struct Owner {
    Owner()
        : list("Fuzz"),
          number(&list, "number"),
          code(&list, "code"),
          message(&list, "message"),
          speed(&list, "speed"),
          offset(&list, "offset"),
          name(&list, "name"),
          again(&list, "number") {}

    TagParameters list;
    PrimTagParm<int> number;
    PrimTagParm<unsigned short> code;
    PrimTagParm<unsigned long long> message;
    PrimTagParm<float> speed;
    PrimTagParm<Vector3f> offset;
    StringTagParm name;
    PrimTagParm<int> again;
};

void readAs(std::vector<uint8_t>& bytes, uint32_t mode) {
    fuzzarena::ArenaScope arena;
    RamStream stream(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    stream.mode = mode;
    Owner owner;
    try {
        // Two lists in a row, as a file of several definitions holds them.
        owner.list.read(stream);
        owner.list.read(stream);
    } catch (const FuzzPanic&) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    // A private copy: the stream may only see the input's own bytes.
    std::vector<uint8_t> bytes(data, data + size);
    readAs(bytes, STREAM_MODE_TEXT);
    readAs(bytes, STREAM_MODE_BINARY);
    return 0;
}
