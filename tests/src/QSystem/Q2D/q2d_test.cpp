/*
 * Rebuilds one recorded primitive as a list of whole vertices by walking the graphics calls once,
 * and mounts an archive from a fresh heap copy of its image, so that a test's own bytes are never
 * handed over.
 */
#include "tests/src/QSystem/Q2D/q2d_test.h"

#include <cstdlib>
#include <cstring>

#include "QSystem/QKernel/QKRArchive.h"

namespace q2dtest {

std::vector<Vertex> vertices(size_t nth) {
    std::vector<Vertex> out;
    size_t begins = 0;
    bool inside = false;
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn == gxrec::Fn::GXBegin) {
            // The count goes up at each GXBegin, so `nth` starts at 0 and a number past the last
            // draw gives an empty list.
            inside = begins++ == nth;
        } else if (c.fn == gxrec::Fn::GXEnd) {
            inside = false;
        } else if (!inside) {
            continue;
        } else if (c.fn == gxrec::Fn::GXPosition3f) {
            out.push_back({c.f[0], c.f[1]});
        } else if (c.fn == gxrec::Fn::GXColor4u8 && !out.empty()) {
            // Attributes follow their position, so they belong to the newest vertex.
            out.back().color = {uint8_t(c.i[0]), uint8_t(c.i[1]), uint8_t(c.i[2]), uint8_t(c.i[3])};
        } else if (c.fn == gxrec::Fn::GXTexCoord2f && !out.empty()) {
            out.back().s = c.f[0], out.back().t = c.f[1];
        } else if (c.fn == gxrec::Fn::GXTexCoord2Int && !out.empty()) {
            out.back().s = float(c.i[0]), out.back().t = float(c.i[1]);
        }
    }
    return out;
}

QKRArchive* mountCopy(const std::vector<uint8_t>& image, QKRHeap* heap) {
    void* copy = std::malloc(image.size());
    std::memcpy(copy, image.data(), image.size());
    return QKRArchive::mount(copy, uint32_t(image.size()), heap, 1);
}

} // namespace q2dtest
