// The pellet generator object.
#include <cmath>
#include <cstdio>

#include "Game/GenObjects.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "hooks/modes.h"

namespace Game {

namespace {

constexpr const char* kGenPelletSource = "plugProjectTervaneU/genPellet";
constexpr float kGenPelletDegrees = float(M_PI) / 180.0f;

BasePelletMgr* pelletMgrOf(uint8_t id) { return pelletMgr ? pelletMgr->getMgrByKind(id) : nullptr; }

// The kinds' stored forms: the number pellets keep a colour and a value
// byte, the treasures and explorer items a config index, the rest nothing.
constexpr uint8_t kNumberKind = 0;
constexpr uint8_t kGenPelletTreasureKind = 3;
constexpr uint8_t kExplorerKind = 4;

// An entry read before any section made the pellet managers, or for the
// randomizer's slot catalog: read in its stored form and reported as it is;
// it makes no pellet.
void readUnmanaged(Stream& stream, uint8_t kind) {
    int index = 0;
    if (kind == kNumberKind) {
        stream.readByte();
        index = stream.readByte();
    } else if (kind == kGenPelletTreasureKind || kind == kExplorerKind) {
        index = uint16_t(stream.readShort());
    }
    int configIndex = index;
    rnd_rewrite_pellet_entry(kind, configIndex);
}

} // namespace

GenPellet::GenPellet() : GenObject(makeID32("pelt"), "object type", "PELLET をセット") {}

GenPellet::~GenPellet() { delete mParm; }

void GenPellet::readExtra(Stream& stream) {
    delete mParm;
    mParm = nullptr;
    mMgr = nullptr;
    mMgrId = stream.readByte();
    if (!pelletMgr || rnd_catalog_reading()) {
        mRotation.read(stream);
        ID32 local;
        local.read(stream);
        readUnmanaged(stream, mMgrId);
        return;
    }
    BasePelletMgr* found = pelletMgrOf(mMgrId);
    if (!found || mMgrId == kNoMgr)
        QUTException::panic(kGenPelletSource, __LINE__, "no basePelletMgr for %d\n", mMgrId);
    mMgr = found;
    mParm = found->generatorNewPelletParm();
    mRotation.read(stream);
    ID32 local;
    local.read(stream);
    found->generatorRead(stream, mParm, local.getID());

    uint8_t newId = mMgrId;
    int index = mParm->getConfigIndex();
    rnd_rewrite_pellet_entry(newId, index);
    if (newId == mMgrId) {
        mParm->setConfigIndex(index);
        return;
    }
    // A replacement naming a manager the section lacks keeps what was read.
    BasePelletMgr* other = pelletMgrOf(newId);
    if (!other) return;
    delete mParm;
    mParm = other->generatorNewPelletParm();
    mParm->setConfigIndex(index);
    mMgr = other;
    mMgrId = newId;
}

void GenPellet::writeExtra(Stream& stream) {
    if (!mMgr) return;
    stream.textBeginGroup(mMgr->getMgrName());
    stream.textWriteTab(stream.tabDepth);
    stream.writeByte(mMgrId);
    stream.textPrintf("\t# mgr id\r\n");
    writeRotationAndVersion(stream, mRotation, mMgr->generatorLocalVersion(), "\t# pellet local version\r\n");
    mMgr->generatorWrite(stream, mParm);
    stream.textEndGroup();
}

void GenPellet::doRead(Stream& stream) {
    if (!ramMode) GenObject::doRead(stream);
}

void GenPellet::doWrite(Stream& stream) {
    if (mMgr && !ramMode) GenObject::doWrite(stream);
}

void GenPellet::reserveResources(Generator*, int) {
    // An entry its read refused (and logged) makes nothing, so it reserves
    // nothing: its config may not be in the list at all.
    if (mParm && !mParm->isValid()) return;
    BasePelletMgr* found = pelletMgrOf(mMgrId);
    if (found && mParm) found->setUse(mParm->getConfigIndex());
}

Creature* GenPellet::generate(Generator* generator) {
    GenArg arg;
    arg.position = generator->getBirthPosition();
    return birth(arg);
}

Creature* GenPellet::birth(GenArg& arg) {
    // An entry its read refused (and logged) makes nothing.
    if (!mMgr || (mParm && !mParm->isValid())) return nullptr;
    Vector3f radians = mRotation * kGenPelletDegrees;
    Pellet* pellet = mMgr->birthFromGenerator(arg.position, radians, mParm);
    if (!pellet) QUTException::panic(kGenPelletSource, __LINE__, "GENERATOR ERR\n");
    pellet->setupTexCaster();
    return pellet;
}

void GenPellet::getName(char (&out)[64]) {
    std::snprintf(out, sizeof(out), "mgr%d:%d", mMgrId, mParm ? mParm->getConfigIndex() : 0);
}

Q3DModelData* GenPellet::getShape() {
    const int index = mParm ? mParm->getConfigIndex() : -1;
    return mMgr && index >= 0 && index < mMgr->getConfigCount() ? mMgr->getModelData(index) : nullptr;
}

} // namespace Game
