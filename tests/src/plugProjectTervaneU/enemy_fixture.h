// An enemy the test drives: its kind id, body radius and position, whether it
// is underground, out of reach, in water or attackable, whether it takes the
// hits it is sent, an optional hit record, and a body of collision parts made
// by hand (stickable or not). Every attack it receives is written down.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "CollInfo.h"
#include "Game/Enemies/EnemyBase.h"
#include "tests/support/test_enemy.h"
#include "Game/Interaction.h"
#include "ID32.h"
#include "SysShape/AnimMgr.h"
#include "tests/support/anim_list_fixture.h"

namespace enemytest {

struct ReceivedAttack {
    float damage;
    CollPart* part;
    Game::Creature* sender;
};

struct FakeEnemy : zbtest::TestEnemy {
    explicit FakeEnemy(int kind_ = -1, float bodyRadius_ = 15.0f) : kind(kind_), bodyRadius(bodyRadius_) {
        typeID = kTypeTeki;
        // As a born enemy: alive with life left.
        life = 1.0f;
        statusFlags |= Alive;
    }

    int getEnemyTypeID() override { return kind; }
    bool releasesFollowers() override { return releases; }
    int getPomColour() override { return pomColour; }
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(getPosition(), bodyRadius); }
    bool isOutOfReach() override { return outOfReach; }
    bool inWater() override { return inWaterAnswer; }
    bool isAttackable() override { return attackable; }
    Game::HitRecord* getHitRecord() override { return hasHitRecord ? &hitRecord : nullptr; }
    bool stimulate(Game::Interaction& interaction) override {
        if (auto* attack = dynamic_cast<Game::InteractAttack*>(&interaction))
            attacks.push_back({attack->mDamage, attack->mCollPart, attack->mCreature});
        return takesHits;
    }

    void putAt(const Vector3f& p) {
        baseMatrix.setTranslation(p);
        position = p;
    }
    void setUnderground(bool on) { statusFlags = on ? (statusFlags | Underground) : 0; }

    // A sphere part at a world centre; the first part made is the body's root,
    // later ones hang below it.
    CollPart* addPart(const char (&tag)[5], const Vector3f& centre, float radius, bool stickable) {
        CollPart& p = parts.emplace_back();
        p.tag = ID32(makeID32(tag));
        p.specialTag = ID32(stickable ? makeID32("s___") : makeID32("____"));
        p.center = centre;
        p.radius = p.baseRadius = radius;
        p.type = COLLTYPE_SPHERE;
        if (!tree.root)
            tree.root = &p;
        else
            tree.root->add(&p);
        collTree = &tree;
        return &p;
    }

    int kind;
    float bodyRadius;
    bool outOfReach = false;
    bool inWaterAnswer = false;
    bool attackable = true;
    bool takesHits = true;
    bool releases = false;
    int pomColour = -1;
    bool hasHitRecord = false;
    Game::HitRecord hitRecord;
    std::vector<ReceivedAttack> attacks;
    std::deque<CollPart> parts;
    CollTree tree;
};

} // namespace enemytest
