// A payload kind of the tests' own ("test", latest version "0007") that
// creates plain creatures and counts its calls, and the reset of the
// generators' process-wide state between tests.
#pragma once

#include <string>
#include <vector>

#include "Game/Creature.h"
#include "Game/Generator.h"
#include "Game/GeneratorCache.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/PlayData/PlayData.h"
#include "Stream.h"

namespace gentest {

constexpr uint32_t kTestKind = makeID32("test");
constexpr uint32_t kTestVersion = makeID32("0007");

// A creature whose saved state is one int.
struct TestCreature : Game::Creature {
    Vector3f spot; // where it was born or placed
    int state = 0;
    Vector3f getPosition() override { return spot; }
    void doSave(Stream& s) override { s.writeInt(state); }
    void doLoad(Stream& s) override { state = s.readInt(); }
    void onSetPosition(const Vector3f& p) override { spot = p; }
};

struct Created {
    std::vector<TestCreature*> creatures;
    int16_t typeID = 2; // enemy, unless a test makes pellets
    int lastDeathCount = -1;
    std::vector<std::string> steps; // "reserve" and "generate", as the payloads were asked
    ~Created() {
        for (TestCreature* c : creatures) delete c;
    }
};
inline Created& created() {
    static Created c;
    return c;
}

struct TestPayload : Game::GenObject {
    TestPayload()
        : GenObject(kTestKind, "test payload", "creates test creatures"), hp(this, makeID32("p000"), "hp", 5, 0, 99) {}
    Game::Creature* birth(Game::GenArg&) override { return nullptr; }
    void reserveResources(Game::Generator*, int) override { created().steps.push_back("reserve"); }
    Game::Creature* generate(Game::Generator* g) override {
        created().steps.push_back("generate");
        created().lastDeathCount = g->deathCount;
        auto* c = new TestCreature();
        c->spot = g->getBirthPosition();
        c->state = hp.value;
        c->typeID = created().typeID;
        created().creatures.push_back(c);
        return c;
    }
    Parm<int> hp;
};

inline Game::GenObject* makeTestPayload() { return new TestPayload(); }

// Fresh registry with the test kind, day 0, RAM mode off.
inline void resetGenerators() {
    // The test's registry lies on the test's own heap or the host's, which
    // outlive it: it is freed before the pointer is dropped.
    delete Game::GenObjectFactory::factory;
    Game::GenObjectFactory::clear();
    Game::GenObjectFactory::createInstance();
    Game::GenObjectFactory::factory->add(kTestKind, makeTestPayload, "test kind", kTestVersion);
    Game::ramMode = false;
    Game::Play::setDay(0);
    for (TestCreature* c : created().creatures) delete c;
    created().creatures.clear();
    created().steps.clear();
    created().typeID = 2;
}

// Keeps the global generator cache (the play data's, when it exists) out of a
// test's way and puts it back afterwards.
struct CacheAside {
    CacheAside() : saved(Game::generatorCache) { Game::generatorCache = nullptr; }
    ~CacheAside() { Game::generatorCache = saved; }
    Game::GeneratorCache* saved;
};

inline void setDay(uint32_t day) { Game::Play::setDay(day); }

// A text stream over the bytes of a file held by the test.
struct TextStream {
    explicit TextStream(const std::string& text)
        : bytes(text.begin(), text.end()), stream(bytes.data(), int(bytes.size())) {
        stream.mode = STREAM_MODE_TEXT;
        stream.tabDepth = 0;
    }
    std::vector<uint8_t> bytes;
    RamStream stream;
};

} // namespace gentest
