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

namespace {

const char* const kCollinfoSource = "plugProjectTervaneU/collinfo";
constexpr uint32_t kNoTag = makeID32("____");

// The parts of a tree in walk order: a part, then everything reachable from
// its next sibling, then everything reachable from its first child. An
// explicit stack keeps long sibling chains off the call stack; it lives on
// the walker's frame up to a size no body reaches, so the walks of every
// frame take nothing from the heap.
class PartWalk {
public:
    explicit PartWalk(CollPart* root) {
        if (root) push(root);
    }
    CollPart* next() {
        CollPart* part = pop();
        if (!part) return nullptr;
        if (part->child) push(part->getChild());
        if (part->next) push(part->getNext());
        return part;
    }

private:
    static constexpr int kInline = 128;

    void push(CollPart* part) {
        if (count < kInline) {
            pending[count++] = part;
        } else {
            more.push_back(part);
        }
    }
    CollPart* pop() {
        if (!more.empty()) {
            CollPart* part = more.back();
            more.pop_back();
            return part;
        }
        return count > 0 ? pending[--count] : nullptr;
    }

    CollPart* pending[kInline];
    int count = 0;
    std::vector<CollPart*> more;
};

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

// The joint's world matrix of a part; none without a model or a joint the
// model has (an index from a file may name any joint). A shape that is no
// model answers its one matrix for any joint.
pc_mtx34* jointMatrix(SysShape::MtxObject* shape, int jointIndex) {
    if (!shape || jointIndex < 0) return nullptr;
    if (shape->isModel() && jointIndex >= static_cast<SysShape::Model*>(shape)->jointCount) return nullptr;
    return shape->getMatrix(jointIndex);
}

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

CollPart* copyTemplate(CollPart* from, SysShape::Model* model, CollPartMgr* mgr) {
    CollPart* part = takePart(mgr, 1571, "collpart birth failed !\n");
    part->model = model;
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

// The pair test; the push moves `a` out of `b`.
bool pairTest(CollPart* a, CollPart* b, Vector3f& push) {
    if (a->type > COLLTYPE_TUBETREE || b->type > COLLTYPE_TUBETREE) return false;
    if (a->isSphere() && b->isSphere()) {
        Sys::Sphere sa, sb;
        a->getSphere(sa);
        b->getSphere(sb);
        return sa.pushApart(sb, push);
    }
    float ratio;
    Sys::Tube tube;
    Sys::Sphere sphere;
    if (a->isSphere()) {
        b->getTube(tube);
        a->getSphere(sphere);
        return tube.collide(sphere, push, ratio);
    }
    if (b->isSphere()) {
        // The tube test pushes the sphere (b) out of the tube; the pair's
        // push is a's.
        a->getTube(tube);
        b->getSphere(sphere);
        if (!tube.collide(sphere, push, ratio)) return false;
        push = -push;
        return true;
    }
    return false;
}

using PairDelegate = IDelegate3<CollPart*, CollPart*, Vector3f&>;

// One search of a tree against another (or against itself), below the roots;
// see CollTree::checkCollisionMulti. Each visit of a chain against a chain
// walks the whole rest of both chains, and the calls that put the other
// tree's chain first walk it again from every later part, so the same pairs
// come round by many paths, more of them with every level of depth. What a
// pair of parts does (its test, its call, the visits it makes) depends on
// the two parts alone, which a search does not move, and a pair's visits
// only reach pairs one level deeper than itself: so a pair taken again would
// only repeat calls already made. Each is taken once; the delegate sees the
// first calls in their order.
//
// The parts are numbered for the search, each chain's parts in a row, with
// their links as numbers. A visit takes the rest of chain A from a part
// against the rest of chain B from a part, so what has been taken of one
// part against one chain is always a tail of that chain: one count per part
// and chain of the other side says how long, and the counts of a chain's
// parts against a chain never fall from one part to the next (each visit
// raises them to the same tail from its first part on). A visit so takes
// its new pairs without looking at any pair taken before, and stops at the
// first part whose tail it already has. Trees of up to kInlineParts parts
// and kInlineTails counts keep everything on the searcher's frame, so the
// searches of every frame take nothing from the heap.
class PairSearch {
public:
    PairSearch(CollTree* one, CollTree* other, PairDelegate* onPair) : delegate(onPair) {
        ownChains = number(one->root);
        ownCount = numbered;
        if (one == other) {
            otherChains = ownChains;
        } else {
            otherChains = number(other->root);
        }
        reserveTails();
    }

    // The root chain's parts of either tree by number: this tree's first.
    int ownRoot() const { return 0; }
    int otherRootNumber() const { return ownCount < numbered ? ownCount : 0; }
    int nextOf(int part) const { return part + 1 < nodes[part].end ? part + 1 : -1; }
    int childOf(int part) const { return nodes[part].child; }
    CollPart* partOf(int part) const { return nodes[part].part; }

    // Each part of chain A from `chainA` on against each part of chain B from
    // `chainB` on, in order, leaving out the pairs taken before.
    void visit(int chainA, int chainB) {
        if (chainA < 0 || chainB < 0) return;
        const int endA = nodes[chainA].end;
        const int endB = nodes[chainB].end;
        const uint32_t tail = uint32_t(endB - chainB);
        uint32_t* taken = tailsOf(chainA) + nodes[chainB].chain;
        const size_t stride = chainA < ownCount ? size_t(otherChains) : size_t(ownChains);
        for (int a = chainA; a < endA; ++a, taken += stride) {
            const uint32_t had = *taken;
            if (had >= tail) return; // and so has every later part of chain A
            *taken = tail;
            const int stop = endB - int(had);
            for (int b = chainB; b < stop; ++b) takePair(a, b);
        }
    }

private:
    static constexpr int kInlineParts = 128;
    static constexpr size_t kInlineTails = 1536;

    struct Node {
        CollPart* part;
        int end;   // one past the last part of its chain
        int child; // the first part of its children's chain; -1: none
        int chain; // its chain's number within its tree
    };

    // Numbers a tree: its root chain in a row, then, part by part in number
    // order, the chain of each part's children in a row after all numbered
    // so far. Answers the tree's count of chains.
    int number(CollPart* root) {
        const int first = numbered;
        int chains = 0;
        appendChain(root, chains++);
        for (int at = first; at < numbered; ++at) {
            if (CollPart* children = nodes[at].part->getChild()) {
                nodes[at].child = numbered;
                appendChain(children, chains++);
            }
        }
        return chains;
    }

    void appendChain(CollPart* chain, int chainNumber) {
        const int first = numbered;
        for (CollPart* part = chain; part; part = part->getNext()) {
            if (numbered == capacity) growNodes();
            nodes[numbered++] = {part, 0, -1, chainNumber};
        }
        for (int at = first; at < numbered; ++at) nodes[at].end = numbered;
    }

    void growNodes() {
        if (nodes == inlineNodes) heapNodes.assign(inlineNodes, inlineNodes + numbered);
        capacity *= 2;
        heapNodes.resize(size_t(capacity));
        nodes = heapNodes.data();
    }

    // A count per part and chain of the other side: this tree's parts
    // against the other's chains, then the other's parts against this
    // tree's chains (for a tree against itself, its parts against its own
    // chains).
    void reserveTails() {
        const size_t count = size_t(ownCount) * size_t(otherChains) + size_t(numbered - ownCount) * size_t(ownChains);
        if (count <= kInlineTails) {
            tails = inlineTails;
            std::fill(tails, tails + count, 0u);
        } else {
            heapTails.assign(count, 0u);
            tails = heapTails.data();
        }
    }

    uint32_t* tailsOf(int part) {
        if (part < ownCount) return tails + size_t(part) * size_t(otherChains);
        return tails + size_t(ownCount) * size_t(otherChains) + size_t(part - ownCount) * size_t(ownChains);
    }

    // One pair: where its test leads, or the call.
    void takePair(int ia, int ib) {
        CollPart* a = partOf(ia);
        CollPart* b = partOf(ib);
        if (a->isTube() && !b->isSphere()) return visit(ib, childOf(ia));
        if (a->type > COLLTYPE_TUBETREE) {
            if (b->isTube()) visit(ia, childOf(ib));
            return;
        }
        if (a->isSphere() && b->type > COLLTYPE_TUBETREE) return;
        // Two spheres make their push only for a pair handed on: most pairs
        // lead the search on or end it, and the push's divisions cost more
        // than the test. The gap stays apart from the tube tests' push,
        // whose address they take, so that it is kept in registers.
        const bool spheres = a->isSphere() && b->isSphere();
        Sys::SphereGap gap{};
        Vector3f push;
        const bool touch = spheres ? gap.measure(Sys::Sphere(a->center, a->radius), Sys::Sphere(b->center, b->radius))
                                   : pairTest(a, b, push);
        if (!touch) {
            if (a->isTube()) {
                visit(ib, childOf(ia));
            } else if (b->isTube()) {
                visit(ia, childOf(ib));
            }
            return;
        }
        if (a->isGroup()) {
            if (b->hasChild()) {
                visit(childOf(ia), ib);
            } else {
                visit(ib, childOf(ia));
            }
            return;
        }
        if (a->isTube() && a->hasChild() && b->isGroup()) return visit(childOf(ia), ib);
        if (!a->hasChild() && b->isGroup()) return visit(ia, childOf(ib));
        if (spheres) push = gap.push();
        delegate->invoke(a, b, push);
        if (b->hasChild()) {
            visit(ia, childOf(ib));
        } else if (a->hasChild()) {
            visit(ib, childOf(ia));
        }
    }

    PairDelegate* delegate;
    int numbered = 0;
    int ownCount = 0;
    int ownChains = 0;
    int otherChains = 0;
    int capacity = kInlineParts;
    Node* nodes = inlineNodes;
    uint32_t* tails = nullptr;
    Node inlineNodes[kInlineParts];
    uint32_t inlineTails[kInlineTails];
    std::vector<Node> heapNodes;
    std::vector<uint32_t> heapTails;
};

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
            sphereAgainstChain(part->getChild(), sphere, delegate);
        } else if (part->isSphere()) {
            Sys::Sphere own;
            part->getSphere(own);
            if (own.intersect(sphere)) delegate->invoke(part);
        }
    }
}

