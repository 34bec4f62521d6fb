// The stone manager's resources: the two stone models from the common enemy
// archive and the pool of piece records, all built once per enemy heap.
#include <cstdio>

#include "Game/EnemyStone.h"
#include "LoadResource.h"
#include "System.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/QKernel/QKRArchive.h"

namespace Game::EnemyStone {

namespace {

constexpr uint32_t kModelFlags = 0x240000;
constexpr uint32_t kSharedListFlags = 0x40000;

// One stone model of the archive; null (and one line) when it is missing or
// its data is refused. The loader is bounded by the archive's own length.
Q3DModelData* loadStoneModel(QKRArchive* archive, const char* name) {
    void* file = archive ? archive->getResource(name) : nullptr;
    const int32_t length = file ? archive->getResSize(file) : -1;
    Q3DModelData* data = length > 0 ? Q3DModelLoader::load(file, uint32_t(length), kModelFlags) : nullptr;
    if (!data) {
        std::printf("[Enemy] stone shell: no model \"%s\" in %s; the shells are not drawn\n", name, Mgr::kArchive);
        return nullptr;
    }
    data->createSharedDisplayLists(kSharedListFlags);
    data->makeSharedDisplayLists();
    return data;
}

QKRArchive* mountCommonArchive() {
    if (!LoadResource::mgr) return nullptr;
    LoadResource::Arg arg(Mgr::kArchive);
    LoadResource::Node* node = LoadResource::mgr->mountArchive(arg);
    return node ? node->archive : nullptr;
}

} // namespace

bool Mgr::loadResource() {
    // Whatever the lists held belonged to an earlier heap.
    reset();
    if (sys) sys->heapStatusStart("EnemyStone::Mgr::loadResource", nullptr);
    if (sys) sys->heapStatusStart("EnemyStone::Mgr::stoneModel", nullptr);
    QKRArchive* archive = mountCommonArchive();
    largeModel = loadStoneModel(archive, kLargeModel);
    smallModel = loadStoneModel(archive, kSmallModel);
    if (sys) sys->heapStatusEnd("EnemyStone::Mgr::stoneModel");

    if (sys) sys->heapStatusStart("EnemyStone::Mgr::DrawInfo_buffer", nullptr);
    machine = new StateMachine;
    machine->init(nullptr);
    records = new DrawInfo[kPoolSize];
    for (int i = 0; i < kPoolSize; ++i) {
        records[i].machine = machine;
        records[i].reset();
        freeList.add(&records[i]);
    }
    if (sys) sys->heapStatusEnd("EnemyStone::Mgr::DrawInfo_buffer");
    if (sys) sys->heapStatusEnd("EnemyStone::Mgr::loadResource");
    return largeModel && smallModel;
}

} // namespace Game::EnemyStone
