// The onion manager: the births by kind and from generator entries, and
// the entries' text form.
#include <cstdio>

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ShadowMgr.h"
#include "ID32.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "SysShape/Model.h"

namespace Game {
namespace ItemOnyon {

Mgr* mgr = nullptr;

namespace {

constexpr const char* kOnyonMgrSource = "onyonMgr";
constexpr uint32_t kShipInstanceFlags = 0x80000;
constexpr int kViews = 2;

// An onion's three legs are tubes from their part down to its first child:
// the Zibbis climb them in and out. The template reads every part as a
// sphere. The third leg and the first foot must be there.
void initLegs(Onyon& onyon) {
    for (int i = 0; i < Onyon::kLegCount; ++i)
        if (CollPart* leg = onyon.getLeg(i)) leg->type = COLLTYPE_TUBE;
    if (!onyon.getLeg(2)) QUTException::panic(kOnyonMgrSource, __LINE__, "bikkuri!\n");
    if (!onyon.getFoot(0)) QUTException::panic(kOnyonMgrSource, __LINE__, "I'am bikkuri-ed\n");
}

} // namespace

Mgr::Mgr() {
    mName = "Onyon";
    mObjectPathName = "user/Tervane/onyon";
}

void Mgr::setupDependencies() {
    for (CNode* n = mNodeObjectMgr.root.child; n; n = n->next)
        static_cast<TObjectNode<Onyon>*>(n)->object->setupDependencies();
}

Q3DModelData* Mgr::generatorGetShape(GenItemParm* parm) {
    int type = parm ? static_cast<GenOnyonParm*>(parm)->type : 0;
    // An unknown type is the blue onion, as its birth is.
    if (type < 0 || type > Onyon::kKindShip) type = 0;
    if (type == Onyon::kKindPod) return shapes[ShapePod];
    if (type == Onyon::kKindShip) return shapes[ShapeShip];
    return shapes[ShapeOnion];
}

// An onion takes the boot look of its colour, the ship its two material
// animations; a look that was not loaded leaves that animator empty.
void Mgr::startMaterialAnims(Onyon& onyon) {
    auto startIfLoaded = [](Sys::MatLoopAnimator& animator, Sys::MatTevRegAnimation& anim) {
        if (anim.animation) animator.start(&anim);
    };
    if (onyon.isOnion()) startIfLoaded(onyon.materialAnimator, materialAnims[MatBootBlue + onyon.kind]);
    if (onyon.isShip()) {
        startIfLoaded(onyon.materialAnimator, materialAnims[MatShipFirst]);
        startIfLoaded(onyon.secondMaterialAnimator, materialAnims[MatShipSecond]);
    }
}

// Animations 1, 2 and 3 of the ship's list, one on each propeller.
void Mgr::startPropellers(Onyon& shipObject) {
    SysShape::AnimMgr* list = animMgrs[ShapeShip];
    if (!list) return;
    for (int i = 0; i < Onyon::kPropellers; ++i) {
        shipObject.propellers[i].manager = list;
        shipObject.propellers[i].startAnim(i + 1, nullptr);
    }
}

// --- births -----------------------------------------------------------------------

Onyon* Mgr::birth(int kind, int colour) {
    if (kind < KindOnion || kind > KindShip) return nullptr;
    if (kind == KindPod && !podLoaded) {
        // A pod entry on a floor where no pod was loaded: nothing to make.
        std::printf("[Onyon] pod entry where no pod is loaded: skipped\n");
        return nullptr;
    }
    const int shape = kind == KindOnion ? ShapeOnion : kind == KindPod ? ShapePod : ShapeShip;
    Onyon* onyon = new Onyon;
    if (kind == KindShip) onyon->typeID = Creature::kTypeUfo;
    if (kind == KindPod && shadowMgr) shadowMgr->addShadow(onyon);
    onyon->init(nullptr);
    onyon->mAnimator.manager = animMgrs[shape];
    onyon->mAnimSpeed = kind == KindShip ? 0.0f : 30.0f;
    if (shapes[shape])
        onyon->model = new SysShape::Model(shapes[shape], kind == KindShip ? kShipInstanceFlags : 0, kViews);
    const int type = kind == KindOnion ? colour : kind == KindPod ? Onyon::kKindPod : Onyon::kKindShip;
    onyon->setType(type);
    startMaterialAnims(*onyon);
    if (collFactories[shape] && onyon->model) {
        onyon->mOwnCollTree.createFromFactory(onyon->model, collFactories[shape], nullptr);
        onyon->collTree = &onyon->mOwnCollTree;
    }
    onyon->startAnim(0, false);
    if (kind == KindOnion) {
        if (onyon->collTree && onyon->collTree->root) initLegs(*onyon);
        onyon->startWaitMotion();
        if (colour >= 0 && colour < kOnyonCount) onyons[colour] = onyon;
        if (gameSystemMode() == GAME_MODE_STORY && !playData().hasBootContainer(colour)) {
            onyon->startAnim(Onyon::AnimBoot, false);
            onyon->mAnimSpeed = 0.0f;
        }
    } else if (kind == KindPod) {
        onyon->startWaitMotion();
        firstPodSlot = onyon;
        pods[0] = onyon;
    } else {
        startPropellers(*onyon);
        onyon->startWaitMotion();
        ship = onyon;
    }
    entry(onyon);
    return onyon;
}

BaseItem* Mgr::birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) {
    const GenOnyonParm defaults;
    const GenOnyonParm& p = parm ? *static_cast<GenOnyonParm*>(parm) : defaults;
    Onyon* onyon = nullptr;
    if (p.type == Onyon::kKindPod) {
        onyon = birth(KindPod, 0);
    } else if (p.type == Onyon::kKindShip) {
        onyon = birth(KindShip, 0);
    } else {
        const int colour = p.type == 1 || p.type == 2 ? p.type : 0;
        // Entries with the flag appear once the onion was found, those
        // without before.
        if (p.afterBoot == playData().hasContainer(colour)) onyon = birth(KindOnion, colour);
    }
    if (!onyon) return nullptr;
    onyon->faceDir = rotation.y;
    onyon->setPosition(position, false);
    return onyon;
}

// --- generator entries ----------------------------------------------------------------

void Mgr::generatorWrite(Stream& stream, GenItemParm* parm) {
    auto* p = static_cast<GenOnyonParm*>(parm);
    stream.textWriteTab(stream.tabDepth);
    stream.writeInt(p->type);
    stream.textPrintf("\t# onyon index\r\n");
    stream.textWriteTab(stream.tabDepth);
    stream.writeByte(p->afterBoot ? 1 : 0);
    stream.textPrintf("\t# after boot? true==1\r\n");
}

void Mgr::generatorRead(Stream& stream, GenItemParm* parm, uint32_t version) {
    auto* p = static_cast<GenOnyonParm*>(parm);
    if (!streamValueFollows(stream, 4)) {
        std::printf("[Onyon] generator entry cut short: default onion\n");
        return;
    }
    p->type = stream.readInt();
    if (version <= makeID32("0000")) return;
    if (!streamValueFollows(stream, 1)) {
        std::printf("[Onyon] generator entry without its after-boot flag: kept set\n");
        return;
    }
    p->afterBoot = stream.readByte() != 0;
}

Onyon* Mgr::getOnyon(int colour) {
    if (colour < 0 || colour >= kOnyonCount)
        QUTException::panic("onyonMgr", __LINE__, "illegal onyon index %d\n", colour);
    return onyons[colour];
}

} // namespace ItemOnyon
} // namespace Game
