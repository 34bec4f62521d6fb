// Fuzz target of the track map files: the input is read whole as a file
// that keeps every entry, then searched for the names the sample disc's
// musics use, as a scene music's manager does. The program defines the
// assertion sink itself, one that throws, so that a map refused (a count
// above 15, a flag above 1, a 33rd entry, no entry for the key, the data's
// end before "endoffile") ends that input instead of the process.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "ZSM/DirectorMgr.h"
#include "tests/support/fuzz_quiet.h"

namespace {

struct TrackMapFuzzPanic {};

} // namespace

void QUTException::panic(const char*, int, const char*, ...) { throw TrackMapFuzzPanic{}; }

namespace {

void readWhole(std::vector<uint8_t>& bytes) {
    ZSM::BgmTrackMapFile file(true);
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    try {
        file.read(stream);
    } catch (const TrackMapFuzzPanic&) {}
}

void findKeys(std::vector<uint8_t>& bytes) {
    ZSM::BgmTrackMapFile file(false);
    file.image = bytes.data();
    file.imageSize = uint32_t(bytes.size());
    for (const char* key : {"forest.bms", "n_tutorial.bms", "last.bms"}) {
        try {
            const ZSM::TrackMapRecord record = file.findEntry(key);
            (void)record.firstTrackOf(ZSM::TrackMapRecord::kGround);
        } catch (const TrackMapFuzzPanic&) {}
    }
    // The bytes stay the harness's.
    file.image = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    // A private copy of exactly the input's bytes: the reader may only see
    // them.
    std::vector<uint8_t> bytes(data, data + size);
    readWhole(bytes);
    findKeys(bytes);
    return 0;
}
