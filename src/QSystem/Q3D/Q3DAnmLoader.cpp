/*
 * Turns a big-endian 3D animation file into host order inside its own buffer, then builds an
 * animation object whose tables point into that buffer. The layout functions describe where a
 * block's fields and tables lie, and that one description drives both the byte swapping and the
 * later reading, so the two agree on which tables exist. Loading runs in a fixed order: convert
 * the file, create the object from the kind word, then walk the blocks and let the full or key
 * loader fill the object. The buffer must be writable and must outlive the animation, since table
 * data is not copied here.
 */
#include "QSystem/Q3D/Q3DAnmLoader.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DTypes.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/platform/bytes.h"

namespace {

// The first block starts right after the header, so this is both the smallest acceptable file and
// the starting position of both block walks.
constexpr uint32_t kHeaderSize = 32;
// Stored in byte 16 of the file header once the file has been converted. Swapping a second time
// would undo the first, so this byte decides whether conversion runs at all.
constexpr uint8_t kConvertedMark = 0xA5;
constexpr uint32_t kMagic = Q3DKindCode("Q3D1");

// Block tags as host-order words: a block's tag compares equal to one of these only after
// Q3DAnmConvertFile has swapped it.
constexpr uint32_t kANF1 = Q3DKindCode("ANF1"), kANK1 = Q3DKindCode("ANK1");
constexpr uint32_t kCLF1 = Q3DKindCode("CLF1"), kCLK1 = Q3DKindCode("CLK1");
constexpr uint32_t kPAF1 = Q3DKindCode("PAF1"), kPAK1 = Q3DKindCode("PAK1");
constexpr uint32_t kTRK1 = Q3DKindCode("TRK1"), kTTK1 = Q3DKindCode("TTK1");
constexpr uint32_t kTPT1 = Q3DKindCode("TPT1"), kVAF1 = Q3DKindCode("VAF1");
constexpr uint32_t kVCF1 = Q3DKindCode("VCF1"), kVCK1 = Q3DKindCode("VCK1");

// ---- byte order ----

void swap16(uint8_t* p) { std::swap(p[0], p[1]); }
void swap32(uint8_t* p) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}
// Big-endian words to host order (the host is little-endian).
void swapWords(uint8_t* p, uint32_t bytes, int width) {
    // Any width other than 2 is handled as 4. A tail too short for a whole unit stays as it is: 7
    // bytes at width 2 swap the pairs at 0, 2 and 4 and leave byte 6 alone.
    for (uint32_t i = 0; i + uint32_t(width) <= bytes; i += uint32_t(width)) width == 2 ? swap16(p + i) : swap32(p + i);
}

// Host-order header fields of a converted block; 0 outside it.
uint16_t field16(const uint8_t* b, uint32_t size, uint32_t off) { return off + 2 <= size ? Q3DRead16(b + off) : 0; }
int32_t field32(const uint8_t* b, uint32_t size, uint32_t off) {
    return off + 4 <= size ? int32_t(Q3DRead32(b + off)) : 0;
}

// ---- block layouts ----

// How a table's values are converted.
enum Unit : uint8_t {
    kBytes,      // untouched
    kHalves,     // 16-bit units
    kWords,      // 32-bit units
    kTevEntries, // 28-byte entries: twelve u16, then four bytes
    kPatEntries, // 8-byte entries: u16, u16, two bytes, u16
    kNameTable,  // count and filler, then key and offset per entry
};

// Marks a table whose length can't be worked out from the header. fittingTable refuses it, so such
// a table is neither converted nor handed to an animation.
constexpr uint32_t kNoFit = 0xFFFFFFFFu;

// Where one table is announced in the block header, how its values are swapped and how long it is.
// The length is computed from other header fields, so it means something only when those are in
// host order.
struct TableSpec {
    uint8_t field; // where the table's s32 offset lies in the block
    Unit unit;
    uint32_t length; // bytes, or kNoFit
};

// The tables of one block and its 16- and 32-bit header fields.
struct Layout {
    // The arrays have fixed room and the appending methods don't check it, so a new layout must
    // stay within these sizes. The largest needs at present are 11 halves in layoutTevReg, and 17
    // words and 16 tables in layoutTexMtx.
    uint8_t halves[16];
    int halfCount = 0;
    uint8_t words[24];
    int wordCount = 0;
    TableSpec tables[24];
    int tableCount = 0;
    // Tables start past the header's fields: one that overlaps them would
    // rewrite the counts and offsets the walk reads.
    uint32_t headerEnd = 8;

