// The sound factory's build of the sound system, the categories' distance
// curves and the two archives mounted for the run.
#include <algorithm>

#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QAudio/QAIObject.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSGame/SeMgr.h"
#include "ZSGame/SysFactory.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSSystem/Scene.h"

namespace {

// Builds the sound system in newSoundSystem: a work heap is made current, then the category
// records, interface, scene manager, archives and effects manager are made one after another. The
// records give each sound category a volume curve over distance, and applyCategoryVolumes hands
// their near volumes and farthest reach to the library. calcVolume later reads the near distance
// and far volume back from there. A failed check stops the game through factoryStop.
constexpr const char* kZSGameFactorySource = "src/plugProjectFenmoreU/ZSGame";
constexpr const char* kZSGameFactoryGameHeader = "include/ZSSystem/ZSGame";
constexpr const char* kZSGameFactoryCommonHeader = "include/ZSSystem/ZSCommon";
constexpr const char* kZSGameFactoryAutoBgmHeader = "include/ZSAutoBgm/ZSAutoBgm";
constexpr const char* kZSGameFactorySystemHeader = "include/ZSSystem/ZSSystemIF";
constexpr const char* kZSGameFactoryAssert = "Z2Assert";
// The nearest distance below which every category sounds at its near volume,
// and the volume at the far end of every curve.
constexpr float kZSGameFactoryMinDistance = 120.0f;
constexpr float kZSGameFactoryFarVolume = 0.0f;
constexpr uint32_t kZSGameFactoryAllFree = 0xFFFFFFFFu;
constexpr int kZSGameFactoryConductorMountMode = 3;
constexpr int kZSGameFactoryKeyMountMode = 1;

struct FactoryState {
    ZSAutoBgm::ConductorArcMgr* conductorArcs = nullptr;
};
FactoryState sFactory;

[[noreturn]] void factoryStop(const char* file, int line) { QUTException::panic(file, line, kZSGameFactoryAssert); }

void check(bool ok, int line) {
    if (!ok) factoryStop(kZSGameFactorySource, line);
}

// Which of the two curve defaults a category takes.
ZSGame::SoundTable::CategoryPrm defaultCurve(uint8_t category) {
    // Categories other than kFarCategory keep the defaults of CategoryPrm itself.
    ZSGame::SoundTable::CategoryPrm prm;
    if (category == ZSGame::SoundTable::CategoryMgr::kFarCategory) {
        prm.middleDistance = 684.0f;
        prm.middleVolume = 0.197f;
        prm.farDistance = 4012.5f;
    }
    return prm;
}

} // namespace

