/*
 * Chooses which vertex arrays a model instance draws with and gives it colour buffers of its own
 * when colours are animated. bindVertexData() points slot 0 and the current pointers at the
 * model's data, and allocColorBuffers() then fills the colour slots from that binding, so it has
 * to come after it. Q3DVtxColorCalc::calc() swaps the two colour slots, writes the animated
 * colours into the new slot 0 and makes it current. setArrays() hands whatever is current to the
 * shared q3dSys, where the last caller's arrays stay in force.
 */
#include "QSystem/Q3D/Q3DVertexBuffer.h"

#include <cstring>
#include <new>
#include <utility>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"

namespace {

uint32_t colorBytes(const Q3DVertexData* d) { return d ? d->colorCount * 4u : 0u; }

// A 32-byte aligned copy of the model's first colour array.
void* copyColors(const Q3DVertexData* d) {
    const uint32_t n = colorBytes(d);
    // A model without colours still gets 4 zeroed bytes, so the result is never null and the slot
    // counts as filled.
    auto* copy = new (std::align_val_t(32)) uint8_t[n ? n : 4]();
    if (n && d->colors[0]) std::memcpy(copy, d->colors[0], n);
    return copy;
}

} // namespace

void Q3DVertexBuffer::clear() {
    vertexData = nullptr;
    for (int i = 0; i < 2; i++) {
        positions[i] = normals[i] = colors[i] = nullptr;
        transformedPositions[i] = transformedNormals[i] = nullptr;
    }
    currentPositions = currentNormals = currentColors = nullptr;
}

void Q3DVertexBuffer::bindVertexData(const Q3DVertexData* d) {
    vertexData = d;
    // The model data's arrays are never written: only instance copies are.
    void* p = d ? const_cast<void*>(d->positions) : nullptr;
    void* n = d ? const_cast<void*>(d->normals) : nullptr;
    void* c = d ? const_cast<void*>(d->colors[0]) : nullptr;
    positions[0] = transformedPositions[0] = currentPositions = p;
    normals[0] = transformedNormals[0] = currentNormals = n;
    colors[0] = currentColors = c;
    positions[1] = normals[1] = colors[1] = transformedPositions[1] = transformedNormals[1] = nullptr;
}

void Q3DVertexBuffer::resetCurrent() {
    currentPositions = positions[0];
    currentNormals = normals[0];
    currentColors = colors[0];
}

void Q3DVertexBuffer::setArrays() const {
    q3dSys.positionArray = currentPositions;
    q3dSys.normalArray = currentNormals;
    q3dSys.colorArray = currentColors;
}

void Q3DVertexBuffer::allocColorBuffers(uint32_t mode) {
    // With both slots filled there is nothing to do, so a repeated call allocates nothing.
    if (colors[0] && colors[1]) return;
    const Q3DVertexData* d = vertexData;
    if (!(mode & 1)) {
        const bool hadFirst = colors[0] != nullptr;
        colors[0] = d ? const_cast<void*>(d->colors[0]) : nullptr;
        if (!colors[1]) {
            colors[1] = copyColors(d);
        } else if (!hadFirst && colorBytes(d) && d->colors[0]) {
            std::memcpy(colors[1], d->colors[0], colorBytes(d));
        }
        return;
    }
    // With bit 0 of mode set, both slots become private copies. currentColors is not moved here;
    // it follows at the next resetCurrent() or calc().
    colors[0] = copyColors(d);
    pc_cache_stub_c(colors[0], colorBytes(d));
    if (!colors[1]) {
        colors[1] = copyColors(d);
        pc_cache_stub_c(colors[1], colorBytes(d));
    }
}

void Q3DVtxColorCalc::calc(Q3DVertexBuffer* b) {
    if (!(flags & kEnabled) || !animation || !b) return;
    std::swap(b->colors[0], b->colors[1]);
    auto* out = static_cast<uint8_t*>(b->colors[0]);
    const uint32_t n = b->vertexData ? b->vertexData->colorCount : 0;
    if (!out) return;
    for (uint16_t e = 0; e < animation->getEntryCount(0); e++) {
        GXColor c = {0, 0, 0, 0};
        animation->getValue(0, e, &c);
        const uint16_t count = animation->getVertexCount(0, e);
        const uint16_t* indices = animation->getVertexIndices(0, e);
        for (uint16_t v = 0; indices && v < count; v++) {
            // An index past the colour array names no vertex.
            if (indices[v] >= n) continue;
            // Four bytes per colour: index 5 writes bytes 20 to 23. Vertices that no entry names
            // keep what this buffer held before.
            uint8_t* px = out + 4u * indices[v];
            px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = c.a;
        }
    }
    pc_cache_stub_c(out, n * 4u);
    b->currentColors = out;
}
