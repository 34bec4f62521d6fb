// The sound factory that builds the whole sound system once at start-up on
// the loader thread, the six sound categories' distance curves, the lists
// that map a cave or challenge floor to its conductor file, and the two
// archives the factory mounts for the rest of the run.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAIBasic.h"
#include "ZSSystem/SysIF.h"
#include "ZSSystem/ZSCommon.h"

class QKRArchive;
class QKRHeap;
class QKRSolidHeap;

namespace ZSGame {

class ZibSceneMgr;

class SysFactory {
public:
    static constexpr uint32_t kSoundHeapSize = 0x546000;
    static constexpr uint32_t kDriverSize = 0x900000;

    SysFactory() = default;
    virtual ~SysFactory() = default;
    SysFactory(const SysFactory&) = delete;
    SysFactory& operator=(const SysFactory&) = delete;

    // Builds every part of the sound system and publishes the interface
    // last; before that no sound starts. The caller fills the heap, driver
    // size, sound data and effect hook first.
    void newSoundSystem();
    virtual ZibSceneMgr* newSceneMgr() = 0;

    QKRHeap* parentHeap = nullptr;
    uint32_t driverSize = 0;
    void* soundData = nullptr;
    // The image's size: the interface reads no further.
    uint32_t soundDataSize = 0;
    // The file the image was read from, for the library's lines (may be null).
    const char* soundDataName = nullptr;
    ZSSystem::SysIF::SeFactory effectHook = nullptr;
    uint32_t soundHeapSize = kSoundHeapSize;
    QKRSolidHeap* soundHeap = nullptr;

    // Each category with effects in the library's table played at its
    // record's near volume, and the library's distance range from the
    // farthest of their curves.
    static void applyCategoryVolumes();

private:
    QKRSolidHeap* makeWorkHeap();
    void makeSoundHeap(QKRSolidHeap& work);
    ZSSystem::SysIF* makeInterface();
    void makeSceneMgr();
    static void mountArchives();
};

namespace SoundTable {

// A category's curve from a sound's distance to its volume.
struct CategoryPrm {
    // How the middle distance is taken: as it is, doubled, left out, halved,
    // quartered, or replaced by the short distance.
    enum Mode : uint8_t {
        kModePlain = 0,
        kModeDouble = 3,
        kModeNoMiddle = 4,
        kModeHalf = 5,
        kModeQuarter = 6,
        kModeShort = 7,
    };
    static constexpr uint8_t kLastMode = 7;

    float nearVolume = 1.0f;
    float middleDistance = 700.0f;
    float middleVolume = 0.18f;
    float farDistance = 2600.0f;
    float shortDistance = 200.0f;
    uint8_t ownCurve = 0;
    uint8_t silent = 0;

    float calcVolume(float distance, uint8_t mode) const;
};

class CategoryMgr : public ZSSystem::SingletonBase<CategoryMgr> {
public:
    static constexpr uint8_t kCategories = 6;
    // The one category heard further away than the others.
    static constexpr uint8_t kFarCategory = 4;

    CategoryMgr();
    ~CategoryMgr() override;
    // Makes the instance; none may exist.
    static CategoryMgr* create();

    float calcVolume(float distance, uint8_t mode, uint8_t category) const;
    void resetCategory(uint8_t category);
    const CategoryPrm& record(uint8_t category) const;

    CategoryPrm* records[kCategories] = {};
};

} // namespace SoundTable

// The conductor file of each floor of each cave of an area (or of each
// challenge course): a count of entries, then per entry its floor count
// and that many names.
class ConductorList : public ZSSystem::TextDataBase, public ZSSystem::SingletonBase<ConductorList> {
public:
    static constexpr int kNameBytes = 32;
    static constexpr uint8_t kUnread = 255;
    struct Entry {
        uint8_t floorCount = kUnread;
        char (*names)[kNameBytes] = nullptr;
    };

    ConductorList() : SingletonBase<ConductorList>(this) {}
    ~ConductorList() override;
    // Makes the instance from the tail of the current heap; none may exist.
    static ConductorList* create();

    int32_t read(Stream& stream) override;
    const char* getName(uint8_t entry, uint8_t floor) const;

    uint8_t entryCount = kUnread;
    Entry* entries = nullptr;

private:
    static void checkName(const char* name);
};

} // namespace ZSGame

namespace ZSAutoBgm {

// "/AudioRes/Conductor.arc", from which the automatic music reads its
// conductor files.
class ConductorArcMgr {
public:
    static constexpr const char* kPath = "/AudioRes/Conductor.arc";
    ConductorArcMgr();
    ~ConductorArcMgr();
    ConductorArcMgr(const ConductorArcMgr&) = delete;
    ConductorArcMgr& operator=(const ConductorArcMgr&) = delete;
    static ConductorArcMgr* getInstance();
    void mount();
    QKRArchive* archive = nullptr;
};

} // namespace ZSAutoBgm

namespace ZSGame {
// The archive kind of the creature animations' sound keys.
struct BASARC {
    static constexpr const char* kPath = "/AudioRes/Key.arc";
};
} // namespace ZSGame

namespace ZSSystem {

// A mounted sound archive of kind T that lives for the whole run: its
// destructor stops the program.
template <typename T>
class ArcMgr : public QKRDisposer {
public:
    ArcMgr();
    ~ArcMgr() override;
    static ArcMgr* getInstance() { return sInstance; }
    void mount();
    QKRArchive* archive = nullptr;
    static inline ArcMgr* sInstance = nullptr;
};

} // namespace ZSSystem

namespace ZSGame {

using KeyArcMgr = ZSSystem::ArcMgr<BASARC>;

// Test-only: the factory's singletons forgotten (their memory stays).
void resetFactoryForTests();

} // namespace ZSGame
