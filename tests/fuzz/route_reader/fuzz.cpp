// Fuzz target of the route reader: the input is a map's "route.txt" as the
// map manager hands it over, a text stream bounded by the file's length. It is
// read into both route managers; a refused file must leave no waypoints, a
// read one must answer the nearest queries and a search over it, and nothing
// may read past the input. The ninth backward link of one waypoint stops the
// game by design, so the harness's assertion sink throws for that message
// alone and aborts (a fault) for every other.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Game/Map/WayPoint.h"
#include "Game/Map/pathfinder.h"
#include "QSystem/QKernel/hooks/QUtility.h"
#include "QSystem/QUtility/QUTException.h"
#include "tests/support/fuzz_quiet.h"

namespace {
struct TooManyLinks {};
} // namespace

// Every entry of the library's sink is defined here, so that its own is not
// linked beside these.
void QUTException::panicVa(const char*, int, const char* format, va_list) {
    if (format && std::strncmp(format, "too many to-links", 17) == 0) throw TooManyLinks{};
    std::abort();
}
void QUTException::panic(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    panicVa(file, line, format, args);
}
void QUTException::panicMissingFile(const char*, int, const char*, const char*, ...) { std::abort(); }
void QUTPanicf(const char*, int, const char*, ...) { std::abort(); }

namespace {

void exercise(Game::RouteMgr& mgr) {
    Game::WPSearchArg near(Vector3f(10, 0, 10), nullptr, true, 10.0f);
    mgr.getNearestWayPoint(near);
    Game::WPEdgeSearchArg edge(Vector3f(10, 0, 10));
    mgr.getNearestEdge(edge);
    if (mgr.numWayPoints == 0) return;
    Game::Pathfinder finder;
    finder.create(2, &mgr);
    Game::PathfindRequest request(0, int16_t(mgr.numWayPoints - 1), 0x80);
    const uint32_t handle = finder.start(request);
    for (int frame = 0; frame < 64 && finder.check(handle) == Game::PathfindContext::kSearching; ++frame)
        finder.update();
    if (finder.check(handle) == Game::PathfindContext::kFound) {
        Game::PathNode* first = nullptr;
        finder.getResultPath(handle, first);
    }
    finder.release(handle);
}

template <typename Mgr>
void readAs(const uint8_t* data, size_t size) {
    // A private copy: the stream may only see the input's own bytes.
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    Mgr mgr;
    try {
        if (!mgr.read(stream)) {
            if (mgr.numWayPoints != 0) std::abort();
            return;
        }
    } catch (const TooManyLinks&) {
        return;
    }
    exercise(mgr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    readAs<Game::GameRouteMgr>(data, size);
    readAs<Game::EditorRouteMgr>(data, size);
    return 0;
}
