/*
 * Reads a tree of collision parts from a file, places the parts on a model's joints and answers
 * shape, overlap and sticking queries about them. A record and its children are read depth first
 * into a template, which is handed to the caller whole or not at all. `update` turns a part's
 * joint and offset into its centre, and the sphere, tube and sticking methods work from that
 * centre, so it must be current before they are asked. Mouth slots are parts tied to a joint by
 * name. A part without a usable joint keeps the centre it has.
 */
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

// Siblings are walked in the loop and only children recurse, so the call depth follows the tree's
// depth and not the length of a chain. The next link is taken before its node is freed.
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
    // The root is depth 0, so a record at exactly kMaxDepth is still read and one below it refuses
    // the whole file.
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
    // After the first missing value the reader answers zeros and reads no more, so one check
    // covers all the fields. It has to come before the child count is used. A negative count gives
    // no children, and one too large fails at the first child whose record is absent.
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

} // namespace

namespace {

// The joint's world matrix of a part; none without a model or a joint the
// model has (an index from a file may name any joint). A shape that is no
// model answers its one matrix for any joint.
pc_mtx34* jointMatrix(SysShape::MtxObject* shape, int jointIndex) {
    if (!shape || jointIndex < 0) return nullptr;
    if (shape->isModel() && jointIndex >= static_cast<SysShape::Model*>(shape)->jointCount) return nullptr;
    return shape->getMatrix(jointIndex);
}

} // namespace

namespace {

Vector3f normalised(Vector3f v) {
    v.normalise();
    return v;
}

CollPartFactory* readTemplate(void* data, int32_t size, const char* name) {
    // A negative size becomes an empty stream instead of reaching the reader as a length.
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

// Writes the three rotation columns only; the translation column of `out` stays as the caller had
// it.
void setRotationColumns(Matrix34f& out, const Vector3f& x, const Vector3f& y, const Vector3f& z) {
    const Vector3f* columns[3] = {&x, &y, &z};
    for (int c = 0; c < 3; ++c) {
        out.m[0][c] = columns[c]->x;
        out.m[1][c] = columns[c]->y;
        out.m[2][c] = columns[c]->z;
    }
}

// The frame a sticker on a part lives in: the joint's frame moved to the
// offset, or, for a part without a joint, the world frame moved to its centre.
void stickFrame(CollPart* part, Matrix34f& out) {
    // Asked first because getWorldMatrix leaves its output unwritten when there is no joint.
    // calcStickLocal and calcStickGlobal both take their frame from here, so that one undoes the
    // other.
    if (jointMatrix(part->model, part->jointIndex)) {
        part->getWorldMatrix(out);
    } else {
        out.makeIdentity();
        out.setTranslation(part->center);
    }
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

// The push moves this part out of `other`; swapping the two parts turns its direction round.
bool CollPart::collide(CollPart* other, Vector3f& push) { return pairTest(this, other, push); }

// Matches a special tag that begins with "s", whatever its other three characters are.
bool CollPart::isStickable() { return specialTag.match(makeID32("s***"), '*'); }

// Types the part and everything below it, but not its own siblings, replacing any type set before.
// In a line of a, b and c, a and b become tube tree parts, each reaching to its child, and c,
// having none, becomes the closing sphere.
void CollPart::makeTubeTree() {
    type = hasChild() ? COLLTYPE_TUBETREE : COLLTYPE_SPHERE;
    for (CollPart* c = getChild(); c; c = c->getNext()) c->makeTubeTree();
}

// Also scales the later siblings of this part and their subtrees. The radius comes from baseRadius
// each time, so calls do not add up: a base of 10 scaled by 2 gives 20, and then by 0.5 gives 5.
// Offsets and centres are not scaled.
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

// The tube runs from this part to its first child and tapers between their radii; further children
// have no influence on it.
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

// The offset is applied inside the joint's frame, so it turns with the joint. Without a joint
// `out` is not written, and callers must check for that themselves.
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

// For a sphere the point is moved out or in to the surface, in the part's frame: local (3, 0, 4)
// has length 5, so a radius of 10 gives (6, 0, 8). A point within 0.001 of the centre has no
// usable direction and gives zero, as does a frame without an inverse. For a tube only y is
// written, the ratio along its axis.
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
        // The stored point already includes the radius it was made with, so a later setScale does
        // not move it, while a moving joint carries it along.
        world = frame.mtxMult(stickLocal);
    } else if (isTube()) {
        Sys::Tube tube;
        getTube(tube);
        world = tube.getPosition(tube.getRatio(world));
    }
}

// The sphere and single tube cases set only the rotation of `out`. For a tube tree `arg` is no
// position: y is the ratio along the segment and x the angle about it.
void CollPart::makeStickMatrix(const Vector3f& arg, Matrix34f& out) {
    if (isSphere()) {
        Matrix34f frame;
        stickFrame(this, frame);
        Vector3f v = frame.getTranslation() - arg;
        // With `arg` exactly on the centre there is no direction to face, so the axes are left
        // unturned.
        if (v.normalise() == 0.0f) {
            setRotationColumns(out, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
            return;
        }
        // The z axis points from `arg` to the centre, and x is taken level from world up. With the
        // centre at the origin and `arg` at (0, 0, -5), v is (0, 0, 1), x is (1, 0, 0) and y is
        // (0, 1, 0).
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
        // The curve needs a point on either side of the segment, and at the ends of the tree the
        // segment's own end is repeated. For a line p0 to p3, p1 uses p0, p1, p2, p3; p0 uses p0,
        // p0, p1, p2; and p2 uses p1, p2, p3, p3.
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

// Answers the joint's own origin, without the part's offset. `out` is unchanged when there is no
// joint.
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
    // A name the model lacks leaves the joint null and the index -1, which jointMatrix refuses, so
    // the slot has no matrix to follow.
    slot.jointIndex = slot.joint ? int32_t(slot.joint->index) : -1;
    slot.offset = Vector3f();
    slot.baseRadius = 0;
    slot.radius = 0;
}

void MouthSlots::update() {
    for (int i = 0; i < count; ++i) slots[i].update();
}

// The slot stays in the array owned here; callers must not free it. With no slots allocated every
// index is out of range.
MouthCollPart* MouthSlots::getSlot(int index) {
    if (index < 0 || index >= count) QUTException::panic(kCollinfoSource, 1491, "Z2Assert");
    return &slots[index];
}

// --- CollPartFactory ---------------------------------------------------------

CollPartFactory::CollPartFactory() {}

// Frees what hangs below the root only; its siblings, if it was linked into a chain, are not
// touched.
CollPartFactory::~CollPartFactory() { deleteChain(child); }

// Null means no archive, no such file or a refused one. Otherwise the caller owns the template.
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
    // The parts hold values read out of the file and no pointers into it, so the buffer can go as
    // soon as reading ends, whether it succeeded or not.
    QKRHeap::free(file, nullptr);
    return factory;
}

bool CollPartFactory::read(Stream& stream) {
    if (readRecord(stream, this, 0)) return true;
    deleteChain(child);
    // Cleared because the destructor frees this chain too and would otherwise free it twice.
    child = nullptr;
    return false;
}
