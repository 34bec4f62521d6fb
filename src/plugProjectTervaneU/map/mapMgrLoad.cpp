// Loading a course's map: its archives, the ground grid, water boxes, map
// codes and route.
#include <cstdio>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "Sys/MatAnimation.h"
#include "SysShape/Model.h"

namespace Game {

namespace {

constexpr const char* kMapMgrLoadSource = "plugProjectTervaneU/mapMgr";

// A course archive's path on the disc.
struct CoursePath {
    char text[512];
};

CoursePath coursePath(const char* format, const char* folder) {
    CoursePath path;
    std::snprintf(path.text, sizeof path.text, format, folder);
    return path;
}

QKRArchive* mountInMemory(const CoursePath& path, int direction) {
    return QKRArchive::mount(path.text, 1, nullptr, direction);
}

// A course file read whole; null when missing.
void* loadWhole(const char* path, uint32_t& size) {
    size = 0;
    if (!path) return nullptr;
    return QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, nullptr, 1, 0, nullptr, &size);
}

// The map model over its Q3D model data, entered into the map's draw buffer.
class ShapeMapModel final : public MapModel {
public:
    static constexpr int kMaxTextureAnimations = 100;

    explicit ShapeMapModel(SysShape::Model* m) : model_(m) {}
    ~ShapeMapModel() override {
        delete[] animators_;
        delete[] animations_;
    }
    ShapeMapModel(const ShapeMapModel&) = delete;
    ShapeMapModel& operator=(const ShapeMapModel&) = delete;

    // "texanm_1.btk", "texanm_2.btk", ... up to the first missing, each
    // looping on the model's materials.
    void attachTextureAnimations(QKRArchive& arc) {
        model_->enableMaterialAnim(0);
        char name[32];
        void* files[kMaxTextureAnimations];
        int count = 0;
        for (; count < kMaxTextureAnimations; count++) {
            std::snprintf(name, sizeof name, "texanm_%d.btk", count + 1);
            files[count] = arc.getResource(name);
            if (!files[count]) break;
        }
        if (count == 0) return;
        animations_ = new Sys::MatTexAnimation[size_t(count)];
        animators_ = new Sys::MatLoopAnimator[size_t(count)];
        for (int i = 0; i < count; i++) {
            animations_[i].connect(files[i], model_->q3dModel->modelData, arc.getResSize(files[i]));
            animators_[i].start(&animations_[i]);
        }
        animationCount_ = count;
        model_->q3dModel->calc();
    }

    void setView(int viewNo) override { model_->setCurrentViewNo(uint16_t(viewNo)); }
    void viewCalc() override { model_->viewCalc(); }
    void entry() override {
        if (!gameSystem) {
            model_->q3dModel->entry();
            return;
        }
        gameSystem->setDrawBuffer(2);
        model_->q3dModel->entry();
        gameSystem->setDrawBuffer(0);
    }
    void animate() override {
        if (gameSystem && gameSystem->isFullyPaused()) return;
        for (int i = 0; i < animationCount_; i++) animators_[i].animate(30.0f);
        model_->q3dModel->calcMaterial();
        model_->q3dModel->updateDisplayLists();
    }

    int textureAnimationCount() const override { return animationCount_; }

    // The painted walls and far scenery of a course are pictures for a flat
    // screen: in the headset they would stand as a close wall.
    int showBackdrop(bool shown) override {
        static constexpr const char* kBackdropMaterials[] = {"tex_back_v", "a_BackWall_Tev1_v", "z_enkei_v_x"};
        const Q3DMaterialTable& table = model_->q3dModel->modelData->materialTable;
        // The material table keeps the file's own name table: read through
        // a name table over those bytes.
        if (!table.names) return 0;
        const QUTNameTab names(table.names);
        int touched = 0;
        for (uint16_t i = 0; i < table.count && i < names.getNameCount(); i++) {
            const char* name = names.getName(i);
            Q3DMaterial* material = table.getMaterial(i);
            if (!name || !material || !material->shape) continue;
            bool backdrop = false;
            for (const char* wanted : kBackdropMaterials) backdrop = backdrop || std::strcmp(name, wanted) == 0;
            if (!backdrop) continue;
            if (shown)
                material->shape->flags &= ~Q3DShape::kHidden;
            else
                material->shape->flags |= Q3DShape::kHidden;
            touched++;
        }
        return touched;
    }

private:
    SysShape::Model* model_;
    int animationCount_ = 0;
    Sys::MatTexAnimation* animations_ = nullptr;
    Sys::MatLoopAnimator* animators_ = nullptr;
};

// Loaded with the display lists shared by its materials, then calculated
// once and its lists written and locked, as a map that never moves.
MapModel* buildMapModel(QKRArchive& arc, void* file, int32_t size) {
    Q3DModelData* data = Q3DModelLoader::load(file, uint32_t(size), 0x20040000);
    if (!data) {
        std::printf("[Map] model.bmd refused: not a model file; the map is not drawn\n");
        return nullptr;
    }
    data->createSharedDisplayLists(0x40000);
    data->makeSharedDisplayLists();
    auto* model = new SysShape::Model(data, 0x20000, 2);
    model->q3dModel->createShapeDisplayLists(0x200);
    model->q3dModel->calc();
    model->q3dModel->calcMaterial();
    model->q3dModel->makeDisplayLists();
    model->q3dModel->lock();
    auto* mapModel = new ShapeMapModel(model);
    mapModel->attachTextureAnimations(arc);
    return mapModel;
}

// The course's farm models, numbered from 1 up to the first one missing.
void loadFarms(QKRArchive& arc) {
    constexpr int kFarmModelFlags = 2;
    constexpr int kMaxFarms = 10;
    game_farm_mgr_create(kFarmModelFlags);
    for (int i = 1; i <= kMaxFarms; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "farm_%d.bmd", i);
        void* resource = arc.getResource(name);
        if (!resource) break;
        const int32_t size = arc.getResSize(resource);
        game_farm_mgr_add_farm(resource, size > 0 ? uint32_t(size) : 0u);
    }
}

