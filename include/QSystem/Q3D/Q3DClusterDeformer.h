// The cluster deformer: blend shapes for groups of vertices (clusters),
// driven by a cluster animation. Each frame a model holding a cluster set
// rewrites the vertices its clusters move as weighted sums of their shapes,
// and where a cluster asks for it their normals, smoothed across each
// smoothing group by an angle rule. It writes into the instance's second
// position and normal arrays, which alternate with the first frame by frame.
//
// A packed entry is a u16: bits 0-12 index a table of float triples, bit 15
// negates x, bit 14 y, bit 13 z. The system builds no cluster sets itself:
// a game object that has one gives it to its model.
#pragma once

#include <cstdint>

class Q3DAnmCluster;
class Q3DModel;
class Q3DVertexBuffer;
struct Q3DClusterBlender;

struct Q3DClusterNormalGroup {
    uint16_t count;
    const uint16_t* scratchIndices;
    const uint16_t* outputIndices; // 0xFFFF: not written
};

struct Q3DClusterRecord {
    float maxAngle; // degrees: above it a vertex keeps its own normal
    float minAngle; // degrees: at or below it a vertex takes the group's average
    uint8_t deformNormals;
    uint16_t keyCount;
    uint16_t positionCount;
    uint16_t normalCount;
    uint16_t groupCount;
    const uint16_t* positionIndices;
    const Q3DClusterNormalGroup* groups;
    Q3DClusterBlender* blender;
};

struct Q3DClusterShape {
    const uint16_t* positionEntries; // per cluster vertex
    const uint16_t* normalEntries;   // per scratch normal
};

class Q3DClusterSet {
public:
    void deformModel(Q3DModel* model);
    // Alternates the arrays, deforms every animated cluster into the new
    // ones and makes them the ones drawn.
    void deform(Q3DVertexBuffer* buffer);

    uint16_t clusterCount = 0;
    Q3DClusterRecord* clusters = nullptr;
    const Q3DClusterShape* shapes = nullptr; // cluster after cluster, key count + 1 each
    const float* positions = nullptr;        // triples
    const float* normals = nullptr;          // triples
};

struct Q3DClusterBlender {
    static constexpr uint32_t kNormals = 0x1;
    static constexpr uint32_t kPositions = 0x2;

    void deformIfAnimated(Q3DVertexBuffer* buffer, uint16_t cluster);
    void deformCluster(Q3DVertexBuffer* buffer, uint16_t cluster);
    // Weights normalised in place; a cluster whose weights sum to zero
    // leaves its vertices as they were.
    void blendCluster(Q3DVertexBuffer* buffer, uint16_t cluster, float* keyWeights);
    void blendPositions(Q3DVertexBuffer* buffer, uint16_t cluster, const float* keyWeights);
    void blendNormals(Q3DVertexBuffer* buffer, uint16_t cluster, const float* keyWeights);

    Q3DClusterSet* set = nullptr;
    Q3DAnmCluster* animation = nullptr;
    float* weights = nullptr;      // one per key
    float (*scratch)[3] = nullptr; // one per normal entry
    uint32_t flags = 0;
};

// Divides `count` weights by their sum; false, with the weights left alone,
// when the sum is zero.
bool normalizeClusterWeights(float* weights, uint16_t count);
