// The tabletop's test bench: a small game of its own (the captain as the
// tabletop sees him, the floor, the context action, the nap, the Dozebag and
// the cave target) over the view's bench, and a headset frame that runs the
// tabletop's frame before the play camera.
#pragma once

#include <cmath>

#include "Game/hooks/vr_view.h"
#include "pc_port/vr_view/tabletop.h"
#include "tests/pc_port/vr_view/view_fixture.h"

namespace zbtest::vrview {

struct TableWorld {
    bool hasCaptain = true;
    TableCaptain captain{{0.0f, 0.0f, 0.0f}, 0.0f, 0, 0, 1};
    float ground = 0.0f;
    bool groundFinite = true;
    int context = 0;
    int nap = 0;
    bool dozebag = false;
    int caveKind = 0;
    bool caveValid = true;
    float cave[3] = {0.0f, 0.0f, 0.0f};
    bool inCave = false;
    int saves = 0;
};
inline TableWorld& tw() {
    static TableWorld w;
    return w;
}

inline TableGame tableGame() {
    TableGame g{};
    g.captain = [](TableCaptain* out) {
        if (!tw().hasCaptain) return false;
        *out = tw().captain;
        return true;
    };
    g.groundHeight = [](float, float, float) { return tw().groundFinite ? tw().ground : NAN; };
    g.hasMap = [] { return true; };
    g.mapLoads = [] { return tw().captain.mapLoads; };
    g.contextAction = [] { return tw().context; };
    g.napState = [](float p[3]) {
        for (int i = 0; i < 3; ++i) p[i] = tw().captain.position[i];
        return tw().nap;
    };
    g.hasDozebag = [] { return tw().dozebag; };
    g.caveTarget = [](bool* valid, float target[3], float captain[3]) {
        *valid = tw().caveValid;
        for (int i = 0; i < 3; ++i) {
            target[i] = tw().cave[i];
            captain[i] = tw().captain.position[i];
        }
        return tw().caveKind;
    };
    g.inCave = [] { return tw().inCave; };
    g.saveSettings = [] { ++tw().saves; };
    return g;
}

class TableTest : public ViewTest {
public:
    void SetUp() override {
        ViewTest::SetUp();
        tw() = TableWorld{};
        for (float& v : world().captain.position) v = 0.0f;
        bw_comfort_reset_for_tests();
        const TableGame g = tableGame();
        bw_table_set_game(&g);
        settings().viewMode = 1;
        settings().tabletopTilt = 0.0f;
    }
    void TearDown() override {
        bw_table_set_game(nullptr);
        ViewTest::TearDown();
    }
    // One headset frame in the given mode: the tabletop's frame, then the
    // play camera as the game asks it.
    bool frame(int mode = 2, double dt = 1.0 / 90.0) {
        zbtest::vrfake::advance(dt);
        bw_view_frame_mode(mode);
        tookHands_ = bw_view_tabletop_frame(mode, true);
        bw_view_update();
        const float* c = tw().captain.position;
        return bw_view_play_camera(c[0], c[1], c[2], view_, &fovy_, &aspect_, &near_);
    }
    void frames(double seconds, int mode = 2) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 90.0)); ++i) frame(mode);
    }
    // Straight into the tabletop (a menu frame switches at once).
    void onTable() {
        frame(1);
        frame(2);
        ASSERT_TRUE(bw_view_tabletop_on());
    }
    // The head straight down over the captain, the entrance under him.
    void lookStraightDown() {
        head(0.0f, 1.6f, 0.0f, 0.0f, -1.5707f);
        float eye[3];
        headWorld(eye);
        tw().cave[0] = eye[0];
        tw().cave[1] = 0.0f;
        tw().cave[2] = eye[2];
    }
    pcvr::HandState& hand(int i) { return ViewTest::frame().hands[i]; }
    bool tookHands_ = false;
};

} // namespace zbtest::vrview