// The frame a sticker on a part lives in: the joint's frame moved to the
// offset, or, for a part without a joint, the world frame moved to its centre.
void stickFrame(CollPart* part, Matrix34f& out) {
    if (jointMatrix(part->model, part->jointIndex)) {
        part->getWorldMatrix(out);
    } else {
        out.makeIdentity();
        out.setTranslation(part->center);
    }
}

void setRotationColumns(Matrix34f& out, const Vector3f& x, const Vector3f& y, const Vector3f& z) {
    const Vector3f* columns[3] = {&x, &y, &z};
    for (int c = 0; c < 3; ++c) {
        out.m[0][c] = columns[c]->x;
        out.m[1][c] = columns[c]->y;
        out.m[2][c] = columns[c]->z;
    }
}

Vector3f normalised(Vector3f v) {
    v.normalise();
    return v;
}

// --- the template reader --------------------------------------------------

// Whether the next value of a record is there: a token in a text stream, the
// bytes of the value in a binary one.
bool valueFollows(Stream& stream, int width) {
    if (stream.isTextMode()) return textTokenFollows(stream);
    const int64_t left = streamBytesLeft(stream);
    return left < 0 || left >= width;
}

struct RecordReader {
    Stream& stream;
    bool ok = true;

    template <typename T>
    T value(T (Stream::*read)(), int width) {
        if (!ok || !valueFollows(stream, width)) {
            ok = false;
            return T();
        }
        return (stream.*read)();
    }
    void id(ID32& out) {
        if (!ok || !valueFollows(stream, 4)) {
            ok = false;
            return;
        }
        out.read(stream);
    }
};