    // Registers a 16-bit header field for swapping and moves headerEnd past it. With layoutCluster
    // the last word is at 20, so headerEnd ends up 24 and a table offset below 24 is refused.
    void half(uint8_t off) {
        halves[halfCount++] = off;
        if (off + 2u > headerEnd) headerEnd = off + 2u;
    }
    void word(uint8_t off) {
        words[wordCount++] = off;
        if (off + 4u > headerEnd) headerEnd = off + 4u;
    }
    // Both ends are included: 10 to 18 registers 10, 12, 14, 16 and 18.
    void halfRange(uint8_t from, uint8_t to) {
        for (int o = from; o <= to; o += 2) half(uint8_t(o));
    }
    void wordRange(uint8_t from, uint8_t to) {
        for (int o = from; o <= to; o += 4) word(uint8_t(o));
    }
    void table(uint8_t field, Unit unit, uint32_t length) { tables[tableCount++] = {field, unit, length}; }
    // Null means the layout registered no table for that field, which happens for the second set
    // of a texture matrix block whose group count is 0, or for a tag that describe doesn't know.
    const TableSpec* find(uint8_t field) const {
        for (int i = 0; i < tableCount; i++) {
            if (tables[i].field == field) return &tables[i];
        }
        return nullptr;
    }
};

// Entry and name tables need 2 because their widest values are 16-bit.
uint32_t unitAlign(Unit u) { return u == kBytes ? 1 : (u == kWords ? 4 : 2); }

// The table's start when it lies wholly inside the block at an offset
// aligned to its values; else null.
const uint8_t* fittingTable(const uint8_t* b, uint32_t size, const Layout& l, const TableSpec& t) {
    // Both the conversion and BlockReader ask this function, so a table it refuses stays in file
    // order and is never exposed through a pointer.
    const int32_t off = field32(b, size, t.field);
    if (off <= 0 || uint32_t(off) < l.headerEnd || t.length == kNoFit) return nullptr;
    // Added in 64 bits so that a large offset plus a large length can't wrap round to a small sum.
    // A table of length 0 may start exactly at the block's end, which gives a non-null pointer
    // with nothing to read behind it.
    if (uint64_t(uint32_t(off)) + t.length > size) return nullptr;
    const uint8_t* p = b + off;
    // Tests the address and not the offset, so the result also depends on how the buffer itself is
    // aligned.
    if (reinterpret_cast<uintptr_t>(p) % unitAlign(t.unit)) return nullptr;
    return p;
}

// Bytes from `from`'s table to `to`'s (both positive and in order), else
// kNoFit; `to` 0 means the block's end.
uint32_t spanTo(const uint8_t* b, uint32_t size, uint8_t from, uint8_t to) {
    // Offsets 100 and 160 give 60 bytes, and equal offsets give 0. The span includes any padding
    // before the next table, so it is an upper bound on the values and not a count of them.
    const int32_t a = field32(b, size, from);
    const int32_t e = to ? field32(b, size, to) : int32_t(size);
    if (a <= 0 || e <= 0 || e < a) return kNoFit;
    return uint32_t(e - a);
}

// Bytes from `from`'s table to the nearest larger offset among `fields` (or
// the block's end).
uint32_t spanToNext(const uint8_t* b, uint32_t size, uint8_t from, const uint8_t* fields, int n) {
    // Makes no assumption about the order of the tables. With offsets 100, 180 and 140, the table
    // at 100 gets 40 bytes. The table's own field may be in the list, since only strictly larger
    // offsets count, and absent tables with offset 0 drop out the same way.
    const int32_t a = field32(b, size, from);
    if (a <= 0) return kNoFit;
    int64_t end = size;
    for (int i = 0; i < n; i++) {
        const int32_t o = field32(b, size, fields[i]);
        if (o > a && o < end) end = o;
    }
    // The end lies before the start only when the offset points past the block.
    return end < a ? kNoFit : uint32_t(end - a);
}

// A name table's room: to the block's end, or to `limitField`'s table when
// that one follows it.
uint32_t nameRoom(const uint8_t* b, uint32_t size, uint8_t field, uint8_t limitField = 0) {
    // Gives the room available, not the table's real size, which depends on a count inside the
    // table that convertNameTable checks. Fewer than 4 bytes can't hold the count and its filler,
    // so that is no fit.
    const int32_t a = field32(b, size, field);
    if (a <= 0 || uint32_t(a) >= size) return kNoFit;
    uint32_t end = size;
    if (limitField) {
        const int32_t l = field32(b, size, limitField);
        if (l > a && uint32_t(l) < end) end = uint32_t(l);
    }
    return end - uint32_t(a) >= 4 ? end - uint32_t(a) : kNoFit;
}

// The joint table takes 36 bytes per joint in the full form and 54 in the key form, so 2 joints
// make 72 or 108 bytes. The full form sizes its value tables from the counts at 14, 16 and 18. The
// key form uses the gaps between offsets, which requires the tables at 24, 28 and 32 to lie in
// that order.
void layoutTransform(const uint8_t* b, uint32_t size, bool key, Layout& l) {
    l.halfRange(10, 18);
    l.wordRange(20, 32);
    const uint16_t joints = field16(b, size, 12);
    if (!key) {
        l.table(20, kHalves, joints * 36u);
        l.table(24, kWords, field16(b, size, 14) * 4u);
        l.table(28, kHalves, field16(b, size, 16) * 2u);
        l.table(32, kWords, field16(b, size, 18) * 4u);
        return;
    }
    l.table(20, kHalves, joints * 54u);
    l.table(24, kWords, spanTo(b, size, 24, 28));
    l.table(28, kHalves, spanTo(b, size, 28, 32));
    l.table(32, kWords, spanTo(b, size, 32, 0));
}

