// Fuzz target of the conductor lists: the input is read as a list, and
// every floor it names is looked up with the music its name chooses. The
// program defines the assertion sink itself, one that throws, so that a
// list refused (a name too long, "endoffile" or a leading digit as a name,
// the data's end inside the list, a name outside the known families) ends
// that input instead of the process.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "ZSGame/SysFactory.h"
#include "ZSGame/ZibSceneMgr.h"
#include "tests/support/fuzz_quiet.h"

namespace {

struct ConductorFuzzPanic {};

} // namespace

void QUTException::panic(const char*, int, const char*, ...) { throw ConductorFuzzPanic{}; }

namespace {

void lookUpEveryFloor(const ZSGame::ConductorList& list) {
    for (int entry = 0; entry < list.entryCount; ++entry)
        for (int floor = 0; floor < list.entries[entry].floorCount; ++floor) {
            try {
                (void)ZSGame::getCaveBgmInfo(list, uint8_t(entry), uint8_t(floor));
            } catch (const ConductorFuzzPanic&) {}
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    // A private copy of exactly the input's bytes: the list may only see them.
    std::vector<uint8_t> bytes(data, data + size);
    ZSGame::ConductorList list;
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    try {
        list.read(stream);
    } catch (const ConductorFuzzPanic&) {
        return 0;
    }
    lookUpEveryFloor(list);
    return 0;
}
