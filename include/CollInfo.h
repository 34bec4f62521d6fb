// Collision parts: the spheres and tubes of a creature's collision tree, a
// CNode tree named by four-character tags. Only what the searches over parts
// need is here so far: the tree links, the tag and the mouth query.
#pragma once

#include "CNode.h"
#include "Condition.h"
#include "ID32.h"

class CollPart : public CNode {
public:
    CollPart() : tag(makeID32("root")) { name = "CollPart"; }

    bool hasChild() const { return child != nullptr; }
    // True for a part that is a mouth (a MouthCollPart).
    virtual bool isMouth() { return false; }

    ID32 tag;
};

// A collision part that holds a creature in its mouth.
class MouthCollPart : public CollPart {
public:
    bool isMouth() override { return true; }
};

// Accepts any leaf part: a part without children whose tag matches "****"
// ('*' the wildcard).
class FindCondition final : public Condition<CollPart> {
public:
    bool satisfy(CollPart* part) override { return !part->hasChild() && part->tag.match(makeID32("****"), '*'); }
};