// Here the key form has a counted table, 6 bytes per entry, while the full form's table is
// measured up to the weights. The weights run to the block's end in both.
void layoutCluster(const uint8_t* b, uint32_t size, bool key, Layout& l) {
    l.halfRange(10, 14);
    l.wordRange(16, 20);
    l.table(16, kHalves, key ? field16(b, size, 12) * 6u : spanTo(b, size, 16, 20));
    l.table(20, kWords, spanTo(b, size, 20, 0));
}

// Each material has a 16-byte entry in the full form and a 24-byte one in the key form. The four
// component tables at 36, 40, 44 and 48 hold single bytes sized by the counts at 16 to 22 when
// full. As keys they hold 16-bit values, each table ending where the next begins and the last at
// the block's end.
void layoutColor(const uint8_t* b, uint32_t size, bool key, Layout& l) {
    l.halfRange(12, 22);
    l.wordRange(24, 48);
    const uint16_t count = field16(b, size, 14);
    l.table(24, kHalves, count * (key ? 24u : 16u));
    l.table(28, kHalves, count * 2u);
    l.table(32, kNameTable, nameRoom(b, size, 32, key ? 36 : 0));
    for (uint8_t c = 0; c < 4; c++) {
        const uint8_t f = uint8_t(36 + 4 * c);
        if (key) {
            l.table(f, kHalves, spanTo(b, size, f, c < 3 ? uint8_t(f + 4) : 0));
        } else {
            l.table(f, kBytes, field16(b, size, uint8_t(16 + 2 * c)));
        }
    }
}

// Two parallel lists, colour and konst, sit in alternating fields. A name table used by both is
// registered once, under field 48, because converting it twice would put it back into file order;
// readTevReg repeats the same comparison to find it.
void layoutTevReg(const uint8_t* b, uint32_t size, Layout& l) {
    static const uint8_t kAll[] = {32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84};
    l.halfRange(10, 30);
    l.wordRange(32, 84);
    const uint16_t colors = field16(b, size, 12), konsts = field16(b, size, 14);
    l.table(32, kTevEntries, colors * 28u);
    l.table(36, kTevEntries, konsts * 28u);
    l.table(40, kHalves, colors * 2u);
    l.table(44, kHalves, konsts * 2u);
    l.table(48, kNameTable, nameRoom(b, size, 48));
    // The konst names may share the colour registers' table.
    if (field32(b, size, 52) != field32(b, size, 48)) l.table(52, kNameTable, nameRoom(b, size, 52));
    // The eight value tables, four per list, have no order that is relied on, so each ends at the
    // nearest later table named in kAll. A table field added to this block has to be added there
    // too.
    for (uint8_t f = 56; f <= 84; f += 4) l.table(f, kHalves, spanToNext(b, size, f, kAll, 14));
}

// Two sets of the same shape, with counts from 12 and tables from 20, then counts from 52 and
// tables from 60. Three track groups make one entry: 6 groups give a 108-byte track table and 2
// entries, hence 4 bytes of material ids, 2 of matrix ids and 24 of centres. The word at 92 is
// swapped with the offsets but is a mode, not a table.
void layoutTexMtx(const uint8_t* b, uint32_t size, Layout& l) {
    l.halfRange(10, 18);
    l.wordRange(20, 48);
    l.halfRange(52, 58);
    l.wordRange(60, 92);
    for (int set = 0; set < 2; set++) {
        const uint8_t base = uint8_t(set ? 52 : 12); // counts
        const uint8_t t = uint8_t(set ? 60 : 20);    // tables
        const uint16_t groups = field16(b, size, base);
        // Zero reads the same in either byte order, so this test is valid even before the header
        // is swapped.
        if (set && !groups) break;
        const uint32_t entries = groups / 3u;
        l.table(t, kHalves, groups * 18u);
        l.table(uint8_t(t + 4), kHalves, entries * 2);
        l.table(uint8_t(t + 8), kNameTable, nameRoom(b, size, uint8_t(t + 8)));
        l.table(uint8_t(t + 12), kBytes, entries);
        l.table(uint8_t(t + 16), kWords, entries * 12);
        l.table(uint8_t(t + 20), kWords, field16(b, size, uint8_t(base + 2)) * 4u);
        l.table(uint8_t(t + 24), kHalves, field16(b, size, uint8_t(base + 4)) * 2u);
        l.table(uint8_t(t + 28), kWords, field16(b, size, uint8_t(base + 6)) * 4u);
    }
}

// The pattern entries hold two single bytes between their 16-bit values, so they need their own
// unit; swapping them as plain halves would exchange those two bytes.
void layoutTexPattern(const uint8_t* b, uint32_t size, Layout& l) {
    l.halfRange(10, 14);
    l.wordRange(16, 28);
    const uint16_t count = field16(b, size, 12);
    l.table(16, kPatEntries, count * 8u);
    l.table(20, kHalves, field16(b, size, 14) * 2u);
    l.table(24, kHalves, count * 2u);
    l.table(28, kNameTable, nameRoom(b, size, 28));
}

