// Fuzz target of the movie captions: the input is a caption file as the movie
// player hands it to the caption manager, a text stream bounded by the
// loaded size. The manager reads the entry count and the entries, then the
// captions of a few frames are looked up. A file that does not read as
// captions must end with its log line and no captions, never past the input's
// bytes; the entry arrays a read leaves to its heap are freed per input
// (fuzz_arena.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Caption.h"
#include "Stream.h"
#include "tests/support/fuzz_arena.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    // A private copy: the stream may only see the input's own bytes.
    std::vector<uint8_t> bytes(data, data + size);
    fuzzarena::ArenaScope arena;
    RamStream stream(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    Caption::Mgr mgr;
    const bool ok = mgr.load(stream);
    if (!ok && mgr.getEntryCount() != 0) std::abort();
    for (int frame : {-1, 0, 1, 100, 65535, 70000}) mgr.update(frame);
    mgr.reset();
    return 0;
}
