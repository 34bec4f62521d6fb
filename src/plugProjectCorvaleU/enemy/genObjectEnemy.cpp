// The enemy generator object: its entry in every layout from "0000" on, the
// species data of its type, the reservations, and the group it makes.
#include "Game/Enemies/GenObjectEnemy.h"

#include <cmath>
#include <cstdio>

#include "Game/DebugShapes.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTRomFont.h"
#include "Stream.h"
#include "System.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegrees = 3.1415927f / 180.0f;
// This is both the last index of kSpeciesNames and the limit makeSpeciesGenerator tests before
// indexing it, so a name for type 102 needs this raised along with the new row.
constexpr int kLastNamedType = 101;
constexpr int kTypeQurione = 16;
constexpr int kTypeFallingRock = 19;
constexpr const char* kUnregistered = "未登録";
// The debug marks: the facing line's length and the label's height.
constexpr float kMarkLength = 40.0f;
constexpr float kLabelHeight = 70.0f;

// The species' debug names by type id; null where the type has a record of
// its own or none registered.
const char* const kSpeciesNames[kLastNamedType + 1] = {
    nullptr,
    "赤コチャッピー",
    "赤チャッピー",
    "青ポンガシ草",
    "赤ポンガシ草",
    "黄ポンガシ草",
    "黒ポンガシ草",
    "白ポンガシ草",
    "ポポガシ草",
    "コガネ",
    "オオガネモチ",
    "ババコガネ",
    "ウジンコ♀",
    "ウジンコ♂",
    "トビンコ",
    "ヨロイムシ",
    nullptr,
    "イモガエル",
    "マロガエル",
    nullptr,
    "ヒバ",
    "ガスヒバ",
    nullptr,
    "サライムシ",
    "ブタドックリ",
    "ミズブタドックリ",
    "ナマズ",
    "オタマ",
    "デンキムシ",
    "フウセンドックリ",
    "クイーンチャッピー",
    "ベビーチャッピー",
    "オニサライ",
    "ヤキチャッピー",
    "ヘビガラス",
    "クマチャッピー",
    "バクダン",
    "ハテナタマゴ",
    "パンモドキ",
    "パンモドキ巣",
    "大パンモドキ",
    "フエフキ",
    "青チャッピー",
    "黄チャッピー",
    "青コチャッピー",
    "黄コチャッピー",
    "タンポポ",
    "クローバー",
    "ヒカリキノコ",
    "おおいぬふぐり（小）",
    "おおいぬふぐり（大）",
    "若芽（小）",
    "若芽（大）",
    "キングチャッピー",
    "ミウリン",
    "フウセンハナチラシ",
    "ダマグモ",
    "クラゲドックリ",
    "バクダンサライ",
    "火オタカラムシ",
    "水オタカラムシ",
    "ガスオタカラムシ",
    "電気オタカラムシ",
    "ジグモ",
    "ジグモ巣",
    "イモムシ",
    "ホウダイダマグモ",
    "ハッパチャッピー",
    "タマゴムシ",
    "オオアシダマグモ",
    "ヘビガラス全身",
    "ウミムシ",
    "オニクラゲ",
    "オオオタカラムシ",
    nullptr,
    "グリーンカブト幼虫",
    "クマコチャッピー",
    "シジミ蝶",
    "チビホウダイ",
    "ソックリ",
    "つくし",
    "わたげ",
    nullptr,
    nullptr,
    "ハナドックリ",
    "赤ダイオード",
    "青ダイオード",
    "マーガレット",
    "ねこじゃらし",
    "千代紙",
    "ぜんまい",
    "枯れおおいぬふぐり（小）",
    "枯れおおいぬふぐり（大）",
    "爆弾オタカラムシ",
    "ダンゴムシ",
    "レッドカブト幼虫",
    "固定カブト幼虫",
    "固定チビホウダイ",
    "黒い人タイヤ",
    "黒い人",
    nullptr,
    "目なしウミムシ",
};