void layoutVisibility(const uint8_t* b, uint32_t size, Layout& l) {
    l.halfRange(10, 14);
    l.wordRange(16, 20);
    l.table(16, kHalves, field16(b, size, 12) * 4u);
    l.table(20, kBytes, field16(b, size, 14));
}

// Two vertex lists come first, then four component tables. The index tables at 40 and 44 have no
// length in the header fields used here, so they are measured to the next table, as are the
// component tables in the key form.
void layoutVtxColor(const uint8_t* b, uint32_t size, bool key, Layout& l) {
    static const uint8_t kAll[] = {24, 28, 32, 36, 40, 44, 48, 52, 56, 60};
    l.halfRange(10, 22);
    l.wordRange(24, 60);
    for (uint8_t k = 0; k < 2; k++) {
        const uint16_t entries = field16(b, size, uint8_t(12 + 2 * k));
        l.table(uint8_t(24 + 4 * k), kHalves, entries * (key ? 24u : 16u));
        l.table(uint8_t(32 + 4 * k), kHalves, entries * 4u);
        l.table(uint8_t(40 + 4 * k), kHalves, spanToNext(b, size, uint8_t(40 + 4 * k), kAll, 10));
    }
    for (uint8_t c = 0; c < 4; c++) {
        const uint8_t f = uint8_t(48 + 4 * c);
        if (key) {
            l.table(f, kHalves, spanToNext(b, size, f, kAll, 10));
        } else {
            l.table(f, kBytes, field16(b, size, uint8_t(16 + 2 * c)));
        }
    }
}

// False for a tag of no 3D block.
bool describe(uint32_t tag, const uint8_t* b, uint32_t size, Layout& l) {
    // Pairs each tag with its layout and with the full or key variant. On an unknown tag the
    // layout stays empty, so nothing in the block is swapped and table lookups give null.
    switch (tag) {
    case kANF1: layoutTransform(b, size, false, l); return true;
    case kANK1: layoutTransform(b, size, true, l); return true;
    case kCLF1: layoutCluster(b, size, false, l); return true;
    case kCLK1: layoutCluster(b, size, true, l); return true;
    case kPAF1: layoutColor(b, size, false, l); return true;
    case kPAK1: layoutColor(b, size, true, l); return true;
    case kTRK1: layoutTevReg(b, size, l); return true;
    case kTTK1: layoutTexMtx(b, size, l); return true;
    case kTPT1: layoutTexPattern(b, size, l); return true;
    case kVAF1: layoutVisibility(b, size, l); return true;
    case kVCF1: layoutVtxColor(b, size, false, l); return true;
    case kVCK1: layoutVtxColor(b, size, true, l); return true;
    default: return false;
    }
}

// ---- conversion ----

void convertNameTable(uint8_t* p, uint32_t room) {
    // The count must be swapped before it is used. Entries are swapped only when they fit
    // together: 3 entries need 4 + 12 = 16 bytes of room. What follows the entries is left
    // untouched.
    swap16(p);
    swap16(p + 2);
    const uint32_t count = Q3DRead16(p);
    if (count * 4u + 4u <= room) swapWords(p + 4, count * 4u, 2);
}

// Does no bounds checks of its own: the caller passes a pointer that fittingTable has accepted for
// this same spec.
void convertTable(uint8_t* p, const TableSpec& t) {
    switch (t.unit) {
    case kBytes: break;
    case kHalves: swapWords(p, t.length, 2); break;
    case kWords: swapWords(p, t.length, 4); break;
    case kTevEntries:
        // Swaps the twelve 16-bit values in the first 24 bytes and steps over the last four, which
        // are single bytes.
        for (uint32_t e = 0; e + 28 <= t.length; e += 28) swapWords(p + e, 24, 2);
        break;
    case kPatEntries:
        for (uint32_t e = 0; e + 8 <= t.length; e += 8) {
            swap16(p + e);
            swap16(p + e + 2);
            swap16(p + e + 6);
        }
        break;
    case kNameTable: convertNameTable(p, t.length); break;
    }
}

// True when the header's first four bytes are the magic, in file order or,
// in a converted file, as a host-order word.
bool isAnimationFile(const uint8_t* file) {
    // Conversion reverses the first four bytes, so a converted file no longer starts with the
    // readable text and has to be compared as a word. Reads byte 16, so the caller checks the
    // length first.
    if (file[16] == kConvertedMark) return Q3DRead32(file) == kMagic;
    return std::memcmp(file, "Q3D1", 4) == 0;
}

// The line names the game file being read on this thread, else the
// resource's address.
void report(const void* file, const char* what) {
    if (const char* path = QUTException::ReadingGameFile::current())
        std::printf("[PC Port] animation file %s: %s\n", path, what);
    else
        std::printf("[PC Port] animation file %p: %s\n", file, what);
    std::fflush(stdout);
}

