/*
 * Draws packets by replaying their display lists through GXCallDisplayList. A material packet
 * loads its material and own list once, then walks its chain of shape packets, which draw their
 * shapes. Data reaches the shape code through the globals q3dSys and q3dDraw: prepareDraw and
 * selectTexMatrices fill them, so both must run before the shape draws. q3dDraw.lastVertexSetup
 * lets shapes in one chain skip a setup already loaded, and is cleared when the chain ends. Hidden
 * shapes of the player's model are drawn into the shadow map alone.
 */
#include "QSystem/Q3D/Q3DPacket.h"

#include <cstdio>
#include <new>

#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DShapeMtx.h"
#include "QSystem/Q3D/Q3DSwapDisplayList.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/hooks/modes.h"
#include "QSystem/Q3D/hooks/vr_render.h"
#include "pc_port/gx/gx.h"
#include "pc_port/present/probes.h"

namespace {

void run(const Q3DSwapDisplayList* list) {
    if (list) GXCallDisplayList(list->front, list->size);
}

// Sets the captain tint of `model` for what follows; true when one was set.
bool tint(const Q3DModel* model) {
    float rgb[3];
    if (!model || !captains_model_tint(model, rgb)) return false;
    GXSetOutTint(rgb[0], rgb[1], rgb[2]);
    return true;
}

// The four bits of `f` from `shift` up: field4(0x230, 4) is 3.
uint32_t field4(uint32_t f, int shift) { return f >> shift & 0xF; }

} // namespace

// Goes in at the head, so children draw last added first. It overwrites packet->next, so a packet
// can be in one chain at a time.
void Q3DPacket::addChildPacket(Q3DPacket* packet) {
    packet->next = firstChild;
    firstChild = packet;
}

// The callback runs twice, with 0 before the children and 1 after them.
void Q3DCallBackPacket::draw() {
    if (callback) callback(this, 0);
    for (Q3DPacket* p = firstChild; p; p = p->next) p->draw();
    if (callback) callback(this, 1);
}

void Q3DDrawPacket::draw() { run(displayList); }

// displayList is set before the buffers are made and stays set whatever allocDouble returns.
int Q3DDrawPacket::createDoubleDisplayList(uint32_t size) {
    displayList = new Q3DSwapDisplayList();
    return displayList->allocDouble(size);
}

int Q3DDrawPacket::createSingleDisplayList(uint32_t size) {
    displayList = new Q3DSwapDisplayList();
    return displayList->allocSingle(size);
}

// ---- material packets ----

int Q3DMatPacket::enterDrawBuffer(Q3DDrawBuffer* buffer) { return buffer ? buffer->entry(this) : 0; }

// The last packet added becomes the head, and draw() takes the model and the first vertex setup
// from the head.
void Q3DMatPacket::addShapePacket(Q3DShapePacket* packet) {
    packet->next = shapePackets;
    shapePackets = packet;
}

// Opens the list of initShapePacket, not this packet's own, for writing; endDiff closes the same
// one and returns 0 when there is none.
void Q3DMatPacket::beginDiff() {
    if (initShapePacket && initShapePacket->displayList) initShapePacket->displayList->beginWrite();
}

uint32_t Q3DMatPacket::endDiff() {
    if (initShapePacket && initShapePacket->displayList) return initShapePacket->displayList->endWrite();
    return 0;
}

namespace {

// The cast holds because addShapePacket puts nothing but shape packets in the chain.
Q3DShapePacket* nextShape(Q3DPacket* p) { return static_cast<Q3DShapePacket*>(p); }

// A chained shape packet's own list, then its shape without the list.
void drawChained(Q3DShapePacket* sp) {
    // The list runs for a hidden packet too; only the shape is left out.
    run(sp->displayList);
    if (!sp->isHidden() && sp->shape) sp->drawCached();
}

} // namespace

// One line per material packet drawn in the frame the developer trace
// names.
void Q3DMatPacket::trace() const {
    const Q3DSwapDisplayList* dl = displayList;
    std::printf("[Q3Dtrace] MatPacket %p mat=%p flag=%08X dlobj=%p dl0=%p dl1=%p size=%u shape=%p tex=%p\n",
                static_cast<const void*>(this), static_cast<const void*>(material), unsigned(diffId),
                static_cast<const void*>(dl), dl ? dl->front : nullptr, dl ? dl->back : nullptr, dl ? dl->size : 0u,
                shapePackets ? static_cast<const void*>(shapePackets->shape) : nullptr,
                static_cast<const void*>(texture));
    std::fflush(stdout);
}

