/*
 * Turns vertex descriptors, array addresses, attribute formats and the general mode into packed
 * register words and writes them to the display list. Attribute lists are first read into plain
 * structs, which hold defaults for whatever the list leaves out; helpers then shift the fields
 * into words, and the public setters send those. Both kinds of list must end with GD_ATTR_END, as
 * the readers have no other stop.
 */
#include "QSystem/Q3D/GDGeometry.h"

#include "QSystem/Q3D/GDBase.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"

namespace {

constexpr uint32_t kAttrPosition = 9;
constexpr uint32_t kAttrNormal = 10;
constexpr uint32_t kAttrColor0 = 11;
constexpr uint32_t kAttrColor1 = 12;
constexpr uint32_t kAttrTex0 = 13;
constexpr uint32_t kAttrTex7 = 20;
constexpr uint32_t kAttrNbt = 25;

// What a descriptor list says, attribute by attribute.
struct VertexDesc {
    uint32_t type[21] = {}; // attributes 0-20
    // The plain normal and the normal with its tangents share one register field, so they are kept
    // here and not in type[].
    uint32_t normalType = 0;
    uint32_t normalCount = 0;
    uint32_t colorCount = 0;
    uint32_t texCount = 0;
};

VertexDesc readDescList(const GDAttrDesc* list) {
    VertexDesc d;
    d.type[kAttrPosition] = 1; // the position is direct unless the list says otherwise
    for (const GDAttrDesc* e = list; e->attr != GD_ATTR_END; e++) {
        uint32_t a = e->attr;
        if (a == kAttrNormal || a == kAttrNbt) {
            // An entry of type 0 is passed over, so it does not cancel a normal given earlier; of
            // several non-zero entries the last one wins.
            if (e->type != 0) {
                d.normalType = e->type;
                d.normalCount = (a == kAttrNormal) ? 1 : 2;
            }
            continue;
        }
        if (a > kAttrTex7) continue; // 21-24 and above 25
        d.type[a] = e->type;
        // Absent attributes must not count. Each non-zero entry raises the count, so a list should
        // name an attribute once.
        if (e->type == 0) continue;
        if (a == kAttrColor0 || a == kAttrColor1) d.colorCount++;
        if (a >= kAttrTex0) d.texCount++;
    }
    return d;
}

// Nine one-bit flags, then two-bit types from bit 9 up. A direct position with a normal of type 2
// gives 1 << 9 | 2 << 11 = 0x1200.
uint32_t descLowWord(const VertexDesc& d) {
    uint32_t w = d.type[0] & 1;
    for (int k = 0; k < 8; k++) w |= (d.type[1 + k] & 1) << (1 + k);
    w |= (d.type[kAttrPosition] & 3) << 9;
    w |= (d.normalType & 3) << 11;
    w |= (d.type[kAttrColor0] & 3) << 13;
    w |= (d.type[kAttrColor1] & 3) << 15;
    return w;
}

uint32_t descHighWord(const VertexDesc& d) {
    uint32_t w = 0;
    for (int k = 0; k < 8; k++) w |= (d.type[kAttrTex0 + k] & 3) << (2 * k);
    return w;
}

// One colour, a plain normal and two texture coordinates give 1 | 1 << 2 | 2 << 4 = 0x25.
uint32_t inputCountWord(const VertexDesc& d) {
    return (d.colorCount & 3) | (d.normalCount & 3) << 2 | (d.texCount & 15) << 4;
}

// Arrays are numbered from the position: 9 gives 0, 13 gives 4. Attribute 25 shares array 1 with
// the plain normal.
uint8_t arrayIndex(uint32_t attr) { return uint8_t(attr == kAttrNbt ? 1 : attr - kAttrPosition); }

// One attribute's fields of the three format words.
struct AttrFormat {
    uint32_t count = 1;
    uint32_t type = 4;
    uint32_t frac = 0;
};

struct VertexFormat {
    AttrFormat pos, col[2], tex[8];
    uint32_t normalCount = 0; // the count bit
    uint32_t normalType = 4;
    uint32_t normalIndex3 = 0;
};

// A count of 2 sets both the count bit and the separate-index bit. With nbt the count bit is set
// whatever the entry says; without it a count of 0 or 1 goes through unchanged.
void readNormalFormat(VertexFormat& f, const GDAttrFormat& e, bool nbt) {
    f.normalType = e.type;
    if (nbt) {
        f.normalCount = 1;
        f.normalIndex3 = (e.count == 2) ? 1 : 0;
    } else if (e.count == 2) {
        f.normalCount = 1;
        f.normalIndex3 = 1;
    } else {
        f.normalCount = e.count;
    }
}

VertexFormat readFormatList(const GDAttrFormat* list, bool nbt) {
    VertexFormat f;
    // Colours that the list omits default to type 5, unlike the 4 of the other attributes.
    f.col[0].type = f.col[1].type = 5;
    for (const GDAttrFormat* e = list; e->attr != GD_ATTR_END; e++) {
        uint32_t a = e->attr;
        AttrFormat given{e->count, e->type, e->frac};
        if (a == kAttrPosition) {
            f.pos = given;
        } else if (a == kAttrNormal || a == kAttrNbt) {
            readNormalFormat(f, *e, nbt);
        } else if (a == kAttrColor0 || a == kAttrColor1) {
            f.col[a - kAttrColor0] = {e->count, e->type, 0};
        } else if (a >= kAttrTex0 && a <= kAttrTex7) {
            f.tex[a - kAttrTex0] = given;
        }
    }
    return f;
}

// count (1 bit), type (3 bits) and, when `fracShift` is not negative, the
// fraction (5 bits) of one attribute at the given positions.
uint32_t field(const AttrFormat& a, int countShift, int typeShift, int fracShift) {
    uint32_t w = (a.count & 1) << countShift | (a.type & 7) << typeShift;
    if (fracShift >= 0) w |= (a.frac & 31) << fracShift;
    return w;
}

// From bit 0: position (9 bits), normal (4), two colours (4 each), texture 0 (9). Bit 30 is set in
// each word, and bit 31 carries the separate-index flag.
uint32_t formatWordA(const VertexFormat& f) {
    uint32_t w = field(f.pos, 0, 1, 4);
    w |= (f.normalCount & 1) << 9 | (f.normalType & 7) << 10;
    w |= field(f.col[0], 13, 14, -1);
    w |= field(f.col[1], 17, 18, -1);
    w |= field(f.tex[0], 21, 22, 25);
    w |= 1u << 30;
    w |= (f.normalIndex3 & 1) << 31;
    return w;
}

uint32_t formatWordB(const VertexFormat& f) {
    uint32_t w = field(f.tex[1], 0, 1, 4);
    w |= field(f.tex[2], 9, 10, 13);
    w |= field(f.tex[3], 18, 19, 22);
    // Texture 4 straddles two words: count and type fit in bits 27-30 here, and its fraction opens
    // formatWordC.
    w |= field(f.tex[4], 27, 28, -1);
    w |= 1u << 31;
    return w;
}

uint32_t formatWordC(const VertexFormat& f) {
    uint32_t w = f.tex[4].frac & 31;
    w |= field(f.tex[5], 5, 6, 9);
    w |= field(f.tex[6], 14, 15, 18);
    w |= field(f.tex[7], 23, 24, 27);
    return w;
}

// The register swaps cull modes 1 and 2; 0 and 3 keep their values.
constexpr uint8_t kCullCode[4] = {0, 2, 1, 3};

// The stage count is stored less one, so tevs must be at least 1. One generator, one channel, one
// stage and cull mode 2 give 1 | 1 << 4 | 1 << 14 = 0x4011.
uint32_t genModeWord(uint32_t texGens, uint32_t chans, uint32_t tevs, uint32_t inds, uint32_t cull) {
    return (texGens & 15) | (chans & 3) << 4 | ((tevs - 1) & 15) << 10 | uint32_t(kCullCode[cull & 3]) << 14 |
           (inds & 7) << 16;
}

} // namespace

