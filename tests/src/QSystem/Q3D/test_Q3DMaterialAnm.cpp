// Material animation slots and the material table's attach and detach, over
// materials with real blocks and animations loaded from written files; the
// vertex buffer's colour copies and the vertex-colour calculator.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "QSystem/Q3D/Q3DVertexBuffer.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/name_table_writer.h"

using namespace zbtest;

namespace {

// An animation over a file kept beside it.
template <typename T>
struct Anm {
    // Members are destroyed in reverse order, so being declared first keeps these bytes alive
    // until the animation built over them is gone. The word type also gives the file four-byte
    // alignment, which a plain byte vector does not promise.
    std::vector<uint32_t> storage;
    std::unique_ptr<Q3DAnmBase> anm;
    // The size is rounded up to whole words: a 5-byte file takes two words, and the three bytes
    // after it stay zero.
    explicit Anm(const Bytes& file) : storage((file.size() + 3) / 4) {
        std::memcpy(storage.data(), file.data(), file.size());
        anm.reset(Q3DAnmLoader::load(storage.data(), uint32_t(file.size())));
    }
    // The cast is unchecked, so T has to be the class the loader makes for this kind of file; a
    // mismatch would compile and then read the wrong members.
    T* operator->() const { return static_cast<T*>(anm.get()); }
    T* get() const { return static_cast<T*>(anm.get()); }
};

// Materials "a", "b" and "c" with blocks of every kind and animation sets,
// in a model data whose name table names them.
struct Materials {
    // The order of the names is the material numbering used by the tests: a is 0, b is 1, c is 2.
    // The table gets a raw pointer into this vector, so the vector must stay unchanged while the
    // table is in use.
    std::vector<uint8_t> names = write_name_table({"a", "b", "c"});
    Q3DMaterial m[3];
    Q3DMaterialAnm sets[3];
    Q3DMaterial* pointers[3];
    Q3DModelData data;

    Materials() {
        // Each set is hooked to its material before the table is filled. The addresses stored here
        // and in the table lead back into this same object, so a copied or moved Materials would
        // still point at the old one.
        for (int i = 0; i < 3; i++) {
            m[i].initialize();
            m[i].colorBlock = Q3DMaterial::createColorBlock(0);
            m[i].texGenBlock = Q3DMaterial::createTexGenBlock(0);
            // Four stages, so the tests can reach colour and constant registers up to number 3.
            m[i].tevBlock = Q3DMaterial::createTevBlock(4);
            m[i].materialAnm = &sets[i];
            sets[i].initialize();
            pointers[i] = &m[i];
        }
        data.materialTable.count = 3;
        data.materialTable.materials = pointers;
        data.materialTable.names = names.data();
    }
    ~Materials() {
        for (Q3DMaterial& x : m) {
            // The matrices are reached through the generator block, so they have to go before it.
            // Slots without a matrix give null, which delete accepts; the others were made by a
            // texture-matrix attach.
            for (int k = 0; k < 8; k++) delete x.texGenBlock->getMatrix(uint32_t(k));
            delete x.colorBlock;
            delete x.texGenBlock;
            delete x.tevBlock;
        }
    }
    Q3DMaterialTable& table() { return data.materialTable; }
};

// Builds a colour file in which each entry holds one constant colour, different for every entry
// and channel, so a test can tell from a result which entry drove a material.
Bytes colorFile(const std::vector<std::string>& names) {
    PaBlock b;
    b.names = names;
    std::vector<AnmChannel> t;
    for (size_t i = 0; i < names.size(); i++) {
        // Each channel is one value long and starts at index i. The four channels of a name share
        // that index but read from four separate value lists.
        for (int c = 0; c < 4; c++) t.push_back({1, uint16_t(i)});
    }
    b.table = beChannels(t);
    for (int c = 0; c < 4; c++) {
        // Entry i gets 10 * (i + 1) + c for channel c: entry 0 is 10, 11, 12, 13 and entry 2 is
        // 30, 31, 32, 33.
        for (size_t i = 0; i < names.size(); i++) b.values[size_t(c)].push_back(int16_t(10 * (i + 1) + c));
    }
    return anmFile("bpa1", {b.bytes()});
}

// One file that drives both register sets at once: material "a" through a colour register and "b"
// through a constant register, with the same register number and the same value in all four
// channels.
Bytes tevFile(uint8_t reg, int16_t value) {
    TrkBlock r;
    r.color.names = {"a"};
    // Each track is a single key at index 0, so the value is the same at every frame.
    r.color.entries = {{{AnmTrack{1, 0, 0}, AnmTrack{1, 0, 0}, AnmTrack{1, 0, 0}, AnmTrack{1, 0, 0}}, reg}};
    for (auto& v : r.color.values) v = {value};
    r.konst.names = {"b"};
    r.konst.entries = {{{AnmTrack{1, 0, 0}, AnmTrack{1, 0, 0}, AnmTrack{1, 0, 0}, AnmTrack{1, 0, 0}}, reg}};
    for (auto& v : r.konst.values) v = {value};
    return anmFile("brk1", {r.bytes()});
}

// The number is the texture-matrix slot the animation asks for on material "a". The mode goes into
// the file as given and shows up later in the top bits of the matrix's own mode.
Bytes texMtxFile(uint8_t number, uint32_t mode = 1) {
    TtkBlock t;
    t.texMtxMode = mode;
    t.first.names = {"a"};
    // Nine tracks, all without keys until the first one is given a single key; that one reads the
    // 3.0 in the scale list.
    t.first.table = std::vector<AnmTrack>(9, {0, 0, 0});
    t.first.table[0] = {1, 0, 0}; // scale U
    t.first.texMtxIds = {number};
    t.first.centres = {0.5f, 0.25f, 0.0f};
    t.first.scales = {3.0f};
    t.first.rotations = {0};
    t.first.translations = {0.0f};
    return anmFile("btk1", {t.bytes()});
}

} // namespace