// Where the walk of the blocks stopped short of the count the header gives.
void reportShortWalk(const void* file, uint32_t block, uint32_t blocks, const char* how) {
    char what[128];
    // The index counts from 0, so 1 is added for the message: index 2 of 5 is printed as block 3
    // of the 5.
    std::snprintf(what, sizeof what, "block %u of the %u it counts %s; the rest is not read", unsigned(block + 1),
                  unsigned(blocks), how);
    report(file, what);
}

// A header that claims more bytes than were loaded: the loaded ones are read.
void noteClaimedSize(const uint8_t* file, uint32_t length) {
    // The size word stays big-endian even in a converted file, so this read is right before and
    // after conversion.
    const uint32_t claimed = pcplat::read_be32(file + 8);
    if (claimed <= length) return;
    char what[112];
    std::snprintf(what, sizeof what, "its header's size of %u bytes exceeds the %u there are; ignored",
                  unsigned(claimed), unsigned(length));
    report(file, what);
}

// ---- reading ----

// A block being read: its layout and typed table pointers.
struct BlockReader {
    // Points into the file buffer without owning it. The block must already be in host order.
    const uint8_t* b;
    uint32_t size;
    Layout layout;

    BlockReader(uint32_t tag, const uint8_t* block, uint32_t size_) : b(block), size(size_) {
        // The result is not needed: an unknown tag leaves the layout empty, and each table then
        // reads as null.
        describe(tag, b, size, layout);
    }
    uint16_t u16(uint32_t off) const { return field16(b, size, off); }
    template <typename T>
    T* table(uint8_t field) const {
        // Null when the layout has no such table or when it doesn't fit. Counts are read
        // separately and stored regardless, so a nonzero count doesn't prove that its table is
        // there. The const is cast away because material ids are handed out as writable.
        const TableSpec* t = layout.find(field);
        return t ? reinterpret_cast<T*>(const_cast<uint8_t*>(fittingTable(b, size, layout, *t))) : nullptr;
    }
    // When the table is missing or doesn't fit, the target keeps whatever it held before.
    void names(uint8_t field, QUTNameTab& out) const {
        const TableSpec* t = layout.find(field);
        const uint8_t* p = t ? fittingTable(b, size, layout, *t) : nullptr;
        if (p) out.setResource(p, t->length);
    }
    // Play mode, frame count and the frame set back to the start.
    void common(Q3DAnmBase* anm, uint32_t frameField = 10) const {
        // The play mode is a single byte and so needs no swapping. The frame count is at 10 except
        // in colour blocks, which pass 12.
        anm->playMode = size > 8 ? b[8] : 0;
        anm->frameMax = int16_t(u16(frameField));
        anm->frame = 0.0f;
    }
    uint8_t byte9() const { return size > 9 ? b[9] : 0; }
};

// The field numbers here and in the other read functions must match those registered by the
// block's layout function; a table field that isn't registered there comes back null.
void readTransformFull(const BlockReader& r, Q3DAnmTransformFull* a) {
    r.common(a);
    a->jointCount = r.u16(12);
    a->jointTable = r.table<const Q3DAnmChannel>(20);
    a->scaleValues = r.table<const float>(24);
    a->rotationValues = r.table<const int16_t>(28);
    a->translationValues = r.table<const float>(32);
}

void readTransformKey(const BlockReader& r, Q3DAnmTransformKey* a) {
    r.common(a);
    a->rotationShift = r.byte9();
    a->jointCount = r.u16(12);
    a->jointTable = r.table<const Q3DAnmKeyTable>(20);
    a->scaleValues = r.table<const float>(24);
    a->rotationValues = r.table<const int16_t>(28);
    a->translationValues = r.table<const float>(32);
}

// Shared by the full and key forms, whose header fields agree. They differ in the entry type at 24
// and in the width of the component values, which the two callers read.
void readColorCommon(const BlockReader& r, Q3DAnmColor* a) {
    r.common(a, 12);
    a->anmMaterialCount = r.u16(14);
    for (int c = 0; c < 4; c++) a->valueCount[c] = r.u16(uint32_t(16 + 2 * c));
    a->materialIds = r.table<uint16_t>(28);
    r.names(32, a->nameTab);
}

void readColorFull(const BlockReader& r, Q3DAnmColorFull* a) {
    readColorCommon(r, a);
    a->table = r.table<const Q3DAnmChannel>(24);
    for (int c = 0; c < 4; c++) a->values[c] = r.table<const uint8_t>(uint8_t(36 + 4 * c));
}

void readColorKey(const BlockReader& r, Q3DAnmColorKey* a) {
    readColorCommon(r, a);
    a->table = r.table<const Q3DAnmKeyTable>(24);
    for (int c = 0; c < 4; c++) a->values[c] = r.table<const int16_t>(uint8_t(36 + 4 * c));
}

void readClusterFull(const BlockReader& r, Q3DAnmClusterFull* a) {
    r.common(a);
    a->table = r.table<const Q3DAnmChannel>(16);
    a->weights = r.table<const float>(20);
}

void readClusterKey(const BlockReader& r, Q3DAnmClusterKey* a) {
    r.common(a);
    a->table = r.table<const Q3DAnmKeyTable>(16);
    a->weights = r.table<const float>(20);
}

