// The collision tree: a creature's collision parts as one tree, its searches,
// its pair tests against another tree and its bounding sphere.
#include "CollInfo.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "Sys/SphereGap.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "collinfoLocal.h"

namespace {

// A fresh part as the pool or the heap hands it over: the pool does not
// initialise its slots, and a slot may still carry the links of its last tree.
CollPart* takePart(CollPartMgr* mgr, int line, const char* message) {
    if (!mgr) return new CollPart;
    CollPart* part = mgr->birth();
    if (!part) QUTException::panic(kCollinfoSource, line, "%s", message);
    part->next = part->prev = part->parent = part->child = nullptr;
    part->baseRadius = part->radius = 0;
    part->offset = part->center = Vector3f();
    part->jointIndex = -1;
    part->tag = ID32();
    part->specialTag = ID32(kNoTag);
    part->code = 0;
    part->type = COLLTYPE_SPHERE;
    part->model = nullptr;
    part->extraWord = 0;
    return part;
}

} // namespace

namespace {

// Copies the part and everything below it by recursion. The siblings of the part first passed in
// are not followed, so a template needs one root to be copied whole.
CollPart* copyTemplate(CollPart* from, SysShape::Model* model, CollPartMgr* mgr) {
    CollPart* part = takePart(mgr, 1571, "collpart birth failed !\n");
    part->model = model;
    // Both radii start from the template's current radius; its baseRadius is not read.
    part->baseRadius = from->radius;
    part->radius = from->radius;
    part->tag = from->tag;
    part->specialTag = from->specialTag;
    part->offset = from->offset;
    part->type = from->type;
    part->jointIndex = from->jointIndex;
    part->extraWord = from->extraWord;
    part->code = from->code;
    for (CollPart* c = from->getChild(); c; c = c->getNext()) part->add(copyTemplate(c, model, mgr));
    return part;
}

// Siblings are walked by the loop and children by recursion. Only childless spheres and tubes with
// children are tested, and the delegate is called for each hit, not just the first.
void sphereAgainstChain(CollPart* chain, const Sys::Sphere& sphere, IDelegate1<CollPart*>* delegate) {
    for (CollPart* part = chain; part; part = part->getNext()) {
        if (part->hasChild()) {
            if (part->isTube()) {
                Sys::Tube tube;
                part->getTube(tube);
                Vector3f push;
                float ratio;
                if (tube.collide(sphere, push, ratio)) delegate->invoke(part);
            }
            // The children are searched even when the tube itself was missed, so a parent never
            // rules out what hangs below it.
            sphereAgainstChain(part->getChild(), sphere, delegate);
        } else if (part->isSphere()) {
            Sys::Sphere own;
            part->getSphere(own);
            if (own.intersect(sphere)) delegate->invoke(part);
        }
    }
}

} // namespace

namespace {

// Stops quietly at capacity: with 20 parts and room for 16, the last four in walk order are left
// out and 16 is returned.
int collectParts(CollPart* root, CollPart** out, int capacity) {
    PartWalk walk(root);
    int count = 0;
    while (count < capacity) {
        CollPart* part = walk.next();
        if (!part) break;
        out[count++] = part;
    }
    return count;
}

} // namespace

// --- CollTree ----------------------------------------------------------------

CollTree::CollTree() : root(nullptr), mgr(nullptr) {}

// Only the sphere's radius is used. The offset is zero, so sphere.center has no effect on the
// part.
void CollTree::createSingleSphere(SysShape::MtxObject* model, int jointIndex, const Sys::Sphere& sphere,
                                  CollPartMgr* mgr_) {
    CollPart* part = takePart(mgr_, 446, "collpart birth failed : single sphere\n");
    part->model = model;
    part->jointIndex = jointIndex;
    part->tag = ID32(makeID32("root"));
    part->baseRadius = sphere.radius;
    part->radius = sphere.radius;
    part->offset = Vector3f();
    root = part;
    mgr = mgr_;
}

void CollTree::createFromFactory(SysShape::Model* model, CollPartFactory* factory, CollPartMgr* mgr_) {
    mgr = mgr_;
    if (factory) root = copyTemplate(factory, model, mgr_);
}

// Acts only on pool parts; a tree built without a pool goes through deleteHeapParts instead.
// Clearing mgr makes a second call return at once.
void CollTree::release() {
    if (!mgr) return;
    PartWalk walk(root);
    while (CollPart* part = walk.next()) mgr->kill(part);
    // The slots may be handed to another tree from now on.
    root = nullptr;
    mgr = nullptr;
}

void CollTree::deleteHeapParts() {
    if (mgr || !root) return;
    // The parts are gathered before the first delete, so the walk never stands on a freed part.
    // Each is deleted singly, which requires that a part's destructor leave its children alone.
    std::vector<CollPart*> parts;
    PartWalk walk(root);
    while (CollPart* part = walk.next()) parts.push_back(part);
    for (CollPart* part : parts) delete part;
    root = nullptr;
}