namespace ZSGame {

// ------------------------------------------------------------------ factory

void SysFactory::newSoundSystem() {
    check(parentHeap != nullptr, 715);
    check(driverSize != 0, 716);
    check(soundData != nullptr, 717);
    ZSSystem::SysIF::applySoundLayerParameters();
    // The caller's current heap is noted before makeWorkHeap changes it, and put back once
    // everything is built.
    QKRHeap* const entryHeap = QKRHeap::getCurrentHeap();
    QKRSolidHeap* work = makeWorkHeap();
    SoundTable::CategoryMgr::create();
    makeSoundHeap(*work);
    ZSSystem::SysIF* sys = makeInterface();
    makeSceneMgr();
    applyCategoryVolumes();
    mountArchives();
    SeMgr::create();
    if (entryHeap) entryHeap->becomeCurrentHeap();
    // The heap was created with all the parent's free space, so it is trimmed only now that
    // nothing more will be built in it. The interface is published last, when the rest of the
    // build is complete.
    work->adjustSize();
    if (sys) sys->publish();
}

QKRSolidHeap* SysFactory::makeWorkHeap() {
    parentHeap->becomeCurrentHeap();
    QKRSolidHeap* work = QKRSolidHeap::create(kZSGameFactoryAllFree, parentHeap, false);
    check(work != nullptr, 741);
    work->becomeCurrentHeap();
    return work;
}

void SysFactory::makeSoundHeap(QKRSolidHeap& work) {
    // The sound heap is cut out of the work heap, so it must be smaller than what is free there;
    // an equal size is refused too.
    check(soundHeapSize < work.getFreeSize(), 748);
    soundHeap = QKRSolidHeap::create(soundHeapSize, &work, false);
    check(soundHeap != nullptr, 754);
}

// Null when the library could not read the sound data: the rest is built
// all the same, but nothing is published and the game stays silent.
ZSSystem::SysIF* SysFactory::makeInterface() {
    ZSSystem::SysIF::Setup setup;
    setup.audioHeap = soundHeap;
    setup.driverSize = driverSize;
    setup.soundData = soundData;
    setup.soundDataSize = soundDataSize;
    setup.soundDataName = soundDataName;
    ZSSystem::SysIF::setSeFactory(effectHook);
    // Only one interface may be constructed; the effect factory is handed over before that.
    check(!ZSSystem::SysIF::constructed(), 769);
    return ZSSystem::SysIF::construct(setup);
}

void SysFactory::makeSceneMgr() {
    ZibSceneMgr* mgr = newSceneMgr();
    ZSSystem::sceneMgr = mgr;
    check(mgr != nullptr, 776);
}

// Categories without sounds are skipped, so they neither set a volume factor nor widen the maximum
// distance. If the far category were the only one in use, that maximum would be its default
// 4012.5. CategoryPrm::calcVolume depends on the near distance and floor set here.
void SysFactory::applyCategoryVolumes() {
    const SoundTable::CategoryMgr* categories = SoundTable::CategoryMgr::getInstance();
    float farthest = 0.0f;
    const uint8_t count = QAISoundTable::getCategoryCount();
    for (uint8_t i = 0; i < count; ++i) {
        if (QAISoundTable::getEntryCount(i) == 0) continue;
        if (!categories) factoryStop(kZSGameFactoryGameHeader, 93);
        const SoundTable::CategoryPrm& prm = categories->record(i);
        // The effects manager scales every effect of the category by this.
        if (i < QAISeManager::kCategories) QAISeManager::volumeFactors()[i] = prm.nearVolume;
        farthest = std::max(farthest, prm.farDistance);
    }
    QAIGlobalParameter::setParamMaxDistance(farthest);
    QAIGlobalParameter::setParamVolumeFloor(kZSGameFactoryFarVolume);
    QAIGlobalParameter::setParamVolumeNearDistance(kZSGameFactoryMinDistance);
}

// The pointers are not kept here: the ConductorArcMgr constructor, for one, registers its object
// in sFactory, where getInstance finds it.
void SysFactory::mountArchives() {
    (new ZSAutoBgm::ConductorArcMgr)->mount();
    (new KeyArcMgr)->mount();
}

// --------------------------------------------------------------- categories

namespace SoundTable {

// The volume falls in two straight lines, from near to middle and from middle to far, and the mode
// moves only the middle point. For the far category's defaults with an unscaled middle and a floor
// of 0, a distance of 2348.25 lies halfway between 684 and 4012.5 and gives half of 0.197, or
// 0.0985.
float CategoryPrm::calcVolume(float distance, uint8_t mode) const {
    if (silent) return 0.0f;
    if (mode > kLastMode) factoryStop(kZSGameFactorySource, 403);
    float middle = middleDistance;
    switch (mode) {
    case kModeDouble: middle *= 2.0f; break;
    // With the middle at 0 the first line is never used: past the near distance the volume follows
    // one line from middleVolume at 0 to the far end.
    case kModeNoMiddle: middle = 0.0f; break;
    case kModeHalf: middle *= 0.5f; break;
    case kModeQuarter: middle *= 0.25f; break;
    case kModeShort: middle = shortDistance; break;
    default: break;
    }
    const float nearest = QAIGlobalParameter::getParamVolumeNearDistance();
    const float farVolume = QAIGlobalParameter::getParamVolumeFloor();
    if (distance < nearest) return nearVolume;
    // Each line is reached only when its span is above zero, so a middle closer than the near
    // distance just skips the first one.
    if (distance < middle) return QAInter::linearTransform(distance, nearest, middle, nearVolume, middleVolume);
    if (distance < farDistance) return QAInter::linearTransform(distance, middle, farDistance, middleVolume, farVolume);
    return 0.0f;
}

CategoryMgr::CategoryMgr() : SingletonBase<CategoryMgr>(this) {
    for (uint8_t i = 0; i < kCategories; ++i) records[i] = new CategoryPrm(defaultCurve(i));
}

CategoryMgr::~CategoryMgr() {
    for (CategoryPrm*& prm : records) {
        delete prm;
        prm = nullptr;
    }
}

CategoryMgr* CategoryMgr::create() {
    checkNone();
    return new CategoryMgr;
}

const CategoryPrm& CategoryMgr::record(uint8_t category) const {
    if (category >= kCategories || !records[category]) factoryStop(kZSGameFactoryGameHeader, 93);
    return *records[category];
}

float CategoryMgr::calcVolume(float distance, uint8_t mode, uint8_t category) const {
    return record(category).calcVolume(distance, mode);
}

// Restores the curve's distances and volumes but not the silent flag, so a silenced category stays
// silent.
void CategoryMgr::resetCategory(uint8_t category) {
    if (category < kCategories && !records[category]) factoryStop(kZSGameFactorySource, 319);
    if (category >= kCategories) factoryStop(kZSGameFactorySource, 341);
    CategoryPrm& prm = *records[category];
    const CategoryPrm curve = defaultCurve(category);
    prm.nearVolume = curve.nearVolume;
    prm.shortDistance = curve.shortDistance;
    prm.middleDistance = curve.middleDistance;
    prm.middleVolume = curve.middleVolume;
    prm.farDistance = curve.farDistance;
}

} // namespace SoundTable

SeMgr* SeMgr::create() {
    if (seMgr) factoryStop(kZSGameFactoryCommonHeader, 118);
    seMgr = new SeMgr;
    return seMgr;
}

// Only forgets the instances and frees nothing; ArcMgr's destructor stops the game, so such an
// object could not be deleted anyway.
void resetFactoryForTests() {
    sFactory = FactoryState{};
    KeyArcMgr::sInstance = nullptr;
    SoundTable::CategoryMgr::forgetInstanceForTests();
    ConductorList::forgetInstanceForTests();
}

} // namespace ZSGame

