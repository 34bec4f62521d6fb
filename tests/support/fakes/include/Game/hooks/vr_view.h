// Fake of include/Game/hooks/vr_view.h: what the head-driven walk and the
// room step answer, how often they were asked, whether the tabletop view is
// on, and the cutscene actors' leave-out rule.
#pragma once

#include <string>
#include <vector>

#include "Vector3.h"

namespace zbtest::fake::game {

struct VrWalk {
    int walkAnswer = 0;
    Vector3f walkVelocity; // written when walkAnswer is non-zero
    int walkCalls = 0;
    int roomAnswer = 0;
    float roomX = 0, roomZ = 0;
    bool tabletopOn = false;
    int captainSwitches = 0; // the section's captain switches told to the view
};
VrWalk& vrWalk();

// The headset's view of a captain: answered when `active`, with these
// values; the captain's place it was last given.
struct CaptainHeadView {
    bool active = false;
    float view[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    float fieldOfView = 90.0f;
    float aspect = 1.0f;
    float nearZ = 0.5f;
    int calls = 0;
    Vector3f lastCaptain;
};
CaptainHeadView& captainHeadView();

// The immersive cutscene's views: each answers with `view` when its flag is
// set; which were asked, in order ("head", "lead-in", "tail").
struct ImmersiveViews {
    bool head = false, leadIn = false, tail = false;
    float view[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -300}};
    std::vector<std::string> asked;
};
ImmersiveViews& immersiveViews();

// The cutscene player's skip rules: the answers and the story log's
// events, as "kind:scene:frame".
struct CutsceneSkipRules {
    bool refuse = false;
    bool skipAll = false;
    // Skip All takes the scene at its first frame after 0, as the headset's
    // rule does.
    std::vector<std::string> events;
};
CutsceneSkipRules& cutsceneSkipRules();

// The leave-out rule: the answers by shape name ("" for a whole actor), and
// each question as "scene:actor:shape:flag"; the creatures named back; the
// creatures answered as out of the shot.
struct LeaveOutShots {
    std::vector<std::string> leftOut;
    std::vector<std::string> asked;
    std::vector<const void*> creatures;
    std::vector<const void*> offShot;
};
LeaveOutShots& leaveOutShots();

} // namespace zbtest::fake::game
