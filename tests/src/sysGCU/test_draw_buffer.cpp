// Draw buffers: numbering, the guarded index, the draw mode each kind sets,
// and a frame reset that stops at a buffer that was never created. The
// buffers live until their heap goes, so each case runs on a heap of its own
// in a child process.
#include <string>

#include <gtest/gtest.h>

#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "Sys/DrawBuffer.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/SysShape/hooks/plugProjectTervaneU.h"

namespace {

using Sys::DrawBuffer;
using Sys::DrawBuffers;

// Every buffer gets 16 buckets, the count the create test reads back from the Q3D buffer. The
// types default to 0, so a case names them only when it checks them.
DrawBuffer::CreateArg arg(const char* name, uint16_t flags, int32_t sortType = 0, int32_t drawType = 0) {
    DrawBuffer::CreateArg a;
    a.size = 16;
    a.flags = flags;
    a.name = name;
    a.sortType = sortType;
    a.drawType = drawType;
    return a;
}

TEST(DrawBuffers, FreshSetIsNumberedAndGuarded) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot();
        DrawBuffers set;
        set.allocate(3);
        for (int i = 0; i < 3; i++) {
            HCHECK_EQ(set.get(i)->index, i);
            // Allocating only numbers the entries; each one's Q3D buffer stays null until create
            // is called on it.
            HCHECK(set.get(i)->buffer == nullptr);
        }
        // The guarded access hands out the element itself, not a copy, so what a caller creates
        // through it stays in the set.
        HCHECK(set.get(2) == &set.buffers[2]);
    }));
    // A set that was never allocated has no valid index, so even 0 stops.
    EXPECT_DEATH(DrawBuffers().get(0), "Z2Assert");
    // With three buffers the valid indices are 0 to 2, so 3 is the first one past the end.
    EXPECT_DEATH(
        {
            heaptest::makeRoot();
            DrawBuffers set;
            set.allocate(3);
            set.get(3);
        },
        "Z2Assert");
    EXPECT_DEATH(
        {
            heaptest::makeRoot();
            DrawBuffers set;
            set.allocate(3);
            set.get(-1);
        },
        "Z2Assert");
}

TEST(DrawBuffers, CreateNamesTheBufferAndPassesItsTypes) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot();
        DrawBuffer b;
        // The two types differ, 2 and 1, so passing them on in swapped order would fail the checks
        // below.
        b.create(arg("objectlast", 0, 2, 1));
        HCHECK(std::string(b.name) == "objectlast");
        HCHECK(b.buffer != nullptr);
        HCHECK_EQ(b.buffer->bucketCount, 16u);
        HCHECK_EQ(b.buffer->sortType, 2u);
        HCHECK_EQ(b.buffer->drawType, 1u);
    }));
    // A buffer can be created once: the second call finds the first one's Q3D buffer in place and
    // stops.
    EXPECT_DEATH(
        {
            heaptest::makeRoot();
            DrawBuffer b;
            b.create(arg("normal", 0));
            b.create(arg("again", 0));
        },
        "Z2Assert");
}

TEST(DrawBuffers, OpaqueDrawsInModeThreeTranslucentInModeFour) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot();
        DrawBuffer opaque, translucent;
        opaque.create(arg("normal", 0));
        // Both buffers carry the same name, so only the flag can account for the different modes.
        translucent.create(arg("normal", DrawBuffer::kTranslucent));
        translucent.draw();
        HCHECK_EQ(q3dSys.drawMode, 4u);
        opaque.draw();
        HCHECK_EQ(q3dSys.drawMode, 3u);
    }));
    EXPECT_DEATH(DrawBuffer().draw(), "Z2Assert");
    EXPECT_DEATH(DrawBuffer().frameInit(), "Z2Assert");
}

TEST(DrawBuffers, FrameInitAllResetsTheInterpolationThenEveryBuffer) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot();
        zbtest::fake::reset_all();
        DrawBuffers set;
        set.allocate(2);
        set.get(0)->create(arg("map", 0));
        set.get(1)->create(arg("zibbi", 0));
        // Stale heads the reset must clear; they are never followed.
        Q3DPacket* const stale = reinterpret_cast<Q3DPacket*>(set.get(1));
        set.get(0)->buffer->buckets[3] = stale;
        set.get(1)->buffer->buckets[0] = stale;
        // Starts true so that the check after the reset also fails if the hook never runs.
        bool clearedBeforeReset = true;
        // The hook runs during the interpolation's reset. Finding the first buffer's stale head
        // still there proves that the buffers are cleared afterwards.
        zbtest::fake::sysshape::movieInterp().onFrameReset = [&] {
            clearedBeforeReset = set.get(0)->buffer->buckets[3] == nullptr;
        };
        set.frameInitAll();
        HCHECK_EQ(zbtest::fake::sysshape::movieInterp().frameResets, 1);
        HCHECK(!clearedBeforeReset);
        HCHECK(set.get(0)->buffer->buckets[3] == nullptr);
        HCHECK(set.get(1)->buffer->buckets[0] == nullptr);
        // The hook refers to this case's locals, so it must go before they do.
        zbtest::fake::sysshape::movieInterp().onFrameReset = nullptr;
    }));
    // Buffers 0 and 2 exist but 1 does not, so the reset has to stop at a gap in the middle.
    EXPECT_DEATH(
        {
            heaptest::makeRoot();
            DrawBuffers partial;
            partial.allocate(3);
            partial.get(0)->create(arg("first", 0));
            partial.get(2)->create(arg("farm", 0));
            partial.frameInitAll();
        },
        "Z2Assert");
}

} // namespace
