/*
 * Turns a flat hierarchy stream into linked joints, materials and shapes, starts the matrix walk
 * over them, and finds the strongest joint for each draw matrix. The builder recurses once for
 * each nested level, and all levels advance one shared cursor, so an outer level resumes right
 * after the inner one's close code.
 */
#include "QSystem/Q3D/Q3DJointTree.h"

#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DShape.h"

namespace {

// A hierarchy nesting past the tree's depth is cut off there instead of
// exhausting the stack (the loader refuses such a file before).
constexpr int kMaxDepth = Q3DJointTree::kMaxDepth;
constexpr uint16_t kEnd = Q3DJointTree::kEnd, kBegin = Q3DJointTree::kBegin, kClose = Q3DJointTree::kClose,
                   kJoint = Q3DJointTree::kJoint, kMaterial = Q3DJointTree::kMaterial, kShape = Q3DJointTree::kShape;

struct Builder {
    Q3DJointTree& tree;
    Q3DHierarchyCursor& cursor;
    Q3DMaterialTable* materials;
    Q3DShapeTable* shapes;

    // An index out of range gives null, which the add functions pass over.
    Q3DJoint* joint(uint16_t i) const { return i < tree.jointCount && tree.joints ? tree.joints[i] : nullptr; }
    Q3DMaterial* material(uint16_t i) const { return materials ? materials->getMaterial(i) : nullptr; }
    Q3DShape* shape(uint16_t i) const { return shapes ? shapes->getShape(i) : nullptr; }

    void level(Q3DJoint* parent, int depth) {
        // Tracks the latest joint of this level, which becomes the parent of the next nested
        // level. In joint 0, begin, joint 1, joint 2, close, joints 1 and 2 both become children
        // of joint 0.
        Q3DJoint* current = parent;
        while (cursor.at < cursor.end) {
            const Q3DHierarchyEntry e = *cursor.at;
            // The end code is not consumed, so every enclosing level meets it again and returns as
            // well.
            if (e.type == kEnd) return;
            cursor.at++;
            switch (e.type) {
            case kBegin:
                if (depth >= kMaxDepth) {
                    // Moving the cursor to the end also stops all the outer levels.
                    cursor.at = cursor.end;
                    return;
                }
                level(current, depth + 1);
                break;
            case kClose: return;
            case kJoint: addJoint(parent, current, joint(e.index)); break;
            case kMaterial: addMaterial(parent, material(e.index)); break;
            case kShape: addShape(parent, shape(e.index)); break;
            default: break; // no other code occurs in model files
            }
        }
    }

    void addJoint(Q3DJoint* parent, Q3DJoint*& current, Q3DJoint* j) {
        if (!j) return;
        if (!parent) {
            tree.root = j;
        } else {
            Q3DJoint::appendChild(parent, j);
        }
        // current is a reference to the level's variable. A missing joint leaves it alone, so a
        // level opened next belongs to the joint before.
        current = j;
    }

    // Materials and shapes hang on the level's parent joint; at the top
    // level there is none, and they are passed over.
    static void addMaterial(Q3DJoint* parent, Q3DMaterial* m) {
        if (!m || !parent) return;
        // Materials are put in front, so the list runs against stream order. addShape relies on
        // this: the head is the material read last, and the next shape goes to it.
        m->next = parent->materials;
        parent->materials = m;
        m->joint = parent;
    }

    static void addShape(Q3DJoint* parent, Q3DShape* s) {
        if (!s || !parent || !parent->materials) return;
        parent->materials->shape = s;
        s->material = parent->materials;
    }
};

} // namespace

Q3DJointTree::Q3DJointTree() = default;

void Q3DJointTree::calcMatrices(Q3DMtxBuffer* buffer, const float scale[3], const pc_mtx34 base) {
    // The calculator gets the scale and base matrix before the walk, since the joints build on
    // that state. Without a calculator just the joints that carry their own, and their subtrees,
    // are calculated.
    if (calc) calc->beginModel(scale, base);
    Q3DMtxCalc::sMtxBuffer = buffer;
    if (!root) return;
    Q3DMtxCalc::sCalc = calc;
    Q3DJoint::calcRecursive(root);
}

void Q3DJointTree::buildHierarchy(Q3DJoint* parent, Q3DHierarchyCursor& cursor, Q3DMaterialTable* materials,
                                  Q3DShapeTable* shapes) {
    Builder{*this, cursor, materials, shapes}.level(parent, 0);
}

void Q3DJointTree::findDominantJoints() {
    if (!dominantJoints) return;
    const uint32_t room = drawMtxData.count;
    // Draw matrices come in two runs: first those tied to one joint, then one for each envelope.
    // Both are limited to the total count, so dominantJoints is not overrun.
    const uint32_t direct = drawMtxData.fullWeightCount < room ? drawMtxData.fullWeightCount : room;
    for (uint32_t i = 0; i < direct; i++) dominantJoints[i] = drawMtxData.indices ? drawMtxData.indices[i] : 0;
    // Runs on across envelopes, because weights and joints lie in flat arrays. With sizes 2 and 3,
    // the second envelope reads entries 2 to 4.
    uint32_t k = 0;
    for (uint32_t e = 0; e < envelopeCount && direct + e < room; e++) {
        // Starts below zero so that a weight of 0 can still win. On a tie the first joint stays,
        // and an envelope without entries gets joint 0.
        float best = -0.1f;
        uint16_t bestJoint = 0;
        uint32_t n = envelopeSizes ? envelopeSizes[e] : 0;
        for (uint32_t j = 0; j < n && k < envelopeEntryCount; j++, k++) {
            if (envelopeWeights[k] > best) {
                best = envelopeWeights[k];
                bestJoint = envelopeJoints[k];
            }
        }
        dominantJoints[direct + e] = bestJoint;
    }
}
