// A fake game for the animation layer's tests: scripted Zibbi statuses, a
// 16-joint rig named as the roles per Zibbi, the nearby list, the settings,
// and the captures asked for. The layer's link to the game points here.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc_port/quirks/anims/anims.h"

namespace zbtest {

struct FakeAnimZibbi {
    bool exists = false;
    BwAnimStatus status{};
    float joints[17][3][4] = {};
    float envelopes[25][3][4] = {};
    float base[3][4] = {};
    int jointCount = 16;
    int envelopeCount = 2;
    int roles[kBwAnimRoles] = {0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 10};
    int parents[16] = {-1, 0, 1, 2, 3, 4, 1, 1, 0, 8, 8, 0, 0, 0, 0, 0};
    int envelopeUpdates = 0;
};

struct FakeAnimGame {
    FakeAnimZibbi zibbis[kBwAnimIndexes];
    bool quirksOn = true;
    bool noticeOn = true;
    std::vector<std::string> captures;
    int pluckTraces = 0;
    pcvr::Vec3 gaze = {0.0f, 0.0f, 1.0f};
};

FakeAnimGame& fakeAnimGame();
const BwAnimsGame* fakeAnimGameLink();

// A free Zibbi of the squad at (x, 0, z) facing +z, its rig's joints placed
// up its body (unit rotations), base matrix at its feet.
void addFakeZibbi(int index, float x, float z, uint32_t identity = 0);
// A fresh layer on the fake game, with the given switches set (name, value
// pairs; null value unsets) for its first read.
void freshAnims(std::initializer_list<std::pair<const char*, const char*>> switches = {});
// One scripted VR frame: begin (in play at time t with the eyes at the
// point) and update by dt.
void animsFrame(double t, float dt, const pcvr::Vec3* eyes = nullptr, bool inPlay = true);

} // namespace zbtest