// The reader of one entry: every value is asked of the stream only while
// the stream holds it; the first one missing stops the entry.
struct EntryReader {
    Stream& stream;
    // Stays false once a value is missing; nothing sets it back, so one test after a run of reads
    // covers the whole run.
    bool whole = true;

    // The flag is tested first, so after a failure the stream is not asked again. Otherwise, with
    // two bytes left, a failed f32 followed by an s16 would take those bytes for the wrong field.
    // The outputs of skipped reads keep the values they had.
    bool has(int bytes) {
        if (whole && !streamValueFollows(stream, bytes)) whole = false;
        return whole;
    }
    void s16(int16_t& out) {
        if (has(2)) out = stream.readShort();
    }
    void u8(uint8_t& out) {
        if (has(1)) out = stream.readByte();
    }
    void f32(float& out) {
        if (has(4)) out = stream.readFloat();
    }
    void id(ID32& out) {
        if (has(4)) out.read(stream);
    }
};

void writeComment(Stream& stream, const char* what) { stream.textPrintf("\t\t# %s \r\n", what); }

void writeShortLine(Stream& stream, int16_t value, const char* what) {
    stream.textWriteTab(stream.tabDepth);
    stream.writeShort(value);
    writeComment(stream, what);
}
void writeByteLine(Stream& stream, uint8_t value, const char* what) {
    stream.textWriteTab(stream.tabDepth);
    stream.writeByte(value);
    writeComment(stream, what);
}
void writeFloatLine(Stream& stream, float value, const char* what) {
    stream.textWriteTab(stream.tabDepth);
    stream.writeFloat(value);
    writeComment(stream, what);
}

// The layouts of the entry's versions, oldest first; -1 for any other.
int layoutOf(uint32_t version) {
    // Builds "0000" to "0005" and compares each as an ID32. The upper bound has to move together
    // with the version given in game_register_enemy_gen_kind, or entries of the newest layout
    // would come back as -1 and be left unread.
    for (int layout = 0; layout <= 5; ++layout) {
        char code[5];
        std::snprintf(code, sizeof code, "%04d", layout);
        if (version == makeID32(code)) return layout;
    }
    return -1;
}

GenObject* makeEnemyGenerator() { return new GenObjectEnemy; }

} // namespace

// Writes three bytes in the order the "0001" branch of doRead takes them; a change here needs a
// new version and its own branch there.
void Pelplant::Generator::doWrite(Stream& stream) {
    writeByteLine(stream, pelletType, "pellet type");
    writeByteLine(stream, pelletSize, "pellet size");
    writeByteLine(stream, size, "size");
}

void Pelplant::Generator::doRead(Stream& stream) {
    EntryReader in{stream};
    // Version "0000" has no pellet size byte, so that member keeps its present value. For an id
    // that is neither of the two, nothing is read and nothing is reported.
    if (id == makeID32("0001")) {
        in.u8(pelletType);
        in.u8(pelletSize);
        in.u8(size);
    } else if (id == makeID32("0000")) {
        in.u8(pelletType);
        in.u8(size);
    }
    if (!in.whole) std::printf("[Enemy] pellet plant settings cut short: the missing values are kept\n");
}

template <int N>
void FloatSpeciesGenerator<N>::doWrite(Stream& stream) {
    // One indent serves the whole run of N values; the comment after each value ends its line.
    stream.textWriteTab(stream.tabDepth);
    for (int i = 0; i < N; ++i) {
        stream.writeFloat(values[i]);
        writeComment(stream, labels[i]);
    }
}

template <int N>
void FloatSpeciesGenerator<N>::doRead(Stream& stream) {
    // The id must be set before this call, as readFields does. With another version the values
    // stay as they are and the stream is not advanced.
    if (id != makeID32("0000")) return;
    EntryReader in{stream};
    for (int i = 0; i < N; ++i) in.f32(values[i]);
    if (!in.whole) std::printf("[Enemy] %s settings cut short: the missing values are kept\n", name);
}

