// The sound info table: its chunk is converted to host order in place and
// looked up by a mask, two loads and a compare.
#include "QSystem/QAudio/QAISoundTable.h"

#include <cstdio>
#include <cstring>

#include "QASFileView.h"
#include "QSystem/QAudio/QASLog.h"

namespace {

// Holds the one table in use. The records pointers lead into the caller's chunk, which is not
// copied, so that memory must outlive the lookups.
struct TableState {
    uint8_t* chunk = nullptr;
    uint32_t size = 0;
    uint8_t keptByte = 0;
    uint16_t counts[QAISoundTable::kSlots] = {};
    QAISoundInfo* records[QAISoundTable::kSlots] = {};
    uint8_t categoryCount = 0;
    bool loaded = false;
};
TableState sTable;
QASLog::Limit sBadTableLines{8};

void storeU16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void storeU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Rewrites the 36 halfwords at offsets 6 to 76: a count and a first-record number for 18 slots.
// The chunk must still be in file order, since converting it a second time would scramble it.
void convertHeader(uint8_t* chunk) {
    const QASFileView view{chunk, QAISoundTable::kRecordsStart};
    for (uint32_t at = 6; at < 78; at += 2) storeU16(chunk + at, view.u16(at));
}

// The 64-bit offset keeps at + 16 from wrapping for a size near the 32-bit limit. A tail shorter
// than 16 bytes stays unconverted, and recordsInside() leaves it out as well.
void convertRecords(uint8_t* chunk, uint32_t size) {
    for (uint64_t at = QAISoundTable::kRecordsStart; at + 16 <= size; at += 16) {
        const QASFileView view{chunk + at, 16};
        storeU32(chunk + at, view.u32(0));
        storeU16(chunk + at + 6, view.u16(6));
        storeU32(chunk + at + 8, view.u32(8));
    }
}

uint16_t hostU16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Records wholly inside the chunk: a header count running past it is cut to
// what the chunk holds, so no lookup reads outside the data.
uint16_t recordsInside(uint32_t first, uint32_t count, uint32_t size) {
    // With room for 10 records, first 8 and count 5 give 2. The test against room also keeps room
    // - first from going below zero.
    const uint64_t room = size > QAISoundTable::kRecordsStart ? (size - QAISoundTable::kRecordsStart) / 16 : 0;
    if (first >= room) return 0;
    return uint16_t(count < room - first ? count : room - first);
}

// The default case can yield a category beyond the slots, so the caller has to check the result
// against kSlots.
int slotOf(uint32_t id) {
    switch (QAISoundId::kindOf(id)) {
    case QAISoundId::kSequence:
    case QAISoundId::kNone: return QAISoundTable::kSequenceSlot;
    case QAISoundId::kStream: return QAISoundTable::kStreamSlot;
    default: return int(QAISoundId::categoryOf(id));
    }
}

} // namespace

void QAISoundTable::init(void* chunk, uint32_t size, const char* what) {
    // The file's name leads each line, when it is known.
    const char* name = what ? what : "";
    const char* colon = what ? ": " : "";
    // Returning here leaves an earlier table in force, because nothing in sTable has been touched
    // yet.
    if (!chunk || size < kRecordsStart) {
        if (sBadTableLines.take())
            std::fprintf(stderr, "[qaudio] %s%ssound info table of %u bytes is shorter than its header: no table\n",
                         name, colon, size);
        return;
    }
    uint8_t* bytes = static_cast<uint8_t*>(chunk);
    sTable.chunk = bytes;
    sTable.size = size;
    sTable.keptByte = bytes[3];
    convertHeader(bytes);
    convertRecords(bytes, size);
    int highest = -1;
    for (int i = 0; i < kSlots; ++i) {
        // These reads need convertHeader() to have run. Slot 2, for instance, has its count at 14
        // and its first record at 16.
        const uint16_t count = hostU16(bytes + 6 + 4 * i);
        const uint16_t first = hostU16(bytes + 8 + 4 * i);
        const uint16_t inside = recordsInside(first, count, size);
        if (inside != count && sBadTableLines.take())
            std::fprintf(stderr, "[qaudio] %s%ssound info table slot %d: %u records past the table's end ignored\n",
                         name, colon, i, unsigned(count - inside));
        sTable.counts[i] = inside;
        sTable.records[i] = reinterpret_cast<QAISoundInfo*>(bytes + kRecordsStart + 16u * first);
        // Uses the header's count, not the cut one, so a category whose records were all cut off
        // still counts.
        if (i < kEffectSlots && count != 0) highest = i;
    }
    if (highest >= 0) sTable.categoryCount = uint8_t(highest + 1);
    sTable.loaded = true;
}

QAISoundInfo* QAISoundTable::getInfoPointer(uint32_t id) {
    if (!sTable.loaded) return nullptr;
    const int slot = slotOf(id);
    if (slot >= kSlots) return nullptr;
    const uint32_t index = QAISoundId::indexOf(id);
    if (index >= sTable.counts[slot]) return nullptr;
    return sTable.records[slot] + index;
}

// The flags are single bytes at the chunk's start, which the conversion leaves alone.
uint8_t QAISoundTable::getKindFlags(uint32_t id) {
    if (!sTable.loaded) return 0;
    switch (QAISoundId::kindOf(id)) {
    case QAISoundId::kSe: return sTable.chunk[0];
    case QAISoundId::kSequence: return sTable.chunk[1];
    case QAISoundId::kStream: return sTable.chunk[2];
    default: return 0;
    }
}

uint8_t QAISoundTable::getCategoryCount() { return sTable.categoryCount; }

uint16_t QAISoundTable::getEntryCount(uint8_t slot) { return slot < kSlots ? sTable.counts[slot] : 0; }

// Falls back to the index inside the id when there is no record or the kind's flag is off.
uint16_t QAISoundTable::getDataNumber(uint32_t id) {
    const QAISoundInfo* info = getInfoPointer(id);
    if (info && (getKindFlags(id) & QAIKindFlag::kDataNumber)) return info->dataNumber;
    return uint16_t(QAISoundId::indexOf(id));
}

void QAISoundTable::resetForTests() { sTable = TableState{}; }