// The list number picks the interleaved fields. List 0 uses the count at 12, value counts from 16
// and values from 56; list 1 uses 14, 24 and 72. Their entry tables are at 32 and 36, their
// material ids at 40 and 44.
void readTevRegs(const BlockReader& r, Q3DAnmTevRegKey::Regs& regs, int list) {
    regs.count = r.u16(uint32_t(12 + 2 * list));
    for (int c = 0; c < 4; c++) regs.valueCount[c] = r.u16(uint32_t(16 + 8 * list + 2 * c));
    regs.table = r.table<const Q3DAnmTevRegEntry>(uint8_t(32 + 4 * list));
    regs.materialIds = r.table<uint16_t>(uint8_t(40 + 4 * list));
    for (int c = 0; c < 4; c++) regs.values[c] = r.table<const int16_t>(uint8_t(56 + 16 * list + 4 * c));
}

void readTevReg(const BlockReader& r, Q3DAnmTevRegKey* a) {
    r.common(a);
    readTevRegs(r, a->color, 0);
    readTevRegs(r, a->konst, 1);
    r.names(48, a->color.nameTab);
    // A konst list naming the colour registers' table shares it.
    r.names(field32(r.b, r.size, 52) == field32(r.b, r.size, 48) ? 48 : 52, a->konst.nameTab);
}

void readTexMtx(const BlockReader& r, Q3DAnmTextureSRTKey* a) {
    r.common(a);
    a->rotationShift = r.byte9();
    for (int s = 0; s < 2; s++) {
        Q3DAnmTextureSRTKey::Set& set = a->sets[s];
        const uint8_t base = uint8_t(s ? 52 : 12);
        const uint8_t t = uint8_t(s ? 60 : 20);
        // Clears the set first, because names() doesn't touch its target when there is no table,
        // and names from an earlier read would otherwise remain.
        set = Q3DAnmTextureSRTKey::Set{};
        set.trackGroupCount = r.u16(base);
        set.scaleCount = r.u16(uint32_t(base + 2));
        set.rotationCount = r.u16(uint32_t(base + 4));
        set.translationCount = r.u16(uint32_t(base + 6));
        set.table = r.table<const Q3DAnmKeyTable>(t);
        set.materialIds = r.table<uint16_t>(uint8_t(t + 4));
        if (field32(r.b, r.size, uint8_t(t + 8))) r.names(uint8_t(t + 8), set.nameTab);
        set.texMtxIds = r.table<const uint8_t>(uint8_t(t + 12));
        set.centres = r.table<const float>(uint8_t(t + 16));
        set.scaleValues = r.table<const float>(uint8_t(t + 20));
        set.rotationValues = r.table<const int16_t>(uint8_t(t + 24));
        set.translationValues = r.table<const float>(uint8_t(t + 28));
    }
    // Only the value 1 selects mode 1. Any other value gives 0, as does a block too short to hold
    // this word.
    a->texMtxMode = field32(r.b, r.size, 92) == 1 ? 1 : 0;
}

void readTexPattern(const BlockReader& r, Q3DAnmTexPattern* a) {
    r.common(a);
    a->anmMaterialCount = r.u16(12);
    a->valueCount = r.u16(14);
    a->table = r.table<const Q3DAnmTexPatternEntry>(16);
    a->texNumbers = r.table<const uint16_t>(20);
    a->materialIds = r.table<uint16_t>(24);
    r.names(28, a->nameTab);
}

void readVisibility(const BlockReader& r, Q3DAnmVisibilityFull* a) {
    r.common(a);
    a->shapeCount = r.u16(12);
    a->valueCount = r.u16(14);
    a->table = r.table<const Q3DAnmChannel>(16);
    a->values = r.table<const uint8_t>(20);
}

// Fills what both forms have in common: the entry counts, vertex lists and index tables of the two
// lists. The callers add the tables whose types differ.
void readVtxCommon(const BlockReader& r, Q3DAnmVtxColor* a) {
    r.common(a);
    for (uint8_t k = 0; k < 2; k++) {
        a->entryCount[k] = r.u16(uint32_t(12 + 2 * k));
        a->vertexLists[k] = r.table<const Q3DAnmVtxIndexList>(uint8_t(32 + 4 * k));
        a->vertexIndices[k] = r.table<const uint16_t>(uint8_t(40 + 4 * k));
    }
}

void readVtxFull(const BlockReader& r, Q3DAnmVtxColorFull* a) {
    readVtxCommon(r, a);
    for (uint8_t k = 0; k < 2; k++) a->tables[k] = r.table<const Q3DAnmChannel>(uint8_t(24 + 4 * k));
    for (uint8_t c = 0; c < 4; c++) a->values[c] = r.table<const uint8_t>(uint8_t(48 + 4 * c));
}

