// Collision parts: a creature's body as a tree of spheres and tubes that ride
// on the joints of its model. The tree is the CNode tree of the parts; a part
// of tube type runs from its own centre to its first child's. Parts carry a
// four-character tag (their name) and a special tag that marks them
// stickable. Trees come from one sphere or from a template read from a small
// text file (CollPartFactory), taking their parts from a pool (CollPartMgr)
// or the heap.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Condition.h"
#include "Delegate.h"
#include "ID32.h"
#include "Matrix34f.h"
#include "ObjectMgr.h"
#include "Sys/Sphere.h"
#include "Sys/Tube.h"
#include "SysShape/Model.h"
#include "Vector3.h"

class Graphics;
class Viewport;
class Stream;
class QKRFileLoader;

namespace Game {
class Creature;
}

// What a part is: a sphere, or a tube to its first child (both tube kinds
// collide alike; they differ only in how a sticker is posed on them).
enum CollPartType : uint8_t {
    COLLTYPE_SPHERE = 0,
    COLLTYPE_TUBE = 1,
    COLLTYPE_TUBETREE = 2,
};

class CollPart : public CNode {
public:
    // Name "CollPart"; radii 0; no joint; tag "none", special tag "____";
    // a sphere.
    CollPart();
    ~CollPart() override {}

    // True for a part that is a mouth (a MouthCollPart).
    virtual bool isMouth() { return false; }
    // Parts draw nothing.
    virtual void draw(Graphics&) {}
    // The pool's per-frame operations: a part does its work when its tree is
    // updated, so these stay empty.
    virtual void doAnimation() {}
    virtual void doEntry() {}
    virtual void doSetView(int) {}
    virtual void doViewCalc() {}
    virtual void doSimulation(float) {}
    virtual void doDirectDraw(Graphics&) {}
    virtual void doViewportDraw(Viewport*) {}

    CollPart* getNext() const { return static_cast<CollPart*>(next); }
    CollPart* getChild() const { return static_cast<CollPart*>(child); }
    CollPart* getParent() const { return static_cast<CollPart*>(parent); }
    bool hasChild() const { return child != nullptr; }

    bool isSphere() const { return type == COLLTYPE_SPHERE; }
    // Both tube kinds.
    bool isTube() const { return type == COLLTYPE_TUBE || type == COLLTYPE_TUBETREE; }
    // A part with children that is not a tube only groups its children: the
    // searches descend through it without testing it as a body.
    bool isGroup() const { return hasChild() && !isTube(); }

    // One pair test: sphere against sphere, sphere against tube, tube against
    // sphere; two tubes, or a part of an unknown type, never touch. On contact
    // the push is the vector that moves this part out of the other (from the
    // other into this one, its length the overlap), whichever of the two is
    // the tube.
    bool collide(CollPart* other, Vector3f& push);
    // The special tag matches "s***" ('*' the wildcard).
    bool isStickable();
    // This part and every descendant become tubes (type 2) when they have a
    // child, spheres otherwise.
    void makeTubeTree();
    // radius := base radius × scale for this part, its later siblings and all
    // their descendants.
    void setScale(float scale);
    // Centre and radius; the part must be a sphere.
    void getSphere(Sys::Sphere& out);
    // From this centre to the first child's, each with its radius; the part
    // must be a tube.
    void getTube(Sys::Tube& out);
    // The joint's world matrix times the translation by the offset; `out` is
    // left as it is for a part without a joint.
    void getWorldMatrix(Matrix34f& out);
    // The world centre from the joint; a part without a joint keeps its centre.
    void update();

    // Positions on the part for sticking. A sphere keeps the direction of the
    // point in the part's own frame, scaled to the radius; a tube keeps the
    // point's ratio along its axis in the second component.
    void calcStickLocal(const Vector3f& world, Vector3f& stickLocal);
    // From a stick position back to the world: a sphere through its frame; a
    // tube takes the ratio of the incoming world point and answers the point
    // at that ratio on its axis. Other types leave the point unchanged.
    void calcStickGlobal(const Vector3f& stickLocal, Vector3f& world);
    // The pose of a sticker: a sphere or a type-1 tube take a world point, a
    // type-2 tube (angle, ratio) in the first two components. The rotation is
    // written; the translation column is left as the caller set it (a type-2
    // tube writes a zero translation).
    void makeStickMatrix(const Vector3f& arg, Matrix34f& out);

    float baseRadius;   // before scaling
    float radius;       // base radius × scale
    Vector3f offset;    // centre in the joint's frame
    int32_t jointIndex; // -1: none
    ID32 tag;
    ID32 specialTag; // "____": none
    int16_t code;    // carried from the template, read by the creatures
    Vector3f center; // world centre, written by update
    uint8_t type;    // CollPartType
    // The model whose joints carry the part, or a shape that stands in for
    // one (an item without a model answers its own matrix for every joint).
    SysShape::MtxObject* model;
    uint32_t extraWord; // copied from the template
};

