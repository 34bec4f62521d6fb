// Map codes: the one-byte ground kind every collision triangle carries
// (surface attribute, slip code, no-bury flag), and the per-map code array
// read from "mapcode.bin".
#pragma once

#include <cstdint>

#include "Container.h"

class Stream;
namespace Sys {
struct TriangleTable;
}

namespace MapCode {

struct Code {
    uint8_t code = 0;

    constexpr Code() = default;
    constexpr explicit Code(uint8_t c) : code(c) {}

    // Bits 0-3: surface attribute (footstep sounds and effects).
    int getAttribute() const { return code & 0x0F; }
    // Bits 4-5: how creatures slide on it.
    int getSlipCode() const { return (code >> 4) & 3; }
    // Bit 6: nothing may be buried here.
    int isUnburiable() const { return (code >> 6) & 1; }
    // The slip code and the flag are not masked: larger values spill into
    // the higher bits of the byte.
    void setCode(int attribute, int slipCode, int flag) {
        code = uint8_t((flag << 6) | (attribute & 0x0F) | (slipCode << 4));
    }
};

struct Mgr {
    // One code per triangle, in triangle-table order.
    struct CodeArray : public ArrayContainer<Code> {
        CodeArray();

        void writeObject(Stream& s, Code& c) override;
        void readObject(Stream& s, Code& c) override;
        // Count, then one byte per code; in text mode each code on its own
        // line with its "# index/count" comment.
        void write(Stream& s) override;
        // Count as int32, then count codes as single bytes. A negative count
        // or one the stream cannot hold is refused with a log line, leaving
        // the array empty.
        void read(Stream& s) override;
        // Code i onto triangle i, for the codes the table has triangles for.
        void applyTo(Sys::TriangleTable& table) const;
    };
};

} // namespace MapCode
