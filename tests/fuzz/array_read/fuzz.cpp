// Fuzz target of ArrayContainer::read: the input is read as arrays of ints
// and of vectors from a stream bounded by its length, as text and then as
// binary. The reader's sources are compiled into this program with an
// assertion sink that throws, so a stream that ends inside the elements ends
// the run for that input. The arrays a read allocates are freed per input
// (fuzz_arena.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Container.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "Vector3.h"
#include "tests/support/fuzz_arena.h"
#include "tests/support/fuzz_quiet.h"

namespace {

struct FuzzPanic {};

} // namespace

void QUTException::panic(const char*, int, const char*, ...) { throw FuzzPanic{}; }

namespace {

struct Ints final : ArrayContainer<int> {
    void readObject(Stream& s, int& v) override { v = s.readInt(); }
};

struct Vectors final : ArrayContainer<Vector3f> {
    void readObject(Stream& s, Vector3f& v) override { v.read(s); }
};

void readAs(std::vector<uint8_t>& bytes, uint32_t mode) {
    fuzzarena::ArenaScope arena;
    RamStream stream(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    stream.mode = mode;
    Ints ints;
    Vectors vectors;
    try {
        ints.read(stream);
        // Whatever was accepted is walked, as its owner would.
        long long sum = 0;
        for (int i = 0; i < ints.num; ++i) sum += ints.objects[i];
        vectors.read(stream);
        for (int i = 0; i < vectors.num; ++i) sum += int(vectors.objects[i].x == vectors.objects[i].x);
        (void)sum;
    } catch (const FuzzPanic&) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    readAs(bytes, STREAM_MODE_TEXT);
    readAs(bytes, STREAM_MODE_BINARY);
    return 0;
}