void CollTree::attachModel(SysShape::Model* model) {
    PartWalk walk(root);
    while (CollPart* part = walk.next()) part->model = model;
}

void CollTree::update() {
    PartWalk walk(root);
    while (CollPart* part = walk.next()) part->update();
}

// The first match in walk order wins, so a later part with the same tag is not found here.
CollPart* CollTree::getCollPart(uint32_t tag) {
    PartWalk walk(root);
    while (CollPart* part = walk.next()) {
        if (part->tag == tag) return part;
    }
    return nullptr;
}

int CollTree::getParts(CollPart** out, int capacity) { return collectParts(root, out, capacity); }

CollPart* CollTree::getBoundingSphere(Sys::Sphere& out) {
    // On an empty tree out is left untouched; check the returned part before reading it.
    if (!root) return nullptr;
    out.center = root->center;
    out.radius = root->radius;
    return root;
}

void CollTree::checkCollision(const Sys::Sphere& sphere, IDelegate1<CollPart*>* delegate) {
    sphereAgainstChain(root, sphere, delegate);
}

void CollTree::checkCollisionMulti(CollTree* other, PairDelegate* delegate) {
    if (!root || !other->root) return;
    PairSearch search(this, other, delegate);
    for (int ia = search.ownRoot(); ia >= 0; ia = search.nextOf(ia)) {
        for (int ib = search.otherRootNumber(); ib >= 0; ib = search.nextOf(ib)) {
            CollPart* a = search.partOf(ia);
            CollPart* b = search.partOf(ib);
            // A pair without a sphere on either side is dropped before pairTest, and its children
            // are not visited from here either.
            if (!(a->isSphere() || b->isSphere())) continue;
            if (a->type > COLLTYPE_TUBETREE || b->type > COLLTYPE_TUBETREE) continue;
            Vector3f push;
            if (!pairTest(a, b, push)) continue;
            // An overlapping group is not reported itself; the search goes on to its children,
            // taking this tree's side first when both are groups.
            if (a->isGroup() || (a->isTube() && b->isGroup())) {
                search.visit(search.childOf(ia), ib);
            } else if (b->isGroup()) {
                search.visit(ia, search.childOf(ib));
            } else {
                delegate->invoke(a, b, push);
                if (a->hasChild()) {
                    search.visit(search.childOf(ia), ib);
                } else {
                    // Reached whenever a is childless, even if b is too, so visit has to accept
                    // whatever childOf gives for a childless part.
                    search.visit(ia, search.childOf(ib));
                }
            }
        }
    }
}

// Follows a single path without turning back. With siblings a1, a2 against b1, b2 and no hits, it
// tries a1-b1, a2-b1 and a2-b2, then returns false. The push vector is meaningful only when the
// result is true.
bool CollTree::findFirstContact(CollTree* other, CollPart*& part, CollPart*& otherPart, Vector3f& push) {
    CollPart* a = root;
    CollPart* b = other->root;
    while (a && b) {
        if (!pairTest(a, b, push)) {
            if (a->next) {
                a = a->getNext();
            } else {
                b = b->getNext();
            }
            continue;
        }
        if (a->isGroup() || (a->isTube() && a->hasChild() && b->isGroup())) {
            a = a->getChild();
        } else if (!a->hasChild() && b->isGroup()) {
            b = b->getChild();
        } else {
            part = a;
            otherPart = b;
            return true;
        }
    }
    return false;
}

CollPart* CollTree::findNearestPart(Condition<CollPart>* condition, const Vector3f& point) {
    CollPart* parts[256];
    const int count = collectParts(root, parts, 256);
    CollPart* best = nullptr;
    float bound = 128000.0f;
    for (int i = 0; i < count; ++i) {
        CollPart* part = parts[i];
        if (!part->isSphere()) continue;
        if (condition && !condition->satisfy(part)) continue;
        // Squared distance less squared radius, not the gap to the surface. Radius 10 at distance
        // 15 scores 225 - 100 = 125, while radius 1 at distance 11 scores 121 - 1 = 120 and wins,
        // though its surface is farther away.
        const float d = part->center.sqrDistance(point) - part->radius * part->radius;
        // The starting bound is also a cutoff: a part scoring 128000 or more is never returned. On
        // equal scores the earlier part stays.
        if (d < bound) {
            bound = d;
            best = part;
        }
    }
    return best;
}

CollPart* CollTree::getRandomCollPart() {
    CollPart* parts[16];
    const int count = collectParts(root, parts, 16);
    if (count == 0) return nullptr;
    const float r = pc_rand_fraction();
    // Truncation picks the index: 5 parts and r = 0.5 give 2. r must stay below 1, or the index
    // would pass the filled entries. Only the first 16 parts in walk order can be drawn.
    return parts[int(r * float(count))];
}
