// The pair search of two collision trees (CollTree::checkCollisionMulti)
// read step by step from its rules, on the parts themselves: the pair tests
// it makes and the pairs it hands on, in order. A pair of parts taken again
// would only repeat its test, its call and its visits (they depend on the
// two parts alone), so each is taken once, where the rules first come to it.
// The test of the search holds it to these steps, and its benchmark's floor
// makes the same tests bare.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "CollInfo.h"

namespace zbtest {

// One pair test of the search, and whether the pair went to the delegate.
struct CollPairStep {
    CollPart* a;
    CollPart* b;
    bool handedOn;
    Vector3f push; // the test's, where the pair went on
};

class CollPairRules {
public:
    // The steps of one search of `one` against `other` (the same tree for a
    // tree against itself).
    static std::vector<CollPairStep> stepsOf(CollTree& one, CollTree& other) {
        CollPairRules rules;
        if (one.root && other.root) rules.top(one.root, other.root);
        return rules.steps_;
    }

    // The pairs the search hands on, in order.
    static std::vector<CollPairStep> pairsOf(CollTree& one, CollTree& other) {
        std::vector<CollPairStep> handed;
        for (const CollPairStep& step : stepsOf(one, other))
            if (step.handedOn) handed.push_back(step);
        return handed;
    }

private:
    bool test(CollPart* a, CollPart* b, Vector3f& push) {
        const bool touch = a->collide(b, push);
        steps_.push_back({a, b, false, push});
        return touch;
    }
    void handOn(const Vector3f& push) {
        steps_.back().handedOn = true;
        steps_.back().push = push;
    }

    // The two root chains, every pair.
    void top(CollPart* rootA, CollPart* rootB) {
        for (CollPart* a = rootA; a; a = a->getNext()) {
            for (CollPart* b = rootB; b; b = b->getNext()) {
                if (!(a->isSphere() || b->isSphere())) continue;
                if (a->type > COLLTYPE_TUBETREE || b->type > COLLTYPE_TUBETREE) continue;
                Vector3f push;
                if (!test(a, b, push)) continue;
                if (a->isGroup() || (a->isTube() && b->isGroup())) {
                    visit(a->getChild(), b);
                } else if (b->isGroup()) {
                    visit(a, b->getChild());
                } else {
                    handOn(push);
                    if (a->hasChild()) {
                        visit(a->getChild(), b);
                    } else {
                        visit(a, b->getChild());
                    }
                }
            }
        }
    }

    // Each part of chain A against each part of chain B, in order.
    void visit(CollPart* chainA, CollPart* chainB) {
        if (!chainA || !chainB) return;
        for (CollPart* a = chainA; a; a = a->getNext()) {
            for (CollPart* b = chainB; b; b = b->getNext()) {
                if (taken_.insert({a, b}).second) step(a, b);
            }
        }
    }

    void step(CollPart* a, CollPart* b) {
        // 1. to 3.: pairs that are not tested.
        if (a->isTube() && !b->isSphere()) return visit(b, a->getChild());
        if (a->type > COLLTYPE_TUBETREE) {
            if (b->isTube()) visit(a, b->getChild());
            return;
        }
        if (a->isSphere() && b->type > COLLTYPE_TUBETREE) return;
        // 4. the test; a missed tube still leads on.
        Vector3f push;
        if (!test(a, b, push)) {
            if (a->isTube()) {
                visit(b, a->getChild());
            } else if (b->isTube()) {
                visit(a, b->getChild());
            }
            return;
        }
        // 5. a contact of a grouping part (a part with children that is no
        // tube) leads below it.
        if (a->isGroup()) {
            if (b->hasChild()) {
                visit(a->getChild(), b);
            } else {
                visit(b, a->getChild());
            }
            return;
        }
        if (a->isTube() && a->hasChild() && b->isGroup()) return visit(a->getChild(), b);
        if (!a->hasChild() && b->isGroup()) return visit(a, b->getChild());
        // 6. the pair goes on, then the search below it.
        handOn(push);
        if (b->hasChild()) {
            visit(a, b->getChild());
        } else if (a->hasChild()) {
            visit(b, a->getChild());
        }
    }

    std::vector<CollPairStep> steps_;
    std::set<std::pair<CollPart*, CollPart*>> taken_;
};

} // namespace zbtest
