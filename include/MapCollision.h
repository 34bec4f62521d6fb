// The map's holder of its collision divider ("grid.bin").
#pragma once

#include "BoundBox.h"
#include "CNode.h"
#include "Matrix34f.h"
#include "Sys/TriDivider.h"

class Graphics;
class Stream;

class MapCollision : public CNode {
public:
    Sys::TriDivider* divider = nullptr;

    MapCollision();

    virtual void getBounds(BoundBox& out) { divider->getBounds(out); }
    virtual void probeGround(Sys::GroundQuery& q) { divider->probeGround(q); }
    virtual void collectTriangles(Sys::TriangleGather& g) { divider->collectTriangles(g); }

    // Makes a grid divider on the current heap and reads it from the stream.
    // A refused file leaves an empty grid (queries find nothing) and answers false.
    bool read(Stream& s);
    // A new holder whose divider is this divider's clone with the matrix.
    MapCollision* clone(const Matrix34f& m);
};

// The debug drawing of a map's collision triangles: draws nothing in this build.
void drawCollisionTriangles(Graphics& gfx, Sys::TriIndexList* lists);