void deleteChain(CNode* chain) {
    while (chain) {
        CNode* next = chain->next;
        deleteChain(chain->child);
        delete chain;
        chain = next;
    }
}

// One record and its subtree into `part`. Children are linked as they are
// read, so a refused file leaves a tree its caller can free.
bool readRecord(Stream& stream, CollPart* part, int depth) {
    if (depth > CollPartFactory::kMaxDepth) return false;
    RecordReader in{stream};
    const int32_t childCount = in.value(&Stream::readInt, 4);
    part->baseRadius = in.value(&Stream::readFloat, 4);
    part->radius = part->baseRadius;
    in.id(part->tag);
    in.id(part->specialTag);
    part->offset.x = in.value(&Stream::readFloat, 4);
    part->offset.y = in.value(&Stream::readFloat, 4);
    part->offset.z = in.value(&Stream::readFloat, 4);
    part->jointIndex = in.value(&Stream::readInt, 4);
    part->code = in.value(&Stream::readShort, 2);
    if (!in.ok) return false;
    CollPart* last = nullptr;
    for (int32_t i = 0; i < childCount; ++i) {
        auto* child = new CollPart;
        child->model = part->model;
        // Appended by hand: CNode::add walks the whole chain for every child.
        child->parent = part;
        child->prev = last;
        if (last) {
            last->next = child;
        } else {
            part->child = child;
        }
        last = child;
        if (!readRecord(stream, child, depth + 1)) return false;
    }
    return true;
}

