// The item generator object, the registry entries of the four generator
// objects and the entry writer a generator uses.
#include <cmath>

#include "Game/GenObjects.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/Items/itemMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"

namespace Game {

namespace {

// Registers the makers of the generator objects and lets an item entry be read, written and born
// through the item manager it names. An item entry holds the item id, a rotation, a local version
// and then data in the manager's own format. readExtra finds the manager and builds the parameter
// object from these, writeExtra puts them back in the same order, and birth hands them to the
// manager. In ramMode the object version and the base parameters are left out of the entry.
constexpr const char* kGenItemSource = "plugProjectTervaneU/genItem";
// Rotations are stored in degrees and passed on in radians: 90 becomes about 1.5708.
constexpr float kGenItemDegrees = float(M_PI) / 180.0f;
// Item entries of this version and later carry the kind's local version.
constexpr uint32_t kLocalVersionFrom = makeID32("0002");

GenObject* makeItem() { return new GenItem; }
GenObject* makePellet() { return new GenPellet; }
GenObject* makeNavi() { return new GenObjectNavi; }
GenObject* makeZibbi() { return new GenObjectZibbi; }

} // namespace

void registerGenObjectKinds(GenObjectFactory& factory) {
    game_register_enemy_gen_kind(factory);
    // This version equals kLocalVersionFrom, the first for which readExtra expects a local version
    // in the entry.
    factory.add(makeID32("item"), makeItem, "アイテムを発生", makeID32("0002"));
    factory.add(makeID32("navi"), makeNavi, "ナビを発生", makeID32("0000"));
    factory.add(makeID32("pelt"), makePellet, "PELLETを発生", makeID32("0000"));
    factory.add(makeID32("zibi"), makeZibbi, "ジベットを発生", makeID32("0001"));
}

// Fixed order: kind id, version, extra part, base part. A compact record has no version, so its
// reader must take it from elsewhere.
void writeGenObject(Stream& stream, GenObject& object) {
    object.kindID.write(stream);
    if (!ramMode) ID32(object.getLatestVersion()).write(stream);
    object.writeExtra(stream);
    object.doWrite(stream);
}

void writeRotationAndVersion(Stream& stream, const Vector3f& rotation, uint32_t localVersion,
                             const char* versionComment) {
    stream.textWriteTab(stream.tabDepth);
    Vector3f written = rotation; // the stream writer takes a mutable vector
    written.write(stream);
    stream.textPrintf("\t# rotation\r\n");
    stream.textWriteTab(stream.tabDepth);
    ID32(localVersion).write(stream);
    stream.textPrintf("%s", versionComment);
}

GenItem::GenItem() : GenObject(makeID32("item"), "object type", "ITEM をセット") {}

// The parameter object comes from the manager, but this object owns it and deletes it here or on
// the next read.
GenItem::~GenItem() { delete mParm; }

void GenItem::readExtra(Stream& stream) {
    delete mParm;
    mParm = nullptr;
    mMgr = nullptr;
    ID32 id;
    id.read(stream);
    BaseItemMgr* found = itemMgr ? itemMgr->findMgrById(id) : nullptr;
    const int index = found ? itemMgr->getIndexOf(found) : -1;
    // The rest of the entry is in the manager's format, so without one it cannot be read.
    if (!found || index == -1) QUTException::panic(kGenItemSource, __LINE__, "no baseItemMgr for %s\n", id.getStr());
    mMgr = found;
    // The index is kept because reserveResources fetches the manager anew by it.
    mKindIndex = index;
    mParm = found->generatorNewItemParm();
    mRotation.read(stream);
    // Older entries carry no local version and are read as 0000.
    ID32 local(makeID32("0000"));
    if (version.getID() >= kLocalVersionFrom) local.read(stream);
    found->generatorRead(stream, mParm, local.getID());
}

void GenItem::writeExtra(Stream& stream) {
    // Without a manager nothing is written, not even the id.
    if (!mMgr) return;
    const ID32 id(mMgr->getItemID());
    stream.textBeginGroup(id.getStr());
    stream.textWriteTab(stream.tabDepth);
    id.write(stream);
    stream.textPrintf("\t# item id\r\n");
    writeRotationAndVersion(stream, mRotation, mMgr->generatorLocalVersion(), "\t# item local version\r\n");
    mMgr->generatorWrite(stream, mParm);
    stream.textEndGroup();
}

void GenItem::doRead(Stream& stream) {
    // Has to skip under the same mode as doWrite, or the read would run into the next record.
    if (!ramMode) GenObject::doRead(stream);
}

void GenItem::doWrite(Stream& stream) {
    if (mMgr && !ramMode) GenObject::doWrite(stream);
}

void GenItem::reserveResources(Generator*, int) { mMgr = itemMgr ? itemMgr->getMgrAt(mKindIndex) : nullptr; }

Creature* GenItem::generate(Generator* generator) {
    GenArg arg;
    arg.position = generator->getBirthPosition();
    return birth(arg);
}

Creature* GenItem::birth(GenArg& arg) {
    // An object whose manager was not found makes nothing.
    if (!mMgr) return nullptr;
    Vector3f radians = mRotation * kGenItemDegrees;
    return mMgr->birthFromGenerator(arg.position, radians, mParm);
}

void GenItem::makeMatrix(Matrix34f& out, GenArg& arg) { out.makeTR(arg.position, mRotation * kGenItemDegrees); }

Q3DModelData* GenItem::getShape() { return mMgr && mParm ? mMgr->generatorGetShape(mParm) : nullptr; }

} // namespace Game
