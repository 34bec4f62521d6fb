// The pellet config record and its list, read from one config text of the
// pellet list.
#include "Game/Pellets/PelletConfig.h"

#include <cmath>
#include <climits>
#include <cstdio>
#include <cstring>

#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"

namespace Game {

namespace {

// Compile-time text handed to QUTException::panic by the list's index look-up, so that the stop
// names its source.
constexpr const char* kPelletConfigSource = "plugProjectTervaneU/pelletConfig";

// What a key without a default holds until its block names it: a block
// that leaves it out is told apart from one that gives 0.
constexpr int kUnsetInt = INT_MIN;
// NaN compares unequal to every number, itself included, so an == test against this mark could not
// find it; takeFloat asks std::isnan instead.
const float kUnsetFloat = std::nanf("");

// Flushed at once, so the line is out even when the program stops soon after, for example on a
// later config.
void logMissing(const char* config, const char* key) {
    std::printf("[PelletConfig] %s: no \"%s\", taken as 0\n", config, key);
    std::fflush(stdout);
}

// The read value of a key without a default; 0 (with a line) when unread.
int takeInt(const PrimTagParm<int>& parm, const char* config) {
    // A block that gives 0 comes back as 0 without a line; the mark itself comes back as 0 with
    // one.
    if (parm.value != kUnsetInt) return parm.value;
    logMissing(config, parm.name);
    return 0;
}

float takeFloat(const PrimTagParm<float>& parm, const char* config) {
    if (!std::isnan(parm.value)) return parm.value;
    logMissing(config, parm.name);
    return 0.0f;
}

// The test is for a null pointer, not for length: a key given with empty text yields an empty
// string and prints nothing.
std::string takeString(const StringTagParm& parm, const char* config) {
    if (parm.value) return parm.value;
    logMissing(config, parm.name);
    return std::string();
}

// Keys that name optional files: a block without them has none, which is
// not worth a line.
std::string takeOptional(const StringTagParm& parm) { return parm.value ? parm.value : std::string(); }

std::string takeWithDefault(const StringTagParm& parm, const char* fallback) {
    return parm.value ? parm.value : fallback;
}

// The match is exact and case-sensitive. "no", an empty word and any unknown word end as
// kIndirectNone.
uint8_t indirectModeOf(const std::string& word) {
    if (word == "yes") return PelletConfig::kIndirectYes;
    if (word == "use") return PelletConfig::kIndirectUse;
    return PelletConfig::kIndirectNone;
}

} // namespace

// Each parameter is tied to this block under the key the text uses, so a changed string here
// changes which texts can be read. The body then sets either a mark or a default.
PelletConfig::TParms::TParms()
    : TagParameters("PelletConfig"),
      name(this, "name"),
      archive(this, "archive"),
      txtArchive(this, "txt_archive"),
      bmd(this, "bmd"),
      animMgr(this, "animmgr"),
      collTree(this, "colltree"),
      radius(this, "radius"),
      pRadius(this, "p_radius"),
      height(this, "height"),
      inertiaScaling(this, "inertiascaling"),
      particleType(this, "particletype"),
      numParticles(this, "numparticles"),
      particleSize(this, "particlesize"),
      friction(this, "friction"),
      min(this, "min"),
      max(this, "max"),
      zibbiCountMax(this, "zibbicountmax"),
      zibbiCountMin(this, "zibbicountmin"),
      dynamics(this, "dynamics"),
      money(this, "money"),
      unique(this, "unique"),
      indirect(this, "indirect"),
      numPMotions(this, "num_pmotions"),
      depth(this, "depth"),
      depthMax(this, "depth_max"),
      depthA(this, "depth_a"),
      depthB(this, "depth_b"),
      depthC(this, "depth_c"),
      depthD(this, "depth_d"),
      offset(this, "offset"),
      message(this, "message"),
      code(this, "code"),
      dictionary(this, "dictionary") {
    // Members in this list and the next are marked as unread, and the take functions report them.
    // A new key without a default belongs here and needs its take call in PelletConfig::read.
    for (PrimTagParm<float>* p : {&radius, &pRadius, &height, &inertiaScaling, &particleSize, &friction, &depthMax})
        p->value = kUnsetFloat;
    for (PrimTagParm<int>* p : {&numParticles, &min, &max, &zibbiCountMax, &zibbiCountMin, &money})
        p->value = kUnsetInt;
    // These keys have real defaults, so read copies them straight over and a block without them
    // prints no line.
    numPMotions.value = 0;
    depth.value = 0.0f;
    depthA.value = 10.0f;
    depthB.value = 20.0f;
    depthC.value = 30.0f;
    depthD.value = 40.0f;
}

// The string values are arrays this object owns, and keys that were not read hold null, which
// delete[] accepts. A new string key must join the list or its text leaks.
PelletConfig::TParms::~TParms() {
    for (StringTagParm* p :
         {&name, &archive, &txtArchive, &bmd, &animMgr, &collTree, &particleType, &dynamics, &unique, &indirect})
        delete[] p->value;
}

// The text is parsed into a temporary TParms, then copied member by member. The strings must be
// copied, as the originals are freed when p goes out of scope.
void PelletConfig::read(Stream& stream) {
    TParms p;
    p.read(stream);
    name = p.name.value ? p.name.value : "";
    // The name first, so that every later line can say which config it is.
    if (!p.name.value) logMissing("(unnamed)", p.name.name);
    // Points into name's own buffer, so name must stay unchanged until the last take call below.
    const char* who = name.empty() ? "(unnamed)" : name.c_str();
    archive = takeString(p.archive, who);
    txtArchive = takeOptional(p.txtArchive);
    bmd = takeString(p.bmd, who);
    animMgr = takeOptional(p.animMgr);
    collTree = takeOptional(p.collTree);
    radius = takeFloat(p.radius, who);
    pRadius = takeFloat(p.pRadius, who);
    height = takeFloat(p.height, who);
    inertiaScaling = takeFloat(p.inertiaScaling, who);
    particleType = takeString(p.particleType, who);
    numParticles = takeInt(p.numParticles, who);
    particleSize = takeFloat(p.particleSize, who);
    friction = takeFloat(p.friction, who);
    min = takeInt(p.min, who);
    max = takeInt(p.max, who);
    zibbiCountMax = takeInt(p.zibbiCountMax, who);
    zibbiCountMin = takeInt(p.zibbiCountMin, who);
    dynamics = takeString(p.dynamics, who);
    money = takeInt(p.money, who);
    unique = takeWithDefault(p.unique, "no");
    indirect = takeWithDefault(p.indirect, "no");
    numPmotions = p.numPMotions.value;
    depth = p.depth.value;
    depthMax = takeFloat(p.depthMax, who);
    depthCurve[0] = p.depthA.value;
    depthCurve[1] = p.depthB.value;
    depthCurve[2] = p.depthC.value;
    depthCurve[3] = p.depthD.value;
    offset = p.offset.value;
    message = p.message.value;
    code = p.code.value;
    dictionary = p.dictionary.value;
    // Worked out from the copied word, so it has to follow the default for indirect: a block
    // without the key gets "no" and thus kIndirectNone.
    indirectMode = indirectModeOf(indirect);
}

// Replaces whatever the list held. Pointers handed out by the look-ups before this call are no
// longer valid after it.
void PelletConfigList::read(Stream& stream) {
    configs.clear();
    count = 0;
    const int declared = stream.readInt();
    if (declared < 0) {
        std::printf("[PelletConfig] a list of %d configs is read as empty\n", declared);
        std::fflush(stdout);
        return;
    }
    // Grown as the blocks are read, so that a count larger than the text
    // ends at the text's end ("Reached EOF") rather than in a huge array.
    for (int i = 0; i < declared; ++i) {
        // Growing the container may move the configs already read, so the reference is taken anew
        // in each round and must not be kept across rounds.
        configs.emplace_back();
        PelletConfig& config = configs.back();
        config.read(stream);
        config.index = int16_t(i);
        // Raised after the block is read, so the look-ups, which stop at count, do not reach a
        // config that is still being filled.
        count = i + 1;
    }
}

// An index outside 0 to count - 1 stops the program; BasePelletMgr::getPelletConfig answers null
// in the same case.
PelletConfig* PelletConfigList::getPelletConfig(int index) {
    if (index < 0 || index >= count) QUTException::panic(kPelletConfigSource, 74, "Z2Assert");
    return &configs[size_t(index)];
}

PelletConfig* PelletConfigList::getPelletConfig(const char* name) {
    for (int i = 0; i < count; ++i)
        if (configs[size_t(i)].name == name) return &configs[size_t(i)];
    return nullptr;
}

// Matches a prefix: the config's name has to begin with the given text, and the first such config
// in list order wins. With "number10" listed before "number1", asking for "number1" would give
// "number10". An empty text matches the first config.
PelletConfig* PelletConfigList::getPelletConfigByName(const char* name) {
    const size_t length = std::strlen(name);
    for (int i = 0; i < count; ++i)
        if (configs[size_t(i)].name.compare(0, length, name) == 0) return &configs[size_t(i)];
    return nullptr;
}

// The stored dictionary numbers are one higher than the argument: n = 0 finds the config whose
// dictionary is 1.
PelletConfig* PelletConfigList::getPelletConfigByDictionary(int n) {
    for (int i = 0; i < count; ++i)
        if (int(configs[size_t(i)].dictionary) == n + 1) return &configs[size_t(i)];
    return nullptr;
}

} // namespace Game
