// The cutscene frame interpolation over a small world: one viewport with a
// camera, a section with two draw-buffer sets, and bare models whose joints
// the test places itself. Each case runs in a child process: the two
// switches are read once, and a child reads them fresh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Camera.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/movieInterp.h"
#include "Graphics.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/hooks/plugProjectTervaneU.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Sys/DrawBuffer.h"
#include "SysShape/hooks/plugProjectTervaneU.h"
#include "System.h"
#include "Viewport.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace {

struct InterpSection final : Game::BaseGameSection {};

constexpr int kJoints = 3;

Matrix34f placed(const Vector3f& at, float yaw = 0.0f) {
    Matrix34f m;
    m.makeSRT(Vector3f(1, 1, 1), Vector3f(0, yaw, 0), at);
    return m;
}

Matrix34f viewFrom(const Vector3f& eye, float yaw = 0.0f) {
    const Matrix34f world = placed(eye, yaw);
    Matrix34f view;
    pc_mtx_inverse(world.m, view.m);
    return view;
}

// A model with its own matrix buffer and double-buffered draw sets.
struct BareModel {
    BareModel() {
        data.jointTree.jointCount = kJoints;
        buffer.jointMatrices = joints;
        buffer.mDraw[0] = &drawSets[0];
        buffer.mDraw[1] = &drawSets[1];
        buffer.mCurrentView = 0;
        model.modelData = &data;
        model.mtxBuffer = &buffer;
        model.flags = 0;
    }
    void place(const Vector3f& at) {
        const Matrix34f m = placed(at);
        std::memcpy(model.baseMatrix, m.m, sizeof(pc_mtx34));
        for (int i = 0; i < kJoints; ++i) {
            const Matrix34f j = placed(at + Vector3f(0, float(i) * 10.0f, 0));
            std::memcpy(joints[i], j.m, sizeof(pc_mtx34));
        }
    }
    float jointX(int i) const { return joints[i][0][3]; }

    Q3DModelData data;
    Q3DMtxBuffer buffer;
    pc_mtx34 joints[kJoints] = {};
    pc_mtx34 drawA[1] = {}, drawB[1] = {};
    pc_mtx34* drawSets[2] = {drawA, drawB};
    Q3DModel model;
};

// The section, its game system, the map and the display's viewports.
struct World {
    World() {
        Game::gameSystem = &system;
        Game::mapMgr = &map;
        for (Sys::DrawBuffers* set : {&opaque, &translucent}) set->allocate(2);
        for (int i = 0; i < 2; ++i) {
            opaque.buffers[i].buffer = &buffers[i];
            translucent.buffers[i].buffer = &buffers[2 + i];
        }
        for (Q3DDrawBuffer& b : buffers) {
            b.buckets = new Q3DPacket*[4]();
            b.bucketCount = 4;
        }
        section.mOpaqueDrawBuffers = &opaque;
        section.mTranslucentDrawBuffers = &translucent;
        graphics.allocateViewports(2);
        for (Viewport* v : {&first, &second}) {
            v->bounds = Rectf(0, 0, 640, 480);
            graphics.addViewport(v);
        }
        second.flags = Viewport::kOff;
        first.camera = &camera;
        camera.mViewMatrix = &cameraView;
        sys = zbtest::standInSystem(1.0f / 60.0f);
        sys->currentGraphics = &graphics;
    }
    // A cutscene tick: the models entered in its update become the current
    // snapshot.
    void tick(const std::vector<BareModel*>& entered) {
        beginMovieRecording();
        for (BareModel* m : entered) recordMovieModel(&m->model);
        captureMovieTick();
    }
    // Two ticks with the model at `from`, then at `to`.
    void walk(BareModel& m, const Vector3f& from, const Vector3f& to) {
        m.place(from);
        tick({&m});
        m.place(to);
        tick({&m});
    }
    void cameraAt(const Vector3f& before, const Vector3f& now, float yawBefore = 0.0f, float yawNow = 0.0f) {
        camera.mSavedViewMatrix = viewFrom(before, yawBefore);
        cameraView = viewFrom(now, yawNow);
    }

    InterpSection section;
    Game::GameSystem system{&section};
    zbtest::NullMap map;
    Sys::DrawBuffers opaque, translucent;
    Q3DDrawBuffer buffers[4];
    Graphics graphics;
    Viewport first, second;
    Camera camera;
    Matrix34f cameraView;
};

void inWorld(const std::function<void(World&)>& body, const zbtest::ChildOptions& options = {}) {
    EXPECT_CHILD_OK(heaptest::inChild(
        [&] {
            heaptest::makeRoot(16u << 20);
            World world;
            body(world);
        },
        options));
}

