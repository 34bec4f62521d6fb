/*
 * Puts a collision divider behind one object: read() creates and loads a grid divider, clone()
 * copies the divider through a matrix.
 */
#include "MapCollision.h"

MapCollision::MapCollision() {}

bool MapCollision::read(Stream& s) {
    auto* grid = new Sys::GridDivider;
    divider = grid;
    return grid->read(s);
}

MapCollision* MapCollision::clone(const Matrix34f& m) {
    auto* copy = new MapCollision;
    copy->divider = divider->clone(m);
    return copy;
}

void drawCollisionTriangles(Graphics&, Sys::TriIndexList*) {}
