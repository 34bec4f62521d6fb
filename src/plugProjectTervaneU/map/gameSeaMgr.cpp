#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/ScreenPicture.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Stream.h"
#include "Sys/MatAnimation.h"
#include "SysShape/Model.h"
#include "System.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game {

namespace {

constexpr const char* kGameSeaMgrSource = "plugProjectTervaneU/gameSeaMgr";
constexpr float kModelSize = 100.0f;
constexpr float kDrainAcceleration = 5.0f; // units per second, every second
constexpr uint32_t kWaterLoadFlags = 0x21240010;
constexpr uint32_t kTwoPlayerWaterLoadFlags = 0x20240010;
constexpr int kWaterDrawBuffer = 4;

// The six corners of one box as a file gives them.
struct BoxRecord {
    float v[6];
};

bool gameSeaMgrRefuse(const char* reason) {
    std::printf("[Water] waterbox.txt refused: %s; none of its boxes is made\n", reason);
    return false;
}

// Every token of the file is read before anything is made, so a file cut
// short adds no box at all (reading past its end would stop the program).
// The model's texture names, bounded by the end of its file, so that a table
// running past it names nothing.
QUTNameTab* findPlaceholder(const Q3DModelData& data, int& index) {
    index = -1;
    const auto* names = static_cast<const uint8_t*>(data.materialTable.textureNames);
    if (!names || !data.file || names < data.file || names >= data.file + data.fileLength) return nullptr;
    auto* table = new QUTNameTab();
    if (table->setResource(names, uint32_t(data.file + data.fileLength - names)))
        index = table->getIndex("fbtex_dummy");
    if (index >= 0) return table;
    delete table;
    return nullptr;
}

bool readBoxRecords(Stream& s, std::vector<BoxRecord>& out) {
    if (!textTokenFollows(s)) return gameSeaMgrRefuse("the file ends early");
    s.readInt();
    if (!textTokenFollows(s)) return gameSeaMgrRefuse("the file ends early");
    const int count = s.readInt();
    if (count < 0 || count > SeaMgr::kMaxBoxes) return gameSeaMgrRefuse("bad box count");
    out.resize(size_t(count));
    for (BoxRecord& r : out)
        for (float& f : r.v) {
            if (!textTokenFollows(s)) return gameSeaMgrRefuse("the file ends early");
            f = s.readFloat();
            if (!std::isfinite(f)) return gameSeaMgrRefuse("a corner is not a number");
        }
    return true;
}

// Said once: the water is entered every frame.
struct SeaDrawState {
    bool reportedOutOfReach = false;
};
SeaDrawState gDraw;

constexpr float kIdentity44[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// What the water shows. Two players see the placeholder as loaded; two
// captains in split view the still water picture; otherwise the frame drawn
// so far, seen through the camera.
enum class WaterLook { TwoPlayer, SplitView, BehindIt };

WaterLook waterLook() {
    if (gameSystem && gameSystem->isTwoPlayer()) return WaterLook::TwoPlayer;
    if (gameSystem && gameSystem->mMode == GAME_MODE_STORY && gameSystem->mSection &&
        gameSystem->mSection->mPlayerMode == 2)
        return WaterLook::SplitView;
    return WaterLook::BehindIt;
}

void setWaterDrawBuffer() {
    if (gameSystem) gameSystem->setDrawBuffer(kWaterDrawBuffer);
}

// Every water material whose generator 0 reads a texture matrix takes the
// matrix as that texture matrix's effect matrix, which the projection
// mappings multiply in; a generator on the identity matrix takes none.
void setGenerator0Matrix(Q3DModelData& data, const float (&m)[4][4]) {
    constexpr uint8_t kFirstTexMatrix = 30, kMatrixStride = 3, kTexMatrices = 8;
    for (uint32_t i = 0; i < data.materialTable.count; i++) {
        Q3DMaterial* material = data.materialTable.getMaterial(i);
        Q3DTexGenBlock* block = material ? material->texGenBlock : nullptr;
        if (!block || block->getGeneratorCount() == 0) continue;
        const uint8_t id = block->getGenerator(0)->matrix;
        if (id < kFirstTexMatrix || (id - kFirstTexMatrix) % kMatrixStride) continue;
        const uint32_t k = uint32_t(id - kFirstTexMatrix) / kMatrixStride;
        Q3DTexMatrix* matrix = k < kTexMatrices ? block->getMatrix(k) : nullptr;
        if (matrix) std::memcpy(matrix->info.effect, m, sizeof m);
    }
}

// The picture put into the placeholder's slot; one out of an offset's reach
// leaves the slot as it was, said once.
void putWaterPicture(Q3DTexHeader* slot, const QUTTexture& picture) {
    if (putPictureHeader(slot, picture) || gDraw.reportedOutOfReach) return;
    std::printf("[Water] the water's picture lies out of its texture's reach; the water keeps its own\n");
    gDraw.reportedOutOfReach = true;
}

} // namespace

// --- AABBWaterBox -----------------------------------------------------------

AABBWaterBox::AABBWaterBox(const BoundBox& b) : box(b), baseLevel(b.max.y) { box.min.y -= kBottomDrop; }

bool AABBWaterBox::inWater(const Sys::Sphere& s) {
    if (s.center.y > surface - 3.0f) return false;
    return inWaterXZ(s);
}

bool AABBWaterBox::inWaterXZ(const Sys::Sphere& s) {
    const float r = s.radius;
    const Vector3f& c = s.center;
    return c.x + r >= box.min.x && c.x - r <= box.max.x && c.z + r >= box.min.z && c.z - r <= box.max.z;
}

bool AABBWaterBox::update() { return step(systemFrameTime()); }

bool AABBWaterBox::step(float frameTime) {
    if (state != kDraining) {
        surface = baseLevel + levelOffset;
        return false;
    }
    levelOffset = levelOffset - frameTime * drainSpeed;
    drainSpeed = drainSpeed + kDrainAcceleration * frameTime;
    surface = baseLevel + levelOffset;
    if (levelOffset > drainTarget) return false;
    levelOffset = drainTarget;
    state = kDrained;
    if (listOwner) listOwner->remove(this);
    return true;
}

void AABBWaterBox::startDown(float target) {
    if (state != kStill) return;
    drainSpeed = 0;
    state = kDraining;
    drainTarget = target;
}

void AABBWaterBox::startUp() { QUTException::panic(kGameSeaMgrSource, 167, "まんだ! startUp\n"); }

AABBWaterBox::~AABBWaterBox() {
    delete model;
    delete texAnimator;
    delete textureNames;
}

void AABBWaterBox::attachModel(Q3DModelData* data, Sys::MatTexAnimation* animation, float size) {
    if (data) model = new SysShape::Model(data, 0, 2);
    centerZ = (box.min.z + box.max.z) / 2.0f;
    scaleZ = std::fabs(box.max.z - box.min.z) / size;
    centerX = (box.min.x + box.max.x) / 2.0f;
    scaleX = std::fabs(box.max.x - box.min.x) / size;
    surfaceHeight = baseLevel + levelOffset;
    if (animation) {
        texAnimator = new Sys::MatLoopAnimator();
        texAnimator->start(animation);
    }
    calcModel();
    surface = baseLevel + levelOffset;
    if (data) textureNames = findPlaceholder(*data, dummyTextureIndex);
}

void AABBWaterBox::calcModel() {
    if (!model) return;
    Matrix34f m;
    m.makeST(Vector3f(scaleX, 1.0f, scaleZ), Vector3f(centerX, baseLevel + levelOffset, centerZ));
    pc_mtx_copy(m.m, model->q3dModel->baseMatrix);
    model->q3dModel->calc();
}

void AABBWaterBox::doAnimation() {
    if (texAnimator) texAnimator->animate(30.0f);
    calcModel();
}

void AABBWaterBox::doEntry() {
    if (!model) return;
    Q3DModel& q = *model->q3dModel;
    switch (waterLook()) {
    case WaterLook::TwoPlayer:
        setWaterDrawBuffer();
        q.calcMaterial();
        break;
    case WaterLook::SplitView: {
        setWaterDrawBuffer();
        setGenerator0Matrix(*q.modelData, kIdentity44);
        BaseGameSection* section = gameSystem->mSection;
        takePicture(section->mWaterTexture);
        q.calcMaterial();
        break;
    }
    case WaterLook::BehindIt: {
        Camera* camera = currentViewCamera();
        if (!camera) {
            setWaterDrawBuffer();
            q.calcMaterial();
            break;
        }
        // The projection's rows 0, 1 and 3 make the coordinates of the
        // screen point each vertex falls on: the water samples the picture
        // already drawn behind it.
        float m[4][4];
        screenPointMatrix(camera, m);
        setGenerator0Matrix(*q.modelData, m);
        setWaterDrawBuffer();
        q.calcMaterial();
        takePicture(gameSystem ? gameSystem->mFrameBufferTexture : nullptr);
        break;
    }
    }
    q.entry();
}

void AABBWaterBox::takePicture(const QUTTexture* picture) {
    if (dummyTextureIndex < 0 || !picture || !picture->getHeader()) return;
    const Q3DTexture* table = model->q3dModel->modelData->materialTable.texture;
    const Q3DTexHeader* slot = table ? table->getHeader(uint32_t(dummyTextureIndex)) : nullptr;
    // The placeholder's header lies in the loaded model file, which is ours.
    if (slot) putWaterPicture(const_cast<Q3DTexHeader*>(slot), *picture);
}

void AABBWaterBox::doSetView(int viewNo) {
    if (model) model->setCurrentViewNo(uint32_t(viewNo));
}

void AABBWaterBox::doViewCalc() {
    if (model) model->viewCalc();
}

// --- SeaMgr -----------------------------------------------------------------

void SeaMgr::loadResources(bool twoPlayer) {
    const char* archive = twoPlayer ? "user/Tervane/map/waterbox2p.szs" : "user/Tervane/map/waterbox.szs";
    QKRArchive* arc = QKRArchive::mount(archive, 1, nullptr, QKRArchive::kMountHead);
    if (!arc) QUTException::panicMissingFile(kGameSeaMgrSource, 527, archive, "Z2Assert");
    // A stop while the water is read names its archive.
    QUTException::ReadingGameFile reading(archive);
    modelData = arc->getResource(twoPlayer ? "2p/2p.bmd" : "100x100/mizu100x100.bmd");
    void* animationFile = arc->getResource(twoPlayer ? "2p/2p.btk" : "100x100/mizu100x100.btk");
    if (!modelData || !animationFile) QUTException::panicMissingFile(kGameSeaMgrSource, 567, archive, "Z2Assert");
    waterModel =
        Q3DModelLoader::load(modelData, uint32_t(arc->getResSize(modelData)),
                             gameSystem && gameSystem->isTwoPlayer() ? kTwoPlayerWaterLoadFlags : kWaterLoadFlags);
    // A file that is no model leaves the boxes without one: they still hold water.
    if (!waterModel) {
        std::printf("[Water] the water model refused: not a model file; the water is not drawn\n");
        return;
    }
    SysShape::Model::enableMaterialAnim(waterModel, 0);
    texAnimation = new Sys::MatTexAnimation();
    texAnimation->connect(animationFile, waterModel, arc->getResSize(animationFile));
    // An animation file of another kind was reported by its loader; the
    // water stays still rather than stopping the program at its first frame.
    if (!texAnimation->animation) {
        delete texAnimation;
        texAnimation = nullptr;
    }
}

SeaMgr::~SeaMgr() {
    while (head) remove(head);
    boxes.clear();
    delete texAnimation;
}

AABBWaterBox* SeaMgr::addBox(const BoundBox& b) {
    boxes.push_back(std::make_unique<AABBWaterBox>(b));
    AABBWaterBox* box = boxes.back().get();
    box->attachModel(waterModel, texAnimation, kModelSize);
    append(box);
    return box;
}

void SeaMgr::append(WaterBox* box) {
    box->listOwner = this;
    box->listPrev = tail;
    box->listNext = nullptr;
    if (tail)
        tail->listNext = box;
    else
        head = box;
    tail = box;
}

void SeaMgr::remove(WaterBox* box) {
    if (!box || box->listOwner != this) return;
    if (box->listPrev)
        box->listPrev->listNext = box->listNext;
    else
        head = box->listNext;
    if (box->listNext)
        box->listNext->listPrev = box->listPrev;
    else
        tail = box->listPrev;
    box->listOwner = nullptr;
    box->listPrev = nullptr;
    box->listNext = nullptr;
}

int SeaMgr::listedCount() const {
    int n = 0;
    for (WaterBox* b = head; b; b = b->listNext) n++;
    return n;
}

bool SeaMgr::read(Stream& s) {
    std::vector<BoxRecord> records;
    if (!readBoxRecords(s, records)) return false;
    for (const BoxRecord& r : records)
        addBox(BoundBox(Vector3f(r.v[0], r.v[1], r.v[2]), Vector3f(r.v[3], r.v[4], r.v[5])));
    return true;
}

void SeaMgr::addUnitWaterBoxes(SeaMgr& unit, const Matrix34f& m) {
    for (const auto& src : unit.boxes) {
        const BoundBox& b = src->box;
        BoundBox placed;
        for (const Vector3f& p : {Vector3f(b.min.x, b.min.y, b.min.z), Vector3f(b.min.x, b.min.y, b.max.z),
                                  Vector3f(b.max.x, b.max.y, b.max.z), Vector3f(b.max.x, b.min.y, b.min.z)})
            placed.include(m.mtxMult(p));
        // The constructor lowers the bottom by a further drop.
        addBox(placed);
    }
}

void SeaMgr::update() { update(systemFrameTime()); }

void SeaMgr::update(float frameTime) {
    bool drained = false;
    for (WaterBox* b = head; b;) {
        // A box that drains leaves the list while we stand on it.
        WaterBox* next = b->listNext;
        if (static_cast<AABBWaterBox*>(b)->step(frameTime)) drained = true;
        b = next;
    }
    if (drained && map) map->refreshWaterFlags();
}

WaterBox* SeaMgr::findWater(const Sys::Sphere& s) {
    for (WaterBox* b = head; b; b = b->listNext)
        if (b->inWater(s)) return b;
    return nullptr;
}

WaterBox* SeaMgr::findWaterXZ(const Sys::Sphere& s) {
    for (WaterBox* b = head; b; b = b->listNext)
        if (b->inWaterXZ(s)) return b;
    return nullptr;
}

void SeaMgr::doAnimation() {
    for (WaterBox* b = head; b; b = b->listNext) b->doAnimation();
}

void SeaMgr::doEntry() {
    for (WaterBox* b = head; b; b = b->listNext) b->doEntry();
}

void SeaMgr::doSetView(int viewNo) {
    for (WaterBox* b = head; b; b = b->listNext) b->doSetView(viewNo);
}

void SeaMgr::doViewCalc() {
    for (WaterBox* b = head; b; b = b->listNext) b->doViewCalc();
}

} // namespace Game
