// Fuzz target of a course's whole map load: the map archive (model and
// farms), the text archive (collision, water boxes, map codes), the water's
// archive and the route file, as the stage loads them from the course
// folder. The input's first byte chooses which of them it replaces; the rest
// stay as the fixture writers make them. The map is loaded on a heap of its
// own, as a section's, and asked for the ground and its water. A stop of the
// game must name the file to the player; the heap goes with the input.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game/Map/MapMgr.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/support/course_map_files.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_disc_root.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/fuzz_quiet.h"

namespace {

constexpr const char* kFolder = "course";
constexpr const char* kRoute = "course/route.txt";

// The course's files as the writers make them, and the route file's path.
const std::vector<std::pair<std::string, std::vector<uint8_t>>>& wholeCourse() {
    static const auto files = zbtest::courseMapFiles(kFolder);
    return files;
}

void writeCourse(size_t replaced, const std::string& bytes) {
    const auto& files = wholeCourse();
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& [path, whole] = files[i];
        if (i == replaced)
            zbtest::writeFile(zbfuzz::disc_assets_folder() / path, bytes);
        else
            zbtest::writeFile(zbfuzz::disc_assets_folder() / path, whole);
    }
    zbtest::writeFile(zbfuzz::disc_assets_folder() / kRoute, replaced == files.size() ? bytes : std::string());
}

void loadAndAsk() {
    auto* map = new Game::ShapeMapMgr();
    Game::mapMgr = map;
    Game::ShapeMapMgr::LoadArg arg;
    arg.folder = "/course";
    arg.routePath = "/course/route.txt";
    map->load(arg);
    for (float x : {-350.0f, 0.0f, 10.0f, 399.0f}) (void)map->getMinY(Vector3f(x, 0, x / 2));
    Game::CurrTriInfo tri;
    tri.position = Vector3f(10, 0, 10);
    map->getCurrTri(tri);
    if (map->seaMgr) (void)map->seaMgr->boxCount();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 18)) return 0;
    zbfuzz::PartsReader in(data, size);
    const size_t replaced = in.byte() % (wholeCourse().size() + 1);
    writeCourse(replaced, in.rest());
    zbfuzz::DiscRootScope scope;
    QKRHeap* root = zbfuzz::root_heap(64u << 20);
    QKRHeap* stage = QKRExpHeap::create(32u << 20, root, false);
    QKRHeap* previous = stage->becomeCurrentHeap();
    try {
        loadAndAsk();
    } catch (const zbfuzz::Panic& stop) {
        zbfuzz::require_named(stop);
    }
    // Everything of the input lived on the stage's heap.
    Game::mapMgr = nullptr;
    previous->becomeCurrentHeap();
    stage->destroy();
    return 0;
}
