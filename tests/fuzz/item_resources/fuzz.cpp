// Fuzz target of an item kind's resource loading: the input is an archive
// image holding the kind's files (its model, the animation list with the
// animations it names, the collision template, a platform and a platform
// attacher), mounted as a memory archive on a section heap and loaded
// through the manager's steps as a kind's doLoadResources does, each step
// apart. A stop of the game (a missing or refused model, a list that cannot
// be built, a missing platform) ends that step; the heap goes with the
// input, as a section's does.
#include <cstdint>

#include "Game/Items/BaseItem.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Items/itemMgr.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "SysShape/AnimMgr.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/fuzz_section_archive.h"

namespace {

struct Kind final : Game::PlainNodeItemMgr<Game::BaseItem, makeID32("fuzz")> {
    Kind() : PlainNodeItemMgr("Fuzz") {}
};

template <typename Step>
void tryStep(Step step) {
    try {
        step();
    } catch (const zbfuzz::Panic&) {}
}

void load(Kind& kind, QKRArchive* arc) {
    kind.mArchive = arc;
    kind.allocModelData(1);
    tryStep([&] { kind.loadModelData("model.bmd", 0, 0x20000); });
    // The motions are made for the model's data; without a model the game
    // has stopped already.
    if (kind.mModelData[0]) tryStep([&] { kind.loadAnimMgr(arc, "animMgr.txt"); });
    if (kind.mAnimMgr) {
        for (SysShape::AnimInfo* a = kind.mAnimMgr->firstAnim(); a; a = static_cast<SysShape::AnimInfo*>(a->next))
            (void)a->getLowestAnimKey(0.0f);
    }
    tryStep([&] { kind.loadCollPartFactory(arc, "coll.txt"); });
    tryStep([&] { (void)kind.createPlatform(arc, "platform.bin"); });
    tryStep([&] {
        Game::PlatAttacher* attacher = kind.createPlatAttacher(arc, "attacher.bin");
        for (int i = 0; i < attacher->getNumShapes(); ++i) (void)attacher->getJointIndex(i);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20) || size < 4) return 0;
    zbfuzz::with_section_archive(data, size, 96u << 20, 48u << 20, [](QKRArchive* arc) {
        Kind kind;
        load(kind, arc);
    });
    return 0;
}