TEST(Q3DMaterialTable, ALockedTableRefusesEveryAttach) {
    Materials ms;
    ms.table().displayListOnly = 1;
    Anm<Q3DAnmColorFull> color(colorFile({"a"}));
    Anm<Q3DAnmTevRegKey> tev(tevFile(0, 5));
    Anm<Q3DAnmTextureSRTKey> mtx(texMtxFile(0));
    // The other two animations are handed over with their ids unresolved, and the answer is 2 all
    // the same.
    color->resolveMaterialIds(&ms.data);
    EXPECT_EQ(ms.table().attachColorAnimation(color.get()), 2);
    EXPECT_EQ(ms.table().attachTevRegAnimation(tev.get()), 2);
    EXPECT_EQ(ms.table().attachTexMtxAnimation(mtx.get()), 2);
    EXPECT_FALSE(ms.sets[0].color[0].isOn());
}

TEST(Q3DMaterialTable, AColourAnimationDrivesEachNamedMaterialByItsEntry) {
    Materials ms;
    // The file's order differs from the name table's, and "zz" is in no table, so an entry number
    // cannot pass for a material number.
    Anm<Q3DAnmColorFull> color(colorFile({"c", "zz", "a"}));
    color->resolveMaterialIds(&ms.data);
    EXPECT_EQ(color->getMaterialId(0), 2);
    EXPECT_EQ(color->getMaterialId(1), 0xffff);
    // An entry whose name matched nothing is skipped without changing the result, which is still
    // 0.
    EXPECT_EQ(ms.table().attachColorAnimation(color.get()), 0);
    // The slot keeps the entry's place in the animation, not the material's number: material 2 is
    // driven by entry 0 and material 0 by entry 2.
    EXPECT_EQ(ms.sets[2].color[0].entry, 0);
    EXPECT_EQ(ms.sets[0].color[0].entry, 2);
    // Entry 2 gives red 10 * 3 + 0 = 30 and alpha 10 * 3 + 3 = 33.
    ms.sets[0].calc(&ms.m[0]);
    const GXColor* c = ms.m[0].colorBlock->getMaterialColor(0);
    EXPECT_EQ(c->r, 30);
    EXPECT_EQ(c->a, 33);
    ms.m[1].materialAnm = nullptr;
    // "b" comes first in this file, so the entry that fails is met before the one for "a"; the
    // attach has to carry on past it and replace the animation already in a's slot.
    Anm<Q3DAnmColorFull> toB(colorFile({"b", "a"}));
    toB->resolveMaterialIds(&ms.data);
    EXPECT_EQ(ms.table().attachColorAnimation(toB.get()), 1) << "b has no animation set; a is still attached";
    EXPECT_EQ(ms.sets[0].color[0].anm, toB.get());
}

