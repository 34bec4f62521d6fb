// The display-list writer: a write record over a caller's buffer, the list
// current on the calling thread, and the byte-level appends every command
// writer is built from.
//
// Lists are big-endian on every host: multi-byte values go in most
// significant byte first, whatever the host's own byte order. Four command forms exist:
//   CP register load   0x08, register (1 byte), value (4 bytes)
//   XF register load   0x10, count - 1 (2 bytes), first address (2 bytes), values
//   BP register load   0x61, one word: register in the top byte, value below
//   padding            0x00
//
// Every append checks the room left before it writes; a list that is too
// short ends the program through GDReportOverflow. Operations that write a
// whole group also check for the group first, so that the report comes before
// any byte of the group is written.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The write record of one display list. The writer never allocates or frees:
// the buffer belongs to whoever owns the record.
struct GDList {
    uint8_t* begin;
    uint32_t capacity;
    uint8_t* ptr; // where the next byte goes
    uint8_t* end; // begin + capacity
};

// The list every writer operation appends to; null while no list is open on
// this thread. Owners open a list by initialising a record over their buffer
// and storing its address here, and close it by padding, reading the used
// length, flushing and storing null.
// Constant-initialised, so that reading it costs no initialisation check.
extern thread_local constinit GDList* GDCurrentList;

void GDInitDisplayList(GDList* list, void* buffer, int length);
// Zero bytes up to the next multiple of 32 of the write address (never past
// the list's end); nothing when already aligned.
void GDPadCurrentTo32Bytes();
// Hands the current list's buffer to the host's cache maintenance.
void GDFlushCurrentList();
// "[PC Port] GD display list overflow: ..." on standard error, then abort.
[[noreturn]] void GDReportOverflow();

// Command form bytes.
inline constexpr uint8_t GD_CP_LOAD = 0x08;
inline constexpr uint8_t GD_XF_LOAD = 0x10;
inline constexpr uint8_t GD_BP_LOAD = 0x61;
// The BP register whose load masks the bits the next BP load may change.
inline constexpr uint8_t GD_BP_MASK = 0xFE;

// ---- position in the current list ----

inline uint32_t GDGetCurrOffset() { return uint32_t(GDCurrentList->ptr - GDCurrentList->begin); }
inline uint8_t* GDGetCurrPointer() { return GDCurrentList->ptr; }
// Moves the write pointer to begin + offset (patching rewrites commands where
// they were first written). The next append checks the room as usual.
inline void GDSetCurrOffset(uint32_t offset) { GDCurrentList->ptr = GDCurrentList->begin + offset; }

// Reports the overflow unless `n` more bytes fit. Also safe when a patch
// offset has moved the write pointer past the end.
inline void GDCheckRoom(uint32_t n) {
    const GDList* l = GDCurrentList;
    if (l->end - l->ptr < std::ptrdiff_t(n)) GDReportOverflow();
}

// ---- appends (each checks its own bytes) ----

// A 32-bit store in list order at any address. Its access type is not a
// character type, so the compiler knows it leaves the list record alone and
// keeps the write pointer in a register across runs of appends.
struct __attribute__((packed)) GDUnalignedWord {
    uint32_t value;
};
inline void GDStoreWord(uint8_t* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    reinterpret_cast<GDUnalignedWord*>(p)->value = v;
}

inline void GDWrite_u8(uint8_t v) {
    GDCheckRoom(1);
    *GDCurrentList->ptr++ = v;
}

inline void GDWrite_u16(uint16_t v) {
    GDCheckRoom(2);
    uint8_t* p = GDCurrentList->ptr;
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
    GDCurrentList->ptr = p + 2;
}

inline void GDWrite_u32(uint32_t v) {
    GDCheckRoom(4);
    GDStoreWord(GDCurrentList->ptr, v);
    GDCurrentList->ptr += 4;
}

// A float as its IEEE single-precision bit pattern.
inline void GDWrite_f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    GDWrite_u32(bits);
}

// ---- command forms ----

// Written field by field, each field checked on its own.
inline void GDWriteCPCmd(uint8_t reg, uint32_t value) {
    GDWrite_u8(GD_CP_LOAD);
    GDWrite_u8(reg);
    GDWrite_u32(value);
}

// The header of an XF load of `count` consecutive words from `address`;
// the caller appends the words.
inline void GDWriteXFCmdHdr(uint16_t address, uint16_t count) {
    GDWrite_u8(GD_XF_LOAD);
    GDWrite_u16(uint16_t(count - 1));
    GDWrite_u16(address);
}

inline void GDWriteXFCmd(uint16_t address, uint32_t value) {
    GDWriteXFCmdHdr(address, 1);
    GDWrite_u32(value);
}

// A BP load of a whole word (register number in its top byte): two
// overlapping word stores, 0x61 with the word's top three bytes, then the word.
inline void GDWriteBPCmd(uint32_t word) {
    GDList* l = GDCurrentList;
    uint8_t* p = l->ptr;
    if (l->end - p < 5) GDReportOverflow();
    GDStoreWord(p, uint32_t(GD_BP_LOAD) << 24 | word >> 8);
    GDStoreWord(p + 1, word);
    l->ptr = p + 5;
}

// A BP load of register `reg` with a 24-bit value; bits above the value's 24
// never reach the register byte.
inline void GDWriteBPReg(uint8_t reg, uint32_t value) { GDWriteBPCmd(uint32_t(reg) << 24 | (value & 0xFFFFFFu)); }

// The BP mask load: only the bits set in `mask` change in the next BP load.
inline void GDWriteBPMask(uint32_t mask) { GDWriteBPReg(GD_BP_MASK, mask); }

// ---- value conversions shared by the command writers ----

// A float truncated towards zero to an integer, saturated at the ends of the
// 32-bit range; not-a-number gives 0. Values from files reach the writers, so
// the plain conversion (undefined outside the range) is never used.
inline int32_t GDTruncToS32(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}
