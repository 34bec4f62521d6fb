/*
 * Blends each cluster's vertices between key shapes, using weights read from an animation. A
 * deform call swaps the two transformed buffers, lets each cluster with a blender write into
 * buffer 0, and then makes buffer 0 current. For one cluster the weights are fetched, scaled to a
 * sum of one, and applied to positions first and normals second. Normals take a second pass that
 * pulls them towards the average of their group, depending on the angle between them. Vertices
 * that no cluster writes keep whatever buffer 0 held after the swap.
 */
#include "QSystem/Q3D/Q3DClusterDeformer.h"

#include <utility>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DVertexBuffer.h"
#include "QSystem/QMath/QMath.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace {

// Positions and normals are blended only if their component type equals this value; other types
// are left undeformed.
constexpr uint32_t kFloat = 4;
constexpr uint16_t kSkip = 0xFFFF;
constexpr float kHalfPi = 1.5707964f;
constexpr float kDegrees = 57.29578f;

// The table triple a packed entry names, with its sign bits applied.
pc_vec3 unpack(const float* table, uint16_t entry) {
    // The low 13 bits are the index and the top three bits negate x, y and z. Entry 0xA005 reads
    // floats 15 to 17 and flips x and z.
    const float* t = table + 3u * (entry & 0x1FFFu);
    return {entry & 0x8000 ? -t[0] : t[0], entry & 0x4000 ? -t[1] : t[1], entry & 0x2000 ? -t[2] : t[2]};
}

void addScaled(float* out, const pc_vec3& v, float w) {
    out[0] += v.x * w;
    out[1] += v.y * w;
    out[2] += v.z * w;
}

// The first shape and the first weight of cluster `c`: every earlier cluster
// holds one shape more than its keys.
void offsetsOf(const Q3DClusterSet& s, uint16_t c, uint32_t* shape, uint32_t* weight) {
    *shape = *weight = 0;
    // With 3 and 2 keys in the first two clusters, cluster 2 starts at shape 4 + 3 = 7 and weight
    // 3 + 2 = 5.
    for (uint16_t i = 0; i < c; i++) {
        *shape += s.clusters[i].keyCount + 1u;
        *weight += s.clusters[i].keyCount;
    }
}

// Degrees between the group's average and a normal, from the arc-sine table.
float angleBetween(float d) {
    // Rounding can push the dot product of two unit vectors past 1, so both ends are cut off
    // before the table is asked. The table only gets values from 0 up to 1; a negative d is
    // mirrored: 0.5 gives 60 degrees, -0.5 gives 120.
    if (d >= 1.0f) return 0.0f;
    if (d <= -1.0f) return 180.0f;
    if (d >= 0.0f) return (kHalfPi - QMath::sAsinTable.asinUnit(d)) * kDegrees;
    return (kHalfPi + QMath::sAsinTable.asinUnit(-d)) * kDegrees;
}

pc_vec3 normalized(const pc_vec3& v) {
    pc_vec3 out;
    pc_vec_normalize(&v, &out);
    return out;
}

} // namespace

// Scales the weights in place so that they add up to one: {1, 3} becomes {0.25, 0.75}. A sum of
// exactly zero, which includes a count of zero, returns false and leaves them untouched.
bool normalizeClusterWeights(float* weights, uint16_t count) {
    float sum = 0.0f;
    for (uint16_t k = 0; k < count; k++) sum += weights[k];
    if (sum == 0.0f) return false;
    for (uint16_t k = 0; k < count; k++) weights[k] /= sum;
    return true;
}

void Q3DClusterSet::deformModel(Q3DModel* model) { deform(&model->vertexBuffer); }

void Q3DClusterSet::deform(Q3DVertexBuffer* b) {
    // Slot 0 held the arrays made current by the last call. Swapping first moves them to slot 1,
    // so this call does not overwrite them.
    std::swap(b->transformedPositions[0], b->transformedPositions[1]);
    std::swap(b->transformedNormals[0], b->transformedNormals[1]);
    for (uint16_t c = 0; c < clusterCount; c++) {
        if (clusters[c].blender) clusters[c].blender->deformIfAnimated(b, c);
    }
    const uint32_t positionsCount = b->vertexData ? b->vertexData->vertexCount : 0;
    const uint32_t normalCount = b->vertexData ? b->vertexData->normalCount : 0;
    // Three floats of four bytes make 12 bytes an entry. Without vertex data both lengths are
    // zero.
    pc_cache_stub_d(b->transformedPositions[0], positionsCount * 12u);
    pc_cache_stub_d(b->transformedNormals[0], normalCount * 12u);
    pc_os_sync_stub();
    b->currentPositions = b->transformedPositions[0];
    b->currentNormals = b->transformedNormals[0];
}

void Q3DClusterBlender::deformIfAnimated(Q3DVertexBuffer* b, uint16_t c) {
    if (animation) deformCluster(b, c);
}

