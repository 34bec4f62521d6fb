/*
 * Answers the cutscene table from one shared, scripted state: plain functions read it at each
 * call, so a case can change a field mid-test without installing the table again. The setup puts
 * that state back to its defaults before each case.
 */
#include "tests/pc_port/vr_view/cutscene_fixture.h"

namespace zbtest::vrview {

Movie& movie() {
    static Movie m;
    return m;
}

namespace {
bool allows() { return movie().allows; }
bool underPlay() { return movie().underPlay; }
bool playing() { return movie().playing; }
uint8_t playingFlag() { return movie().playingFlag; }
bool inPlay() { return movie().inPlay; }
bool cinema() { return movie().cinema; }
// Opens nothing; it counts the calls for a case to check.
void worldPass() { ++movie().worldPasses; }
bool skipAll() { return movie().skipAll; }
double clock() { return movie().clock; }
} // namespace

CutsceneCalls fakeCutsceneCalls() {
    CutsceneCalls t{};
    t.sectionAllows = allows;
    t.underPlay = underPlay;
    t.playerPlaying = playing;
    t.playingFlag = playingFlag;
    t.inPlay = inPlay;
    t.cinemaScreen = cinema;
    t.beginWorldPass = worldPass;
    t.skipAllSetting = skipAll;
    t.now = clock;
    return t;
}

void CutsceneTest::SetUp() {
    ViewTest::SetUp();
    movie() = Movie{};
    const CutsceneCalls c = fakeCutsceneCalls();
    bw_view_set_cutscene_calls(&c);
    frame().head.tracked = true;
    settings().cutsceneMode = 1;
    zbtest::vrfake::runtime().mode = 3;
    mapping().mapped = 1;
    mapping().unitsPerMetre = kKestorUnits;
}

void CutsceneTest::next(double dt) {
    zbtest::vrfake::advance(dt);
    // Written after the advance, so the new frame holds mode 3 whatever was there before.
    zbtest::vrfake::runtime().mode = 3;
}

void CutsceneTest::cameraView(float x, float y, float z, float heading, float out[3][4]) {
    bw_view_inverse(pose(x, y, z, heading), out);
}

// Transposes the rotation and takes minus that transpose times the last column, which inverts only
// a view without scale. With no rotation, a last column of (0, -5, 0) gives position (0, 5, 0).
pcvr::Mat34 CutsceneTest::poseOf(const float view[3][4]) {
    pcvr::Mat34 m{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m.m[i][j] = view[j][i];
        m.m[i][3] = -(view[0][i] * view[0][3] + view[1][i] * view[1][3] + view[2][i] * view[2][3]);
    }
    return m;
}

} // namespace zbtest::vrview
