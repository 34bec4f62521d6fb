// Read once: a test run sets them before the game starts, and the head view
// asks them several times a frame.
#include "pc_port/vr_view/view_switches.h"

#include <cstdlib>
#include <cstring>

namespace {

bool present(const char* name) { return std::getenv(name) != nullptr; }

// A number; unset or empty gives the fallback.
float number(const char* name, float fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    return std::strtof(v, nullptr);
}

ViewSwitches read() {
    ViewSwitches s;
    s.eyeUnits = number("BRIMWATER_TEST_EYE_UNITS", 0.0f);
    s.trueEye = present("BRIMWATER_TEST_TRUE_EYE");
    s.logListener = present("BRIMWATER_LOG_LISTENER");
    s.gameListener = present("BRIMWATER_TEST_GAME_LISTENER");
    s.peekWaits = present("BRIMWATER_TEST_PEEK_WAITS");
    s.logPeekRay = present("BRIMWATER_LOG_PEEK_RAY");
    s.peekRoom = number("BRIMWATER_TEST_PEEK_ROOM", -1.0f);
    const char* view = std::getenv("BRIMWATER_TEST_PEEK_VIEW");
    s.peekRaise = view && std::strcmp(view, "raise") == 0;
    s.peekFlick = number("BRIMWATER_TEST_PEEK_FLICK", -1.0f);
    s.logWallRay = present("BRIMWATER_LOG_WALL_RAY");
    s.leanMax = number("BRIMWATER_TEST_LEAN_MAX", 0.0f);
    s.bodyAtHead = number("BRIMWATER_TEST_BODY_AT_HEAD", -1.0f);
    s.logComfort = present("BRIMWATER_LOG_COMFORT");
    s.faceWall = present("BRIMWATER_TEST_FACE_WALL");
    return s;
}

} // namespace

const ViewSwitches& bw_view_switches() {
    static const ViewSwitches s = read();
    return s;
}