void Q3DMatPacket::draw() {
    if (pc_gx_q3d_trace_frame()) trace();
    // The head's model decides tint and fade for the whole chain.
    const Q3DModel* model = shapePackets ? shapePackets->model : nullptr;
    const bool tinted = tint(model);
    const bool fade = model && bw_render_is_column_model(model);
    if (fade) bw_render_set_column_fade(true);

    if (material) material->load();
    run(displayList);
    // Records the first setup in lastVertexSetup, so drawCached sends another only where a shape's
    // setup pointer differs.
    if (shapePackets && shapePackets->shape) shapePackets->shape->loadVertexSetup();
    for (Q3DShapePacket* sp = shapePackets; sp; sp = nextShape(sp->next)) drawChained(sp);
    // Vertex state may change before the next chain, so a matching pointer must not count as
    // loaded there.
    q3dDraw.lastVertexSetup = nullptr;

    // The player's hidden parts into the player's shadow map: the first
    // hidden shape of the player's model decides, for that model only.
    const Q3DModel* player = nullptr;
    for (Q3DShapePacket* sp = shapePackets; sp && !player; sp = nextShape(sp->next)) {
        if (sp->isHidden() && sp->shape && bw_render_is_player_model(sp->model)) player = sp->model;
    }
    if (player && bw_render_begin_player_shadow(player)) {
        // The shadow pass loads the material and list afresh, then walks the chain a second time.
        if (material) material->load();
        run(displayList);
        bool first = true;
        for (Q3DShapePacket* sp = shapePackets; sp; sp = nextShape(sp->next)) {
            if (!sp->isHidden() || !sp->shape || sp->model != player) continue;
            if (first) sp->shape->loadVertexSetup();
            first = false;
            // drawChained and drawCached both skip hidden packets, so the flag comes off for this
            // one draw and goes straight back.
            sp->flags &= ~kHidden;
            drawChained(sp);
            sp->flags |= kHidden;
        }
        q3dDraw.lastVertexSetup = nullptr;
        bw_render_end_player_shadow();
    }

    if (fade) bw_render_set_column_fade(false);
    if (tinted) GXResetOutTint();
}

// ---- shape packets ----

uint32_t Q3DShapePacket::calcDiffListSize(uint32_t f) const {
    const Q3DMaterial* m = shape ? shape->material : nullptr;
    const uint32_t gens = m && m->texGenBlock ? m->texGenBlock->getGeneratorCount() : 0;
    uint32_t stages = m && m->tevBlock ? m->tevBlock->getStageCount() : 0;
    // Eight stages at most are counted, however many the material has.
    if (stages > 8) stages = 8;
    uint32_t size = 0;
    if (f & 0x1) size += 13;
    if (f & 0x2) size += 21;
    if (f & 0x1000000) size += 120;
    if (f & 0x10000000) size += 55;
    if (f & 0x20000000) size += 15;
    if (f & 0x2000000) size += 19;
    if (f & 0x8000000) size += 45;
    size += 72 * field4(f, 4);
    // A nonzero count is raised to the material's generator count. With f = 0x1100 and 3
    // generators, n goes from 1 to 3 and adds 61 * 3 + 10 = 193 bytes, which the end rounds to
    // 224.
    if (uint32_t n = field4(f, 8)) {
        if (gens > n) n = gens;
        size += (f & 0x1000) ? 61 * n + 10 : 53 * n;
    }
    if (uint32_t t = field4(f, 16)) {
        if (stages > t) t = stages;
        // The flag adds one more 55-byte share per pair of stages, rounded up: 3 stages give 55 *
        // (3 + 2) = 275.
        size += (f & 0x4000000) ? 55 * (t + (t + 1) / 2) : 55 * t;
    }
    if (uint32_t s = field4(f, 20)) {
        if (stages > s) s = stages;
        size += (f & 0x8000000) ? 15 * s : 10 * s;
    }
    // Display lists are called in whole 32-byte blocks, so the size is rounded up; 0 stays 0.
    return (size + 31u) & ~31u;
}

