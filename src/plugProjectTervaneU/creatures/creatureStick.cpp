// Sticking: a creature clinging to a part of another, held in its mouth, or
// carrying it at one of its slots, and the snapshot of a target's stickers.
#include "CollInfo.h"
#include "Game/Creature.h"
#include "QSystem/QUtility/QUTException.h"
#include "creatureLinks.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr const char* kCreatureStickSource = "plugProjectTervaneU/creatureStick";
constexpr const char* kStickersSource = "plugProjectTervaneU/creatureStick";

// The one snapshot of stickers the game may hold at a time.
struct StickerSnapshot {
    // Plain pointers that own nothing; only the first count entries are valid.
    Creature* entries[Stickers::kCapacity] = {};
    int count = 0;
    bool inUse = false;
} g_stickers;

bool isMouthPart(CollPart* part) { return part && part->isMouth(); }

} // namespace

void creatureResetStickerSnapshot() { g_stickers = StickerSnapshot{}; }

void Creature::resetProcessState() {
    creatureResetCollisionState();
    creatureResetStickerSnapshot();
}

bool Creature::isStickToMouth() const { return stickTarget && isMouthPart(stickPart); }

// Resets the fields without mending any list, so it suits only a creature that is in none and has
// no stickers. Slot -1 means no slot.
void Creature::initStick() {
    firstSticker = nullptr;
    stickTarget = nullptr;
    stickPart = nullptr;
    nextSticker = nullptr;
    prevSticker = nullptr;
    stickLocal = Vector3f();
    stickSlot = -1;
}

// A new sticker goes to the head of its target's list.
void Creature::linkToTarget() {
    // stickTarget must already be set. With B then A in the list, a new C gives C, B, A.
    prevSticker = nullptr;
    nextSticker = stickTarget->firstSticker;
    if (nextSticker) nextSticker->prevSticker = this;
    stickTarget->firstSticker = this;
}

void Creature::unlinkFromTarget() {
    // No previous sticker means this one is the head, so the target's own pointer has to move on.
    // stickTarget is therefore cleared only after the list is mended.
    if (prevSticker) {
        prevSticker->nextSticker = nextSticker;
        if (nextSticker) nextSticker->prevSticker = prevSticker;
    } else {
        stickTarget->firstSticker = nextSticker;
        if (nextSticker) nextSticker->prevSticker = nullptr;
    }
    nextSticker = nullptr;
    prevSticker = nullptr;
    stickTarget = nullptr;
    stickPart = nullptr;
}

// Moving from a body part into a mouth is the one change allowed while
// stuck.
bool Creature::mayMoveStick(CollPart* part) {
    if (!isStickTo()) return true;
    // Refused: leaving a mouth by this way, whatever the new part, and going from one body part to
    // another. The allowed move ends the old stick first, so its end hooks run before the new
    // start hooks.
    if (isMouthPart(stickPart) || !isMouthPart(part)) return false;
    endStick();
    return true;
}

bool Creature::startStick(Creature* target, CollPart* part) {
    if (!mayMoveStick(part)) return false;
    stickTarget = target;
    stickPart = part;
    // Without a part the creature is only linked: updateStick then stops it but does not move it.
    if (part) {
        // The mouth remembers whom it holds; endStick clears this again.
        if (part->isMouth()) static_cast<MouthCollPart*>(part)->stuckCreature = this;
        linkToTarget();
        // The place on the part is stored once here, and followPart turns it back into a world
        // position each time.
        part->calcStickLocal(getPosition(), stickLocal);
    } else {
        linkToTarget();
    }
    target->onStickStart(this);
    onStickStartSelf(target);
    return true;
}

bool Creature::startStickMouth(Creature* target, CollPart* mouth) {
    if (!isMouthPart(mouth)) QUTException::panic(kCreatureStickSource, __LINE__, "Z2Assert");
    return startStick(target, mouth);
}

bool Creature::startStickSlot(Creature* target, int16_t slot) {
    if (isStickTo()) return false;
    stickTarget = target;
    stickPart = nullptr;
    linkToTarget();
    target->onStickStart(this);
    onStickStartSelf(target);
    // The slot is tested after linking, so a refusal goes through endStick. stickSlot is still -1
    // there, and the target hears onStickEnd instead of onSlotStickEnd.
    if (!target->isSlotFree(slot)) {
        endStick();
        return false;
    }
    target->onSlotStickStart(this, slot);
    // Set before the next hook, so that onStickStartSelf can now see the slot; in the call above
    // it was still -1.
    stickSlot = slot;
    onStickStartSelf(target);
    return true;
}

