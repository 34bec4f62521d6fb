// Fuzz target: the platform collision tree reader ("platform.bin") and the
// queries over whatever it accepts.
#include "tests/support/collision_fuzz.h"
#include "tests/support/fuzz_quiet.h"

// Reads a platform tree from the input and, if it is accepted, runs height, ground, list, segment
// and moving-sphere queries at points around its root sphere. Nodes and tables are released
// whether or not the read succeeded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    collfuzz::Input in(data, size);
    Sys::OBBTree tree;
    if (tree.read(in.stream)) {
        BoundBox box;
        // The tree gives no box here, so one is built around the root sphere: centre 50 and radius
        // 60 on an axis give -10 to 110.
        box.min = tree.root.sphere.center - Vector3f(1, 1, 1) * tree.root.sphere.radius;
        box.max = tree.root.sphere.center + Vector3f(1, 1, 1) * tree.root.sphere.radius;
        Matrix34f a, b;
        for (const Vector3f& p : collfuzz::probePoints(box)) {
            tree.getHeight(p);
            Sys::GroundQuery q;
            q.position = p;
            tree.probeGround(q);
            for (Sys::TriIndexList* l = tree.gatherTriLists(Sys::Sphere(p, 10)); l; l = l->nextInChain()) {}
            Sys::SegmentQuery seg;
            seg.start = p + Vector3f(0, 50, 0);
            seg.end = p - Vector3f(0, 50, 0);
            seg.radius = 1;
            // Starts far above any ordinary squared distance, so that a first hit can count as
            // nearer.
            seg.bestSqrDistance = 1e30f;
            tree.castSegment(seg, a, b);
            for (uint8_t mode : {0, 1, 2}) {
                // Sphere and velocity are passed by pointer, so each mode gets fresh ones and no
                // change carries over.
                Sys::Sphere s(p, 5);
                Vector3f vel(1, -3, 2);
                Sys::MoveQuery mq;
                mq.sphere = &s;
                mq.velocity = &vel;
                mq.mode = mode;
                mq.floorLimit = 0.6f;
                mq.wallLimit = 0.70710677f;
                tree.traceMove(a, b, mq);
            }
        }
    }
    Sys::releaseNodes(tree.root);
    Sys::releaseTables(tree);
    return 0;
}
