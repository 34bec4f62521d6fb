// The ground HUD's objects made as the HUD makes them: a scene holding the
// ground member (as the HUD's would) and the sample disc's HUD archive
// mounted from memory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Halvick/ScreenBase.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "tests/support/sample_disc_hud.h"

namespace hudtest {

class HoldingScene final : public Halvick::THIOScene {
public:
    int getSceneType() override { return 10000; }
    std::uint64_t getMemberID() override { return ::Screen::tag("GROUND"); }
    const char* getArchiveName() override { return ""; }
    void doCreateObjects(QKRArchive*) override {}
    void add(::Screen::ObjBase* obj, QKRArchive* archive) { addObj(obj, archive); }
};

inline QKRArchive* mountGroundHud(QKRHeap* heap) {
    const std::vector<uint8_t> bytes = zbtest::hud_ground_rarc();
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

} // namespace hudtest
