// Onyons, the ship and plants as the Zibbis' crop, enter and exit actions
// meet them: bodies of hand-placed collision parts without joints (each part
// stays where the test puts it), and an onyon that writes down whom it takes
// in instead of killing it.
#pragma once

#include <memory>
#include <vector>

#include "CollInfo.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemPlant.h"
#include "ID32.h"
#include "Vector3.h"

namespace onyontest {

// Parts owned by the test; the tree links them.
struct PartTree {
    CollPart* add(CollPart* parent, uint32_t tag, const Vector3f& centre, uint8_t type, float radius = 5.0f) {
        parts.push_back(std::make_unique<CollPart>());
        CollPart* part = parts.back().get();
        part->tag = ID32(tag);
        part->center = centre;
        part->type = type;
        part->baseRadius = part->radius = radius;
        if (parent)
            parent->add(part);
        else
            tree.root = part;
        return part;
    }

    CollTree tree;
    std::vector<std::unique_ptr<CollPart>> parts;
};

// An onion whose three legs run from high up at its body (the tube's start)
// down and out to a foot on the ground (its end); the foot part stands at
// the tube's end.
struct FakeOnyon : Game::Onyon {
    static constexpr float kLegHeight = 80.0f;
    static constexpr float kLegReach = 60.0f; // straight out, so a leg is 100 long

    explicit FakeOnyon(const Vector3f& at = Vector3f(), int kind_ = 0) {
        position = at;
        kind = kind_;
        if (kind_ == kKindShip) typeID = kTypeUfo;
        CollPart* root = body.add(nullptr, makeID32("root"), at + Vector3f(0, kLegHeight, 0), COLLTYPE_SPHERE, 40.0f);
        const uint32_t legs[] = {makeID32("leg1"), makeID32("leg2"), makeID32("leg3")};
        const uint32_t feet[] = {makeID32("fot1"), makeID32("fot2"), makeID32("fot3")};
        const Vector3f out[] = {{kLegReach, 0, 0}, {0, 0, kLegReach}, {-kLegReach, 0, 0}};
        for (int i = 0; i < kLegCount; ++i) {
            const Vector3f top = at + Vector3f(0, kLegHeight, 0);
            CollPart* leg = body.add(root, legs[i], top, COLLTYPE_TUBE);
            body.add(leg, makeID32("knee"), at + out[i], COLLTYPE_SPHERE);
            body.add(root, feet[i], at + out[i], COLLTYPE_SPHERE);
        }
        collTree = &body.tree;
    }
    ~FakeOnyon() override { collTree = nullptr; }

    void takeIn(Game::Zibbi* zibbi) override {
        takenIn.push_back(zibbi);
        if (reallyTakesIn) Onyon::takeIn(zibbi);
    }

    PartTree body;
    std::vector<Game::Zibbi*> takenIn;
    bool reallyTakesIn = false; // also count and kill, as the onyon does
};

// A plant whose stem rises from its position: `tubes` stem tubes of
// `tubeLength` each, straight up, then the part tagged "tops".
struct FakePlant : Game::ItemPlant::Plant {
    static constexpr float kTopsRadius = 10.0f;

    explicit FakePlant(const Vector3f& at, int tubes = 2, float tubeLength = 50.0f) : at_(at) {
        CollPart* part = stem.add(nullptr, makeID32("root"), at, COLLTYPE_SPHERE, 30.0f);
        for (int i = 0; i < tubes; ++i) {
            part = stem.add(part, makeID32("stem"), at + Vector3f(0, tubeLength * float(i), 0), COLLTYPE_TUBETREE);
            stemParts.push_back(part);
        }
        tops = stem.add(part, makeID32("tops"), at + Vector3f(0, tubeLength * float(tubes), 0), COLLTYPE_SPHERE,
                        kTopsRadius);
        collTree = &stem.tree;
        fruitCount = 1;
    }
    ~FakePlant() override { collTree = nullptr; }
    // The croppers ask only whether fruit is there.
    bool hasFruit() override { return fruitCount > 0; }
    int fruitCount = 0;

    Vector3f getPosition() override { return at_; }

    Vector3f at_;
    PartTree stem;
    std::vector<CollPart*> stemParts;
    CollPart* tops = nullptr;
};

} // namespace onyontest
