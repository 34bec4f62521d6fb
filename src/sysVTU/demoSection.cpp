// The demo section: the attract movie of its place in the cycle, with the
// logo drawn over it, until the movie ends or a button is pressed.
#include "DemoSection.h"

#include "Controller.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTPerfBars.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysDraw.h"

namespace Demo {

std::int8_t demoIndex = -1;

namespace {

constexpr const char* kDemoSectionSource = "sysVTU/demoSection";
constexpr int kCycleLength = 8;
constexpr const char* kLogoArchive = "/user/corvale/arc/demoMovieLogo_us.szs";

// Opening 1 comes every fourth demo, its logo lower.
const CycleEntry kCycle[kCycleLength] = {
    {5, 370, 15}, {6, 370, 15}, {7, 370, 15}, {0, 370, 40}, {8, 370, 15}, {9, 370, 15}, {10, 370, 15}, {0, 370, 40},
};

} // namespace

const CycleEntry& cycleEntry(int index) { return kCycle[index & 7]; }

Section::Section(QKRHeap* parentHeap) : Game::BaseHIOSection(parentHeap) {}

Section::~Section() = default;

void Section::init() {
    auto* root = new CNode();
    root->name = "THPセクション";
    initHIO(root);
    setDisplay(QFWDisplay::createManager(nullptr, heap, 2, false), 2);
    pad = new Controller(0);
    System::setFrameRate(2);
    player.createHeap(heap);
    addHIONode(&player);
    fadeTime = 0.5f;
    if (QUTPerfBars* bars = QUTPerfBars::getManager()) {
        bars->setFrameBarsVisible(false);
        bars->setHeapBarVisible(false);
    }
    if (demoIndex == -1) demoIndex = std::int8_t(pc_rand_fraction() * float(kCycleLength));
}

void Section::doLoadingStart() {
    player.load(cycleEntry(demoIndex).movie);
    sys->queueDvdThreadCommand(&loadCommand, new Delegate<Section>(this, &Section::loadLogo));
}

void Section::loadLogo() {
    // The player is told of the archive in either case: a logo missing from
    // it makes the archive a damaged one.
    if (!QKRArchive::mount(kLogoArchive, 1, nullptr, QKRArchive::kMountHead))
        QUTException::panicMissingFile(kDemoSectionSource, __LINE__, kLogoArchive, "Z2Assert");
    auto* image = static_cast<QUTImageHeader*>(QKRFileLoader::getGlobalResource("/data/timg/zibbet2_logo.bti"));
    if (!image) QUTException::panicMissingFile(kDemoSectionSource, __LINE__, kLogoArchive, "Z2Assert");
    QUTTexture::convertHeader(image);
    logoTexture = new QUTTexture(image, 0);
    // The picture lies in the archive: the texture keeps at most its palette.
    logoTexture->keepOwnershipFlags(QUTTexture::kOwnsPalette);
    logo = new Q2DPicture(logoTexture);
}

bool Section::doLoading() { return !sys->isLoadJobDone(&loadCommand); }

bool Section::doUpdate() {
    if (player.isEnd()) running = 0;
    if (pad->getTrigger() != 0 && running == 1) {
        if (zs_sound_system_exists()) zs_play_system_se(kSystemSeCancel);
        running = 0;
    }
    player.play();
    player.update();
    return running;
}

void Section::doDraw(Graphics& g) {
    player.draw(g);
    sysDrawOrtho(g);
    if (!logo) return;
    const CycleEntry& at = cycleEntry(demoIndex);
    logo->draw(at.logoX, at.logoY, float(logoTexture->getWidth()), float(logoTexture->getHeight()), false, false,
               false);
}

void Section::doExit() {
    if (zs_sound_system_exists()) zs_delete_current_scene();
    demoIndex = std::int8_t(demoIndex >= kCycleLength - 1 ? 0 : demoIndex + 1);
    player.close();
}

} // namespace Demo