// ----------------------------------------------------------------- archives

namespace ZSAutoBgm {

ConductorArcMgr::ConductorArcMgr() {
    if (sFactory.conductorArcs) factoryStop(kZSGameFactoryAutoBgmHeader, 726);
    sFactory.conductorArcs = this;
}

ConductorArcMgr::~ConductorArcMgr() {
    if (sFactory.conductorArcs == this) sFactory.conductorArcs = nullptr;
}

ConductorArcMgr* ConductorArcMgr::getInstance() { return sFactory.conductorArcs; }

void ConductorArcMgr::mount() {
    archive = QKRArchive::mount(kPath, kZSGameFactoryConductorMountMode, nullptr, QKRArchive::kMountHead);
    if (!archive) factoryStop(kZSGameFactoryAutoBgmHeader, 746);
}

} // namespace ZSAutoBgm

namespace ZSSystem {

template <typename T>
ArcMgr<T>::ArcMgr() {
    if (sInstance) factoryStop(kZSGameFactorySystemHeader, 71);
    sInstance = this;
}

// Such an archive lives for the whole run: destroying its manager stops the game.
template <typename T>
ArcMgr<T>::~ArcMgr() {
    factoryStop(kZSGameFactorySystemHeader, 77);
}

template <typename T>
void ArcMgr<T>::mount() {
    archive = QKRArchive::mount(T::kPath, kZSGameFactoryKeyMountMode, nullptr, QKRArchive::kMountHead);
    if (!archive) factoryStop(kZSGameFactorySystemHeader, 92);
}

// The template's members are defined in this source, so the type in use is instantiated here for
// other sources to link against.
template class ArcMgr<ZSGame::BASARC>;

} // namespace ZSSystem
