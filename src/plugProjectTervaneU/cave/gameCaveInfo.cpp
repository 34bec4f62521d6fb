/*
 * Turns a cave's text into a tree: a CaveInfo holds floors, and a floor holds lists of enemies,
 * items, gates and caps. CaveInfo::read takes the cave's parameters and then one block per floor,
 * whose parts must be read in the order they stand in the text. Malformed text comes back as false
 * or null, whereas an unknown enemy or item name or a missing cave file panics. A refused read
 * leaves a partial tree behind, which loadFromFile deletes through the destructors. The lookup and
 * weight functions then walk the finished lists.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "Game/Cave/CaveInfo.h"
#include "Game/CaveTextReader.h"
#include "Game/Items/ItemGate.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/TextFileLoad.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"

namespace Game {
namespace Cave {

namespace {

constexpr const char* kGameCaveInfoSource = "plugProjectTervaneU/gameCaveInfo";
// The enemy info flag of the kinds a cave list may name.
constexpr int kCaveListedKinds = 0x4;

const char* kGroundMaterials[] = {"土", "メタル", "コンクリーツ", "タイル", "", ""};
const char* kFloorKinds[] = {"通常", "ボス", "やすらぎ"};
const char* kInvisibleGround[] = {"なし", "あり"};

template <typename T>
T* checkedChild(CNode& root, int index) {
    // The cast below is unchecked, so each list must hold nodes of its own type only. An index out
    // of range, including any index into an empty list, stops the game here.
    if (index < 0 || index >= root.getChildCount()) QUTException::panic(kGameCaveInfoSource, __LINE__, "Z2Assert");
    return static_cast<T*>(root.getChildAt(index));
}

// "$", "$<digit>", enemy name, and "_<treasure>" after the first underscore
// whose preceding text names an enemy.
struct EnemyToken {
    uint8_t dropType = 0;
    std::string enemy;
    std::string treasure;
};

// If "Foo" is a known enemy, "$3Foo_bar" gives drop type 3, enemy "Foo" and treasure "bar". "$Foo"
// gives drop type 1, and so does "$0Foo", whose 0 stays in the name because only 1 to 9 count as a
// drop digit. Without "$" the drop type is 0.
EnemyToken splitEnemyToken(const char* token) {
    EnemyToken out;
    if (token[0] == '$') {
        if (token[1] >= '1' && token[1] <= '9') {
            out.dropType = uint8_t(token[1] - '0');
            token += 2;
        } else {
            out.dropType = 1;
            token += 1;
        }
    }
    bool inTreasure = false;
    for (const char* c = token; *c; ++c) {
        if (inTreasure) {
            out.treasure += *c;
        } else if (*c == '_' && game_enemy_info_has_name(out.enemy.c_str())) {
            inTreasure = true;
        } else {
            out.enemy += *c;
        }
    }
    return out;
}

// Name, weight, spawn type. An enemy name no kind answers to stops the game
// with the name: a cave that places an unknown enemy cannot be played.
TekiInfo* readTekiInfo(CaveTextReader& r) {
    const char* token = r.readToken();
    if (!token) return nullptr;
    // Copies the parts out of the token before the reads below move the stream on.
    const EnemyToken parts = splitEnemyToken(token);
    const int id = game_enemy_info_id(parts.enemy.c_str(), kCaveListedKinds);
    if (id < 0)
        QUTException::panic(kGameCaveInfoSource, __LINE__, "unknown enemy %s in %s\n", parts.enemy.c_str(), r.file);
    TekiInfo* info = new TekiInfo;
    info->mEnemyId = id;
    info->mDropType = parts.dropType;
    // Takes the name from the enemy table rather than from the token, which is why this node needs
    // no keepName.
    info->name = game_enemy_info_name(id, kCaveListedKinds);
    if (!parts.treasure.empty()) info->mTreasureCode = uint16_t(PelletMgr::getCodeByName(parts.treasure.c_str()));
    if (!r.readInt(info->mWeight) || !r.readInt(info->mSpawnType)) {
        // No list owns the node yet, so it has to be deleted here.
        delete info;
        return nullptr;
    }
    return info;
}

bool readTekiList(CaveTextReader& r, CNode& root) {
    int count = 0;
    // A record is at least a name, a weight and a spawn type.
    if (!r.readCount(count, 3)) return false;
    for (int i = 0; i < count; ++i) {
        TekiInfo* info = readTekiInfo(r);
        if (!info) return false;
        root.add(info);
    }
    return true;
}

// A node name that outlives the stream's token buffer.
template <typename T>
void keepName(T& info, const char* token) {
    // Meant for a fresh node, as an earlier copy would be overwritten without being freed. The
    // node's name points at this copy, so the two must live equally long.
    info.mNameCopy = new char[std::strlen(token) + 1];
    std::strcpy(info.mNameCopy, token);
    info.name = info.mNameCopy;
}

bool readItemList(CaveTextReader& r, CNode& root) {
    int count = 0;
    if (!r.readCount(count, 2)) return false;
    for (int i = 0; i < count; ++i) {
        const char* token = r.readToken();
        if (!token) return false;
        const int config = PelletMgr::getConfigIndexByName(token);
        if (config < 0) QUTException::panic(kGameCaveInfoSource, __LINE__, "変なペレットネームです!\n");
        ItemInfo* info = new ItemInfo;
        keepName(*info, token);
        info->mPelletConfig = config;
        // Added before the weight is read: if that read fails, the node already belongs to the
        // list and goes with it.
        root.add(info);
        if (!r.readInt(info->mWeight)) return false;
    }
    return true;
}

bool readGateList(CaveTextReader& r, CNode& root) {
    int count = 0;
    if (!r.readCount(count, 3)) return false;
    for (int i = 0; i < count; ++i) {
        const char* token = r.readToken();
        if (!token) return false;
        GateInfo* info = new GateInfo;
        keepName(*info, token);
        info->mGateKind = ItemGateMgr::getGateKind(token);
        root.add(info);
        if (!r.readFloat(info->mLife) || !r.readInt(info->mWeight)) return false;
    }
    return true;
}

bool readCapList(CaveTextReader& r, CNode& root) {
    int count = 0;
    // One token is the least a cap takes, since a flag other than 0 has nothing after it.
    if (!r.readCount(count, 1)) return false;
    for (int i = 0; i < count; ++i) {
        CapInfo* cap = new CapInfo;
        root.add(cap);
        if (!r.readByte(cap->mFlag)) return false;
        // Flag 0 means an enemy record follows. The cap owns it and deletes it, and a null result
        // here is a failed read rather than an empty cap.
        if (cap->mFlag == 0 && !(cap->mTekiInfo = readTekiInfo(r))) return false;
    }
    return true;
}

bool readFloor(CaveTextReader& r, FloorInfo& floor) {
    if (!r.readParms(floor.mParms)) return false;
    // The files a floor names (isPlainFileName).
    if (!isPlainFileName(floor.mParms.mUnitFile.value) || !isPlainFileName(floor.mParms.mLightFile.value))
        return r.refuse("a floor names a file that is no file name");
    if (!readTekiList(r, floor.mTekiRoot) || !readItemList(r, floor.mItemRoot) || !readGateList(r, floor.mGateRoot))
        return false;
    // A floor with version 0 or less has no cap list in the text. It counts as read in full, and
    // its cap list stays empty.
    return floor.mParms.mVersion.value <= 0 || readCapList(r, floor.mCapRoot);
}

template <typename T>
int sumWeights(CNode& root) {
    int total = 0;
    for (CNode* c = root.child; c; c = c->next) total += static_cast<T*>(c)->mWeight;
    return total;
}

} // namespace

// --- records ----------------------------------------------------------------

CapInfo::~CapInfo() { delete mTekiInfo; }

BaseGen::~BaseGen() { deleteChildren(*this); }

// Adds the records to this node only once all of them have been read, so a refused text leaves the
// children it had before unchanged.
bool BaseGen::read(Stream& stream, const char* file) {
    CaveTextReader r(stream, file);
    int count = 0;
    if (!r.readCount(count, 9)) return false;
    CNode read;
    for (int i = 0; i < count; ++i) {
        BaseGen* gen = new BaseGen;
        read.add(gen);
        if (!r.readInt(gen->mType) || !r.readFloat(gen->mPosition.x) || !r.readFloat(gen->mPosition.y) ||
            !r.readFloat(gen->mPosition.z) || !r.readFloat(gen->mAngle) || !r.readFloat(gen->mRadius) ||
            !r.readInt(gen->mMinimum) || !r.readInt(gen->mMaximum)) {
            // These nodes hang from the local root and have not reached this object, whose
            // destructor would otherwise delete them.
            deleteChildren(read);
            return false;
        }
    }
    while (CNode* c = read.child) {
        // Detaching moves the local root on to its next child, which is what ends the loop, and
        // frees the node to join its new parent.
        c->removeFromParent();
        add(c);
    }
    return true;
}

// --- floors -----------------------------------------------------------------

FloorInfo::Parms::Parms()
    : Parameters("FloorInfo"),
      mFloorStart(this, makeID32("f000"), "階はじめ", 0, 0, 127),
      mFloorEnd(this, makeID32("f001"), "階おわり", 1, 0, 127),
      mMaxEnemies(this, makeID32("f002"), "敵最大数", 0, 0, 128),
      mMaxItems(this, makeID32("f003"), "アイテム最大数", 0, 0, 128),
      mMaxGates(this, makeID32("f004"), "ゲート最大数", 0, 0, 32),
      mMaxCaps(this, makeID32("f014"), "キャップ最大数", 0, 0, 128),
      mRoomCount(this, makeID32("f005"), "ルーム数", 4, 1, 15),
      mCorridorRatio(this, makeID32("f006"), "ルートの割合", 0.0f, 0.0f, 1.0f),
      mReturnGeyser(this, makeID32("f007"), "帰還噴水(1=あり)", 0, 0, 1),
      mUnitFile(this, "units.txt", 64, makeID32("f008"), "使用ユニット"),
      mLightFile(this, "light.ini", 64, makeID32("f009"), "使用ライト"),
      mBackdrop(this, "test", 64, makeID32("f00A"), "VRBOX"),
      mExitUnderRock(this, makeID32("f010"), "階段を壊す岩で隠す(0=オフ 1=オン)", 0, 0, 1),
      mGroundMaterial(this, kGroundMaterials, 0, 6, makeID32("f011"), "α属性"),
      mFloorKind(this, kFloorKinds, 0, 3, makeID32("f012"), "β属性"),
      mInvisibleGround(this, kInvisibleGround, 0, 2, makeID32("f013"), "隠し床"),
      mVersion(this, makeID32("f015"), "Version", 0, 0, 10000),
      mBlackManTimer(this, makeID32("f016"), "BlackManTimer", 0.0f, 0.0f, 10000.0f),
      mSinkingWalls(this, makeID32("f017"), "沈む壁", 0, 0, 1) {}

// The four roots are members and not on the heap, so only what hangs below them is deleted.
FloorInfo::~FloorInfo() {
    deleteChildren(mTekiRoot);
    deleteChildren(mItemRoot);
    deleteChildren(mGateRoot);
    deleteChildren(mCapRoot);
}

TekiInfo* FloorInfo::enemyEntry(int index) { return checkedChild<TekiInfo>(mTekiRoot, index); }
ItemInfo* FloorInfo::itemEntry(int index) { return checkedChild<ItemInfo>(mItemRoot, index); }
GateInfo* FloorInfo::gateEntry(int index) { return checkedChild<GateInfo>(mGateRoot, index); }
CapInfo* FloorInfo::capEntry(int index) { return checkedChild<CapInfo>(mCapRoot, index); }

// The totals are summed anew on each call, so they follow weights changed later, as by
// zeroPelplantWeights. An empty list gives 0.
int FloorInfo::enemyWeightTotal() { return sumWeights<TekiInfo>(mTekiRoot); }
int FloorInfo::itemWeightTotal() { return sumWeights<ItemInfo>(mItemRoot); }
int FloorInfo::gateWeightTotal() { return sumWeights<GateInfo>(mGateRoot); }

// With a last floor of 3, the answer for floor 2 is false and for 3 it is true. Passing -1 leaves
// the floor out of the question and asks only whether the parameter is on.
bool FloorInfo::hasReturnGeyser(int floor) {
    return mParms.mReturnGeyser.value == 1 && (floor == -1 || floor == mParms.mFloorEnd.value);
}

// --- the cave ---------------------------------------------------------------

CaveInfo::Parms::Parms() : Parameters("CaveInfo"), mFloorCount(this, makeID32("c000"), "階層", 1, 1, 128) {}

CaveInfo::~CaveInfo() { deleteChildren(mFloorRoot); }

// The loop runs on the count that follows the parameter block, not on the mFloorCount parameter.
bool CaveInfo::read(Stream& stream, const char* file) {
    CaveTextReader r(stream, file);
    if (!r.readParms(mParms)) return false;
    int count = 0;
    // A floor block is at least its parameter block's end and three counts.
    if (!r.readCount(count, 4)) return false;
    for (int i = 0; i < count; ++i) {
        FloorInfo* floor = new FloorInfo;
        mFloorRoot.add(floor);
        // The floor is already in the tree, so the cave's destructor frees it along with the
        // floors read before it.
        if (!readFloor(r, *floor)) return false;
    }
    return true;
}

// Hands the caller a cave to delete, or null when the text was refused. A file that is not found
// panics instead of giving null.
CaveInfo* CaveInfo::loadFromFile(const char* path) {
    // The callback captures nothing, so the cave, the path and the result travel through its user
    // pointer.
    struct Load {
        CaveInfo* cave;
        const char* path;
        bool ok;
    } load{new CaveInfo, path, false};
    const bool found = loadTextFile(
        path,
        [](Stream& stream, void* user) {
            Load& l = *static_cast<Load*>(user);
            l.ok = l.cave->read(stream, l.path);
        },
        &load);
    if (!found) QUTException::panicMissingFile(kGameCaveInfoSource, __LINE__, path, "%s not found !\n", path);
    if (load.ok) return load.cave;
    delete load.cave;
    return nullptr;
}

// Both ends of a floor's range are included and the first match in list order wins: with ranges 0
// to 1 and 1 to 2, floor 1 gives the first. A number outside every range gives null.
FloorInfo* CaveInfo::getFloorInfo(int floor) {
    for (CNode* c = mFloorRoot.child; c; c = c->next) {
        FloorInfo* info = static_cast<FloorInfo*>(c);
        if (info->mParms.mFloorStart.value <= floor && floor <= info->mParms.mFloorEnd.value) return info;
    }
    return nullptr;
}

// The entries stay in their lists with weight 0, so indexes into the list still hold while the
// floor's total drops. Enemies held by caps are left alone.
void CaveInfo::zeroPelplantWeights() {
    for (CNode* c = mFloorRoot.child; c; c = c->next) {
        FloorInfo* floor = static_cast<FloorInfo*>(c);
        for (CNode* t = floor->mTekiRoot.child; t; t = t->next) {
            TekiInfo* teki = static_cast<TekiInfo*>(t);
            if (teki->mEnemyId == 0) teki->mWeight = 0;
        }
    }
}

} // namespace Cave

// Each child is unlinked before it is deleted, so the root never points at a freed node. Deeper
// nodes go only where a child's own destructor deletes them, as BaseGen and FloorInfo do.
void deleteChildren(CNode& root) {
    while (CNode* c = root.child) {
        c->removeFromParent();
        delete c;
    }
}

} // namespace Game