void readVtxKey(const BlockReader& r, Q3DAnmVtxColorKey* a) {
    readVtxCommon(r, a);
    for (uint8_t k = 0; k < 2; k++) a->tables[k] = r.table<const Q3DAnmKeyTable>(uint8_t(24 + 4 * k));
    for (uint8_t c = 0; c < 4; c++) a->values[c] = r.table<const int16_t>(uint8_t(48 + 4 * c));
}

// The class a kind tag builds, and whether the key loader reads it.
Q3DAnmBase* createForKind(uint32_t kind, bool* key) {
    *key = true;
    // The flag must agree with the readBlock that handles the class, or the blocks would be
    // skipped. Texture pattern and visibility animations belong to the full loader. The object is
    // allocated with new and passes to the caller.
    switch (kind) {
    case Q3DKindCode("bck1"): return new Q3DAnmTransformKey;
    case Q3DKindCode("blk1"): return new Q3DAnmClusterKey;
    case Q3DKindCode("bpk1"): return new Q3DAnmColorKey;
    case Q3DKindCode("brk1"): return new Q3DAnmTevRegKey;
    case Q3DKindCode("btk1"): return new Q3DAnmTextureSRTKey;
    case Q3DKindCode("bxk1"): return new Q3DAnmVtxColorKey;
    default: break;
    }
    *key = false;
    switch (kind) {
    case Q3DKindCode("bca1"): return new Q3DAnmTransformFull;
    case Q3DKindCode("bla1"): return new Q3DAnmClusterFull;
    case Q3DKindCode("bpa1"): return new Q3DAnmColorFull;
    case Q3DKindCode("btp1"): return new Q3DAnmTexPattern;
    case Q3DKindCode("bva1"): return new Q3DAnmVisibilityFull;
    case Q3DKindCode("bxa1"): return new Q3DAnmVtxColorFull;
    default: return nullptr;
    }
}

} // namespace

void Q3DAnmConvertBlock(uint8_t* block, uint32_t size) {
    // The tag must already be in host order, which Q3DAnmConvertFile sees to before it calls this.
    const uint32_t tag = Q3DRead32(block);
    Layout l;
    // The header fields first: the table lengths come from them.
    if (!describe(tag, block, size, l)) return;
    // A first layout is used only for its field positions, since its table lengths were computed
    // from counts still in file order. Fields beyond the end of a short block are skipped.
    for (int i = 0; i < l.halfCount; i++) {
        if (l.halves[i] + 2u <= size) swap16(block + l.halves[i]);
    }
    for (int i = 0; i < l.wordCount; i++) {
        if (l.words[i] + 4u <= size) swap32(block + l.words[i]);
    }
    // Described again now that the counts and offsets are in host order: 2 joints stored as 00 02
    // would read as 512 in the first pass and as 2 here.
    Layout tables;
    describe(tag, block, size, tables);
    for (int i = 0; i < tables.tableCount; i++) {
        if (uint8_t* p = const_cast<uint8_t*>(fittingTable(block, size, tables, tables.tables[i])))
            convertTable(p, tables.tables[i]);
    }
}

// Returns true for a file that is converted now or was before, so it can be called repeatedly on
// one buffer. False means that the buffer was not changed.
bool Q3DAnmConvertFile(void* resource, uint32_t length, Q3DAnmBlockConverter convertBlock) {
    auto* file = static_cast<uint8_t*>(resource);
    if (!file || length < kHeaderSize || !isAnimationFile(file)) return false;
    if (file[16] == kConvertedMark) return true;
    // Swaps the magic, the kind and the block count. The size at 8 is left out on purpose, as load
    // and noteClaimedSize read it big-endian.
    swap32(file);
    swap32(file + 4);
    swap32(file + 12);
    const uint32_t blocks = Q3DRead32(file + 12);
    uint32_t pos = kHeaderSize;
    for (uint32_t i = 0; i < blocks; i++) {
        // pos never passes length, because each step adds a size already checked against what
        // remains; the unsigned subtraction therefore can't wrap.
        if (length - pos < 8) break;
        const uint32_t size = pcplat::read_be32(file + pos + 4);
        // A block past the buffer's end is left as it is, and so is the rest.
        if (size > length - pos) break;
        uint8_t* b = file + pos;
        swap32(b);
        swap32(b + 4);
        // Without a converter just the block's tag and size are swapped, and its contents stay in
        // file order.
        if (convertBlock) convertBlock(b, size);
        // A size below 8 doesn't even cover the tag and size words, so it can't lead to the next
        // block. With size 0 the loop would stay here and swap the same words back and forth.
        if (size < 8) break;
        pos += size;
    }
    file[16] = kConvertedMark;
    return true;
}

// Expects a converted file of at least the header's length. It hands each block to the loader's
// own readBlock and stops with a message at the first one that doesn't fit, so the animation keeps
// what earlier blocks supplied.
void Q3DAnmLoader::walk(Q3DAnmBase* anm, const uint8_t* file, uint32_t length) {
    const uint32_t blocks = Q3DRead32(file + 12);
    uint32_t pos = kHeaderSize;
    for (uint32_t i = 0; i < blocks; i++) {
        const uint8_t* b = file + pos;
        // The left test comes first so that the size word is read only when 8 bytes remain.
        if (length - pos < 8 || Q3DRead32(b + 4) > length - pos)
            return reportShortWalk(file, i, blocks, "runs past the file's end");
        const uint32_t size = Q3DRead32(b + 4);
        // Even a block shorter than its header is passed on: header reads outside it give 0 and
        // its tables give null. If it is the last one counted, the walk ends without a message.
        readBlock(anm, Q3DRead32(b), b, size);
        if (size < 8) {
            if (i + 1 < blocks) reportShortWalk(file, i, blocks, "is shorter than its header");
            return;
        }
        pos += size;
    }
}

