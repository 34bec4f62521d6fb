// The kinds' loading steps: archives, model data, motions, collision
// templates and platforms, each missing piece answered as the kinds need.
#include <cstdio>

#include "CollInfo.h"
#include "Game/Map/PlatMgr.h"
#include "Game/Items/itemMgr.h"
#include "LoadResource.h"
#include "ModelMgr.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "SysShape/AnimMgr.h"

namespace Game {

namespace {
constexpr const char* kItemMgrLoadSource = "plugProjectTervaneU/itemMgr";
constexpr int kItemMgrLoadMountHead = 1;
// The text archive is closed again once its files are read, so it is mounted from the other
// direction than the main one, which stays.
constexpr int kItemMgrLoadMountTail = 2;
} // namespace

// The entries stay null until loadModelData fills them, and the count set here is the bound that
// later calls check their index against.
void BaseItemMgr::allocModelData(int count) {
    if (count < 0) QUTException::panic(kItemMgrLoadSource, __LINE__, "Z2Assert");
    mModelDataCount = count;
    mModelData = new Q3DModelData*[count];
    for (int i = 0; i < count; ++i) mModelData[i] = nullptr;
}

LoadResource::Node* BaseItemMgr::mountArchive(const char* fileName, int direction, char (&path)[256]) {
    // The path is written before anything can fail, so a refused mount still leaves a name to
    // report. One longer than the buffer is cut at 255 characters.
    std::snprintf(path, sizeof(path), "%s/%s", mObjectPathName ? mObjectPathName : "", fileName);
    if (!LoadResource::mgr) return nullptr;
    LoadResource::Arg arg(path);
    arg.direction = direction;
    return LoadResource::mgr->mountArchive(arg);
}

// A refused archive is not a stop: the caller gets null, decides for itself, and mRefusedPath
// keeps the name for later messages.
QKRArchive* BaseItemMgr::openArchive(const char* fileName) {
    LoadResource::Node* node = mountArchive(fileName, kItemMgrLoadMountHead, mArchivePath);
    mArchive = node ? node->archive : nullptr;
    if (!mArchive) mRefusedPath = mArchivePath;
    return mArchive;
}

QKRArchive* BaseItemMgr::openTextArchive(const char* fileName) {
    // The node is kept because closeTextArchive deletes it; the archive returned here is to be
    // used before that call.
    mTextArchiveNode = mountArchive(fileName, kItemMgrLoadMountTail, mTextArchivePath);
    QKRArchive* texts = mTextArchiveNode ? mTextArchiveNode->archive : nullptr;
    if (!texts) mRefusedPath = mTextArchivePath;
    return texts;
}

// Names the file for an error report. A null archive means that an open failed, so the last
// refused path is given; an archive that is neither of the two gives null.
const char* BaseItemMgr::pathOf(const QKRFileLoader* archive) const {
    if (archive && archive == mArchive) return mArchivePath;
    if (archive && mTextArchiveNode && archive == mTextArchiveNode->archive) return mTextArchivePath;
    return archive ? nullptr : mRefusedPath;
}

void BaseItemMgr::closeTextArchive() {
    // Nulling the node makes a second close harmless and keeps pathOf from comparing against a
    // deleted node.
    delete mTextArchiveNode;
    mTextArchiveNode = nullptr;
}

// Panics on a missing archive as well as on a missing file, so kinds that can live without their
// archive test mArchive before calling.
void BaseItemMgr::loadModelData(const char* fileName, int index, uint32_t modelFlags) {
    if (index < 0 || index >= mModelDataCount) QUTException::panic(kItemMgrLoadSource, __LINE__, "Z2Assert");
    // The model lives in the main archive, or its archive was refused.
    QUTException::ReadingGameFile reading(mArchivePath[0] ? mArchivePath : nullptr);
    void* file = mArchive ? mArchive->getResource(fileName) : nullptr;
    Q3DModelData* data = file ? Q3DModelLoader::load(file, uint32_t(mArchive->getResSize(file)), modelFlags) : nullptr;
    if (!data) QUTException::panic(kItemMgrLoadSource, __LINE__, "fatal error\n");
    mModelData[index] = data;
}

// An entry that was allocated but not loaded comes back as null; only an index out of range stops
// the game.
Q3DModelData* BaseItemMgr::getModelData(int index) {
    if (index < 0 || index >= mModelDataCount) QUTException::panic(kItemMgrLoadSource, __LINE__, "Z2Assert");
    return mModelData[index];
}

void BaseItemMgr::loadAnimMgr(QKRFileLoader* archive, const char* fileName) {
    // The animations are loaded against model data 0, so that entry has to be filled first. With
    // no model data the loader is given null.
    Q3DModelData* data = mModelDataCount > 0 ? mModelData[0] : nullptr;
    QUTException::ReadingGameFile reading(pathOf(archive));
    mAnimMgr = archive ? SysShape::AnimMgr::load(archive, fileName, data, mArchive, nullptr) : nullptr;
    if (!mAnimMgr) QUTException::panic(kItemMgrLoadSource, __LINE__, "AnimMgr creation failed ! %s\n", fileName);
}

void BaseItemMgr::loadCollPartFactory(QKRFileLoader* archive, const char* fileName) {
    QUTException::ReadingGameFile reading(pathOf(archive));
    // Unlike the animation manager, a missing factory is no stop: null is stored.
    mCollPartFactory = archive ? CollPartFactory::load(archive, fileName) : nullptr;
}

Platform* BaseItemMgr::createPlatform(QKRFileLoader* archive, const char* fileName) {
    QUTException::ReadingGameFile reading(pathOf(archive));
    // Made with new and handed over; this manager keeps no pointer to it. The same holds for
    // createPlatAttacher.
    auto* platform = new Platform;
    platform->load(archive, fileName);
    return platform;
}

PlatAttacher* BaseItemMgr::createPlatAttacher(QKRFileLoader* archive, const char* fileName) {
    QUTException::ReadingGameFile reading(pathOf(archive));
    void* file = archive ? archive->getResource(fileName) : nullptr;
    if (!file) QUTException::panic(kItemMgrLoadSource, __LINE__, "platAttacher %s not found !\n", fileName);
    auto* attacher = new PlatAttacher;
    // The stream reads straight from the archive's memory. The panic above has already dealt with
    // a null archive, since that leaves file null too.
    RamStream stream(file, archive->getResSize(file));
    attacher->read(stream);
    return attacher;
}

ModelMgr* newItemModelMgr(int modelDataCount, Q3DModelData** modelData, int slots, uint32_t modelFlags, int views,
                          IDelegate1<SysShape::Model*>* onCreate) {
    return new ModelMgr(modelDataCount, modelData, slots, modelFlags, views, onCreate);
}

} // namespace Game