// The course's light file, read by the section's light manager; without a
// game system, a light manager or the file the lights stay as they are.
void loadLights(const char* dataFolder) {
    if (!dataFolder) return;
    char path[256];
    std::snprintf(path, sizeof path, "%s/light.ini", dataFolder);
    uint32_t size = 0;
    void* file = loadWhole(path, size);
    if (!file) return;
    readStageLights(file, size, path);
    QKRHeap::free(file, nullptr);
}

} // namespace

void readStageLights(void* file, uint32_t size, const char* path) {
    GameLightMgr* lights = gameSystem ? gameSystem->getLightMgr() : nullptr;
    if (!lights) return;
    // A stop in the reader, and its lines, name the file.
    const QUTException::ReadingGameFile reading(path);
    RamStream s(file, int(size));
    s.mode = STREAM_MODE_TEXT;
    game_light_load_settings(*lights, s);
}

void ShapeMapMgr::load(const LoadArg& arg) {
    const CoursePath packed = coursePath("%s/arc.szs", arg.folder);
    CoursePath arcPath = packed;
    QKRArchive* arc = mountInMemory(arcPath, QKRArchive::kMountHead);
    if (!arc) {
        arcPath = coursePath("%s/arc.arc", arg.folder);
        arc = mountInMemory(arcPath, QKRArchive::kMountHead);
    }
    // The disc holds the packed one: it is the file a player's copy lacks.
    if (!arc) QUTException::panicMissingFile(kMapMgrLoadSource, 720, packed.text, "Z2Assert");
    {
        // A stop inside the model or the farms names the archive.
        QUTException::ReadingGameFile reading(arcPath.text);
        modelData = arc->getResource("model.bmd");
        if (!modelData) QUTException::panicMissingFile(kMapMgrLoadSource, 729, arcPath.text, "Z2Assert");
        model = buildMapModel(*arc, modelData, arc->getResSize(modelData));
        loadFarms(*arc);
    }
    loadLights(arg.dataFolder);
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
    // A refused file leaves the map without a route, as a missing one does;
    // its line names the file.
    const QUTException::ReadingGameFile reading(path);
    if (!route->read(s) && created) {
        delete route;
        route = nullptr;
    }
    QKRHeap::free(file, nullptr);
}

void ShapeMapMgr::loadTexts(const LoadArg& arg) {
    const CoursePath textsPath = coursePath("%s/texts.szs", arg.folder);
    QKRArchive* texts = mountInMemory(textsPath, QKRArchive::kMountTail);
    if (texts) {
        QUTException::ReadingGameFile reading(textsPath.text);
        void* grid = texts->getResource("grid.bin");
        if (!grid) QUTException::panicMissingFile(kMapMgrLoadSource, 887, textsPath.text, "Z2Assert");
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
    if (!grid && arg.collisionPath)
        QUTException::panicMissingFile(kMapMgrLoadSource, 887, arg.collisionPath, "Z2Assert");
    // With no file of its own the grid could only have come from the text
    // archive, missing or refused: that is the file to repair.
    if (!grid) QUTException::panicMissingFile(kMapMgrLoadSource, 887, textsPath.text, "Z2Assert");
    {
        QUTException::ReadingGameFile reading(arg.collisionPath);
        readCollision(grid, int(size));
    }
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