void Q3DClusterBlender::deformCluster(Q3DVertexBuffer* b, uint16_t c) {
    if (!set || !weights) return;
    uint32_t shape, first;
    offsetsOf(*set, c, &shape, &first);
    const uint16_t keys = set->clusters[c].keyCount;
    // Animation tracks are numbered across the whole set, so the cluster's first weight offset is
    // added to k. The weights array must hold at least keyCount floats, and animation must be set,
    // which deformIfAnimated checks.
    for (uint16_t k = 0; k < keys; k++) weights[k] = animation->getValue(uint16_t(first + k));
    blendCluster(b, c, weights);
}

// Changes w in place by normalizing it, so the caller's raw weights are gone afterwards.
void Q3DClusterBlender::blendCluster(Q3DVertexBuffer* b, uint16_t c, float* w) {
    const Q3DVertexData* d = b->vertexData;
    if (!(flags & kPositions) || !d || d->positionType != kFloat || !b->transformedPositions[0]) return;
    const Q3DClusterRecord& r = set->clusters[c];
    // Zero weights in sum (all keys off) have no blend: the vertices stay.
    if (!normalizeClusterWeights(w, r.keyCount)) return;
    blendPositions(b, c, w);
    if ((flags & kNormals) && r.deformNormals && d->normalType == kFloat && b->transformedNormals[0])
        blendNormals(b, c, w);
}

void Q3DClusterBlender::blendPositions(Q3DVertexBuffer* b, uint16_t c, const float* w) {
    const Q3DClusterRecord& r = set->clusters[c];
    uint32_t shape, first;
    offsetsOf(*set, c, &shape, &first);
    auto* out = static_cast<float*>(b->transformedPositions[0]);
    const uint32_t count = b->vertexData->vertexCount;
    for (uint16_t v = 0; v < r.positionCount; v++) {
        const uint16_t at = r.positionIndices[v];
        if (at >= count) continue;
        float* p = out + 3u * at;
        // The buffer still holds an older result, so the vertex is cleared before the keys are
        // summed into it. The cluster's extra shape, the one after its keys, is not read.
        p[0] = p[1] = p[2] = 0.0f;
        for (uint16_t k = 0; k < r.keyCount; k++)
            addScaled(p, unpack(set->positions, set->shapes[shape + k].positionEntries[v]), w[k]);
    }
}

void Q3DClusterBlender::blendNormals(Q3DVertexBuffer* b, uint16_t c, const float* w) {
    const Q3DClusterRecord& r = set->clusters[c];
    uint32_t shape, first;
    offsetsOf(*set, c, &shape, &first);
    for (uint16_t i = 0; i < r.normalCount; i++) {
        float sum[3] = {0, 0, 0};
        for (uint16_t k = 0; k < r.keyCount; k++)
            addScaled(sum, unpack(set->normals, set->shapes[shape + k].normalEntries[i]), w[k]);
        // Unit length matters here: the group pass takes the dot product of these scratch normals
        // as a cosine.
        const pc_vec3 n = normalized({sum[0], sum[1], sum[2]});
        scratch[i][0] = n.x, scratch[i][1] = n.y, scratch[i][2] = n.z;
    }
    auto* out = static_cast<float*>(b->transformedNormals[0]);
    const uint32_t normals = b->vertexData->normalCount;
    for (uint16_t g = 0; g < r.groupCount; g++) {
        const Q3DClusterNormalGroup& group = r.groups[g];
        if (!group.count) continue;
        float sum[3] = {0, 0, 0};
        for (uint16_t e = 0; e < group.count; e++) {
            const float* s = scratch[group.scratchIndices[e]];
            addScaled(sum, {s[0], s[1], s[2]}, 1.0f / float(group.count));
        }
        const pc_vec3 average = normalized({sum[0], sum[1], sum[2]});
        for (uint16_t e = 0; e < group.count; e++) {
            const uint16_t at = group.outputIndices[e];
            // An entry marked kSkip still counts in the group's average above; it just has no
            // output normal of its own.
            if (at == kSkip || at >= normals) continue;
            const float* n = scratch[group.scratchIndices[e]];
            const float angle = angleBetween(average.x * n[0] + average.y * n[1] + average.z * n[2]);
            pc_vec3 result;
            if (angle <= r.minAngle) {
                result = average;
            } else if (angle > r.maxAngle) {
                result = {n[0], n[1], n[2]};
            } else {
                // This branch needs minAngle < angle <= maxAngle, so the divisor is positive. With
                // limits 30 and 60, an angle of 45 gives t = 0.5, halfway between the average and
                // the normal's own direction.
                const float t = (angle - r.minAngle) / (r.maxAngle - r.minAngle);
                result = {n[0] * t + average.x * (1 - t), n[1] * t + average.y * (1 - t),
                          n[2] * t + average.z * (1 - t)};
            }
            float* o = out + 3u * at;
            o[0] = result.x, o[1] = result.y, o[2] = result.z;
        }
    }
}
