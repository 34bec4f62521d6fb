/*
 * Connects animations to materials and writes the animated values into the material blocks. The
 * attach functions walk an animation's entries, find each entry's material by id and record the
 * entry number and the animation in a slot of that material's Q3DMaterialAnm; the detach functions
 * switch slots off again. Q3DMaterialAnm::calc later goes through the slots that are on and
 * updates colours, texture numbers, TEV registers and texture matrices. The slots are used through
 * the animation pointer, so an animation has to outlive its attachment.
 */
#include "QSystem/Q3D/Q3DMaterialAnm.h"

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"

namespace {

constexpr int kRegisterSlots = 4;
constexpr int kTexMtxSlots = 8;

// Takes the array by reference so that its length is deduced. Only the on flag is cleared; the
// entry and the pointer keep their old values, so a slot may be used only after its flag is
// tested.
template <typename Slot, int N>
void clearSlots(Slot (&slots)[N]) {
    for (Slot& s : slots) s.on = 0;
}

void applyColors(const Q3DMaterialAnm& set, Q3DMaterial* m) {
    for (uint32_t k = 0; k < 2; k++) {
        const Q3DMatColorAnm& s = set.color[k];
        if (!s.isOn() || !m->colorBlock) continue;
        // A block may have no such colour and return null; the slot is then skipped.
        if (GXColor* c = m->colorBlock->getMaterialColor(k)) s.anm->getValue(s.entry, c);
    }
}

void applyTexNumbers(const Q3DMaterialAnm& set, Q3DMaterial* m) {
    for (uint32_t k = 0; k < kTexMtxSlots; k++) {
        const Q3DTexNoAnm& s = set.texNo[k];
        if (!s.isOn() || !m->tevBlock) continue;
        // The current number is read first because getTexNo leaves its argument alone when the
        // slot has no animation; the write-back then changes nothing.
        uint16_t n = m->tevBlock->getTexture(k);
        s.getTexNo(&n);
        m->tevBlock->setTexture(k, n);
    }
}

void applyTevRegisters(const Q3DMaterialAnm& set, Q3DMaterial* m) {
    if (!m->tevBlock) return;
    // Register 3 is attached like the others, but never driven.
    for (uint32_t k = 0; k < 3; k++) {
        const Q3DTevColorAnm& s = set.tevColor[k];
        if (!s.isOn()) continue;
        if (GXColorS10* c = m->tevBlock->getColor(k)) s.anm->getTevColorReg(s.entry, c);
    }
    for (uint32_t k = 0; k < kRegisterSlots; k++) {
        const Q3DTevKColorAnm& s = set.tevKColor[k];
        if (!s.isOn()) continue;
        if (GXColor* c = m->tevBlock->getKonstColor(k)) s.anm->getTevKonstReg(s.entry, c);
    }
}

void applyTexMatrices(const Q3DMaterialAnm& set, Q3DMaterial* m) {
    for (uint32_t k = 0; k < kTexMtxSlots; k++) {
        const Q3DTexMtxAnm& s = set.texMtx[k];
        if (!s.isOn() || !m->texGenBlock) continue;
        // Only the scale, rotation and translation input of the matrix is written here, taken at
        // the frame the animation currently holds.
        if (Q3DTexMatrix* t = m->texGenBlock->getMatrix(k)) s.anm->calcTransform(s.anm->frame, s.entry, &t->info.srt);
    }
}

// The material entry `id` names, or null.
Q3DMaterial* materialOf(const Q3DMaterialTable& t, uint16_t id) { return id == 0xffff ? nullptr : t.getMaterial(id); }

} // namespace

void Q3DTexNoAnm::getTexNo(uint16_t* out) const {
    if (anm) anm->getTexNo(entry, out);
}

void Q3DMaterialAnm::initialize() {
    clearSlots(color);
    clearSlots(texMtx);
    clearSlots(texNo);
    clearSlots(tevColor);
    clearSlots(tevKColor);
}

void Q3DMaterialAnm::calc(Q3DMaterial* material) const {
    if (!material) return;
    applyColors(*this, material);
    applyTexNumbers(*this, material);
    applyTevRegisters(*this, material);
    applyTexMatrices(*this, material);
}

// Returns 2 if the table holds only display lists, 1 if some named material has no materialAnm,
// else 0. A result of 1 does not undo anything: the other materials have been attached.
int Q3DMaterialTable::attachColorAnimation(Q3DAnmColor* anm) {
    if (displayListOnly) return 2;
    if (!anm) return 0;
    int result = 0;
    for (uint16_t i = 0; i < anm->getAnmMaterialCount(); i++) {
        Q3DMaterial* m = materialOf(*this, anm->getMaterialId(i));
        if (!m) continue;
        if (m->materialAnm) {
            // The slot stores i, the entry number within the animation, not the material id.
            m->materialAnm->color[0].set(i, anm);
        } else {
            result = 1;
        }
    }
    return result;
}