namespace {

// Defaults and labels are matched by index, and their length must be the N of the generator that
// is given them: three for the rock, two for the other.
constexpr float kRockDefaults[] = {100.0f, 500.0f, 0.4f};
constexpr const char* kRockLabels[] = {"velocity", "offset", "scale"};
constexpr float kQurioneDefaults[] = {200.0f, 30.0f};
constexpr const char* kQurioneLabels[] = {"fly", "slide"};

} // namespace

Rock::Generator::Generator() : FloatSpeciesGenerator<3>("落石ジェネレータ", kRockDefaults, kRockLabels) {}

Qurione::Generator::Generator() : FloatSpeciesGenerator<2>("クリオネジェネレータ", kQurioneDefaults, kQurioneLabels) {}

// Constant-initialised, so the species may enter theirs before main().
GenObjectEnemy::SpeciesGeneratorMaker g_speciesMakers[GeneralEnemyMgr::kMaxCreatorTypes] = {};

// A registered maker comes first, so it also replaces the built-in records of types 0, 16 and 19.
// Without one, type 1 gets a plain record named from the table, while type 22 (null in the table),
// type 200 and -1 all get the unregistered name. The result is a new object that the caller must
// delete; setSpecies does so.
EnemyGeneratorBase* makeSpeciesGenerator(int typeID) {
    if (typeID >= 0 && typeID < GeneralEnemyMgr::kMaxCreatorTypes && g_speciesMakers[typeID])
        return g_speciesMakers[typeID]();
    if (typeID == 0) return new Pelplant::Generator;
    if (typeID == kTypeQurione) return new Qurione::Generator;
    if (typeID == kTypeFallingRock) return new Rock::Generator;
    const char* name = typeID > 0 && typeID <= kLastNamedType ? kSpeciesNames[typeID] : nullptr;
    return new EnemyGeneratorBase(name ? name : kUnregistered);
}

// A later call for the same type replaces the earlier maker, and a null maker returns the type to
// the built-in choice. What the maker returns is released with delete, so it has to come from new.
// Records that already exist are not remade.
void GenObjectEnemy::registerSpeciesGenerator(int typeID, SpeciesGeneratorMaker make) {
    if (typeID < 0 || typeID >= GeneralEnemyMgr::kMaxCreatorTypes) {
        std::printf("[Enemy] no payload record can be entered for type %d\n", typeID);
        return;
    }
    g_speciesMakers[typeID] = make;
}

GenObjectEnemy::GenObjectEnemy() : GenObject(makeID32("teki"), "object type", "敵をセット") { setSpecies(0); }

GenObjectEnemy::~GenObjectEnemy() { delete species; }

// The old record dies here, so pointers to it must not be kept across a call; birth hands that
// same pointer out in its EnemyBirthArg. enemyType is not changed, so a caller that wants both to
// agree sets it as well.
void GenObjectEnemy::setSpecies(int typeID) {
    delete species;
    species = makeSpeciesGenerator(typeID);
}

// Gives the fields that older layouts lack a defined value before each read: an entry of layout 0
// ends up as a single enemy with the default radius, facing 0.
void GenObjectEnemy::resetFields() {
    enemyType = 0;
    placement = 1;
    birthType = 0;
    count = 1;
    appearRadius = kDefaultRadius;
    faceDirection = 0.0f;
    enemySize = 0.0f;
}

