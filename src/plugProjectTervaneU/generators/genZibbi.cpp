// The captain and Zibbi-group generator objects.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/PlayData/GameStat.h"
#include "Game/GenObjects.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

// Makes the captain at a generator's birth position, and groups of Zibbis scattered around it. In
// both objects generate takes the position and birth creates one creature there; the Zibbi object
// calls birth once per member. Compact records hold nothing for the captain and a single colour
// byte for a group. Whether a Zibbi is born also depends on the play data, by different rules for
// wild and other groups.
constexpr const char* kGenZibbiSource = "plugProjectTervaneU/genZibbi";
constexpr float kGenZibbiDegrees = float(M_PI) / 180.0f;
constexpr int kYellow = 2;
// The colour that always counts as met.
constexpr int kMetColour = 5;

// A Zibbi of the manager's, born, placed, of the colour, with a leaf.
Zibbi* newZibbi(const Vector3f& at, int colour) {
    // Null when there is no manager or it gives out no Zibbi; the callers pass that on.
    Zibbi* zibbi = zibbiMgr ? zibbiMgr->birth() : nullptr;
    if (!zibbi) return nullptr;
    zibbi->init(nullptr);
    zibbi->setPosition(at, false);
    zibbi->changeShape(colour);
    zibbi->changeHappa(0);
    return zibbi;
}

} // namespace

GenObjectNavi::GenObjectNavi()
    : GenObject(makeID32("navi"), "object type", "NAVI をセット"),
      mFacing(this, makeID32("p000"), "スタート向き", 0.0f, 0.0f, 360.0f) {}

void GenObjectNavi::doRead(Stream& stream) {
    // The facing is not part of a compact record, so after a compact read it keeps the value it
    // had, which is 0 in a new object.
    if (!ramMode) GenObject::doRead(stream);
}

void GenObjectNavi::doWrite(Stream& stream) {
    if (!ramMode) GenObject::doWrite(stream);
}

Creature* GenObjectNavi::generate(Generator* generator) {
    GenArg arg;
    arg.position = generator->getBirthPosition();
    return birth(arg);
}

Creature* GenObjectNavi::birth(GenArg& arg) {
    Navi* navi = naviMgr ? naviMgr->birth() : nullptr;
    if (!navi) return nullptr;
    navi->init(nullptr);
    // Each link is tested because the captain may have no model or joints yet. Joint 0 takes its
    // matrix calculator from the main animator, or none while no animation is set.
    if (navi->model && navi->model->joints && navi->model->joints[0].q3dJoint)
        navi->model->joints[0].q3dJoint->mtxCalc =
            navi->mainAnimator.animation ? navi->mainAnimator.getCalc() : nullptr;
    navi->setPosition(arg.position, false);
    // Degrees to radians: a facing of 180 becomes about 3.1416.
    navi->faceDir = mFacing.value * kGenZibbiDegrees;
    return navi;
}

GenObjectZibbi::GenObjectZibbi()
    : GenObject(makeID32("zibi"), "object type", "ZIBBET をセット"),
      mColour(this, makeID32("p000"), "色", 0, 0, 7),
      mCount(this, makeID32("p001"), "数", 1, 1, 100),
      mWild(this, makeID32("p002"), "自活(1=yes)", 0, 0, 1) {}

void GenObjectZibbi::doRead(Stream& stream) {
    // Only the colour is stored, as one byte. The count and the wild flag are not touched by a
    // compact read, so a new object keeps 1 and 0. doWrite must match this byte for byte.
    if (ramMode)
        mColour.value = stream.readByte();
    else
        GenObject::doRead(stream);
}

void GenObjectZibbi::doWrite(Stream& stream) {
    if (ramMode)
        stream.writeByte(uint8_t(mColour.value));
    else
        GenObject::doWrite(stream);
}

// Returns null even when Zibbis were made, since a group has no single creature to report. The
// colour is checked here once, so that a refused group logs one line and not one per member.
Creature* GenObjectZibbi::generate(Generator* generator) {
    const bool wild = mWild.value == 1;
    if (mColour.value < 0 || mColour.value >= Zibbi::kKindCount) {
        // The colour indexes the Zibbis' tables: one past them is refused.
        std::printf("[PC Port] Zibbi generator: group of colour %d names no Zibbi; none made\n", mColour.value);
        return nullptr;
    }
    if (wild && mColour.value >= kFirstOnionlessColour) {
        // No onion answers for these colours: the group stays unborn rather
        // than guessing whether it was met.
        std::printf("[PC Port] Zibbi generator: wild group of colour %d has no onion to ask; none made\n",
                    mColour.value);
        return nullptr;
    }
    const Vector3f base = generator->getBirthPosition();
    // A count read past the parameter's range is held to it.
    const int count = std::min(std::max(mCount.value, 0), mCount.maximum);
    // The count was clamped above: -3 gives no Zibbi, and 250 gives the parameter's maximum.
    for (int i = 0; i < count; ++i) {
        // Each member gets its own random direction and a distance scaled by kSpread; the height
        // stays that of the base. A fraction of 0.25 gives a quarter turn, which shifts the member
        // along x alone.
        const float angle = pc_rand_fraction() * 2.0f * float(M_PI);
        float distance = pc_rand_fraction() * kSpread;
        // Members of a wild group of this colour all stand exactly on the base position.
        if (wild && mColour.value == kYellow) distance = 0.0f;
        GenArg arg;
        arg.position = Vector3f(base.x + tableSin(angle) * distance, base.y, base.z + tableCos(angle) * distance);
        birth(arg);
    }
    return nullptr;
}

// Makes one Zibbi or none. Repeats the colour checks of generate, so they also hold when it is
// called directly.
Creature* GenObjectZibbi::birth(GenArg& arg) {
    const int colour = mColour.value;
    if (colour < 0 || colour >= Zibbi::kKindCount) return nullptr;
    if (mWild.value == 1) {
        if (colour >= kFirstOnionlessColour) return nullptr;
        PlayData& play = playData();
        // A wild Zibbi is born only while its colour is still new to the player: no booted
        // container, not yet met, and not the colour that counts as met from the start.
        if (play.hasBootContainer(colour) || colour == kMetColour || play.hasMeetZibbi(colour)) return nullptr;
        Zibbi* zibbi = newZibbi(arg.position, colour);
        if (!zibbi) return nullptr;
        zibbi->setMarks(true);
        // Counted only after the birth succeeded, and only for wild ones; the other branch leaves
        // this count alone.
        GameStat::mGeneratorZibbis.incColour(colour);
        return zibbi;
    }
    // Members of other groups depend on this one flag and not on their colour's history.
    if (!playData().mFieldZibbiFlag) return nullptr;
    Zibbi* zibbi = newZibbi(arg.position, colour);
    if (!zibbi) return nullptr;
    // A Zibbi from this branch must come out of init unmarked, as marks are set on the wild ones
    // above; a marked one here is fatal.
    if (zibbi->isMarked()) QUTException::panic(kGenZibbiSource, __LINE__, "dame\n");
    return zibbi;
}

} // namespace Game