CollPartFactory* readTemplate(void* data, int32_t size, const char* name) {
    RamStream stream(data, size < 0 ? 0 : size);
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    auto* factory = new CollPartFactory;
    if (factory->read(stream)) return factory;
    std::printf("[CollPart] %s: cut short or nested deeper than %d levels; no collision parts\n", name,
                CollPartFactory::kMaxDepth);
    std::fflush(stdout);
    delete factory;
    return nullptr;
}

} // namespace

// --- CollPart ---------------------------------------------------------------

CollPart::CollPart()
    : baseRadius(0),
      radius(0),
      jointIndex(-1),
      specialTag(kNoTag),
      code(0),
      type(COLLTYPE_SPHERE),
      model(nullptr),
      extraWord(0) {
    name = "CollPart";
}

bool CollPart::collide(CollPart* other, Vector3f& push) { return pairTest(this, other, push); }

bool CollPart::isStickable() { return specialTag.match(makeID32("s***"), '*'); }

void CollPart::makeTubeTree() {
    type = hasChild() ? COLLTYPE_TUBETREE : COLLTYPE_SPHERE;
    for (CollPart* c = getChild(); c; c = c->getNext()) c->makeTubeTree();
}

void CollPart::setScale(float scale) {
    for (CollPart* p = this; p; p = p->getNext()) {
        p->radius = p->baseRadius * scale;
        if (p->child) p->getChild()->setScale(scale);
    }
}

void CollPart::getSphere(Sys::Sphere& out) {
    if (type != COLLTYPE_SPHERE) QUTException::panic(kCollinfoSource, 1289, "Z2Assert");
    out.center = center;
    out.radius = radius;
}

void CollPart::getTube(Sys::Tube& out) {
    if (!isTube()) QUTException::panic(kCollinfoSource, 1295, "Z2Assert");
    // A tube part without a child (a type set by hand) is a tube of length 0,
    // which touches nothing.
    const CollPart* end = child ? getChild() : this;
    out.start = center;
    out.end = end->center;
    out.startRadius = radius;
    out.endRadius = end->radius;
}

void CollPart::getWorldMatrix(Matrix34f& out) {
    pc_mtx34* joint = jointMatrix(model, jointIndex);
    if (!joint) return;
    Matrix34f shift;
    shift.setTranslation(offset);
    pc_mtx_concat(*joint, shift.m, out.m);
}

void CollPart::update() {
    if (!jointMatrix(model, jointIndex)) return;
    Matrix34f world;
    getWorldMatrix(world);
    center = world.getTranslation();
}

void CollPart::calcStickLocal(const Vector3f& world, Vector3f& stickLocal) {
    if (isSphere()) {
        Matrix34f frame, inverse;
        stickFrame(this, frame);
        stickLocal = Vector3f();
        if (!pc_mtx_inverse(frame.m, inverse.m)) return;
        Vector3f local = inverse.mtxMult(world);
        if (local.length() < 0.001f) return;
        local.normalise();
        stickLocal = local * radius;
    } else if (isTube()) {
        Sys::Tube tube;
        getTube(tube);
        stickLocal.y = tube.getRatio(world);
    }
}

void CollPart::calcStickGlobal(const Vector3f& stickLocal, Vector3f& world) {
    if (isSphere()) {
        Matrix34f frame;
        stickFrame(this, frame);
        world = frame.mtxMult(stickLocal);
    } else if (isTube()) {
        Sys::Tube tube;
        getTube(tube);
        world = tube.getPosition(tube.getRatio(world));
    }
}