// Between two ticks the joints, the base and the camera stand part of the
// way: the picture runs one tick behind, from the previous tick to the last.
TEST(MovieInterp, AFrameBetweenTicksBlendsModelsAndCamera) {
    inWorld([](World& w) {
        BareModel walker;
        walker.place(Vector3f(0, 0, 0));
        w.tick({&walker});
        walker.place(Vector3f(100, 0, 0));
        w.tick({&walker});
        w.cameraAt(Vector3f(0, 50, -200), Vector3f(40, 50, -200));
        HCHECK(interpolateMovieFrame(0.25f));
        HCHECK(movieFrameApplied());
        for (int i = 0; i < kJoints; ++i) HCHECK(std::fabs(walker.jointX(i) - 25.0f) < 1e-3f);
        HCHECK(std::fabs(walker.model.baseMatrix[0][3] - 25.0f) < 1e-3f);
        // The view of a camera at x 10, for both of its matrices and the one
        // the models read.
        const Matrix34f want = viewFrom(Vector3f(10, 50, -200));
        for (const float* got : {&w.cameraView.m[0][0], &w.camera.mSavedViewMatrix.m[0][0], &q3dSys.viewMatrix[0][0]})
            HCHECK(std::fabs(got[3] - want.m[0][3]) < 1e-3f);
        // A second request in the same frame finds the blend in place.
        HCHECK(!interpolateMovieFrame(0.5f));
        restoreMovieFrameAll();
        HCHECK(!movieFrameApplied());
        HCHECK(std::fabs(walker.jointX(0) - 100.0f) < 1e-4f);
    });
}

// A cut is shown as it is: a camera that jumped more than 1500 units or
// turned more than a radian between the ticks leaves everything untouched.
TEST(MovieInterp, ACameraCutIsNeverBlended) {
    struct Case {
        const char* name;
        Vector3f before, now;
        float yawNow;
        bool blends;
    };
    const Case cases[] = {
        {"1499 units", {0, 0, 0}, {1499, 0, 0}, 0.0f, true},
        {"1501 units", {0, 0, 0}, {1501, 0, 0}, 0.0f, false},
        {"0.99 radian", {0, 0, 0}, {0, 0, 0}, 0.99f, true},
        {"1.01 radian", {0, 0, 0}, {0, 0, 0}, 1.01f, false},
    };
    for (const Case& c : cases) {
        inWorld([&](World& w) {
            BareModel walker;
            w.walk(walker, Vector3f(0, 0, 0), Vector3f(10, 0, 0));
            w.cameraAt(c.before, c.now, 0.0f, c.yawNow);
            const Matrix34f viewBefore = w.cameraView;
            const bool blended = interpolateMovieFrame(0.5f);
            if (blended != c.blends) std::fprintf(stdout, "case %s\n", c.name);
            HCHECK(blended == c.blends);
            if (!blended) {
                HCHECK(std::memcmp(&viewBefore, &w.cameraView, sizeof viewBefore) == 0);
                HCHECK(walker.jointX(0) == 10.0f);
            }
            restoreMovieFrameAll();
        });
    }
}

// A model moved after the capture keeps its own place, and one first
// entered on the last tick has nothing to blend from: both are only seen
// again from the blended camera (their view sets swap), the others blend.
TEST(MovieInterp, MovedAndNewModelsAreOnlyReprojected) {
    inWorld([](World& w) {
        BareModel moved, fresh, steady;
        moved.place(Vector3f(0, 0, 0));
        steady.place(Vector3f(0, 0, 0));
        w.tick({&moved, &steady});
        moved.place(Vector3f(10, 0, 0));
        steady.place(Vector3f(10, 0, 0));
        fresh.place(Vector3f(50, 0, 0));
        w.tick({&moved, &steady, &fresh});
        moved.place(Vector3f(30, 0, 0)); // by game code after the capture
        w.cameraAt(Vector3f(0, 0, -100), Vector3f(0, 0, -100));
        pc_mtx34* const freshSet = fresh.buffer.mDraw[1][0];
        HCHECK(interpolateMovieFrame(0.5f));
        HCHECK(moved.jointX(0) == 30.0f);
        HCHECK(fresh.jointX(0) == 50.0f);
        HCHECK(std::fabs(steady.jointX(0) - 5.0f) < 1e-4f);
        HCHECK(fresh.buffer.mDraw[1][0] != freshSet); // its view was computed again
        restoreMovieFrameAll();
        HCHECK(moved.jointX(0) == 30.0f);
        HCHECK(std::fabs(steady.jointX(0) - 10.0f) < 1e-6f);
    });
}

