// The Onion's glowing spot: its kind loads the spot's model and animations
// from the effect archive and makes spots in an Onion's colour; a spot's
// texture scrolls unless the game is fully paused.
#include <string>

#include <gtest/gtest.h>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Items/OnyonSpot.h"
#include "Sys/Cylinder.h"
#include "Sys/Sphere.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/assets_tree.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/vr_render.h"
#include "tests/support/fakes/include/SysShape/hooks/plugProjectQuilloryU.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/yaz_writer.h"

namespace {

// Passing false leaves out only the model; the texture and the three colour animations are still
// written, so a load that then stops can only be missing the model.
void writeArchive(const zbtest::AssetsTree& tree, bool withModel = true) {
    zbtest::RarcWriter arc("modeleffect");
    if (withModel) arc.root().file("onyonspot.bmd", zbtest::buildModelFile(zbtest::oneTriangleModel()).bytes);
    arc.root().file("onyonspot.btk", zbtest::loopingTexMtxAnimation());
    for (const char* name : {"onyonspot_blue.brk", "onyonspot_red.brk", "onyonspot_yellow.brk"})
        arc.root().file(name, zbtest::tevColourAnimation(20));
    tree.write("user/Tervane/effect/modeleffect.szs", zbtest::yaz0_compress(arc.build()));
}

// In the child: a heap, the particle manager's data root and the kind
// loaded from the archive.
struct LoadedKind {
    struct Heap {
        // The root heap is 16 MiB (16 << 20 bytes).
        Heap() { heaptest::makeRoot(16u << 20); }
    };
    struct RootLink {
        // Stores a bare pointer, so the root has to outlive any use of the fake particle manager.
        explicit RootLink(ModelEffectDataRoot& root) { zbtest::fake::sysshape::particles().root = &root; }
    };
    // Runs after every member below is built, so the heap exists and the kind is registered before
    // the archive is loaded.
    LoadedKind() { data.setup(); }

    // Members are built in declaration order: the heap first, then the root, then the link to it,
    // and last the data that registers under that root. Moving one breaks the chain.
    Heap heap;
    ModelEffectDataRoot root;
    RootLink link{root};
    efx::OnyonSpotData data; // registers under the root
};

struct OtherArg final : ModelEffectCreateArg {
    // Differs from the id the spot's kind and its own argument share, which the first test checks.
    uint64_t getId() override { return 0x524f4f54; }
};

TEST(OnyonSpot, ASpotScrollsUnlessTheGameIsFullyPaused) {
    zbtest::AssetsTree tree;
    writeArchive(tree);
    // The archive is written before the child starts, and the tree stays in scope until the
    // child's result is in.
    EXPECT_CHILD_OK(heaptest::inChild([] {
        zbtest::fake::reset_all();
        LoadedKind kind;
        efx::OnyonSpotData& data = kind.data;
        HCHECK(data.mModelData != nullptr);
        efx::OnyonSpotArg arg(Vector3f(10, 0, -5), efx::OnyonSpotArg::kRed);
        auto* spot = static_cast<efx::OnyonSpot*>(data.create(&arg));
        HCHECK(spot != nullptr);
        HCHECK(spot->worldMatrix.getTranslation().x == 10.0f);
        // Red takes index 1 of the kind's colour animations; the spot points into the kind's own
        // array, so the kind must outlive it.
        HCHECK(spot->mColourAnimator.animation == &data.mColourAnimations[1]);
        struct Section final : Game::BaseGameSection {
        } section;
        Game::GameSystem system(&section);
        // The global points at a local, so it is cleared again before the scope ends.
        Game::gameSystem = &system;
        spot->onEntry();
        const float scrolled = spot->mTexAnimator.frame;
        HCHECK(scrolled > 0.0f);
        HCHECK(spot->mColourAnimator.frame == 0.0f);
        system.setPause(true, "test", 0);
        spot->onEntry();
        HCHECK(spot->mTexAnimator.frame == scrolled); // a full pause stops the scroll
        HCHECK(spot->mColourAnimator.frame == 0.0f);  // the colour keeps its frame
        // One entry for each onEntry call: the paused one still hands its model over, only the
        // scroll stands still.
        HCHECK_EQ(int(zbtest::fake::game::gameVr().animated_models.size()), 2);
        Sys::Sphere sphere;
        spot->getBoundingSphere(sphere);
        HCHECK(sphere.radius == 10.0f && sphere.center.z == -5.0f);
        Sys::Cylinder cylinder;
        HCHECK(spot->useCylinderCulling());
        spot->getBoundingCylinder(cylinder);
        // The spot stands at y 0, so the centre lies half the length above it: 200 / 2 = 100.
        HCHECK(cylinder.center.y == 100.0f && cylinder.length == 200.0f && cylinder.radius == 20.0f);
        // An Onion colour outside the three gets no colour animation.
        efx::OnyonSpotArg odd(Vector3f(0, 0, 0), 7);
        auto* plain = static_cast<efx::OnyonSpot*>(data.create(&odd));
        HCHECK(plain->mColourAnimator.animation == nullptr);
        HCHECK(data.getId() == 0x4F4E595F53504F54ull && arg.getId() == data.getId());
        Game::gameSystem = nullptr;
        // Both spots go while the kind and its heap are still alive.
        delete spot;
        delete plain;
        zbtest::fake::reset_all();
    }));
}

TEST(OnyonSpot, AnotherKindsArgumentStops) {
    zbtest::AssetsTree tree;
    writeArchive(tree);
    const auto r = heaptest::inChild([] {
        LoadedKind kind;
        OtherArg other;
        kind.data.create(&other);
    });
    EXPECT_FALSE(r.exited_with(0));
    // The message is checked as well as the exit, so a child that fails for another reason does
    // not pass.
    EXPECT_NE((r.out + r.err).find("Z2Assert"), std::string::npos) << r.out << r.err;
}

TEST(OnyonSpot, AnArchiveWithoutTheModelStops) {
    zbtest::AssetsTree tree;
    writeArchive(tree, false);
    // Constructing the kind is enough, as its constructor does the loading.
    const auto r = heaptest::inChild([] { LoadedKind kind; });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE((r.out + r.err).find("efxModelObjects"), std::string::npos) << r.out << r.err;
}

} // namespace