void Creature::endStick() {
    if (!isStickTo()) return;
    // The hooks run while target, part and slot are still set, so they can ask what is being left.
    // Unlinking comes last because it wipes these fields.
    onStickEndSelf(stickTarget);
    if (stickSlot == -1) {
        stickTarget->onStickEnd(this);
    } else {
        stickTarget->onSlotStickEnd(this, stickSlot);
        stickSlot = -1;
    }
    if (isMouthPart(stickPart)) static_cast<MouthCollPart*>(stickPart)->stuckCreature = nullptr;
    unlinkFromTarget();
}

// The loop restarts at the new head each time: the hooks may unstick others.
void Creature::releaseAllStickers() {
    while (firstSticker) firstSticker->endStick();
}

void Creature::updateStick() {
    if (!isStickTo()) QUTException::panic(kCreatureStickSource, __LINE__, "Z2Assert");
    setVelocity(Vector3f());
    // A part takes precedence over a slot, and a creature with neither keeps its place.
    if (stickPart && !stickPart->isMouth())
        followPart();
    else if (stickPart)
        followMouth();
    else if (stickSlot != -1)
        followSlot();
}

void Creature::followPart() {
    // A tube finds its ratio again from where the creature stands now.
    Vector3f world = getPosition();
    stickPart->calcStickGlobal(stickLocal, world);
    if (stickPart->type == COLLTYPE_TUBETREE) {
        const Vector3f poseArg(getFaceDir(), stickLocal.y, 0.0f);
        stickPart->makeStickMatrix(poseArg, baseMatrix);
    } else {
        stickPart->makeStickMatrix(world, baseMatrix);
    }
    if (isZibbi()) {
        // Each scale component multiplies one row, so (2, 1, 1) doubles the first row and leaves
        // the others. This is done before the translation is written, which must not be scaled.
        const float rowScale[3] = {scale.x, scale.y, scale.z};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) baseMatrix[row][col] *= rowScale[row];
    }
    setPosition(world, true);
    // setPosition was told to skip the matrix, so the translation is written here.
    baseMatrix.setTranslation(world);
}

void Creature::followMouth() {
    MouthCollPart* mouth = static_cast<MouthCollPart*>(stickPart);
    Matrix34f m;
    mouth->getJointMatrix(m);
    Matrix34f local;
    if (mouth->flag != 0) {
        // Only a captain's model scale counts here; any other creature is held at scale 1.
        const float s = isNavi() ? creatureCaptainModelScale(*this) : 1.0f;
        local.makeST(Vector3f(s, s, s), mouth->offset);
    } else {
        // With a zero flag the creature is turned a quarter about z and sits at the joint itself,
        // without the mouth's offset.
        local.makeSRT(Vector3f(1, 1, 1), Vector3f(0, 0, kHalfPi), Vector3f());
    }
    pc_mtx_concat(m.m, local.m, baseMatrix.m);
    setPosition(baseMatrix.getTranslation(), true);
}

void Creature::followSlot() {
    Vector3f p;
    stickTarget->calcStickSlotGlobal(stickSlot, p);
    const Vector3f t = stickTarget->getPosition();
    // The angle from the slot towards the target, so the carrier faces what it carries: a target
    // straight along +z gives 0.
    const float angle = tableAtan2(t.x - p.x, t.z - p.z);
    setPosition(p, true);
    baseMatrix.makeTR(p, Vector3f(0, angle, 0));
}

// --- the snapshot ------------------------------------------------------------

Stickers::Stickers(Creature* target) {
    // The entries are shared by the process, so a second snapshot must wait until the first is
    // destroyed. Copying the list lets a caller unstick creatures during the walk without losing
    // its place.
    if (g_stickers.inUse) QUTException::panic(kStickersSource, __LINE__, "Z2Assert");
    g_stickers.inUse = true;
    g_stickers.count = 0;
    for (Creature* c = target->firstSticker; c; c = c->nextSticker) {
        if (g_stickers.count >= kCapacity) QUTException::panic(kStickersSource, __LINE__, "too many stickers !\n");
        g_stickers.entries[g_stickers.count++] = c;
    }
}

Stickers::~Stickers() {
    g_stickers.inUse = false;
    g_stickers.count = 0;
}

// The end lies one past the last entry: three stickers have indices 0 to 2 and end at 3, which get
// refuses.
void* Stickers::getEnd() { return indexCookie(g_stickers.count); }

int Stickers::count() { return g_stickers.count; }

Creature* Stickers::get(void* cookie) {
    const int i = cookieIndex(cookie);
    if (i < 0 || i >= g_stickers.count) QUTException::panic(kStickersSource, __LINE__, "Z2Assert");
    return g_stickers.entries[i];
}

} // namespace Game