void GDSetVertexDescList(const GDAttrDesc* list) {
    VertexDesc d = readDescList(list);
    GDWriteCPCmd(0x50, descLowWord(d));
    GDWriteCPCmd(0x60, descHighWord(d));
    // The XF counts come from the same list as the two CP words, so both units agree on what a
    // vertex holds.
    GDWriteXFCmd(0x1008, inputCountWord(d));
}

void GDSetVertexArray(uint32_t attr, const void* base, uint8_t stride) {
    // The register takes a 32-bit address, not a host pointer; the raw form expects one already
    // converted.
    GDSetVertexArrayRaw(attr, pc_host_to_vt_phys(base), stride);
}

void GDSetVertexArrayRaw(uint32_t attr, uint32_t base, uint8_t stride) {
    uint8_t n = arrayIndex(attr);
    GDWriteCPCmd(uint8_t(0xA0 + n), base);
    GDWriteCPCmd(uint8_t(0xB0 + n), stride);
}

void GDSetVertexAttrFormatList(uint32_t format, const GDAttrFormat* list, bool nbt) {
    // Three CP commands of six bytes each.
    GDCheckRoom(18);
    VertexFormat f = readFormatList(list, nbt);
    uint8_t fmt = uint8_t(format & 7);
    GDWriteCPCmd(uint8_t(0x70 + fmt), formatWordA(f));
    GDWriteCPCmd(uint8_t(0x80 + fmt), formatWordB(f));
    GDWriteCPCmd(uint8_t(0x90 + fmt), formatWordC(f));
}

void GDSetGenMode(uint8_t texGens, uint8_t colorChans, uint8_t tevStages, uint8_t indStages, uint32_t cullMode) {
    GDCheckRoom(10);
    // The mask opens exactly the bits genModeWord fills, 0-5 and 10-18, and leaves 6-9 of the
    // register alone. It has to come directly before the write it limits.
    GDWriteBPMask(0x07FC3F);
    GDWriteBPReg(0x00, genModeWord(texGens, colorChans, tevStages, indStages, cullMode));
}

void GDSetGenModeStageCounts(uint8_t texGens, uint8_t tevStages, uint8_t indStages) {
    GDCheckRoom(10);
    // Channel count (bits 4-5) and cull mode (bits 14-15) are closed here, so the zeros passed for
    // them below do not reach the register.
    GDWriteBPMask(0x073C0F);
    GDWriteBPReg(0x00, genModeWord(texGens, 0, tevStages, indStages, 0));
}
