// The number pellets and fruit paint their colour on the model: colour
// register 0 of the number pellets' "bpel1" material and of the fruit's first
// material; a colour outside the kind's table keeps the model's own colour.
// Models come from the kernel's allocator, so each test runs in a child.
#include <array>
#include <memory>

#include <gtest/gtest.h>

#include "Game/Pellets/PelletKinds.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/src/sysGCU/model_data.h"

using namespace Game;

namespace {

// Differs from every component the tables below expect after painting, so a register that was left
// alone can't be mistaken for a painted one.
constexpr int16_t kOwn = 7; // the model's own register value, in each component

// "body" (drawn) and "bpel1".
zbtest::ModelFileContents twoMaterialModel() { return zbtest::twoPaintableMaterials("body", "bpel1", kOwn); }

// Returns a copy of colour register 0, so a value read before a paint doesn't follow it. The
// material must exist: the pointer is followed without a check.
GXColorS10 registerOf(SysShape::Model& model, int material) {
    return *model.q3dModel->modelData->materialTable.getMaterial(uint32_t(material))->tevBlock->getColor(0);
}

// Turns the colour into a std::array, which lets a check compare all four components with a single
// ==.
std::array<int16_t, 4> parts(const GXColorS10& c) { return {c.r, c.g, c.b, c.a}; }

// Puts models on pooled pellets by hand, without a birth, and remembers those pellets so that the
// teardown can take the models off again.
class PelletKindMaterial : public pellettest::PelletMgrFixture {
protected:
    void TearDown() override {
        // The models belong to the test bodies and not to the pellets, so the pointers are cleared
        // before the base teardown handles the pools.
        for (Pellet* p : painted) p->model = nullptr;
        PelletMgrFixture::TearDown();
    }
    // The pool's first pellet of the manager wearing the model in `colour`.
    Pellet& wear(BasePelletMgr* m, SysShape::Model& model, int colour) {
        Pellet* p = m->getPelletAt(0);
        p->model = &model;
        p->mColour = int16_t(colour);
        painted.push_back(p);
        return *p;
    }
    std::vector<Pellet*> painted;
};

// The baseline for the tests below: both registers start at kOwn, otherwise finding kOwn after
// changeMaterial() would prove nothing.
TEST_F(PelletKindMaterial, ModelCarriesTwoColourRegistersOfItsOwn) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        SysShape::Model model(gcutest::loadModelData(twoMaterialModel()), 0, 1);
        HCHECK(model.q3dModel->modelData->materialTable.getMaterial(1) != nullptr);
        HCHECK(parts(registerOf(model, 0)) == (std::array<int16_t, 4>{kOwn, kOwn, kOwn, kOwn}));
        HCHECK(parts(registerOf(model, 1)) == (std::array<int16_t, 4>{kOwn, kOwn, kOwn, kOwn}));
    }));
}

// Numbers paint "bpel1" (the model's second material), fruit their first.
TEST_F(PelletKindMaterial, EachKindPaintsItsColourOnItsMaterialOnly) {
    const std::array<int16_t, 4> own{kOwn, kOwn, kOwn, kOwn};
    // Numbers have colours 0 to 2 and fruit 0 to 3, so colour 3 tells the two tables apart: a
    // number keeps {7, 7, 7, 7} while a fruit turns {20, 0, 40, 255}. The -1 rows cover the lower
    // end.
    const struct {
        bool fruit;
        int colour;
        std::array<int16_t, 4> painted;
    } cases[] = {
        {false, 0, {0, 51, 255, 255}},
        {false, 1, {251, 17, 0, 255}},
        {false, 2, {255, 220, 52, 255}},
        {false, 3, own},
        {false, 4, own},
        {false, -1, own},
        {true, 0, {192, 68, 68, 255}},
        {true, 1, {92, 68, 116, 255}},
        {true, 2, {150, 110, 0, 255}},
        {true, 3, {20, 0, 40, 255}},
        {true, 4, own},
        {true, -1, own},
    };
    for (const auto& c : cases)
        EXPECT_CHILD_OK(heaptest::inChild([&] {
            // Built anew for each case, so the paint of one row can't show up in the next.
            SysShape::Model model(gcutest::loadModelData(twoMaterialModel()), 0, 1);
            // The two managers have different pointer types, so one branch is cast to the common
            // base to give the conditional a single type.
            BasePelletMgr* m = c.fruit ? static_cast<BasePelletMgr*>(PelletFruit::mgr) : PelletNumber::mgr;
            wear(m, model, c.colour).changeMaterial();
            const int material = c.fruit ? 0 : 1;
            HCHECK(parts(registerOf(model, material)) == c.painted);
            // 1 - material is the other of the two: 0 for a number, which paints 1, and 1 for a
            // fruit, which paints 0.
            HCHECK(parts(registerOf(model, 1 - material)) == own);
        })) << (c.fruit ? "fruit" : "number")
            << " colour " << c.colour;
}

