// Fuzz harness of the material factories: the input is a selector byte (MAT3,
// MAT2 or MDL3), four bytes of loader flags and then the block, in host order
// as a model loader leaves it, in a buffer of exactly its size. Every
// material of the block is sized and made in each kind the form has; its
// blocks are computed, loaded into a bounded display list, patched, diffed
// into a second one and reset from a second copy, with a small texture
// table behind the texture numbers. Everything made is freed again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/GDGeometry.h"
#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialFactory.h"
#include "QSystem/Q3D/Q3DPEBlock.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "tests/support/fake_texture_table.h"
#include "tests/support/fuzz_quiet.h"

namespace {

constexpr uint32_t kListBytes = 16 * 1024;
constexpr uint32_t kMaxMaterials = 24;

struct Lists {
    uint8_t* main = static_cast<uint8_t*>(std::aligned_alloc(32, kListBytes));
    uint8_t* diff = static_cast<uint8_t*>(std::aligned_alloc(32, kListBytes));
    GDList mainList{}, diffList{};
};

Lists& lists() {
    static Lists l;
    return l;
}

zbtest::FakeTextureTable& textures() {
    static zbtest::FakeTextureTable* t = [] {
        zbtest::FakeTexture plain, paletted;
        paletted.palette = true;
        paletted.paletteCount = 200;
        return new zbtest::FakeTextureTable({plain, paletted, plain});
    }();
    return *t;
}

void destroy(Q3DMaterial* m) {
    if (!m) return;
    if (m->texGenBlock) {
        for (uint32_t i = 0; i < 8; i++) delete m->texGenBlock->getMatrix(i);
    }
    delete m->colorBlock;
    delete m->texGenBlock;
    delete m->tevBlock;
    delete m->indBlock;
    delete m->peBlock;
    delete m->sharedDisplayList;
    delete m;
}

void readList(const Q3DSwapDisplayList* list) {
    if (!list || !list->front || list->size == 0) return;
    volatile uint8_t sink = list->front[0];
    sink = uint8_t(sink + list->front[list->size - 1]);
    (void)sink;
}

// The material's list as a material build writes it, then its per-frame
// rewrites.
void exercise(Q3DMaterial* m, uint32_t flags) {
    Lists& l = lists();
    pc_mtx34 model;
    pc_mtx_identity(model);
    if (m->texGenBlock) {
        m->texGenBlock->calc(model);
        m->texGenBlock->calcPost(model);
        m->texGenBlock->calcDiff(model);
        m->texGenBlock->calcDiffPost();
    }
    GDInitDisplayList(&l.mainList, l.main, int(kListBytes));
    GDCurrentList = &l.mainList;
    if (m->tevBlock) m->tevBlock->load();
    if (m->indBlock) m->indBlock->load();
    if (m->peBlock) m->peBlock->load();
    uint8_t gens = uint8_t(m->texGenBlock ? m->texGenBlock->getGeneratorCount() : 0);
    uint8_t chans = m->colorBlock ? m->colorBlock->getChannelCount() : 0;
    uint8_t tevs = m->tevBlock ? m->tevBlock->getStageCount() : 1;
    uint8_t inds = m->indBlock ? m->indBlock->getStageCount() : 0;
    GDSetGenMode(gens, chans, tevs, inds, m->colorBlock ? m->colorBlock->getCullMode() : 2);
    if (m->texGenBlock) m->texGenBlock->load();
    if (m->colorBlock) m->colorBlock->load();
    GDPadCurrentTo32Bytes();

    if (m->tevBlock) {
        m->tevBlock->patch();
        m->tevBlock->patchTexturesAndScales();
        m->tevBlock->storeTextureIndices();
        m->tevBlock->resolveTextureIndices();
    }
    if (m->colorBlock) m->colorBlock->patch();
    if (m->texGenBlock) m->texGenBlock->patch();
    if (m->peBlock) m->peBlock->patch();

    GDInitDisplayList(&l.diffList, l.diff, int(kListBytes));
    GDCurrentList = &l.diffList;
    uint32_t diffFlags = flags | 0x0FFF0FFF;
    if (m->tevBlock) m->tevBlock->diff(diffFlags);
    if (m->indBlock) m->indBlock->diff(diffFlags);
    if (m->peBlock) m->peBlock->diff(diffFlags);
    if (m->texGenBlock) m->texGenBlock->diff(diffFlags);
    if (m->colorBlock) m->colorBlock->diff(diffFlags);
    GDCurrentList = nullptr;
    readList(m->sharedDisplayList);
}

void resetFrom(Q3DMaterial* to, Q3DMaterial* from) {
    if (!to || !from) return;
    if (to->colorBlock && from->colorBlock) to->colorBlock->reset(from->colorBlock);
    if (to->texGenBlock && from->texGenBlock) to->texGenBlock->reset(from->texGenBlock);
    if (to->tevBlock && from->tevBlock) to->tevBlock->reset(from->tevBlock);
    if (to->indBlock && from->indBlock) to->indBlock->reset(from->indBlock);
    if (to->peBlock && from->peBlock) to->peBlock->reset(from->peBlock);
}

template <typename Make>
void makeTwice(Make make, uint32_t flags) {
    Q3DMaterial* a = make();
    Q3DMaterial* b = make();
    exercise(a, flags);
    resetFrom(b, a);
    exercise(b, flags);
    destroy(a);
    destroy(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 5 || size > (1u << 20)) return 0;
    uint32_t form = data[0] % 3;
    uint32_t flags;
    std::memcpy(&flags, data + 1, 4);
    // A private copy of exactly the block's size, so that a read past it is seen.
    std::vector<uint8_t> block(data + 5, data + size);
    const uint8_t* b = block.empty() ? nullptr : block.data();
    uint32_t bytes = uint32_t(block.size());
    q3dSys.textureTable = textures().table();

    if (form == 0) {
        Q3DMaterialFactory f(b, bytes);
        (void)f.countUniqueMaterials();
        uint32_t n = f.getMaterialCount() < kMaxMaterials ? f.getMaterialCount() : kMaxMaterials;
        for (uint16_t m = 0; m < n; m++) {
            for (int kind : {Q3DMaterialFactory::kNormal, Q3DMaterialFactory::kPatched}) {
                (void)f.calcSize(nullptr, kind, m, flags);
                makeTwice([&] { return f.create(nullptr, kind, m, flags); }, flags);
            }
            Q3DMaterial probe{};
            f.setTexMtxIndices(&probe, m);
        }
    } else if (form == 1) {
        Q3DMaterialFactory_v21 f(b, bytes);
        uint32_t n = f.getMaterialCount() < kMaxMaterials ? f.getMaterialCount() : kMaxMaterials;
        for (uint16_t m = 0; m < n; m++) makeTwice([&] { return f.createNormalMaterial(nullptr, m, flags); }, flags);
    } else {
        Q3DMaterialFactory f(Q3DMaterialFactory::DisplayListBlock{b, bytes});
        uint32_t n = f.getMaterialCount() < kMaxMaterials ? f.getMaterialCount() : kMaxMaterials;
        for (uint16_t m = 0; m < n; m++) {
            (void)f.calcSize(nullptr, Q3DMaterialFactory::kLocked, m, flags);
            makeTwice([&] { return f.create(nullptr, Q3DMaterialFactory::kLocked, m, flags); }, flags);
        }
    }
    q3dSys.textureTable = nullptr;
    return 0;
}