void CollPart::makeStickMatrix(const Vector3f& arg, Matrix34f& out) {
    if (isSphere()) {
        Matrix34f frame;
        stickFrame(this, frame);
        Vector3f v = frame.getTranslation() - arg;
        if (v.normalise() == 0.0f) {
            setRotationColumns(out, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
            return;
        }
        const Vector3f x = normalised(Vector3f(0, 1, 0).cross(v));
        setRotationColumns(out, x, v.cross(x), v);
    } else if (type == COLLTYPE_TUBE) {
        Sys::Tube tube;
        getTube(tube);
        Vector3f axis;
        tube.getAxisVector(axis);
        const Vector3f down = -axis;
        const Vector3f x = normalised(arg.cross(down));
        setRotationColumns(out, x, down, normalised(x.cross(down)));
    } else if (type == COLLTYPE_TUBETREE) {
        CollPart* above = getParent();
        CollPart* first = child ? getChild() : this;
        const Vector3f& before = above && above->type == COLLTYPE_TUBETREE ? above->center : center;
        const Vector3f& after =
            first->type == COLLTYPE_TUBETREE && first->child ? first->getChild()->center : first->center;
        const Vector3f up = normalised(catmullRomTangent(arg.y, before, center, first->center, after));
        out.makeFromUpAndAngle(up, arg.x);
    }
}

// --- MouthCollPart and MouthSlots -------------------------------------------

MouthCollPart::MouthCollPart() : joint(nullptr), stuckCreature(nullptr), flag(0) {
    tag = ID32(kNoTag);
    specialTag = ID32(kNoTag);
}

void MouthCollPart::getPosition(Vector3f& out) {
    if (!joint) return;
    const pc_mtx34& m = *joint->getWorldMatrix();
    out = Vector3f(m[0][3], m[1][3], m[2][3]);
}

void MouthCollPart::getJointMatrix(Matrix34f& out) {
    if (!joint) return;
    pc_mtx_copy(*joint->getWorldMatrix(), out.m);
}

MouthSlots::MouthSlots() : count(0), slots(nullptr) {}

void MouthSlots::alloc(int count_) {
    count = count_;
    slots = new MouthCollPart[count_];
}

void MouthSlots::setup(int index, SysShape::Model* model, const char* jointName) {
    if (index < 0 || index >= count) QUTException::panic(kCollinfoSource, 1485, "Z2Assert");
    MouthCollPart& slot = slots[index];
    slot.model = model;
    slot.joint = model->getJoint(jointName);
    slot.jointIndex = slot.joint ? int32_t(slot.joint->index) : -1;
    slot.offset = Vector3f();
    slot.baseRadius = 0;
    slot.radius = 0;
}

void MouthSlots::update() {
    for (int i = 0; i < count; ++i) slots[i].update();
}

MouthCollPart* MouthSlots::getSlot(int index) {
    if (index < 0 || index >= count) QUTException::panic(kCollinfoSource, 1491, "Z2Assert");
    return &slots[index];
}

// --- CollPartFactory ---------------------------------------------------------

CollPartFactory::CollPartFactory() {}

CollPartFactory::~CollPartFactory() { deleteChain(child); }

CollPartFactory* CollPartFactory::load(QKRFileLoader* archive, const char* fileName) {
    if (!archive) return nullptr;
    void* file = archive->getResource(fileName);
    if (!file) return nullptr;
    return readTemplate(file, archive->getResSize(file), fileName);
}

CollPartFactory* CollPartFactory::load(const char* path) {
    uint32_t size = 0;
    void* file = QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, QKRHeap::getSystemHeap(), 1, 0, nullptr, &size);
    if (!file) return nullptr;
    CollPartFactory* factory = readTemplate(file, int32_t(size), path);
    QKRHeap::free(file, nullptr);
    return factory;
}

bool CollPartFactory::read(Stream& stream) {
    if (readRecord(stream, this, 0)) return true;
    deleteChain(child);
    child = nullptr;
    return false;
}

// --- CollTree ----------------------------------------------------------------

CollTree::CollTree() : root(nullptr), mgr(nullptr) {}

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

CollPart* CollTree::getCollPart(uint32_t tag) {
    PartWalk walk(root);
    while (CollPart* part = walk.next()) {
        if (part->tag == tag) return part;
    }
    return nullptr;
}

int CollTree::getParts(CollPart** out, int capacity) { return collectParts(root, out, capacity); }

CollPart* CollTree::getBoundingSphere(Sys::Sphere& out) {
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
            if (!(a->isSphere() || b->isSphere())) continue;
            if (a->type > COLLTYPE_TUBETREE || b->type > COLLTYPE_TUBETREE) continue;
            Vector3f push;
            if (!pairTest(a, b, push)) continue;
            if (a->isGroup() || (a->isTube() && b->isGroup())) {
                search.visit(search.childOf(ia), ib);
            } else if (b->isGroup()) {
                search.visit(ia, search.childOf(ib));
            } else {
                delegate->invoke(a, b, push);
                if (a->hasChild()) {
                    search.visit(search.childOf(ia), ib);
                } else {
                    search.visit(ia, search.childOf(ib));
                }
            }
        }
    }
}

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
        const float d = part->center.sqrDistance(point) - part->radius * part->radius;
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
    return parts[int(r * float(count))];
}
