// Writes the seed corpus of the collision-grid harness ("grid.bin" files)
// into the folder given as the only argument.
#include "tests/support/collision_files.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace coll = zbtest::coll;

// Writes one set of vertices and triangles split over two cells, then over eight, and last a grid
// with no triangles. The same object serves the first two files, so the second keeps the geometry,
// bounds and cell sizes of the first.
ZB_SEED_WRITER(collision_grid, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    coll::GridFile g;
    g.vertices = coll::seedVertices();
    g.triangles = coll::seedTriangles(g.vertices);
    g.max = {100, 20, 40};
    g.cellsX = 2;
    g.cellsZ = 1;
    g.sizeX = 50;
    g.sizeZ = 40;
    g.cells = {{0, 1}, {2, 3}};
    folder.put("two_cells.bin", coll::writeGrid(g));
    g.cellsX = 4;
    g.cellsZ = 2;
    // One list per cell: 4 * 2 = 8. Triangles recur across cells, and the last cell is empty.
    g.cells = {{0, 1}, {0, 1}, {0, 1}, {1}, {2, 3}, {2}, {3}, {}};
    folder.put("eight_cells.bin", coll::writeGrid(g));
    coll::GridFile empty;
    empty.max = {64, 0, 64};
    empty.cellsX = empty.cellsZ = 1;
    empty.cells = {{}};
    folder.put("empty.bin", coll::writeGrid(empty));
    return 0;
}
