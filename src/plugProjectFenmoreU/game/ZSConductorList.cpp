// The conductor lists: for each cave of an area (or each challenge course)
// the conductor file of each of its floors, read as text tokens no further
// than the loaded file.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "ZSGame/SysFactory.h"

namespace {

constexpr const char* kZSConductorListSource = "src/plugProjectFenmoreU/ZSGame";
constexpr const char* kZSConductorListAssert = "Z2Assert";
constexpr const char kZSConductorListEnd[] = "endoffile";
// From the tail of the current heap, so that the list leaves no hole among
// the scene's own blocks when it goes.
constexpr int kZSConductorListTailAlign = -32;

[[noreturn]] void listStop(int line) { QUTException::panic(kZSConductorListSource, line, kZSConductorListAssert); }

// A list whose counts run past its text: what lies past it (the zeroes
// that round the image up) reads as empty entries and names, as the game
// reads them, and the log says so once a read.
struct ListEnd {
    const char* path;
    bool told = false;
    void check(Stream& stream, uint8_t entry, uint8_t count) {
        if (told || textTokenFollows(stream)) return;
        told = true;
        std::printf("[PC Port] Audio: %s ends inside its entry %u of the %u it counts: what it lacks reads as empty\n",
                    path ? path : "a conductor list", unsigned(entry), unsigned(count));
        std::fflush(stdout);
    }
};

} // namespace

namespace ZSGame {

ConductorList* ConductorList::create() {
    checkNoneForTail();
    return new (kZSConductorListTailAlign) ConductorList;
}

ConductorList::~ConductorList() {
    if (entries)
        for (uint8_t i = 0; i < entryCount; ++i) delete[] entries[i].names;
    delete[] entries;
    entries = nullptr;
}

void ConductorList::checkName(const char* name) {
    if (std::strcmp(name, kZSConductorListEnd) == 0) listStop(156);
    if (std::isdigit(static_cast<unsigned char>(name[0]))) listStop(158);
}

int32_t ConductorList::read(Stream& stream) {
    const uint8_t count = stream.readByte();
    if (entries) listStop(140);
    entryCount = count;
    entries = new (kZSConductorListTailAlign) Entry[count];
    ListEnd end{sourcePath()};
    for (uint8_t i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        end.check(stream, i, count);
        const uint8_t floors = stream.readByte();
        entry.floorCount = floors;
        if (floors == 0) continue;
        entry.names = new (kZSConductorListTailAlign) char[floors][kNameBytes];
        for (uint8_t floor = 0; floor < floors; ++floor) {
            end.check(stream, i, count);
            stream.readString(entry.names[floor], kNameBytes - 1);
            checkName(entry.names[floor]);
        }
    }
    return 1;
}

const char* ConductorList::getName(uint8_t entry, uint8_t floor) const {
    if (entry >= entryCount || !entries) listStop(175);
    if (floor >= entries[entry].floorCount || !entries[entry].names) listStop(176);
    return entries[entry].names[floor];
}

} // namespace ZSGame