TEST(Q3DMaterialTable, TevRegistersThreeAndPastTheSlots) {
    Materials ms;
    Anm<Q3DAnmTevRegKey> three(tevFile(3, 77));
    three->resolveMaterialIds(&ms.data);
    EXPECT_EQ(ms.table().attachTevRegAnimation(three.get()), 0);
    EXPECT_TRUE(ms.sets[0].tevColor[3].isOn());
    EXPECT_TRUE(ms.sets[1].tevKColor[3].isOn());
    // Taken by value: a pointer into the block would show any change on both sides of the
    // comparison.
    const GXColorS10 before = *ms.m[0].tevBlock->getColor(3);
    ms.sets[0].calc(&ms.m[0]);
    EXPECT_EQ(ms.m[0].tevBlock->getColor(3)->r, before.r) << "attached, never driven";
    // Constant register 3 is written, unlike colour register 3 of material "a", although both
    // slots were attached by the same call.
    ms.sets[1].calc(&ms.m[1]);
    EXPECT_EQ(ms.m[1].tevBlock->getKonstColor(3)->r, 77);

    // 500 does not fit in eight bits, so reading it back also shows that colour registers keep
    // their wider signed components.
    Anm<Q3DAnmTevRegKey> one(tevFile(1, 500));
    one->resolveMaterialIds(&ms.data);
    ms.table().attachTevRegAnimation(one.get());
    ms.sets[0].calc(&ms.m[0]);
    EXPECT_EQ(ms.m[0].tevBlock->getColor(1)->g, 500);

    // Register numbers from the file beyond the four slots index nothing.
    Anm<Q3DAnmTevRegKey> wild(tevFile(200, 9));
    wild->resolveMaterialIds(&ms.data);
    EXPECT_EQ(ms.table().attachTevRegAnimation(wild.get()), 0);
    EXPECT_FALSE(ms.table().detachTevRegAnimation(wild.get()));
    EXPECT_TRUE(ms.sets[0].tevColor[1].isOn());
    // Detaching goes by the animation: the register 200 one above left slot 1 alone, and this one,
    // which owns the slot, clears it.
    ms.table().detachTevRegAnimation(one.get());
    EXPECT_FALSE(ms.sets[0].tevColor[1].isOn());
}

TEST(Q3DMaterialTable, TextureMatricesAreMadeFirstThenAttached) {
    Materials ms;
    Anm<Q3DAnmTextureSRTKey> mtx(texMtxFile(2));
    mtx->resolveMaterialIds(&ms.data);
    // The first attach finds no matrix in slot 2, makes one and returns 4 without switching the
    // slot on. A second call is needed to attach, and it returns 0.
    EXPECT_EQ(ms.table().attachTexMtxAnimation(mtx.get()), 4);
    EXPECT_FALSE(ms.sets[0].texMtx[2].isOn());
    Q3DTexMatrix* made = ms.m[0].texGenBlock->getMatrix(2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ms.table().attachTexMtxAnimation(mtx.get()), 0);
    EXPECT_TRUE(ms.sets[0].texMtx[2].isOn());
    // Matrix numbers start at 30 and step by three rows, so slot 2 is 30 + 3 * 2 = 36.
    EXPECT_EQ(ms.m[0].texGenBlock->getGenerator(2)->matrix, 36);
    EXPECT_EQ(made->info.mode & 0xC0, 0x80);
    // The centre is already in the matrix after the attach, while the animated scale arrives with
    // calc.
    EXPECT_EQ(made->info.centre[1], 0.25f);
    ms.sets[0].calc(&ms.m[0]);
    EXPECT_EQ(made->info.srt.scaleU, 3.0f);

    // A colour animation on the same material keeps running after the
    // texture-matrix animation is detached.
    Anm<Q3DAnmColorFull> color(colorFile({"a"}));
    color->resolveMaterialIds(&ms.data);
    ms.table().attachColorAnimation(color.get());
    // Slots are separate for each kind of animation, so this clears the matrix slot and leaves the
    // colour slot of the same set running.
    EXPECT_FALSE(ms.table().detachTexMtxAnimation(mtx.get()));
    EXPECT_FALSE(ms.sets[0].texMtx[2].isOn());
    EXPECT_TRUE(ms.sets[0].color[0].isOn());

    // Numbers past the eight slots index nothing.
    Anm<Q3DAnmTextureSRTKey> far(texMtxFile(40));
    far->resolveMaterialIds(&ms.data);
    // The result is 0 and not 4, so slot 40 did not count as a matrix still to be made.
    EXPECT_EQ(ms.table().attachTexMtxAnimation(far.get()), 0);
}

