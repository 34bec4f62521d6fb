// Fuzz target of the platform attacher reader (the bridges' "platform.bin"):
// the input is the file as an archive hands it over, a stream bounded by its
// length. A refused file must leave no platform; the platforms of an accepted
// one are placed and traced against, asked for ground and crossed by segments.
#include <cstddef>
#include <cstdint>

#include "Game/Map/MapMgr.h"
#include "Game/Map/PlatMgr.h"
#include "Sys/OBBTree.h"
#include "tests/support/collision_fuzz.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/move_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    collfuzz::Input in(data, size);
    Game::PlatAttacher attacher;
    if (!attacher.read(in.stream)) {
        if (attacher.getNumShapes() != 0) __builtin_trap();
        return 0;
    }
    Game::PlatMgr mgr;
    Matrix34f m;
    m.setTranslation({10, -5, 20});
    BoundBox box;
    for (int i = 0; i < attacher.getNumShapes(); i++) {
        attacher.getJointIndex(i);
        Game::PlatInstanceArg arg;
        arg.platform = attacher.getPlatform(i);
        arg.matrix = &m;
        if (!mgr.addInstance(arg)) __builtin_trap(); // an accepted platform has a tree
        const Sys::Sphere& s = arg.platform->tree->root.sphere;
        box.include(s.center + Vector3f(1, 1, 1) * s.radius);
        box.include(s.center - Vector3f(1, 1, 1) * s.radius);
    }
    for (const Vector3f& p : collfuzz::probePoints(box)) {
        zbtest::Mover mover(p, 8, {2, -3, 1});
        mgr.traceMove(mover.info, 1.0f / 30);
        Sys::GroundQuery g;
        g.position = p;
        g.lowest = 128000;
        g.highest = -128000;
        mgr.findGround(g);
        Sys::SegmentQuery seg;
        seg.start = p + Vector3f(0, 40, 0);
        seg.end = p - Vector3f(30, 40, 0);
        seg.radius = 1;
        mgr.findRayHit(seg);
    }
    return 0;
}
