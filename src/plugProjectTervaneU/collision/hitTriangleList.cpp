/*
 * Collects the triangles a trace has hit, with their corners moved by a matrix; the plain add
 * passes a default one.
 */
#include "Game/HitTriangleList.h"

#include "Sys/CollTables.h"

namespace Game {

void HitTriangleList::add(Sys::Triangle* tri, Sys::VertexTable* vertices, int index) {
    addTransformed(Matrix34f(), tri, vertices, index);
}

void HitTriangleList::addTransformed(const Matrix34f& m, Sys::Triangle* tri, Sys::VertexTable* vertices, int index) {
    // A full list drops further hits without telling the caller.
    if (count >= capacity) return;
    HitTriangle& h = items[count++];
    h.triangle = tri;
    for (int c = 0; c < 3; c++) h.vertices[c] = m.mtxMult(tri->corner(*vertices, c));
    h.flag = 1;
    h.index = index;
    h.matrix = m;
}

} // namespace Game