// List 0 drives the colour registers and list 1 the konst colours. Result codes are those of
// attachColorAnimation; entries with a register of 4 or more are skipped without affecting the
// result.
int Q3DMaterialTable::attachTevRegAnimation(Q3DAnmTevRegKey* anm) {
    if (displayListOnly) return 2;
    if (!anm) return 0;
    int result = 0;
    for (int list = 0; list < 2; list++) {
        const Q3DAnmTevRegKey::Regs& regs = list ? anm->konst : anm->color;
        for (uint16_t i = 0; i < regs.count; i++) {
            Q3DMaterial* m = materialOf(*this, anm->getMaterialId(list, i));
            const uint8_t reg = anm->getRegister(list, i);
            if (!m || reg >= kRegisterSlots) continue;
            if (!m->materialAnm) {
                result = 1;
            } else if (list) {
                m->materialAnm->tevKColor[reg].set(i, anm);
            } else {
                m->materialAnm->tevColor[reg].set(i, anm);
            }
        }
    }
    return result;
}

int Q3DMaterialTable::attachTexMtxAnimation(Q3DAnmTextureSRTKey* anm) {
    if (displayListOnly) return 2;
    // An animation with fewer than three track groups is treated as empty.
    if (!anm || anm->sets[0].trackGroupCount < 3) return 0;
    const uint16_t entries = anm->getEntryCount();
    int result = 0;
    for (uint16_t i = 0; i < entries; i++) {
        Q3DMaterial* m = materialOf(*this, anm->getMaterialId(i));
        const uint8_t k = anm->getTexMtxId(i);
        if (!m || k >= kTexMtxSlots) continue;
        if (!m->materialAnm) {
            result = 1;
        } else if (m->texGenBlock && !m->texGenBlock->getMatrix(k)) {
            m->texGenBlock->setMatrix(k, new Q3DTexMatrix());
            result = 4;
        }
    }
    // The first pass must come out at 0 before any slot is filled. The second pass relies on this:
    // it uses materialAnm without a null check, since a material without one has already caused a
    // return here.
    if (result) return result;
    for (uint16_t i = 0; i < entries; i++) {
        Q3DMaterial* m = materialOf(*this, anm->getMaterialId(i));
        const uint8_t k = anm->getTexMtxId(i);
        if (!m || k >= kTexMtxSlots || !m->texGenBlock) continue;
        // A block that keeps no texture matrices takes no animation.
        Q3DTexMatrix* t = m->texGenBlock->getMatrix(k);
        if (!t) continue;
        // Matrix ids start at 30 and step by 3, one per matrix row, so slot 2 becomes 36. This
        // moves the generator off the identity, id 60, which would ignore the animated matrix.
        if (Q3DTexCoordGen* g = m->texGenBlock->getGenerator(k)) g->matrix = uint8_t(30 + 3 * k);
        // Keeps the low six bits, clears bit 6 and sets bit 7 from the animation: 0xC1 becomes
        // 0x81 or 0x01.
        t->info.mode = uint8_t((t->info.mode & 0x3F) | (anm->texMtxMode ? 0x80 : 0));
        // Without a centre in the animation the matrix keeps its own.
        if (const float* c = anm->getCentre(i)) {
            for (int a = 0; a < 3; a++) t->info.centre[a] = c[a];
        }
        m->materialAnm->texMtx[k].set(i, anm);
    }
    return 0;
}

// Switches off the slot each entry names, whichever animation occupies it. The generator id, mode
// and centre that attaching changed stay as they are. Returns true if some named material has no
// materialAnm.
bool Q3DMaterialTable::detachTexMtxAnimation(Q3DAnmTextureSRTKey* anm) {
    if (!anm || anm->sets[0].trackGroupCount < 3) return false;
    bool missing = false;
    for (uint16_t i = 0; i < anm->getEntryCount(); i++) {
        Q3DMaterial* m = materialOf(*this, anm->getMaterialId(i));
        const uint8_t k = anm->getTexMtxId(i);
        if (!m || k >= kTexMtxSlots) continue;
        if (m->materialAnm) {
            m->materialAnm->texMtx[k].on = 0;
        } else {
            missing = true;
        }
    }
    return missing;
}

// Walks the same two lists with the same skips as attachTevRegAnimation, so it reaches exactly the
// slots that attaching could have filled.
bool Q3DMaterialTable::detachTevRegAnimation(Q3DAnmTevRegKey* anm) {
    if (!anm) return false;
    bool missing = false;
    for (int list = 0; list < 2; list++) {
        const Q3DAnmTevRegKey::Regs& regs = list ? anm->konst : anm->color;
        for (uint16_t i = 0; i < regs.count; i++) {
            Q3DMaterial* m = materialOf(*this, anm->getMaterialId(list, i));
            const uint8_t reg = anm->getRegister(list, i);
            if (!m || reg >= kRegisterSlots) continue;
            if (!m->materialAnm) {
                missing = true;
            } else if (list) {
                m->materialAnm->tevKColor[reg].on = 0;
            } else {
                m->materialAnm->tevColor[reg].on = 0;
            }
        }
    }
    return missing;
}