// Writes the newest layout only, in exactly the order readFields takes for layout 5, with the
// birth type between type and count.
void GenObjectEnemy::doWrite(Stream& stream) {
    writeShortLine(stream, int16_t(enemyType), "teki");
    writeByteLine(stream, birthType, "teki_birth_type");
    writeShortLine(stream, count, "teki_num");
    writeFloatLine(stream, faceDirection, "face direction");
    writeByteLine(stream, placement, "0:point 1:circle");
    writeFloatLine(stream, appearRadius, "appear radius");
    writeFloatLine(stream, enemySize, "enemy size");
    stream.textWriteTab(stream.tabDepth);
    // The 16 bits pass through a signed short and are cast back on reading: code 40000 is written
    // as -25536 and returns as 40000.
    stream.writeShort(int16_t(treasure));
    stream.textPrintf("# お宝アイテムコード\r\n");
    pelletInfo.write(stream);
    if (!species) return;
    // A record read in an older version still carries that id. doWrite has only one form, so the
    // id is raised first and the version on the stream describes the data behind it.
    species->id = species->getLatestVersion();
    stream.textWriteTab(stream.tabDepth);
    ID32(species->id).write(stream);
    stream.textPrintf("\t\t# Version \r\n");
    species->doWrite(stream);
}

void GenObjectEnemy::doRead(Stream& stream) {
    resetFields();
    // An unknown version returns before any byte is taken, leaving the defaults from resetFields.
    const int layout = layoutOf(version.getID());
    if (layout < 0) return;
    if (!readFields(stream, layout)) std::printf("[Enemy] generator entry cut short: the rest keeps its defaults\n");
}

// Layout 0 is the type alone; 1 adds the count, facing, placement and
// radius; 2 the size; 3 the treasure; 4 the pellet drops; 5 the birth type.
bool GenObjectEnemy::readFields(Stream& stream, int layout) {
    EntryReader in{stream};
    // Read into a local so that an entry without even a type leaves enemyType at its default.
    int16_t type = 0;
    in.s16(type);
    if (!in.whole) return false;
    enemyType = type;
    if (layout == 0) return true;
    if (layout >= 5) in.u8(birthType);
    in.s16(count);
    in.f32(faceDirection);
    in.u8(placement);
    in.f32(appearRadius);
    if (layout >= 2) in.f32(enemySize);
    if (layout >= 3) {
        // Starts from the present treasure, so a missing value writes back what was there.
        int16_t code = int16_t(treasure);
        in.s16(code);
        treasure = uint16_t(code);
    }
    if (!in.whole) return false;
    if (layout >= 4) {
        if (!in.has(1)) return false;
        pelletInfo.read(stream);
    }
    // The record must be of the type just read before its version and data are taken, since the
    // record's class decides how many bytes doRead consumes.
    setSpecies(enemyType);
    ID32 speciesVersion;
    in.id(speciesVersion);
    if (!in.whole) return false;
    // Set before doRead, which picks its fields by this id.
    species->id = speciesVersion.getID();
    species->doRead(stream);
    // An entry the randomizer's slot catalog reads is only reported: it
    // counts and reserves nothing for a floor.
    const bool counted = !rnd_catalog_reading();
    // Layouts from 4 on are not counted here; reserveResources can count them with their
    // generator. The null generator means that reserveSpawns adds no butterflies for a plant. A
    // negative count becomes 0, because -1 as unsigned would be 4294967295 rounds in addEnemyNum.
    if (counted && layout <= 3 && generalEnemyMgr)
        generalEnemyMgr->addEnemyNum(enemyType, uint32_t(count < 0 ? 0 : count), nullptr);
    // The randomizer sees the entries that carry pellet drops; the species
    // data stays that of the type as read. What it names is reserved.
    if (layout >= 4) offerToRandomizer();
    if (counted && layout >= 3) reserveTreasure();
    return true;
}

void GenObjectEnemy::offerToRandomizer() {
    int type = enemyType;
    int code = treasure;
    // The call changes its arguments in place, so the fields are copied to ints and narrowed back;
    // of a treasure code only the low 16 bits survive.
    rnd_rewrite_generator_entry(type, code);
    enemyType = type;
    treasure = uint16_t(code);
}

// A treasure the pellets cannot make (none, or a unique one collected)
// stays in the entry as it was read; one whose kind cannot be used is
// cleared.
void GenObjectEnemy::reserveTreasure() {
    if (!pelletMgr) return;
    PelletInitArg arg;
    if (!pelletMgr->makeInitArgByCode(arg, PelletCode(treasure))) return;
    // Only a kind that setUse accepts goes into the birth buffer. On refusal the code is zeroed,
    // so birth will not pass on a treasure that was never reserved.
    if (pelletMgr->setUse(&arg))
        PelletBirthBuffer::add(arg);
    else
        treasure = 0;
}

