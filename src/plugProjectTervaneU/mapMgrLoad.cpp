// Loading a course's map: its archives, the ground grid, water boxes, map
// codes and route.
#include <cstdio>

#include "Game/GameSystem.h"
#include "Game/MapMgr.h"
#include "Game/WayPoint.h"
#include "Game/seaMgr.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"

namespace Game {

namespace {

constexpr const char* kSource = "plugProjectTervaneU/mapMgr";

QKRArchive* mountInMemory(const char* format, const char* folder, int direction) {
    char path[512];
    std::snprintf(path, sizeof path, format, folder);
    return QKRArchive::mount(path, 1, nullptr, direction);
}

// A course file read whole; null when missing.
void* loadWhole(const char* path, uint32_t& size) {
    size = 0;
    if (!path) return nullptr;
    return QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, nullptr, 1, 0, nullptr, &size);
}

} // namespace

void ShapeMapMgr::load(const LoadArg& arg) {
    QKRArchive* arc = mountInMemory("%s/arc.szs", arg.folder, QKRArchive::kMountHead);
    if (!arc) arc = mountInMemory("%s/arc.arc", arg.folder, QKRArchive::kMountHead);
    if (!arc) QUTException::panic(kSource, 720, "Z2Assert");
    modelData = arc->getResource("model.bmd");
    if (!modelData) QUTException::panic(kSource, 729, "Z2Assert");
    // The map model, its farm models and texture animations, and the light
    // file are made by the graphics side of the map.
    // Two-player modes, and tools without a game system, use the split-screen water.
    seaMgr->loadResources(!gameSystem || gameSystem->isTwoPlayer());
    loadTexts(arg);
    loadRoute(arg.routePath);
}

void ShapeMapMgr::loadRoute(const char* path) {
    uint32_t size = 0;
    void* file = loadWhole(path, size);
    if (!file) return;
    const bool created = !route;
    if (created) route = new GameRouteMgr();
    RamStream s(file, int(size));
    s.mode = STREAM_MODE_TEXT;
    // A refused file leaves the map without a route, as a missing one does.
    if (!route->read(s) && created) {
        delete route;
        route = nullptr;
    }
    QKRHeap::free(file, nullptr);
}

void ShapeMapMgr::loadTexts(const LoadArg& arg) {
    QKRArchive* texts = mountInMemory("%s/texts.szs", arg.folder, QKRArchive::kMountTail);
    if (texts) {
        void* grid = texts->getResource("grid.bin");
        if (!grid) QUTException::panic(kSource, 887, "Z2Assert");
        readCollision(grid, texts->getResSize(grid));
        if (void* water = texts->getResource("waterbox.txt")) readWaterBoxes(water, texts->getResSize(water));
        if (void* codes = texts->getResource("mapcode.bin")) readMapCodes(codes, texts->getResSize(codes));
        texts->unmount();
        return;
    }
    // Without the text archive the course names each file itself; the grid
    // is still required.
    uint32_t size = 0;
    void* grid = loadWhole(arg.collisionPath, size);
    if (!grid) QUTException::panic(kSource, 887, "Z2Assert");
    readCollision(grid, int(size));
    QKRHeap::free(grid, nullptr);
    if (void* water = loadWhole(arg.waterboxPath, size)) {
        readWaterBoxes(water, int(size));
        QKRHeap::free(water, nullptr);
    }
    if (void* codes = loadWhole(arg.mapcodePath, size)) {
        readMapCodes(codes, int(size));
        QKRHeap::free(codes, nullptr);
    }
}

} // namespace Game
