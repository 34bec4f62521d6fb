// Generators, their managers, the payload registry and the generator record.
#include "Game/Generator.h"

#include <cstdio>
#include <cstring>

#include "Game/Creature.h"
#include "Game/GenObjects.h"
#include "Game/GeneratorCache.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "hooks/modes.h"

namespace Game {

// Chooses the record form: true for the compact one that Generator::write produces, false for the
// generator file's. Reading and generating both depend on it, so it must be set before either.
bool ramMode = false;
GenObjectFactory* GenObjectFactory::factory = nullptr;

namespace {

constexpr const char* kGameGeneratorSource = "plugProjectTervaneU/gameGenerator";
constexpr uint32_t kV00 = makeID32("v0.0");
constexpr uint32_t kV01 = makeID32("v0.1");
constexpr uint32_t kV02 = makeID32("v0.2");
constexpr uint32_t kUnread = makeID32("____");
// The kind field of a generator written without payload.
constexpr uint32_t kNoPayload = 0;

// A record's position component truncated toward zero to a short, as the
// compact form stores it; values a short cannot hold keep their low bits.
int16_t truncToShort(float value) {
    // A NaN or a value outside the int range becomes 0, as converting it would be undefined.
    // Otherwise -3.9 gives -3, and 40000.7 gives 40000, whose low 16 bits read as -25536.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
    return int16_t(uint32_t(int32_t(value)) & 0xffff);
}

void readName(Stream& stream, char (&name)[33]) {
    // The stream holds 32 bytes whatever the name's length; the 33rd char guarantees an end for a
    // name that fills them.
    for (int i = 0; i < 32; ++i) name[i] = char(stream.readByte());
    name[32] = 0;
}

} // namespace

uint32_t Generator::currentDay() { return Play::day(); }

GenBase::GenBase(uint32_t kind, const char* name_, const char* description_)
    : Parameters(name_), kindID(kind), version(kUnread), genName(name_), description(description_) {}

GenObject::GenObject(uint32_t kind, const char* name_, const char* description_) : GenBase(kind, name_, description_) {}

uint32_t GenObject::getLatestVersion() {
    const GenObjectFactory::Entry* entry =
        GenObjectFactory::factory ? GenObjectFactory::factory->find(kindID.getID()) : nullptr;
    // A kind that is not registered answers with its own id in place of a version.
    return entry ? entry->version : kindID.getID();
}

void GenObject::makeMatrix(Matrix34f& out, GenArg& arg) { out.makeT(arg.position); }

// Each manager's constructor calls this; only the first call registers the kinds, until clear
// drops the pointer.
void GenObjectFactory::createInstance() {
    if (factory) return;
    factory = new GenObjectFactory();
    registerGenObjectKinds(*factory);
}

// Only the pointer goes: the registry was made on the heap current at the
// first manager's making (a stage's), and that heap takes it along when it
// is destroyed; freeing it here could reach into a heap already gone.
void GenObjectFactory::clear() { factory = nullptr; }

void GenObjectFactory::add(uint32_t kind, GenObject* (*make)(), const char* description_, uint32_t version) {
    // Kinds past the capacity are dropped silently. Duplicates are not checked, and find returns
    // the one added first.
    if (count >= capacity) return;
    entries[count++] = {kind, make, description_, version};
}

const GenObjectFactory::Entry* GenObjectFactory::find(uint32_t kind) const {
    for (int i = 0; i < count; ++i)
        if (entries[i].kind == kind) return &entries[i];
    return nullptr;
}

Generator::Generator() : kindID(kUnread), reservedID(makeID32("    ")), version(kCurrentVersion) {
    std::strcpy(genName, "unset");
    // name points into the generator's own buffer, so a name read later shows through it.
    name = genName;
}

Generator::~Generator() {
    // The cache's generator list links generators by their node links.
    removeFromParent();
    delete payload;
}

// Reads the fields in the form ramMode chooses, then the payload. False means that no payload
// could be made for the kind, and the stream then stands just after the kind field.
bool Generator::read(Stream& stream) {
    if (ramMode) {
        readCompactRecord(stream);
    } else {
        readFileRecord(stream);
    }
    return readPayload(stream);
}

void Generator::readFileRecord(Stream& stream) {
    version.read(stream);
    const uint32_t v = version.getID();
    // The width of the next two fields depends on the version. reserved is an int before v0.0 and
    // a short from there on; revivalDays is absent before v0.1, an int up to v0.2 and a short
    // after it. A wrong width would shift everything read after it.
    reserved = v < kV00 ? uint32_t(stream.readInt()) : uint16_t(stream.readShort());
    if (v > kV02)
        revivalDays = stream.readShort();
    else if (v >= kV01)
        revivalDays = stream.readInt();
    else
        revivalDays = 0;
    readName(stream, genName);
    position.read(stream);
    offset.read(stream);
}

void Generator::readCompactRecord(Stream& stream) {
    version.read(stream);
    reserved = uint16_t(stream.readShort());
    revivalDays = stream.readShort();
    const uint8_t hasName = stream.readByte();
    if (hasName && version.getID() > kV01)
        readName(stream, genName);
    else
        genName[0] = 0;
    deathCount = stream.readShort();
    generationDay = stream.readShort();
    dayLimit = stream.readShort();
    position.x = stream.readShort();
    position.y = stream.readShort();
    position.z = stream.readShort();
    // write has already added the offset to the stored position, so it must start at zero here or
    // it would count twice.
    offset = Vector3f(0.0f, 0.0f, 0.0f);
}

bool Generator::readPayload(Stream& stream) {
    kindID.read(stream);
    // Only the compact form may lack a payload; in a file a kind of zero is looked up like any
    // other.
    if (ramMode && kindID.getID() == kNoPayload) return true;
    const GenObjectFactory::Entry* entry =
        GenObjectFactory::factory ? GenObjectFactory::factory->find(kindID.getID()) : nullptr;
    GenObject* made = entry && entry->make ? entry->make() : nullptr;
    if (!made) return false;
    payload = made;
    // write stores no payload version, so the registered one stands in for it.
    if (ramMode)
        payload->version.setID(entry->version);
    else
        payload->version.read(stream);
    payload->readExtra(stream);
    payload->doRead(stream);
    return true;
}

void Generator::write(Stream& stream) {
    // The layout below is the current one, whatever version the generator was read with. The order
    // and widths must match readCompactRecord.
    ID32(kCurrentVersion).write(stream);
    stream.writeShort(int16_t(reserved));
    stream.writeShort(int16_t(revivalDays));
    stream.writeByte(0); // the compact form stores no name
    stream.writeShort(int16_t(deathCount));
    stream.writeShort(int16_t(generationDay));
    stream.writeShort(int16_t(dayLimit));
    // The position loses its fraction before the offset is added: 10.7 with an offset of 0.5 gives
    // 10, where the plain sum of 11.2 would give 11.
    stream.writeShort(truncToShort(float(truncToShort(position.x)) + offset.x));
    stream.writeShort(truncToShort(float(truncToShort(position.y)) + offset.y));
    stream.writeShort(truncToShort(float(truncToShort(position.z)) + offset.z));
    if (!payload) {
        stream.writeInt(kNoPayload);
        return;
    }
    kindID.write(stream);
    payload->writeExtra(stream);
    payload->doWrite(stream);
}

// The limit day itself still counts: with a limit of 5 the generator works on day 5 and is expired
// on day 6. A limit of -1 means none.
bool Generator::isExpired() { return dayLimit != -1 && uint32_t(dayLimit) < currentDay(); }

void Generator::reserveResources() {
    if (!isExpired() && payload) payload->reserveResources(this, 1);
}

// From a file, each generator that has not expired starts its count and day afresh. From the
// compact form only those with kRevive go on; the others return with their creature pointer
// untouched.
void Generator::generate() {
    if (isExpired()) {
        spare = 0;
        creature = nullptr;
        return;
    }
    const int day = int(currentDay());
    if (!ramMode) {
        spare = 0;
        deathCount = 0;
        generationDay = day;
    } else if (!(reserved & kRevive)) {
        spare = 0;
        return;
    }
    creature = nullptr;
    if (!payload) return;
    // Made on day 3 with 2 revival days, it keeps its death count on day 4; on day 5 the count
    // goes to 0 and the day becomes 5. The payload is called in both cases and can read the count.
    if (ramMode && day >= generationDay + revivalDays) {
        generationDay = day;
        deathCount = 0;
    }
    creature = payload->generate(this);
    if (creature) creature->generator = this;
}

// Every death reported is counted, but the pointer is cleared only if the dead creature is the one
// it holds.
void Generator::informDeath(Creature* dead) {
    ++deathCount;
    if (dead == creature) creature = nullptr;
}

// False only for a dead pellet; a generator without a creature answers true.
bool Generator::needsSave() { return !creature || creature->isAlive() || !creature->isPellet(); }

bool Generator::loadCreature(Stream& stream) {
    if (!payload) return false;
    creature = payload->generate(this);
    if (!creature) return false;
    creature->generator = this;
    // Saving and loading pass the same flag from reserved, so that bit must not change between the
    // two.
    creature->load(stream, (reserved & kSavePosition) ? 1 : 0);
    return true;
}

void Generator::saveCreature(Stream& stream) {
    if (!creature) QUTException::panic(kGameGeneratorSource, 448, "Generaotr::saveCreature creature is 0\n");
    creature->save(stream, (reserved & kSavePosition) ? 1 : 0);
}

GeneratorMgr::GeneratorMgr() : currentVersion(kV01), storedVersion(kV00) {
    name = "GeneratorMgr";
    GenObjectFactory::createInstance();
}

GeneratorMgr::~GeneratorMgr() { clearGenerators(); }

// Each following link is read before its generator is deleted.
void GeneratorMgr::clearGenerators() {
    Generator* g = firstGen;
    while (g) {
        Generator* following = g->nextGen;
        delete g;
        g = following;
    }
    firstGen = nullptr;
    genCount = 0;
}

void GeneratorMgr::read(Stream& stream, const char* fileName) {
    clearGenerators();
    storedVersion.read(stream);
    // Any other version reads as the first, without a start direction.
    if (storedVersion != kV01 && storedVersion != kV00)
        std::printf("[PC Port] generator file %s: version {%s} is not one of its own; read without a start direction\n",
                    fileName ? fileName : "(unnamed)", storedVersion.getStr());
    startPosition.read(stream);
    // Only v0.1 carries this float; for other versions the direction keeps the value it had.
    if (storedVersion == kV01) startDirection = stream.readFloat();
    const int count = stream.readInt();
    Generator* last = nullptr;
    for (int i = 0; i < count; ++i) {
        rnd_note_generator_entry(i);
        auto* g = new Generator();
        g->owner = this;
        // Chained before it is read, so that a record that stops the reader
        // still belongs to the manager.
        g->prevGen = last;
        if (last)
            last->nextGen = g;
        else
            firstGen = g;
        last = g;
        ++genCount;
        const bool whole = g->read(stream);
        // A generator whose payload could not be read is still handed to the cache, and stays in
        // this manager's list and count.
        if (generatorCache) generatorCache->addGenerator(g);
        if (!whole) {
            // The rest of that record is a payload no one can read, so
            // nothing after it can be found either.
            std::printf("[PC Port] generator file %s: unknown kind {%s} in generator %d; the rest is not read\n",
                        fileName ? fileName : "(unnamed)", g->kindID.getStr(), i);
            break;
        }
    }
    rnd_note_generator_file(nullptr);
}

void GeneratorMgr::addChild(GeneratorMgr* mgr) {
    mgr->parentMgr = this;
    if (!childMgr) {
        childMgr = mgr;
        return;
    }
    // New children go to the end of the chain, so they keep the order in which they were added.
    GeneratorMgr* last = childMgr;
    while (last->nextMgr) last = last->nextMgr;
    last->nextMgr = mgr;
}

// Reaches this manager's own generators only, not those of its children.
void GeneratorMgr::setDayLimit(int limit) {
    for (Generator* g = firstGen; g; g = g->nextGen) g->dayLimit = limit;
}

void GeneratorMgr::reserveResources() {
    for (Generator* g = firstGen; g; g = g->nextGen) g->reserveResources();
}

void GeneratorMgr::generate() {
    for (Generator* g = firstGen; g; g = g->nextGen) g->generate();
}

// Covers this manager, the siblings after it and everything below them. The call on a child starts
// at the first one and follows the chain, so no child is missed.
void GeneratorMgr::setViewPosition(const Vector3f& position) {
    for (GeneratorMgr* m = this; m; m = m->nextMgr) {
        m->viewPosition = position;
        if (m->childMgr) m->childMgr->setViewPosition(position);
    }
}

} // namespace Game
