// Facing billboards and the flat screen's tick extrapolation.
#include "QSystem/QParticle/QPAFacing.h"

#include <cmath>
#include <cstdlib>

namespace {

// Builds billboard matrices in view space, with the eye at the origin, that turn each particle to
// the eye itself and not just to the screen plane. bw_ptcl_set_facing stores the world's up for
// the builders, so it must run first. Separately, qpaExtrapolateParticles moves particles ahead by
// the stored tick fraction for drawing, and qpaRestoreExtrapolated puts them back; both share one
// growing array of records.
struct Facing {
    bool active = false;
    pc_vec3 up{0.0f, 1.0f, 0.0f};
} gFacing;

float gFlatFraction = 0.0f;

constexpr float kEps = 1e-6f;
// For unit vectors this is the sine of an angle, about 8.6 degrees; closer to the up axis than
// that, the builders blend in the camera's axes.
constexpr float kBlend = 0.15f;

pc_vec3 add(const pc_vec3& a, const pc_vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
pc_vec3 sub(const pc_vec3& a, const pc_vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
pc_vec3 mul(const pc_vec3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float dot(const pc_vec3& a, const pc_vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float len(const pc_vec3& a) { return std::sqrt(dot(a, a)); }
pc_vec3 cross(const pc_vec3& a, const pc_vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// v without its part along the unit n.
pc_vec3 perpendicular(const pc_vec3& v, const pc_vec3& n) { return sub(v, mul(n, dot(v, n))); }

// The unit vector towards the eye from p; +Z at the eye itself.
pc_vec3 towardsEye(const pc_vec3& p) {
    const float l = len(p);
    return l <= 1e-5f ? pc_vec3{0.0f, 0.0f, 1.0f} : mul(p, -1.0f / l);
}

// The camera's own axis a projected perpendicular to n, normalised; the
// fallback when that projection is too short.
pc_vec3 projectedAxis(const pc_vec3& a, const pc_vec3& n, const pc_vec3& fallback) {
    const pc_vec3 q = perpendicular(a, n);
    const float l = len(q);
    return l > kEps ? mul(q, 1.0f / l) : fallback;
}

void setColumns(pc_mtx34 out, const pc_vec3& x, const pc_vec3& y, const pc_vec3& z, const pc_vec3& t) {
    const pc_vec3* cols[4] = {&x, &y, &z, &t};
    for (int c = 0; c < 4; ++c) {
        out[0][c] = cols[c]->x;
        out[1][c] = cols[c]->y;
        out[2][c] = cols[c]->z;
    }
}

// The restore records of the extrapolation: process-wide, from the C
// allocator (never a section's heap, which may go while the records stay),
// 1024 at first and doubled when full.
struct Restore {
    QPABaseParticle* particle;
    pc_vec3 position;
    std::uint16_t rotation;
};

struct RestoreArray {
    Restore* records = nullptr;
    std::uint32_t capacity = 0;

    // Grows by one doubling at most, so needed may exceed the capacity by no more than one record.
    bool reserve(std::uint32_t needed) {
        if (needed <= capacity) return true;
        const std::uint32_t grown = capacity ? capacity * 2 : 1024;
        void* more = std::realloc(records, sizeof(Restore) * grown);
        // On failure realloc keeps the old block, so the records made so far can still be
        // restored.
        if (!more) return false;
        records = static_cast<Restore*>(more);
        capacity = grown;
        return true;
    }
} gRestore;

} // namespace

void bw_ptcl_set_facing(const pc_mtx34 camera, bool on) {
    // Reset first, so switching off, a null camera or a degenerate up axis all leave facing
    // inactive.
    gFacing = Facing{};
    if (!on || !camera) return;
    // The second column is where the camera matrix sends the world's Y axis.
    const pc_vec3 up{camera[0][1], camera[1][1], camera[2][1]};
    const float l = len(up);
    if (l <= kEps) return;
    gFacing.up = mul(up, 1.0f / l);
    gFacing.active = true;
}

bool qpaFacingActive() { return gFacing.active; }

void bw_ptcl_facing_billboard(pc_mtx34 out, const pc_vec3& p, float sx, float sy, float s, float c) {
    const pc_vec3 n = towardsEye(p);
    pc_vec3 y = perpendicular(gFacing.up, n);
    const float ly = len(y);
    // Nearly above or below the eye the world's up says little: the
    // camera's up blends in.
    if (ly < kBlend) {
        const pc_vec3 q = perpendicular(pc_vec3{0.0f, 1.0f, 0.0f}, n);
        const float lq = len(q);
        // The two weights add up to 1: with ly at 0.075 the world's up and the camera's up count
        // half each. At 0.15 the camera's share reaches zero, so there is no jump.
        y = mul(y, 1.0f / kBlend);
        if (lq > kEps) y = add(y, mul(q, (1.0f - ly / kBlend) / lq));
    }
    pc_vec3 x;
    const float l = len(y);
    if (l > kEps) {
        y = mul(y, 1.0f / l);
        x = cross(y, n);
    } else {
        // Both ups vanished or cancelled out, so the frame is built from the camera's X axis
        // instead.
        x = projectedAxis(pc_vec3{1.0f, 0.0f, 0.0f}, n, pc_vec3{0.0f, 1.0f, 0.0f});
        y = cross(n, x);
    }
    // s and c are the sine and cosine of the roll within the billboard's plane; the normal n is
    // left unscaled.
    setColumns(out, mul(add(mul(x, c), mul(y, s)), sx), mul(sub(mul(y, c), mul(x, s)), sy), n, p);
}

void bw_ptcl_facing_ybillboard(pc_mtx34 out, const pc_vec3& p, float sx, float sy, float s, float c) {
    const pc_vec3& u = gFacing.up;
    // Points from the particle straight to the line through the eye along u, so the board turns
    // about u only.
    const pc_vec3 t = sub(mul(u, dot(p, u)), p);
    const float lt = len(t);
    const float reach = len(p) * kBlend;
    pc_vec3 x;
    if (lt >= reach && reach > kEps) {
        x = mul(cross(u, t), 1.0f / lt);
    } else {
        const pc_vec3 q = projectedAxis(pc_vec3{1.0f, 0.0f, 0.0f}, u, pc_vec3{0.0f, 1.0f, 0.0f});
        if (reach <= kEps) {
            x = q;
        } else {
            // At a distance of 100 the reach is 15; with lt at 6 the camera's X axis weighs 0.6
            // and the turned axis 0.4.
            x = add(mul(q, 1.0f - lt / reach), mul(cross(u, t), 1.0f / reach));
            const float lx = len(x);
            x = lx > kEps ? mul(x, 1.0f / lx) : q;
        }
    }
    setColumns(out, mul(add(mul(x, c), mul(u, s)), sx), mul(sub(mul(u, c), mul(x, s)), sy), cross(x, u), p);
}

bool qpaFacingDirectional(pc_mtx34 out, const pc_vec3& d, const pc_vec3& p, float sx, float sy) {
    const pc_vec3 n = towardsEye(p);
    pc_vec3 x = cross(d, n);
    const float l2 = dot(x, x);
    // d points almost at the eye and has no visible direction. out is left unwritten, so the
    // caller must handle false.
    if (l2 <= 1.0f / 262144.0f) return false;
    x = mul(x, 1.0f / std::sqrt(l2));
    // This is the part of d across the line of sight, so the board's Y runs along d as seen.
    const pc_vec3 y = cross(n, x);
    setColumns(out, mul(x, sx), mul(y, sy), n, p);
    return true;
}

float qpaFlatTickFraction() { return gFlatFraction; }
void qpaSetFlatTickFraction(float fraction) { gFlatFraction = fraction; }

// Pass 0 for the first list and the returned count for each further one. A particle must not be
// recorded twice, because restoring runs first to last and would end on its moved position.
std::uint32_t qpaExtrapolateParticles(QPAParticleNode* first, std::uint32_t recorded, const pc_vec3& movement) {
    const float f = gFlatFraction;
    for (QPAParticleNode* node = first; node; node = node->mNext) {
        // Without a record a particle could not be put back, so the rest stay at their tick
        // positions.
        if (!gRestore.reserve(recorded + 1)) break;
        QPABaseParticle& p = node->mParticle;
        gRestore.records[recorded++] = Restore{&p, p.mPosition, p.mRotation};
        if (p.mStatus & QPABaseParticle::kFollows) {
            // The movement is added whole; it is not multiplied by the fraction here.
            p.mPosition = add(p.mPosition, movement);
        } else if (p.mAge > 0) {
            // A particle that went from 10 to 12 in the last tick is drawn at 13 with a fraction
            // of 0.5. Those of age 0 are left in place.
            p.mPosition = add(p.mPosition, mul(sub(p.mPosition, p.mPositionBeforeTick), f));
        }
        // The cast wraps the sum, as an angle past a full turn starts again at 0.
        p.mRotation = std::uint16_t(p.mRotation + qpaTrunc(float(p.mRotationSpeed) * f));
    }
    return recorded;
}

// Needs the final count from the extrapolation and must run while those particles still exist and
// before the next tick, which would otherwise start from the drawn positions.
void qpaRestoreExtrapolated(std::uint32_t recorded) {
    for (std::uint32_t i = 0; i < recorded; ++i) {
        const Restore& r = gRestore.records[i];
        r.particle->mPosition = r.position;
        r.particle->mRotation = r.rotation;
    }
}
