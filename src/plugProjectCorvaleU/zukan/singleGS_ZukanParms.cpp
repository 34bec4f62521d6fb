/*
 * Reads the encyclopedia's settings from a text file into a tree of colours, positions, creature
 * entries and treasure entries, and copies them out into plain structs. The lists read one stream
 * in turn, each going on where the last stopped, so the reading order is the file format. Whatever
 * the file does not reach keeps the defaults from the constructors. Entries refer to a shared list
 * of positions by index and are tied to it when the tree is built. The sky colours are blended
 * from the game clock on request. The functions at the end create, query and delete the tree.
 */
#include "Game/IllustratedBook/ZukanParms.h"
#include "Game/hooks/plugProjectCorvaleU.h"

#include <cstdio>
#include <cstring>

#include "Game/Enemies/EnemyInfo.h"
#include "Game/GameSystem.h"
#include "Game/Pellets/PelletList.h"
#include "Game/TimeMgr.h"
#include "ID32.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"

namespace Game::IllustratedBook {

namespace {

constexpr const char* kSingleGS_ZukanParmsSource = "singleGS_ZukanParms";

// Period p blends from `before[p]` over its first half and on to `after[p]`
// over its second: night and day hold, morning and evening pass between.
constexpr int kBefore[4] = {0, 0, 2, 2};
constexpr int kAfter[4] = {0, 2, 2, 0};

// Flushed at once, so the message is out even if the program stops soon after.
void logLine(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// The difference is taken in float, so b may be smaller than a. The cast drops the fraction: 0 to
// 255 at u = 0.5 gives 127. u must stay within 0..1 or the result can leave the byte's range.
uint8_t mixChannel(uint8_t a, uint8_t b, float u) { return uint8_t(int(float(a) + u * (float(b) - float(a)))); }

Color4 mix(const Color4& a, const Color4& b, float u) {
    return Color4(mixChannel(a.r, b.r, u), mixChannel(a.g, b.g, u), mixChannel(a.b, b.b, u), mixChannel(a.a, b.a, u));
}

// The colour is assigned only after all four channels have been read, so a file that ends in the
// middle of one leaves its default whole.
bool readColour(Stream& stream, Color4& out) {
    uint8_t channels[4];
    for (uint8_t& c : channels) {
        if (!textTokenFollows(stream)) return false;
        c = stream.readByte();
    }
    out = Color4(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// Leaves the old index in place when no token follows.
bool readPositionIndex(Stream& stream, uint8_t& out) {
    if (!textTokenFollows(stream)) return false;
    out = stream.readByte();
    return true;
}

// The children are elements of a larger type, so stepping a CNode pointer by its own size would
// land inside an element. The stride is the size of the real element and leads to the same base in
// the next one.
void addAll(CNode* parent, CNode* children, int count, size_t stride) {
    auto* bytes = reinterpret_cast<char*>(children);
    for (int i = 0; i < count; i++) parent->add(reinterpret_cast<CNode*>(bytes + size_t(i) * stride));
}

} // namespace

// ---- colours ----

ColorSetting::ColorSetting()
    : sky{{Color4(88, 91, 153, 255), Color4(64, 64, 64, 255)},
          {Color4(166, 232, 253, 255), Color4(255, 255, 255, 255)},
          {Color4(166, 232, 253, 255), Color4(255, 255, 255, 255)},
          {Color4(255, 192, 128, 255), Color4(255, 255, 143, 255)}},
      spare{Color4(255, 255, 255, 255), Color4(255, 255, 255, 255)},
      glow{Color4(73, 73, 73, 255), Color4(8, 8, 8, 255), Color4(50, 50, 40, 255), Color4(52, 32, 10, 255)},
      spareGlow(32, 32, 10, 255) {
    name = "色設定";
    // The current colours start as those of period 0, so they can be read before the first update.
    skyTop = sky[0].top;
    skyBottom = sky[0].bottom;
    glowNow = glow[0];
}

// For each sky the top comes before the bottom, and the glows follow after all the skies. The
// spare colours are not read from the file.
bool ColorSetting::read(Stream& stream) {
    for (Sky& s : sky)
        if (!readColour(stream, s.top) || !readColour(stream, s.bottom)) return false;
    for (Color4& g : glow)
        if (!readColour(stream, g)) return false;
    return true;
}

// Without a game system or clock the colours are those at the start of period 0.
void ColorSetting::update() {
    const TimeMgr* clock = gameSystem ? gameSystem->mTimeMgr : nullptr;
    if (!clock) {
        update(0, 0.0f);
        return;
    }
    update(clock->mPhase, clock->mPhaseRatio);
}

void ColorSetting::update(int period, float fraction) {
    // The period indexes the tables and colour arrays below, so it is checked first.
    if (period < 0 || period > 3) QUTException::panic(kSingleGS_ZukanParmsSource, __LINE__, "Illegal slot.\n");
    // Period 1 runs from 0 through 1 to 2. A fraction of 0.25 is halfway from colour 0 to 1, and
    // 0.75 is halfway from 1 to 2. At exactly 0.5 the second half begins with u = 0, which is the
    // period's own colour.
    int from = kBefore[period];
    int to = period;
    float u = 2.0f * fraction;
    if (fraction >= 0.5f) {
        from = period;
        to = kAfter[period];
        u = 2.0f * (fraction - 0.5f);
    }
    skyTop = mix(sky[from].top, sky[to].top, u);
    skyBottom = mix(sky[from].bottom, sky[to].bottom, u);
    glowNow = mix(glow[from], glow[to], u);
}

// ---- positions ----

PositionParms::Set::Set()
    : Parameters("PositionParms"),
      x(this, makeID32("f000"), "出現位置　ｘ", 0.0f, -10000.0f, 10000.0f),
      y(this, makeID32("f001"), "出現位置　ｙ", 0.0f, -10000.0f, 10000.0f),
      z(this, makeID32("f002"), "出現位置　ｚ", 0.0f, -10000.0f, 10000.0f) {}

// The node's name refers to its own buffer, so read can change the name by writing into nameText
// alone.
PositionParms::PositionParms() {
    std::snprintf(nameText, sizeof(nameText), "%s", "出現場所名");
    name = nameText;
}

// A longer name than the node holds is cut rather than written past it.
bool PositionParms::read(Stream& stream) {
    // A position is a name token followed by its parameter block; without the token nothing is
    // changed.
    if (!textTokenFollows(stream)) return false;
    const char* token = stream.getNextToken();
    std::snprintf(nameText, sizeof(nameText), "%s", token);
    return parms.readChecked(stream);
}

// The nodes added here are elements of the member array, not separate allocations, so they live
// exactly as long as the list.
PositionParmsList::PositionParmsList() {
    name = "出現位置リスト";
    addAll(this, positions, kPositionCount, sizeof(PositionParms));
}

// Stops at the first position that fails; those before it keep what they read.
bool PositionParmsList::read(Stream& stream) {
    for (PositionParms& p : positions)
        if (!p.read(stream)) return false;
    return true;
}

// ---- entries ----

CameraParms::CameraParms()
    : Parameters("cameraParms"),
      radius(this, makeID32("f000"), "半径", 350.0f, 0.0f, 2000.0f),
      height(this, makeID32("f001"), "高さ　初期値", 500.0f, 0.0f, 1000.0f),
      heightMin(this, makeID32("f002"), "高さ　最小値", 0.0f, 0.0f, 1000.0f),
      heightMax(this, makeID32("f003"), "高さ　最大値", 700.0f, 0.0f, 1000.0f),
      offsetX(this, makeID32("f004"), "オフセット　ｘ", 0.0f, -500.0f, 500.0f),
      offsetY(this, makeID32("f005"), "オフセット　ｙ", 0.0f, -500.0f, 500.0f),
      offsetZ(this, makeID32("f006"), "オフセット　ｚ", 0.0f, -500.0f, 500.0f),
      fovInitial(this, makeID32("f009"), "画角　初期値", 30.0f, 0.0f, 90.0f),
      fovMin(this, makeID32("f007"), "画角　最小値", 0.1f, 0.0f, 90.0f),
      fovMax(this, makeID32("f008"), "画角　最大値", 90.0f, 0.0f, 90.0f),
      angle(this, makeID32("f010"), "回転　初期値", 0.0f, 0.0f, 360.0f) {}

EnemyParms::Set::Set()
    : Parameters("enemyParms"),
      size(this, makeID32("f001"), "大きさ", 10.0f, 0.0f, 1000.0f),
      range(this, makeID32("f000"), "出現範囲", 0.0f, 0.0f, 1000.0f),
      count(this, makeID32("i000"), "出現数", 1, 1, 99) {}

EnemyParms::EnemyParms() { name = "EnemyParms"; }

// The order is position index, parameters, camera. The chain stops at the first part that fails,
// and the parts after it stay untouched.
bool EnemyParms::read(Stream& stream) {
    return readPositionIndex(stream, positionIndex) && parms.readChecked(stream) && camera.read(stream);
}

ItemParms::Set::Set()
    : Parameters("enemyParms"),
      x(this, makeID32("f000"), "オフセットｘ", 0.0f, -10000.0f, 10000.0f),
      y(this, makeID32("f001"), "オフセットｙ", 0.0f, -10000.0f, 10000.0f),
      z(this, makeID32("f002"), "オフセットｚ", 0.0f, -10000.0f, 10000.0f) {}

ItemParms::ItemParms() { name = "設定"; }

// The same layout as a creature entry, with an offset block in place of size, range and number.
bool ItemParms::read(Stream& stream) {
    return readPositionIndex(stream, positionIndex) && parms.readChecked(stream) && camera.read(stream);
}

// Entry and kind share the same index. A kind without a name in the table keeps the general name
// from the entry's constructor but is still added.
EnemyModeParms::EnemyModeParms() {
    name = "敵図鑑";
    for (int id = 0; id < kCreatureKindCount; id++) {
        const char* kind = EnemyInfoFunc::getEnemyNameById(id, kEnemyInfoAny);
        if (kind) entries[id].name = kind;
        add(&entries[id]);
    }
}

// The file states its own number of entries. With fewer than the kinds there are, the remaining
// entries keep their defaults; zero or less reads none and still succeeds.
bool EnemyModeParms::read(Stream& stream) {
    if (!textTokenFollows(stream)) return false;
    const int count = stream.readInt();
    if (count > kCreatureKindCount) {
        std::printf("[Zukan] setting.ini names %d creature entries; those past the 102 kinds are read and dropped\n",
                    count);
        std::fflush(stdout);
    }
    for (int i = 0; i < count; i++) {
        if (i < kCreatureKindCount) {
            if (!entries[i].read(stream)) return false;
            continue;
        }
        // Entries past the last kind still have to be consumed, or the treasure list would start
        // reading in the middle of them. With 102 kinds and a count of 104, entries 102 and 103 go
        // into this scratch object.
        EnemyParms scratch;
        if (!scratch.read(stream)) return false;
    }
    return true;
}

// The number of entries comes from the treasure table, not from the file. Entry i belongs to
// treasure i, and one without a config keeps the name its constructor gave it.
ItemModeParms::ItemModeParms() {
    name = "お宝図鑑";
    count = getTreasureEntryCount();
    if (count > 0) entries = new ItemParms[size_t(count)];
    for (int i = 0; i < count; i++) {
        entries[i].entryIndex = i;
        if (const PelletConfig* config = getTreasureConfig(i)) entries[i].name = config->name.c_str();
        add(&entries[i]);
    }
}

// The entries are unlinked before their array is freed, so that the tree holds no pointer into
// released memory.
ItemModeParms::~ItemModeParms() {
    while (child) child->removeFromParent();
    delete[] entries;
}

// No count precedes these entries in the file, so its order and number have to agree with the
// treasure table.
bool ItemModeParms::read(Stream& stream) {
    for (int i = 0; i < count; i++)
        if (!entries[i].read(stream)) return false;
    return true;
}

// ---- the tree ----

Parms::Parms() {
    // The four parts are members that are also linked as children.
    name = "図鑑設定";
    add(&colours);
    add(&positions);
    add(&creatures);
    add(&treasures);
    // Each entry gets the address of the shared list, through which its position index is
    // resolved. These pointers lead into this object, so it has to stay where it was built.
    for (EnemyParms& e : creatures.entries) e.positions = &positions;
    for (int i = 0; i < treasures.count; i++) treasures.entries[i].positions = &positions;
}

Parms::~Parms() {
    // The children of these lists are array elements inside this object, and they are unlinked
    // here while all members are still alive. The treasure list does this in its own destructor.
    for (CNode* list : {static_cast<CNode*>(&positions), static_cast<CNode*>(&creatures)})
        while (list->child) list->child->removeFromParent();
    while (child) child->removeFromParent();
}

void Parms::readSettingFile(QKRArchive* archive) {
    if (!archive) QUTException::panic(kSingleGS_ZukanParmsSource, __LINE__, "P2Assert");
    void* file = archive->getResource("setting.ini");
    if (!file) QUTException::panic(kSingleGS_ZukanParmsSource, __LINE__, "P2Assert");
    // The archive and the file in it are both required, so the stream is built only after the two
    // checks.
    RamStream stream(file, archive->getResSize(file));
    stream.mode = STREAM_MODE_TEXT;
    // The result is not used: a file that ends early is accepted, and read has already logged it.
    read(stream);
}

bool Parms::read(Stream& stream) {
    // Set here too, so that read works on a stream whose caller did not choose text mode.
    stream.mode = STREAM_MODE_TEXT;
    // This order is the order of the sections in the file. The first failure skips the later ones,
    // because the stream would no longer stand at their start.
    const bool whole =
        colours.read(stream) && positions.read(stream) && creatures.read(stream) && treasures.read(stream);
    if (!whole) logLine("[Zukan] setting.ini ends early: the entries it gave are kept, the rest keep their defaults\n");
    return whole;
}

} // namespace Game::IllustratedBook

// The caller owns the tree and gives it back through game_zukan_parms_delete.
Game::IllustratedBook::Parms* game_zukan_parms_read(QKRArchive* archive) {
    auto* parms = new Game::IllustratedBook::Parms;
    parms->readSettingFile(archive);
    return parms;
}

// Deleting null does nothing.
void game_zukan_parms_delete(Game::IllustratedBook::Parms* parms) { delete parms; }

// The blend for the present time is made first; the three current colours are valid for that
// moment only and are copied out.
void game_zukan_parms_update_colours(Game::IllustratedBook::Parms* parms, Game::IllustratedBook::SkyColours& out) {
    parms->colours.update();
    out.top = parms->colours.skyTop;
    out.bottom = parms->colours.skyBottom;
    out.glow = parms->colours.glowNow;
}

namespace {

// Fills the part that creatures and treasures share. The first position in the list is passed
// along besides the entry's own. Fields that belong to one type are left for the caller to set.
void fillEntry(Game::IllustratedBook::EntryBase& e, Game::IllustratedBook::EntrySetting& out) {
    const Game::IllustratedBook::PositionParms& p = e.position();
    out.position = Vector3f(p.parms.x.value, p.parms.y.value, p.parms.z.value);
    const Game::IllustratedBook::PositionParms& first = e.positions->positions[0];
    out.firstPosition = Vector3f(first.parms.x.value, first.parms.y.value, first.parms.z.value);
    const Game::IllustratedBook::CameraParms& c = e.camera;
    out.camera.radius = c.radius.value;
    out.camera.height = c.height.value;
    out.camera.heightMin = c.heightMin.value;
    out.camera.heightMax = c.heightMax.value;
    out.camera.offset = Vector3f(c.offsetX.value, c.offsetY.value, c.offsetZ.value);
    out.camera.fov = c.fovInitial.value;
    out.camera.fovMin = c.fovMin.value;
    out.camera.fovMax = c.fovMax.value;
    out.camera.angle = c.angle.value;
}

} // namespace

// A missing tree or a kind out of range returns false and leaves out unchanged, so the caller must
// check the result before using it.
bool game_zukan_creature_entry(Game::IllustratedBook::Parms* parms, int kind,
                               Game::IllustratedBook::EntrySetting& out) {
    if (!parms || kind < 0 || kind >= Game::IllustratedBook::kCreatureKindCount) return false;
    Game::IllustratedBook::EnemyParms& e = parms->creatures.entries[kind];
    fillEntry(e, out);
    out.count = e.count();
    out.range = e.parms.range.value;
    out.spacing = e.spacing();
    return true;
}

// The limit is the number of treasures found when the tree was built. Only the offset is added to
// the shared part; count, range and spacing are not written.
bool game_zukan_treasure_entry(Game::IllustratedBook::Parms* parms, int entry,
                               Game::IllustratedBook::EntrySetting& out) {
    if (!parms || entry < 0 || entry >= parms->treasures.count) return false;
    Game::IllustratedBook::ItemParms& e = parms->treasures.entries[entry];
    fillEntry(e, out);
    out.offset = Vector3f(e.parms.x.value, e.parms.y.value, e.parms.z.value);
    return true;
}
