// A section ready for its draw passes: its draw buffers, one viewport with a
// camera on the graphics object, and a story game system that is the
// current one while it lives. Shared by the passes' tests and their debug
// logs' own process.
#pragma once

#include "Camera.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Graphics.h"
#include "Viewport.h"

namespace drawpasstest {

template <typename Section>
struct DrawStage {
    Section section;
    Game::GameSystem system{&section};
    Graphics g;
    Viewport viewport;
    LookAtCamera camera;

    DrawStage() {
        Game::gameSystem = &system;
        section.initDrawBuffers();
        section.graphics = &g;
        viewport.setRect(Rectf{0.0f, 0.0f, 640.0f, 480.0f});
        viewport.camera = &camera;
        g.allocateViewports(2);
        g.addViewport(&viewport);
    }
    ~DrawStage() { Game::gameSystem = nullptr; }
    DrawStage(const DrawStage&) = delete;
    DrawStage& operator=(const DrawStage&) = delete;
};

} // namespace drawpasstest