TEST_F(PelletKindMaterial, AModelWithoutBpel1OrWithoutModelIsLeftAlone) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        zbtest::ModelFileContents s = twoMaterialModel();
        // Only the second name changes. Colour 1 is in the number table, so the missing "bpel1"
        // alone must be what prevents the paint.
        s.materials.names = {"body", "other"};
        SysShape::Model model(gcutest::loadModelData(s), 0, 1);
        wear(PelletNumber::mgr, model, 1).changeMaterial();
        HCHECK_EQ(registerOf(model, 0).r, kOwn);
        HCHECK_EQ(registerOf(model, 1).r, kOwn);
        // A material index past the table paints nothing either.
        setPelletMaterialColour(&model, 2, {1, 2, 3, 4});
        setPelletMaterialColour(nullptr, 0, {1, 2, 3, 4});
    }));
    // Pellet 1, as wear() uses pellet 0. Colour 0 is a valid fruit colour, which leaves the null
    // model as the only reason not to paint.
    Pellet* bare = PelletFruit::mgr->getPelletAt(1);
    bare->mColour = 0;
    bare->changeMaterial(); // no model: nothing to paint
}

} // namespace

namespace {

// A refracting treasure's model: materials "body" and "indirect_tex", textures
// "sand" and "fbtex".
zbtest::ModelFileContents refractingModel(const char* material, const char* texture) {
    // Both names under test sit at index 1, behind a "body" and a "sand" that must not match, so a
    // result of 0 would show a wrong look-up.
    zbtest::ModelFileContents s = twoMaterialModel();
    s.materials.names = {"body", material};
    s.textures.assign(2, zbtest::ModelTexture{});
    s.textureNames = {"sand", texture};
    return s;
}

class TreasureMaterial : public PelletKindMaterial {
protected:
    std::vector<Block> treasureBlocks() override { return {Block("gem"), Block("prism").set("indirect", "yes")}; }
    // Sets up the first pooled treasure without a birth: its config is looked up by name in list
    // 3, the treasures' kind. The model may be null.
    PelletZudarur::Object& treasure(const char* name, SysShape::Model* model) {
        auto* t = static_cast<PelletZudarur::Object*>(PelletZudarur::mgr->getPelletAt(0));
        t->mConfig = lists->lists[3].getPelletConfig(name);
        t->model = model;
        painted.push_back(t);
        return *t;
    }
};

TEST_F(TreasureMaterial, OnlyARefractingTreasureKeepsItsIndirectMaterialAndScreenTexture) {
    // The first row has everything. Each later row changes one thing: the material's name, the
    // texture's name, or the config, where "gem" lacks the "indirect" setting and so gets neither
    // although both names match.
    const struct {
        const char* config;
        const char* material;
        const char* texture;
        bool keepsMaterial;
        int fbTex;
    } cases[] = {
        {"prism", "indirect_tex", "fbtex", true, 1},
        {"prism", "other", "fbtex", false, 1},
        {"prism", "indirect_tex", "other", true, -1},
        {"gem", "indirect_tex", "fbtex", false, -1},
    };
    for (const auto& c : cases)
        EXPECT_CHILD_OK(heaptest::inChild([&] {
            SysShape::Model model(gcutest::loadModelData(refractingModel(c.material, c.texture)), 0, 1);
            PelletZudarur::Object& t = treasure(c.config, &model);
            t.onModelCreated();
            Q3DMaterial* indirect = model.q3dModel->modelData->materialTable.getMaterial(1);
            HCHECK(t.mIndirectMaterial == (c.keepsMaterial ? indirect : nullptr));
            HCHECK_EQ(t.mFbTexIndex, c.fbTex);
        })) << c.config
            << " " << c.material << " " << c.texture;
}

TEST_F(TreasureMaterial, ATreasureWithoutAModelHasNeither) {
    PelletZudarur::Object& t = treasure("prism", nullptr);
    // A leftover index, so that the -1 below shows onModelCreated() resetting the field even when
    // there is no model to search.
    t.mFbTexIndex = 3;
    t.onModelCreated();
    EXPECT_EQ(t.mIndirectMaterial, nullptr);
    EXPECT_EQ(t.mFbTexIndex, -1);
}

} // namespace