// No single blend serves a split view, a world that changed since the
// capture, or a fraction outside [0, 1); the blending switch turns it off.
TEST(MovieInterp, NoFrameWithoutOneViewOfTheCapturedWorld) {
    struct Case {
        const char* name;
        std::function<void(World&)> change;
        float fraction;
    };
    const Case cases[] = {
        {"two viewports", [](World& w) { w.second.flags = 0; }, 0.5f},
        {"a heap emptied", [](World&) { QKRExpHeap::create(4096, nullptr, false)->freeAll(); }, 0.5f},
        {"another map", [](World&) { Game::mapMgr = nullptr; }, 0.5f},
        {"no camera", [](World& w) { w.first.camera = nullptr; }, 0.5f},
        {"fraction 1", [](World&) {}, 1.0f},
        {"fraction below 0", [](World&) {}, -0.1f},
    };
    for (const Case& c : cases) {
        inWorld([&](World& w) {
            BareModel walker;
            w.walk(walker, Vector3f(0, 0, 0), Vector3f(10, 0, 0));
            w.cameraAt(Vector3f(0, 0, -100), Vector3f(5, 0, -100));
            c.change(w);
            if (interpolateMovieFrame(c.fraction)) std::fprintf(stdout, "case %s\n", c.name);
            HCHECK(!movieFrameApplied());
            HCHECK(walker.jointX(0) == 10.0f);
        });
    }
    zbtest::ChildOptions noInterp;
    noInterp.env["ZIBBET_MOVIE_NO_INTERP"] = "";
    inWorld(
        [](World& w) {
            BareModel walker;
            w.tick({&walker});
            w.tick({&walker});
            w.cameraAt(Vector3f(0, 0, -100), Vector3f(5, 0, -100));
            HCHECK(!interpolateMovieFrame(0.5f));
        },
        noInterp);
}

// A further view drawn meanwhile has the captured models calculate their
// view again, but only while the world they were captured in stands: after
// a heap emptied or a new map their pointers are worthless.
TEST(MovieInterp, AFurtherViewReachesOnlyModelsOfTheCapturedWorld) {
    struct Case {
        const char* name;
        std::function<void(World&)> change;
        bool calculated;
    };
    const Case cases[] = {
        {"the same world", [](World&) {}, true},
        {"a heap emptied", [](World&) { QKRExpHeap::create(4096, nullptr, false)->freeAll(); }, false},
        {"another map", [](World&) { Game::mapMgr = nullptr; }, false},
    };
    for (const Case& c : cases) {
        inWorld([&](World& w) {
            BareModel actor;
            w.walk(actor, Vector3f(0, 0, 0), Vector3f(10, 0, 0));
            pc_mtx34* const drawn = actor.buffer.mDraw[1][0];
            c.change(w);
            viewCalcMovieModels();
            if ((actor.buffer.mDraw[1][0] != drawn) != c.calculated) std::fprintf(stdout, "case %s\n", c.name);
            HCHECK((actor.buffer.mDraw[1][0] != drawn) == c.calculated);
        });
    }
}

// After an in-between frame every model, draw buffer and the camera hold
// exactly the bytes they had before it, even when the section's drawing
// re-entered packets into the buffers meanwhile.
TEST(MovieInterp, AfterAnInBetweenFrameEverythingIsAsBefore) {
    inWorld([](World& w) {
        BareModel walker, fresh;
        walker.place(Vector3f(0, 0, 0));
        w.tick({&walker});
        walker.place(Vector3f(20, 5, 0));
        fresh.place(Vector3f(7, 0, 0));
        w.tick({&walker, &fresh});
        w.cameraAt(Vector3f(0, 30, -100), Vector3f(30, 30, -90), 0.0f, 0.3f);
        pc_mtx_copy(w.cameraView.m, q3dSys.viewMatrix);
        w.buffers[1].buckets[2] = reinterpret_cast<Q3DPacket*>(&w);
        struct Bytes {
            std::vector<unsigned char> bytes;
            void add(const void* p, std::size_t n) {
                const auto* b = static_cast<const unsigned char*>(p);
                bytes.insert(bytes.end(), b, b + n);
            }
        };
        const auto take = [&] {
            Bytes b;
            for (BareModel* m : {&walker, &fresh}) {
                b.add(&m->model, sizeof m->model);
                b.add(m->joints, sizeof m->joints);
                b.add(m->buffer.mDraw[1][0], sizeof(pc_mtx34));
                b.add(m->drawSets, sizeof m->drawSets);
            }
            for (const Q3DDrawBuffer& d : w.buffers) b.add(d.buckets, sizeof(Q3DPacket*) * d.bucketCount);
            b.add(&w.camera, sizeof w.camera);
            b.add(w.camera.objects, sizeof(Plane) * std::size_t(w.camera.num));
            b.add(&w.cameraView, sizeof w.cameraView);
            b.add(q3dSys.viewMatrix, sizeof(pc_mtx34));
            return b.bytes;
        };
        const std::vector<unsigned char> before = take();
        HCHECK(interpolateMovieFrame(0.6f));
        // The draw enters more packets and lets the buffers' lists grow.
        for (Q3DDrawBuffer& d : w.buffers) d.buckets[0] = reinterpret_cast<Q3DPacket*>(&d);
        HCHECK(take() != before);
        restoreMovieFrameAll();
        HCHECK(take() == before);
    });
}

