// Fuzz harness for the font parser: the input is a font resource in either
// byte order, in a block of exactly its size. A font that loads is asked
// every question and drawn through the recording graphics fake; loading the
// same bytes again (converted now, when they were big-endian) must give the
// same verdict, and a refused resource must be left as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "QSystem/QUtility/QUTResFont.h"
#include "tests/support/font_fuzz.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    {
        QUTResFont font;
        const bool ok = font.load(bytes, uint32_t(size), nullptr);
        if (!ok && size && std::memcmp(bytes, data, size) != 0) __builtin_trap();
        if (ok) zbtest::exerciseFont(font, data, size);
        QUTResFont again;
        if (again.load(bytes, uint32_t(size), nullptr) != ok) __builtin_trap();
        // A font that loaded never claims more bytes than it was given.
        uint32_t claimed = 0;
        if (ok) std::memcpy(&claimed, bytes + 8, 4);
        if (claimed > size) __builtin_trap();
    }
    std::free(bytes);
    // Both fakes keep what each input drew (the calls, the traced glyphs):
    // emptied here, or a long run grows until it runs out of memory.
    gxrec::clear();
    present2drec::reset();
    return 0;
}