// A part that holds a creature in a mouth; its position is its joint's.
class MouthCollPart : public CollPart {
public:
    MouthCollPart();

    bool isMouth() override { return true; }

    // The translation of the joint's world matrix (unchanged without a joint).
    void getPosition(Vector3f& out);
    // A copy of the joint's world matrix (unchanged without a joint).
    void getJointMatrix(Matrix34f& out);

    SysShape::Joint* joint;
    Game::Creature* stuckCreature; // the creature held, none when empty
    uint32_t flag;                 // 0; set: the holder is placed at the offset
};

// The mouths of an enemy.
class MouthSlots {
public:
    MouthSlots();

    // `count` mouth parts, tags "____", no joint.
    void alloc(int count);
    // Slot `index` rides on the model's joint of that name (offset 0, radius
    // 0). The index must be a slot.
    void setup(int index, SysShape::Model* model, const char* jointName);
    // Every slot's centre from its joint and offset.
    void update();
    // The index must be a slot.
    MouthCollPart* getSlot(int index);

    int count;
    MouthCollPart* slots;
};

// The pool collision trees take their parts from.
class CollPartMgr : public MonoObjectMgr<CollPart> {
public:
    CollPartMgr() {}
    ~CollPartMgr() override {}
};

// The root of a template tree read from a collision-part file; it owns the
// parts below it.
class CollPartFactory : public CollPart {
public:
    CollPartFactory();
    ~CollPartFactory() override;

    // The template of an archive's member; none when the archive lacks it or
    // the file is refused.
    static CollPartFactory* load(QKRFileLoader* archive, const char* fileName);
    // The template of a disc file; none when loading fails or the file is
    // refused.
    static CollPartFactory* load(const char* path);

    // Reads this part's record and, depth first, its children. False (and
    // the children read so far dropped) for a record cut off by the end of
    // the stream or nested deeper than kMaxDepth.
    bool read(Stream& stream);

    // Deeper nesting than any body needs; a file beyond it is refused.
    static constexpr int kMaxDepth = 32;
};

// The collision tree of one creature.
class CollTree {
public:
    CollTree();

    // root := one sphere tagged "root" on the joint, radius from the sphere.
    void createSingleSphere(SysShape::MtxObject* model, int jointIndex, const Sys::Sphere& sphere, CollPartMgr* mgr);
    // root := a copy of the template (none without one); the parts come from
    // the manager when one is given, else from the heap.
    void createFromFactory(SysShape::Model* model, CollPartFactory* factory, CollPartMgr* mgr);
    // With a manager, every part goes back to its pool; then no manager.
    void release();
    // Without a manager the parts came from the heap: they are deleted and
    // the tree is empty (the owner of a heap-built tree calls it as it goes).
    void deleteHeapParts();
    void attachModel(SysShape::Model* model);
    // Every part's world centre from its joint.
    void update();
    // The first part in walk order with the tag; none when absent.
    CollPart* getCollPart(uint32_t tag);
    // Up to `capacity` parts in walk order; answers how many.
    int getParts(CollPart** out, int capacity);
    // The root's centre and radius; answers the root (none when empty, and
    // `out` is then left as it is).
    CollPart* getBoundingSphere(Sys::Sphere& out);
    // Calls the delegate with every tube and leaf sphere the sphere touches.
    void checkCollision(const Sys::Sphere& sphere, IDelegate1<CollPart*>* delegate);
    // Calls the delegate with every touching pair at leaf level: (a part, a
    // part, the push moving the first out of the second). Pairs found from
    // the other tree's side come with the two trees' parts swapped.
    void checkCollisionMulti(CollTree* other, IDelegate3<CollPart*, CollPart*, Vector3f&>* delegate);
    // The first touching pair at leaf level: this tree's part, the other's,
    // and the push moving this tree's part out.
    bool findFirstContact(CollTree* other, CollPart*& part, CollPart*& otherPart, Vector3f& push);
    // The sphere part (passing the condition, when given) whose
    // |centre - point|² - radius² is smallest and below 128000.
    CollPart* findNearestPart(Condition<CollPart>* condition, const Vector3f& point);
    // One of the first 16 parts in walk order, drawn with pc_rand; none when
    // empty.
    CollPart* getRandomCollPart();

    CollPart* root;
    CollPartMgr* mgr;
};

// Accepts any leaf part: a part without children whose tag matches "****"
// ('*' the wildcard).
class FindCondition final : public Condition<CollPart> {
public:
    bool satisfy(CollPart* part) override { return !part->hasChild() && part->tag.match(makeID32("****"), '*'); }
};
