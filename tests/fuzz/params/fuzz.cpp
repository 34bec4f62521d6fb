// Fuzz target of the parameter-set reader: the input is a parameter file
// read from a stream bounded by its length, first as text, then as a binary
// set. The program defines the assertion sink itself, one that throws, so the
// library's is not linked and a refused file ends the run for that input
// instead of the process.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Parameters.h"
#include "QSystem/QUtility/QUTException.h"
#include "tests/support/fuzz_quiet.h"

namespace {

struct FuzzPanic {};

} // namespace

void QUTException::panic(const char*, int, const char*, ...) { throw FuzzPanic{}; }

namespace {

const char* kNames[] = {"a", "b", "c"};

struct FuzzParms : Parameters {
    FuzzParms()
        : Parameters("Fuzz::Parms"),
          f(this, makeID32("f000"), "float", 1.0f, 0.0f, 10.0f),
          i(this, makeID32("p000"), "int", 2, 0, 10),
          b(this, makeID32("p001"), "byte", 3, 0, 255),
          o(this, makeID32("p002"), "bool", false, false, true),
          s(this, "str", 8, makeID32("s000"), "string"),
          e(this, kNames, 0, 3, makeID32("e000"), "enum") {}

    Parm<float> f;
    Parm<int> i;
    Parm<unsigned char> b;
    Parm<bool> o;
    ParmString s;
    ParmEnum e;
};

void readAs(std::vector<uint8_t>& bytes, uint32_t mode) {
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = mode;
    stream.tabDepth = 0;
    FuzzParms first, second;
    try {
        first.read(stream);
        second.read(stream);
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