// Conversion has to come before the kind is read, since both the kind and the block count are
// needed in host order. A new object is returned even when the walk stops early, so it may be
// partly filled; null is returned for a null, short, foreign or unknown-kind resource.
Q3DAnmBase* Q3DAnmLoader::load(void* resource, uint32_t length) {
    if (!resource) return nullptr;
    auto* file = static_cast<uint8_t*>(resource);
    if (length < kHeaderSize) {
        report(resource, "shorter than its header; not loaded");
        return nullptr;
    }
    if (!Q3DAnmConvertFile(file, length, Q3DAnmConvertBlock)) {
        report(resource, "not a 3D animation; not loaded");
        return nullptr;
    }
    noteClaimedSize(file, length);
    bool key = false;
    Q3DAnmBase* anm = createForKind(Q3DRead32(file + 4), &key);
    if (!anm) {
        report(resource, "of an unknown kind; not loaded");
        return nullptr;
    }
    if (key) {
        Q3DAnmKeyLoader_v15().setResource(anm, file, length);
    } else {
        Q3DAnmFullLoader_v15().setResource(anm, file, length);
    }
    return anm;
}

// Takes the length from the header, so at least 12 bytes must be readable and the buffer must
// really hold the size stated there. Callers that know the loaded length should pass it to the
// other overload.
Q3DAnmBase* Q3DAnmLoader::load(void* resource) {
    if (!resource) return nullptr;
    // The file size is never converted: it stays as the file has it.
    return load(resource, pcplat::read_be32(static_cast<const uint8_t*>(resource) + 8));
}

// Doesn't convert anything, so a direct caller must have run Q3DAnmConvertFile on the resource
// first. Null arguments or a length below the header's leave the animation as it was.
void Q3DAnmFullLoader_v15::setResource(Q3DAnmBase* anm, const void* resource, uint32_t length) {
    if (anm && resource && length >= kHeaderSize) walk(anm, static_cast<const uint8_t*>(resource), length);
}

void Q3DAnmKeyLoader_v15::setResource(Q3DAnmBase* anm, const void* resource, uint32_t length) {
    if (anm && resource && length >= kHeaderSize) walk(anm, static_cast<const uint8_t*>(resource), length);
}

// The tag and the object's kind must both match before the cast, because the kind number is what
// tells which class the object is. A block meant for another kind is passed over silently.
void Q3DAnmFullLoader_v15::readBlock(Q3DAnmBase* anm, uint32_t tag, const uint8_t* block, uint32_t size) {
    const int kind = anm->getKind();
    const BlockReader r(tag, block, size);
    if (tag == kANF1 && kind == 9) readTransformFull(r, static_cast<Q3DAnmTransformFull*>(anm));
    if (tag == kPAF1 && kind == 10) readColorFull(r, static_cast<Q3DAnmColorFull*>(anm));
    if (tag == kTPT1 && kind == 2) readTexPattern(r, static_cast<Q3DAnmTexPattern*>(anm));
    if (tag == kVAF1 && kind == 6) readVisibility(r, static_cast<Q3DAnmVisibilityFull*>(anm));
    if (tag == kCLF1 && kind == 12) readClusterFull(r, static_cast<Q3DAnmClusterFull*>(anm));
    if (tag == kVCF1 && kind == 14) readVtxFull(r, static_cast<Q3DAnmVtxColorFull*>(anm));
}

// The key counterpart, with the same double test. If a file repeats a matching block, the later
// one overwrites the fields set by the earlier.
void Q3DAnmKeyLoader_v15::readBlock(Q3DAnmBase* anm, uint32_t tag, const uint8_t* block, uint32_t size) {
    const int kind = anm->getKind();
    const BlockReader r(tag, block, size);
    if (tag == kANK1 && kind == 8) readTransformKey(r, static_cast<Q3DAnmTransformKey*>(anm));
    if (tag == kPAK1 && kind == 11) readColorKey(r, static_cast<Q3DAnmColorKey*>(anm));
    if (tag == kCLK1 && kind == 13) readClusterKey(r, static_cast<Q3DAnmClusterKey*>(anm));
    if (tag == kTRK1 && kind == 5) readTevReg(r, static_cast<Q3DAnmTevRegKey*>(anm));
    if (tag == kTTK1 && kind == 4) readTexMtx(r, static_cast<Q3DAnmTextureSRTKey*>(anm));
    if (tag == kVCK1 && kind == 15) readVtxKey(r, static_cast<Q3DAnmVtxColorKey*>(anm));
}