void GenObjectEnemy::reserveResources(Generator*, int) {
    // Passing this lets the plant test in reserveSpawns look at the pellet drops of this entry.
    if (generalEnemyMgr) generalEnemyMgr->addEnemyNum(enemyType, uint32_t(count < 0 ? 0 : count), this);
}

void GenObjectEnemy::placeGroup(const Vector3f& base, int n, std::vector<Vector3f>& out) {
    // n must not be negative, since the cast would make it a huge size; generate returns early for
    // 0 and below. With placement 1 all points stay on the base: the rounds below do not move
    // points that coincide.
    out.assign(size_t(n), base);
    if (placement != 1) {
        for (Vector3f& p : out) {
            // A pc_rand of 16384 gives 0.5, so half a turn, or half of appearRadius for the
            // distance. The distance is drawn evenly along the radius, not over the area, so
            // points lie denser near the centre. Height stays that of the base until generate
            // takes it from the map.
            const float angle = float(pc_rand()) / 32768.0f * kTwoPi;
            const float distance = float(pc_rand()) / 32768.0f * appearRadius;
            p = Vector3f(base.x + tableSin(angle) * distance, base.y, base.z + tableCos(angle) * distance);
        }
    }
    const float spacing = enemySize > 0.0f ? enemySize : kDefaultSpacing;
    std::vector<Vector3f> corrections(static_cast<size_t>(n));
    // Pushing one pair apart can press another together, hence several rounds. Their number is
    // fixed, so the spacing is approached but not guaranteed, and a point may leave the appear
    // radius.
    for (int round = 0; round < kPushRounds; ++round) {
        for (Vector3f& c : corrections) c = Vector3f(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                const Vector3f apart = out[size_t(i)] - out[size_t(j)];
                const float d = apart.length();
                if (d >= spacing) continue;
                // Two on one point have no line between them: neither moves.
                const Vector3f along = d > 0.0f ? apart * (1.0f / d) : Vector3f(0.0f, 0.0f, 0.0f);
                // Each of the two takes half of the missing distance: with spacing 50 and d 30
                // both move 10 and, if no other point interferes, end up 50 apart.
                const float half = (spacing - d) * 0.5f;
                corrections[size_t(i)] = corrections[size_t(i)] + along * half;
                corrections[size_t(j)] = corrections[size_t(j)] - along * half;
            }
        }
        // Corrections are applied only after all pairs were measured, so every pair in a round
        // sees the same positions and the order of the points does not skew the result.
        for (int i = 0; i < n; ++i) out[size_t(i)] = out[size_t(i)] + corrections[size_t(i)];
    }
}

// Generation runs at the set-up: the tables are as large as the group.
Creature* GenObjectEnemy::generate(Generator* generator) {
    // Enemies already dead are not made again: a count of 5 with 2 deaths gives a group of 3.
    const int n = int(count) - generator->deathCount;
    if (n <= 0) return nullptr;
    std::vector<Vector3f> points;
    placeGroup(generator->getBirthPosition(), n, points);
    Creature* last = nullptr;
    for (Vector3f& point : points) {
        if (mapMgr) point.y = mapMgr->getMinY(point);
        GenArg arg;
        arg.position = point;
        // A failed birth is skipped and the rest are still tried. Every creature made is tied to
        // the generator, but only the last is returned, or null if none was made.
        if (Creature* made = birth(arg)) {
            made->generator = generator;
            last = made;
        }
    }
    return last;
}