// A tick frame drawn blended is finished without the draw lists: the update
// that follows starts them afresh, while models and camera come back.
TEST(MovieInterp, FinishingATickFrameLeavesTheDrawListsToTheUpdate) {
    inWorld([](World& w) {
        BareModel walker;
        w.walk(walker, Vector3f(0, 0, 0), Vector3f(10, 0, 0));
        w.cameraAt(Vector3f(0, 0, -100), Vector3f(5, 0, -100));
        const Matrix34f view = w.cameraView;
        HCHECK(interpolateMovieFrame(0.5f));
        Q3DPacket* const entered = reinterpret_cast<Q3DPacket*>(&w);
        w.buffers[0].buckets[1] = entered;
        finishMovieFrame();
        HCHECK(!movieFrameApplied());
        HCHECK(w.buffers[0].buckets[1] == entered);
        HCHECK(walker.jointX(0) == 10.0f);
        HCHECK(std::memcmp(&view, &w.cameraView, sizeof view) == 0);
    });
}

// The frame loop's tick: the draw buffers' reset forgets what was entered
// before it; a model entered twice is kept once; an update outside
// cutscenes forgets both snapshots.
TEST(MovieInterp, RecordingKeepsOnlyModelsEnteredSinceTheLastReset) {
    inWorld([](World& w) {
        BareModel early, late;
        early.place(Vector3f(0, 0, 0));
        late.place(Vector3f(0, 0, 0));
        for (int tick = 0; tick < 2; ++tick) {
            beginMovieRecording();
            recordMovieModel(&early.model);
            dropMovieRecording();
            recordMovieModel(&late.model);
            recordMovieModel(&late.model);
            captureMovieTick();
            early.place(Vector3f(10, 0, 0));
            late.place(Vector3f(10, 0, 0));
        }
        early.place(Vector3f(0, 0, 0));
        late.place(Vector3f(0, 0, 0));
        w.cameraAt(Vector3f(0, 0, -100), Vector3f(0, 0, -100));
        HCHECK(interpolateMovieFrame(0.5f));
        HCHECK(early.jointX(0) == 0.0f); // not recorded: not touched
        HCHECK(late.jointX(0) == 0.0f);  // both snapshots at 0
        restoreMovieFrameAll();
        // Entered outside a recording a model is not kept, and after an
        // update outside cutscenes only the camera is left to blend.
        recordMovieModel(&early.model);
        resetMovieInterpolation();
        late.place(Vector3f(3, 0, 0));
        HCHECK(interpolateMovieFrame(0.5f));
        HCHECK(late.jointX(0) == 3.0f);
        restoreMovieFrameAll();
    });
}

// The debug report: one line per 120 frames with the four counters, which
// then start again.
TEST(MovieInterp, TheDebugReportCountsEvery120Frames) {
    zbtest::ChildOptions debug;
    debug.env["ZIBBET_MOVIE_INTERP_DEBUG"] = "";
    const zbtest::ChildResult r = heaptest::inChild(
        [] {
            heaptest::makeRoot(16u << 20);
            World w;
            BareModel walker;
            w.tick({&walker});
            w.tick({&walker});
            w.cameraAt(Vector3f(0, 0, -100), Vector3f(5, 0, -100));
            for (int i = 0; i < 100; ++i) {
                HCHECK(interpolateMovieFrame(0.5f));
                restoreMovieFrameAll();
            }
            for (int i = 0; i < 20; ++i) HCHECK(!interpolateMovieFrame(2.0f));
            for (int i = 0; i < 120; ++i) interpolateMovieFrame(2.0f);
        },
        debug);
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.err.find("[MOVIEINTERP] ok=100 sin_fraccion=20 sin_vista=0 corte=0 | ultimo: modelos=0 solo_vista=0\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[MOVIEINTERP] ok=0 sin_fraccion=120 sin_vista=0 corte=0"), std::string::npos) << r.err;
}

} // namespace
