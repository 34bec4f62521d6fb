// Model files: the 32-byte header ("Q3D2", a kind word, the total size, the
// block count) and the blocks that follow it, and their conversion to host
// byte order in place, once. A converted file holds its magic as the host
// number kQ3DModelMagic; a file that still holds the bytes "Q3D2" is
// converted when a loader first sees it, so a buffer shared by several
// loaders is never converted twice.
//
// Files come from disc: the conversion is told the buffer's length and first
// checks that the header, every block and every table and count it converts
// lie inside both the length and their block. A file that does not fit is
// refused with one log line before a byte of it changes.
//
// Display-list data stays big-endian (the graphics translator reads command
// fields that way); only the vertex values a shape list sends directly, not
// by index, are turned to host order, as the translator reads those.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DTypes.h"

inline constexpr uint32_t kQ3DModelMagic = Q3DKindCode("Q3D2");
inline constexpr uint32_t kQ3DKindBmd2 = Q3DKindCode("bmd2");
inline constexpr uint32_t kQ3DKindBmd3 = Q3DKindCode("bmd3");
inline constexpr uint32_t kQ3DKindBdl3 = Q3DKindCode("bdl3");
inline constexpr uint32_t kQ3DKindBdl4 = Q3DKindCode("bdl4");

inline constexpr uint32_t kQ3DTagINF1 = Q3DKindCode("INF1");
inline constexpr uint32_t kQ3DTagVTX1 = Q3DKindCode("VTX1");
inline constexpr uint32_t kQ3DTagEVP1 = Q3DKindCode("EVP1");
inline constexpr uint32_t kQ3DTagDRW1 = Q3DKindCode("DRW1");
inline constexpr uint32_t kQ3DTagJNT1 = Q3DKindCode("JNT1");
inline constexpr uint32_t kQ3DTagSHP1 = Q3DKindCode("SHP1");
inline constexpr uint32_t kQ3DTagMAT2 = Q3DKindCode("MAT2");
inline constexpr uint32_t kQ3DTagMAT3 = Q3DKindCode("MAT3");
inline constexpr uint32_t kQ3DTagMDL3 = Q3DKindCode("MDL3");
inline constexpr uint32_t kQ3DTagTEX1 = Q3DKindCode("TEX1");

inline constexpr uint32_t kQ3DModelHeaderSize = 32;
// The mark byte 25 of a texture header takes once it is in host order.
inline constexpr uint8_t kQ3DTexConvertedMark = 0xA5;

// Converts `file` in place when it still holds the magic in file order.
// True when the file is in host order afterwards (now or from an earlier
// conversion); false, with one log line and nothing changed, for a file
// whose header, blocks or tables do not fit in `length` bytes. A buffer with
// neither magic gives false without a line (it is not a model file).
bool Q3DConvertModelFile(void* file, uint32_t length);

// The total size the header gives (byte 8, which stays as stored): the length
// the loaders' forms without one believe.
uint32_t Q3DModelFileSize(const void* file);

// One block of a converted file, as the loaders walk them.
struct Q3DModelBlock {
    const uint8_t* data; // the block's header
    uint32_t tag;
    uint32_t size; // header included; inside the file
};

// Walks the blocks of a converted file of `length` bytes, in order. The walk
// stops at the block count, or at a block that would run past the length.
class Q3DModelBlockWalker {
public:
    Q3DModelBlockWalker(const void* file, uint32_t length);
    // The next block, or false at the end.
    bool next(Q3DModelBlock& block);
    uint32_t kind() const { return mKind; }

private:
    const uint8_t* mFile;
    uint32_t mLength;
    uint32_t mKind = 0;
    uint32_t mLeft = 0;
    uint32_t mAt = kQ3DModelHeaderSize;
};