// The shape and its material must be in place first, since their generator and stage counts can
// raise the size.
int Q3DShapePacket::createDisplayLists(uint32_t newDiffFlags) {
    diffFlags = newDiffFlags;
    return createDoubleDisplayList(calcDiffListSize(newDiffFlags));
}

// Kind 0 makes one pair of matrices per texture generator, kind 1 always 8. Another kind returns 5
// and leaves texMatrices alone.
int Q3DShapePacket::createTexMatrices(int kind) {
    uint16_t count;
    if (kind == 0) {
        const Q3DMaterial* m = shape ? shape->material : nullptr;
        count = m && m->texGenBlock ? uint16_t(m->texGenBlock->getGeneratorCount()) : 0;
    } else if (kind == 1) {
        count = 8;
    } else {
        return 5;
    }
    auto* rec = new Q3DShapeTexMatrices;
    rec->count = count;
    rec->matrices3x4 = new pc_mtx34[count ? count : 1];
    rec->matrices4x4 = new pc_mtx44[count ? count : 1];
    texMatrices = rec;
    return 0;
}

void Q3DShapePacket::prepareDraw() {
    // Needs a shape; both callers check for one first.
    if (model) model->vertexBuffer.setArrays();
    q3dSys.currentModel = model;
    q3dSys.currentShapePacket = this;
    const uint32_t modelFlags = model ? model->flags : 0;
    q3dDraw.reuseSlots = modelFlags & Q3DModel::kReuseSlots;
    q3dDraw.baseMatrix = baseMatrix;
    // Bits 2 and 3 are replaced by the model's on each draw, and drawCached turns them into
    // q3dDraw.pipeline. kNoBaseNormals keeps bit 3 clear whatever the model asks.
    shape->flags = (shape->flags & ~0xCu) | (modelFlags & 0x4);
    if (!(shape->flags & Q3DShape::kNoBaseNormals)) shape->flags |= modelFlags & 0x8;
    if (mtxBuffer) {
        shape->scaleFlags = mtxBuffer->jointScaleFlags;
        shape->drawMatrixArrays = mtxBuffer->mDraw[1];
        // A pointer, not the number, so the shape reads the view at the moment it draws.
        shape->currentView = &mtxBuffer->mCurrentView;
        // A shape sending NBT vertices takes its bump matrices; an NBT
        // material whose shapes count no matrices has none, and keeps the
        // normal matrices instead.
        shape->normalMatrixArrays = mtxBuffer->mNormal[1];
        if (shape->hasNbt && mtxBuffer->mNbt[1] && shape->bumpIndex < mtxBuffer->mNbtCount)
            shape->normalMatrixArrays = mtxBuffer->mNbt[1][shape->bumpIndex];
        q3dDraw.jointMatrices = mtxBuffer->jointMatrices;
        q3dDraw.envelopeMatrices = mtxBuffer->envelopeMatrices;
    }
    if (model && model->modelData) model->modelData->applySysFlags();
}

void Q3DShapePacket::selectTexMatrices() const {
    if (texMatrices) {
        q3dDraw.texMatrices = texMatrices;
        q3dDraw.texGenBlock = shape && shape->material ? shape->material->texGenBlock : nullptr;
    } else {
        // A null block is enough to switch texture matrices off, as loadTexMatrices returns on it.
        q3dDraw.texGenBlock = nullptr;
    }
}

void Q3DShapePacket::draw() {
    if (isHidden()) {
        if (shape && bw_render_is_player_model(model) && bw_render_begin_player_shadow(model)) {
            // With the flag off, the nested draw() takes the visible path and goes no deeper.
            flags &= ~kHidden;
            draw();
            flags |= kHidden;
            bw_render_end_player_shadow();
        }
        return;
    }
    if (!shape) return;
    const bool tinted = tint(model);
    prepareDraw();
    selectTexMatrices();
    run(displayList);
    shape->draw();
    if (tinted) GXResetOutTint();
}

// Sends neither tint nor the packet's own list, because Q3DMatPacket::draw has dealt with both.
void Q3DShapePacket::drawCached() {
    if (isHidden() || !shape) return;
    prepareDraw();
    selectTexMatrices();
    shape->drawCached();
}
