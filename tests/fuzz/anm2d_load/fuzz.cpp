// Fuzz harness of the 2D animation files: the input is an animation file in
// a 4-byte aligned buffer of exactly its size, loaded with its length. A
// refused file that is not an animation file must be left as it was; a
// loaded one answers every entry its counts name at a few frames (within the
// tables, or the channel's default), is bound to a screen without materials
// and loaded again, which must convert nothing twice.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DAnmLoader.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "tests/support/fuzz_quiet.h"

namespace {

// Every answer of the animation for entries up to its counts (at most 300).
void ask(Q2DAnmBase* anm) {
    const auto upTo = [](uint32_t n) { return n < 300 ? n + 1 : 300u; };
    for (float frame : {-1.0f, 0.0f, 1.5f, 7.0f, 1e6f}) {
        anm->setFrame(frame);
        if (auto* t = dynamic_cast<Q2DAnmTransform*>(anm)) {
            for (uint32_t i = 0; i < 300; i++) {
                Q2DTransformInfo info;
                t->getTransform(uint16_t(i), &info);
            }
        } else if (auto* c = dynamic_cast<Q2DAnmColor*>(anm)) {
            for (uint32_t i = 0; i < upTo(c->getUpdateMaterialNum()); i++) {
                GXColor out{};
                c->getColor(uint16_t(i), &out);
            }
        } else if (auto* v = dynamic_cast<Q2DAnmVtxColor*>(anm)) {
            for (uint8_t k = 0; k < 2; k++) {
                for (uint32_t i = 0; i < upTo(v->getAnmTableNum(k)); i++) {
                    GXColor out{};
                    v->getColor(k, uint16_t(i), &out);
                    const uint16_t* first;
                    uint16_t count;
                    if (v->getVtxColorIndices(k, uint16_t(i), &first, &count) && count) {
                        volatile uint16_t sink = first[count - 1];
                        (void)sink;
                    }
                }
            }
        } else if (auto* p = dynamic_cast<Q2DAnmTexPattern*>(anm)) {
            for (uint32_t i = 0; i < upTo(p->getUpdateMaterialNum()); i++) {
                uint16_t n;
                p->getTexNumber(uint16_t(i), &n);
                (void)p->getImage(uint16_t(i));
                (void)p->getTexSlot(uint16_t(i));
            }
        } else if (auto* s = dynamic_cast<Q2DAnmTextureSRTKey*>(anm)) {
            for (uint32_t i = 0; i < upTo(s->getUpdateMaterialNum()); i++) {
                Q2DTexSRTInfo info;
                s->getTransform(uint16_t(i), &info);
                (void)s->getCentre(uint16_t(i));
                (void)s->getUpdateTexMtxID(uint16_t(i));
            }
        } else if (auto* r = dynamic_cast<Q2DAnmTevRegKey*>(anm)) {
            for (uint32_t i = 0; i < upTo(r->getCRegUpdateMaterialNum()); i++) {
                Q2DTevColor out;
                r->getColorRegister(uint16_t(i), &out);
            }
            for (uint32_t i = 0; i < upTo(r->getKRegUpdateMaterialNum()); i++) {
                GXColor out{};
                r->getKonstRegister(uint16_t(i), &out);
            }
        } else if (auto* b = dynamic_cast<Q2DAnmVisibilityFull*>(anm)) {
            for (uint32_t i = 0; i < upTo(b->mEntryCount); i++) {
                uint8_t out = 1;
                b->getVisibility(uint16_t(i), &out);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    auto* bytes = static_cast<uint8_t*>(std::aligned_alloc(4, (size + 3) / 4 * 4 + 4));
    if (size) std::memcpy(bytes, data, size);
    std::unique_ptr<Q2DAnmBase> anm(Q2DAnmLoader::load(bytes, uint32_t(size)));
    const bool animationFile = size >= 32 && (std::memcmp(data, "Q3D1", 4) == 0 || data[16] == 0xA5);
    if (!animationFile && std::memcmp(bytes, data, size) != 0) __builtin_trap();
    if (anm) {
        ask(anm.get());
        Q2DScreen empty;
        anm->bindMaterials(&empty);
        auto* once = static_cast<uint8_t*>(std::malloc(size));
        std::memcpy(once, bytes, size);
        std::unique_ptr<Q2DAnmBase> again(Q2DAnmLoader::load(bytes, uint32_t(size)));
        if (!again || again->getKind() != anm->getKind() || std::memcmp(once, bytes, size) != 0) __builtin_trap();
        std::free(once);
    }
    std::free(bytes);
    return 0;
}
