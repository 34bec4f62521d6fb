#include <cstdio>

#include "Game/BaseGameSection.h"
#include "Game/GameMessage.h"
#include "Game/GameSystem.h"
#include "Game/itemMgr.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "pc_port/host/pc_vi.h"

namespace Game {

namespace {

constexpr const char* kWaterPicture = "user/Tervane/mizu.bti";
constexpr uint32_t kFbTextureFormat = 4; // 16-bit RGB 5-6-5

// The still water picture, its image inside the file it came in; none when
// the file is missing or its image does not fit it, so that the water keeps
// the picture its model was loaded with.
QUTTexture* loadWaterPicture() {
    uint32_t size = 0;
    void* file = QKRDvdRipper::loadToMainRAM(kWaterPicture, nullptr, 1, 0, nullptr, 1, 0, nullptr, &size);
    if (!file) return nullptr;
    auto* texture = new QUTTexture();
    if (!texture->storeImage(static_cast<const QUTImageHeader*>(file), size, 0)) {
        std::printf("[Section] %s refused: its image does not fit the file; the water keeps its own picture\n",
                    kWaterPicture);
        delete texture;
        return nullptr;
    }
    // The image is the file's, which lives with the section's heap.
    texture->keepOwnershipFlags(QUTTexture::kOwnsPalette);
    return texture;
}

} // namespace

BaseGameSection::BaseGameSection() { ItemMgr::clearGlobalPointers(); }

BaseGameSection::~BaseGameSection() { ItemMgr::clearGlobalPointers(); }

void BaseGameSection::setupItemManagers() {
    if (sys) sys->heapStatusStart("itemMgr", nullptr);
    itemMgr = new ItemMgr;
    const int kinds = needsAllItemKinds()  ? ItemMgr::kAllKinds
                      : gameSystemInCave() ? ItemMgr::kCaveKinds
                                           : ItemMgr::kSurfaceKinds;
    itemMgr->createManagers(kinds);
    if (sys) sys->heapStatusEnd("itemMgr");
    if (gameSystem) gameSystem->addObjectMgr(itemMgr);
    itemMgr->setupDependencies();
}

void BaseGameSection::completeItemManagers() {
    if (itemMgr) itemMgr->onCreateComplete();
}

void BaseGameSection::releaseItemManagers() {
    ItemMgr::clearGlobalPointers();
    if (itemMgr && gameSystem) gameSystem->detachObjectMgr(itemMgr);
    itemMgr = nullptr;
}

// The particles, the update manager and the captain, Zibbi and pellet
// managers that the fixed memory also holds come with their own subsystems.
void BaseGameSection::setupFixMemory() {
    mWaterTexture = loadWaterPicture();
    const pc_render_mode* mode = System::getRenderMode();
    mFbTexture = new QUTTexture(mode->fb_width / 2, mode->efb_height / 2, kFbTextureFormat);
    if (gameSystem) gameSystem->mFrameBufferTexture = mFbTexture;
}

void sendToCurrentSection(GameMessage& message) {
    if (gameSystem && gameSystem->mSection) gameSystem->mSection->sendMessage(message);
}

} // namespace Game