TEST(Q3DMaterialAnm, TextureNumbersAndSlotsOfAPattern) {
    Materials ms;
    TptBlock b;
    b.names = {"b", "a"};
    // Each pair is a length and a start in the number list: "b" runs through 4 and 5, and "a"
    // stays on 9.
    b.table = {{2, 0}, {1, 2}};
    b.numbers = {4, 5, 9};
    Anm<Q3DAnmTexPattern> pattern(anmFile("btp1", {b.bytes()}));
    pattern->resolveMaterialIds(&ms.data);
    EXPECT_EQ(pattern->getMaterialId(0), 1);
    // The slots come in entry order, so slots[0] belongs to "b", which is material 1. The array
    // belongs to the caller and is released with delete[].
    Q3DTexNoAnm* slots = pattern->createAnmSlots();
    ms.sets[1].texNo[0] = slots[0];
    // The frame is set after the slot was assigned and calc still sees it, so the slot reads the
    // animation's current frame. Frame 1 of the pair {2, 0} is the second number, 5.
    pattern->frame = 1.0f;
    ms.sets[1].calc(&ms.m[1]);
    EXPECT_EQ(ms.m[1].tevBlock->getTexture(0), 5);
    delete[] slots;
}

// ---- vertex colours ----

TEST(Q3DVertexBuffer, ColourCopiesByMode) {
    uint8_t model[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Q3DVertexData d;
    // Two colours of four bytes each make up the 8 bytes compared below.
    d.colorCount = 2;
    d.colors[0] = model;
    Q3DVertexBuffer b;
    b.bindVertexData(&d);
    // Mode 0 shares the model's own array as the first buffer and makes a copy for the second.
    b.allocColorBuffers(0);
    EXPECT_EQ(b.colors[0], static_cast<void*>(model));
    ASSERT_NE(b.colors[1], nullptr);
    EXPECT_EQ(std::memcmp(b.colors[1], model, 8), 0);
    // This copy is passed on to the second vertex buffer below and freed once by hand at the end,
    // with the 32-byte aligned form of delete[] that has to match its allocation.
    void* second = b.colors[1];
    b.allocColorBuffers(1);
    EXPECT_EQ(b.colors[1], second) << "both set: nothing";

    Q3DVertexBuffer c;
    c.bindVertexData(&d);
    // With the first buffer empty and the second set, mode 1 fills the first with a copy of its
    // own instead of sharing the model's array, and leaves the second as it was.
    c.colors[0] = nullptr;
    c.colors[1] = second;
    c.allocColorBuffers(1);
    ASSERT_NE(c.colors[0], nullptr);
    EXPECT_NE(c.colors[0], static_cast<void*>(model));
    EXPECT_EQ(std::memcmp(c.colors[0], model, 8), 0);
    EXPECT_EQ(c.colors[1], second);
    ::operator delete[](second, std::align_val_t(32));
    ::operator delete[](c.colors[0], std::align_val_t(32));
}

TEST(Q3DVertexBuffer, TheColourCalculatorWritesEachEntrysVertices) {
    uint8_t model[12] = {};
    uint8_t copy[12] = {};
    Q3DVertexData d;
    d.colorCount = 3;
    d.colors[0] = model;
    Q3DVertexBuffer b;
    b.bindVertexData(&d);
    b.colors[1] = copy;
    VcBlock v;
    // Four channels make one entry, so these eight are two entries: the first reads value index 0,
    // the second index 1.
    v.entries[0] = beChannels({{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
    v.vertexLists[0] = {{2, 0}, {0, 2}}; // the second entry has no vertices
    // The first entry takes two indices from position 0, which are vertices 0 and 2. Index 7
    // belongs to neither entry; writing it would run past the three vertices of the copy.
    v.vertexIndices[0] = {0, 2, 7};
    v.values = {std::vector<int16_t>{10, 99}, {20, 99}, {30, 99}, {40, 99}};
    Anm<Q3DAnmVtxColorFull> anm(anmFile("bxa1", {v.bytes()}));
    Q3DVtxColorCalc calc;
    calc.animation = anm.get();
    calc.calc(&b);
    EXPECT_EQ(b.colors[0], static_cast<void*>(model)) << "disabled: nothing";
    calc.flags = Q3DVtxColorCalc::kEnabled;
    calc.calc(&b);
    // The buffer that was second has been written and now stands first, and the current pointer
    // follows it, so the model's own colours stay untouched.
    EXPECT_EQ(b.colors[0], static_cast<void*>(copy));
    EXPECT_EQ(b.currentColors, static_cast<void*>(copy));
    // Vertex 1 is in no list and keeps its zeros; the 99s of the second entry appear nowhere.
    const uint8_t want[12] = {10, 20, 30, 40, 0, 0, 0, 0, 10, 20, 30, 40};
    EXPECT_EQ(std::memcmp(copy, want, 12), 0);
    b.resetCurrent();
    EXPECT_EQ(b.currentColors, static_cast<void*>(copy));
}