void GenObjectEnemy::render(Graphics& gfx, Generator* generator) {
    if (!(drawFlags & kDrawMarks) || !generator) return;
    const Vector3f at = generator->getBirthPosition();
    drawFacingArrow(gfx, at, faceDirection * kDegrees, kMarkLength);
    if (placement == kCirclePlacement) drawGroundCircle(gfx, at, appearRadius);
    char label[kLabelBytes];
    debugLabel(label);
    WorldTextInfo info;
    info.font = sys ? sys->romFont : nullptr;
    // The label goes through "%s" so that a percent sign in a name is not taken for a format.
    gfx.printWorldText(info, at + Vector3f(0.0f, kLabelHeight, 0.0f), "%s", label);
    if (species) species->render(gfx, generator);
}

// Taking the array by reference keeps sizeof at kLabelBytes; a longer name is cut by snprintf and
// still terminated.
void GenObjectEnemy::debugLabel(char (&out)[kLabelBytes]) {
    const char* typeName = GeneralEnemyMgr::getEnemyName(enemyType, kEnemyInfoAny);
    std::snprintf(out, sizeof out, "%s x %d", typeName ? typeName : "?", int(count));
}

Q3DModelData* GenObjectEnemy::getShape() {
    // Looks up the type as it stands, without the mapping through getEnemyMgrID that a birth uses,
    // so a type served by another type's manager gives null.
    return generalEnemyMgr ? generalEnemyMgr->getModelData(enemyType) : nullptr;
}

Creature* GenObjectEnemy::birth(GenArg& arg) {
    if (!generalEnemyMgr) return nullptr;
    EnemyBirthArg born;
    born.position = arg.position;
    born.faceDir = faceDirection * kDegrees;
    born.birthType = birthType;
    // A borrowed pointer: the record still belongs to this object and is deleted by setSpecies or
    // the destructor.
    born.generator = species;
    born.treasureCode = treasure;
    born.pelletInfo = pelletInfo;
    EnemyBase* enemy = generalEnemyMgr->birth(enemyType, born);
    // init runs before generate sets the creature's generator, so on this path it cannot rely on
    // that link.
    if (enemy) enemy->init(nullptr);
    return enemy;
}

} // namespace Game

void game_register_enemy_gen_kind(Game::GenObjectFactory& factory) {
    // The tag is the same as in the GenObjectEnemy constructor, and the version names the layout
    // that doWrite produces.
    factory.add(makeID32("teki"), Game::makeEnemyGenerator, "敵を発生", makeID32("0005"));
}

void game_enemy_reserve(int typeID, int count) {
    // Counts of zero or less are ignored. With no generator given, a plant reserved this way
    // brings no butterflies.
    if (Game::generalEnemyMgr && count > 0) Game::generalEnemyMgr->addEnemyNum(typeID, uint32_t(count), nullptr);
}

namespace {

// Born by the section's manager and initialised without argument; none
// without a manager or a free enemy.
Game::Creature* bornEnemy(int typeID, Game::EnemyBirthArg& arg) {
    if (!Game::generalEnemyMgr) return nullptr;
    Game::EnemyBase* enemy = Game::generalEnemyMgr->birth(typeID, arg);
    if (enemy) enemy->init(nullptr);
    return enemy;
}

} // namespace

Game::Creature* game_enemy_birth(int typeID, const Vector3f& at, float faceDir, float lifetime) {
    Game::EnemyBirthArg arg;
    arg.position = at;
    // Taken as it is, while GenObjectEnemy::birth converts from degrees, so callers give radians
    // here.
    arg.faceDir = faceDir;
    arg.lifetime = lifetime;
    return bornEnemy(typeID, arg);
}

Game::Creature* game_enemy_birth_carrying(int typeID, const Vector3f& at, float faceDir, int treasureCode,
                                          int dropType) {
    Game::EnemyBirthArg arg;
    arg.position = at;
    arg.faceDir = faceDir;
    arg.treasureCode = uint16_t(treasureCode);
    // Narrowed to eight bits: a dropType of 256 would arrive as 0. The treasure code is cut to 16
    // bits in the same way.
    arg.birthType = uint8_t(dropType);
    return bornEnemy(typeID, arg);
}
