// Fuzz target: the map's collision grid reader ("grid.bin") and the queries
// over whatever it accepts.
#include "tests/support/collision_fuzz.h"
#include "tests/support/fuzz_quiet.h"

// Reads a grid from the input and, if the reader accepts it, runs the height, ground, triangle and
// sphere queries at points taken from the grid's own bounds. Query results are dropped, so an
// input passes by running to its end. The release calls stand outside the branch because a refused
// read may leave arrays behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    collfuzz::Input in(data, size);
    Sys::GridDivider grid;
    if (grid.read(in.stream)) {
        for (const Vector3f& p : collfuzz::probePoints(grid.bounds)) {
            grid.getHeight(p);
            Sys::GroundQuery q;
            q.position = p;
            q.pickLowest = p.x > 0;
            grid.probeGround(q);
            Sys::TriangleGather g;
            g.position = p;
            // A unit normal's y is never below -1, so -2 lies under them all.
            g.minNormalY = -2;
            grid.collectTriangles(g);
            delete[] g.vertices;
            for (Sys::TriIndexList* l = grid.gatherTriLists(Sys::Sphere(p, 40)); l; l = l->nextInChain()) {
                for (int i = 0; i < l->num; i++) {
                    Sys::SphereHit hit;
                    hit.center = hit.prevCenter = p;
                    hit.radius = 40;
                    grid.triangleTable->objects[l->objects[i]].resolveSphere(*grid.vertexTable, hit);
                }
            }
        }
    }
    for (int c = 0; grid.cells && c < grid.cellsX * grid.cellsZ; c++) Sys::releaseArray(grid.cells[c]);
    Sys::releaseTables(grid);
    return 0;
}
