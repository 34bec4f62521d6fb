// The 3D library's opaque and translucent draw buffers made the current ones,
// for tests that enter model instances and draw them.
#pragma once

#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DSys.h"

namespace zbtest {

struct Q3DDrawBuffers {
    Q3DDrawBuffer opaque, translucent;

    explicit Q3DDrawBuffers(int entries = 32) {
        opaque.allocBuffer(entries);
        translucent.allocBuffer(entries);
        q3dSys.drawBuffers[0] = &opaque;
        q3dSys.drawBuffers[1] = &translucent;
    }
    void frameInit() {
        opaque.frameInit();
        translucent.frameInit();
    }
    void draw() {
        opaque.draw();
        translucent.draw();
    }
};

} // namespace zbtest
