// Fake of include/Game/hooks/vr_render.h: the pop-in log's switch a test
// sets, the reports it was given, and the captures asked for.
#pragma once

#include <string>
#include <vector>

namespace zbtest::fake::game {

struct PopIn {
    bool enabled = false;
    struct Report {
        std::string name;
        bool culled;
    };
    std::vector<Report> reports;
};
PopIn& popIn();

// The captain the headset player embodies, and the models noted as animated.
struct GameVr {
    const void* player_captain = nullptr;
    std::vector<const void*> animated_models;
    int gauges_placed = 0;
    // Each captain's per-view mark: the captain and its hidden flag.
    struct Mark {
        const void* captain;
        bool hidden;
    };
    std::vector<Mark> marks;
    // The draw passes' calls in order ("shading 1", "sky", "mark 3",
    // "stage 0 0"), and the one viewport stage the shoulder view claims.
    std::vector<std::string> passCalls;
    int claimViewport = -9;
    int claimStage = -9;
    std::vector<float> focus; // each viewport's focus distance
    // The cameras the section's view hook handed the pop-in culling.
    std::vector<const void*> popinCameras;
    // The section as each frame handed it to the shoulder view.
    struct MonitorView {
        const void* section;
        const void* splitter;
        float share;
        int viewportMode, freeViewport;
    };
    std::vector<MonitorView> monitorViews;
    // The treasure zoom's solid phases in order (fixed storage: the zoom
    // draws with a game heap current).
    int treasureSolid[8] = {};
    int treasureSolidCount = 0;
};
GameVr& gameVr();
// The frame captures asked for, in order.
std::vector<std::string>& captures();

} // namespace zbtest::fake::game
