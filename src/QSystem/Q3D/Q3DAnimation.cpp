/*
 * Samples animations at a frame and returns the values for one joint, material entry, cluster,
 * vertex colour entry or shape. Full-frame forms index stored values by frame and clamp at the
 * ends; key forms hand tracks of two or more keys to the interpolators. Channel and key tables
 * give an offset and count into value arrays that many tracks share. Before material animations
 * can be matched to a model, resolveMaterialIds turns their names into material indices. Missing
 * data leads to neutral defaults or leaves the output as it was, so callers should fill it
 * beforehand.
 */
#include "QSystem/Q3D/Q3DAnimation.h"

#include <cmath>

#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DModelData.h"

namespace {

// ---- full-frame lookups ----

// Frames past any animation's end stay representable as an index.
constexpr float kFrameLimit = 1048576.0f;
// Not-a-number fails the comparison and becomes the limit too, so the later conversion to an
// integer stays defined.
float limited(float f) { return f < kFrameLimit ? f : kFrameLimit; }

// The nearest frame's value; before the start the first, past the end the
// last.
template <typename T>
T nearestValue(float f, const Q3DAnmChannel& c, const T* values) {
    if (!values || c.count == 0) return T(0);
    if (f < 0.0f) return values[c.index];
    // Adding a half rounds to the nearest frame: 2.4 reads frame 2, 2.5 reads frame 3. The next
    // line holds the last value past the end.
    uint32_t k = uint32_t(limited(f) + 0.5f);
    return values[c.index + (k < c.count ? k : c.count - 1u)];
}

// Needs n of at least 1; callers rule out empty channels first.
int clampIndex(int m, int n) { return m < 0 ? 0 : (m > n - 1 ? n - 1 : m); }

// Tangent of the monotone cubic at a point between slopes a and b: zero
// where the curve turns, so the blend never overshoots its neighbours.
float monotoneTangent(float a, float b) { return a * b > 0.0f ? 2.0f * a * b / (a + b) : 0.0f; }

// Cubic interpolation between two stored frames, with tangents taken from the neighbours on either
// side. An empty channel gives `absent`, which is 1 for scales and 0 for translations.
float fullChannel(float f, const Q3DAnmChannel* c, const float* values, float absent) {
    if (!c || !values || c->count == 0) return absent;
    const int n = c->count;
    const float* v = values + c->index;
    if (n == 1 || f < 0.0f) return v[0];
    f = limited(f);
    const float mf = std::floor(f);
    const int m = int(mf);
    const float t = f - mf;
    // On a whole frame the stored value is returned as it is, without the cubic.
    if (t == 0.0f) return v[clampIndex(m, n)];
    // Clamped indices repeat the end values, so the slope beyond an end is 0 and so is the tangent
    // there. Past the last frame all four are equal and the result stays constant.
    const float y0 = v[clampIndex(m - 1, n)], y1 = v[clampIndex(m, n)];
    const float y2 = v[clampIndex(m + 1, n)], y3 = v[clampIndex(m + 2, n)];
    // Slopes of 1 and 2 give 2 * 2 / 3 = 1.33; slopes of 1 and -1 give 0.
    const float m1 = monotoneTangent(y1 - y0, y2 - y1);
    const float m2 = monotoneTangent(y2 - y1, y3 - y2);
    const float t2 = t * t, t3 = t2 * t;
    // Hermite weights: t = 0 gives y1 and t = 1 gives y2. For values 0, 1, 3, 3 at t = 0.5 this is
    // 0.5 + 0.167 + 1.5 - 0 = 2.167.
    return (2 * t3 - 3 * t2 + 1) * y1 + (t3 - 2 * t2 + t) * m1 + (3 * t2 - 2 * t3) * y2 + (t3 - t2) * m2;
}

// Reads whole frames only; the full-frame transform blends between them as quaternions.
int16_t rotationAt(const Q3DAnmChannel* c, const int16_t* values, int m) {
    if (!c || !values || c->count == 0) return 0;
    return values[c->index + clampIndex(m, c->count)];
}

// ---- key tracks ----

// Keys of equal frames interpolate to no number: such a value clamps low.
float clampTo(float v, float lo, float hi) { return !(v >= lo) ? lo : (v > hi ? hi : v); }

// Inlined into each of a joint's nine tracks: the tracks are most of a
// key animation's work and each is a few dozen instructions.
[[gnu::always_inline]] inline float keyF32(float f, const Q3DAnmKeyTable& t, const float* values, float absent) {
    if (!values || t.count == 0) return absent;
    // A single key holds for all frames, so the interpolator gets at least two.
    if (t.count == 1) return values[t.index];
    return Q3DKeyInterpolate(f, t, values + t.index);
}

// Has no guard of its own: callers must first deal with null values and with counts of 0 and 1.
[[gnu::always_inline]] inline float keyS16(float f, const Q3DAnmKeyTable& t, const int16_t* values) {
    return Q3DKeyInterpolateS16(f, t, values + t.index);
}

int16_t keyRotation(float f, const Q3DAnmKeyTable& t, const int16_t* values, uint32_t shift) {
    if (!values || t.count == 0) return 0;
    // The bounds are the largest floats below 2^31 in size. INT32_MAX itself would round up to
    // 2^31 as a float and overflow the conversion.
    int32_t v = t.count == 1 ? values[t.index] : int32_t(clampTo(keyS16(f, t, values), -2147483520.0f, 2147483520.0f));
    // Shifting as unsigned is defined for negative values too, and keeping 16 bits wraps the
    // angle: 0x3000 shifted by 2 is 0xC000, or -16384.
    return int16_t(uint32_t(v) << (shift & 31));
}

// A colour channel: clamped to 0..255 when interpolated, the stored low 8
// bits for a single key.
uint8_t keyColor(float f, const Q3DAnmKeyTable& t, const int16_t* values) {
    if (!values || t.count == 0) return 0;
    if (t.count == 1) return uint8_t(values[t.index]);
    return uint8_t(int(clampTo(keyS16(f, t, values), 0.0f, 255.0f)));
}

int16_t keyRegister(float f, const Q3DAnmKeyTable& t, const int16_t* values) {
    if (!values || t.count == 0) return 0;
    if (t.count == 1) return values[t.index];
    // Interpolated values are held to the signed eleven-bit range that GDSetTevColorSigned packs.
    // A single key is returned above without this clamp.
    return int16_t(int(clampTo(keyS16(f, t, values), -1024.0f, 1023.0f)));
}

void setChannel(GXColor* out, int c, uint8_t v) {
    switch (c) {
    case 0: out->r = v; break;
    case 1: out->g = v; break;
    case 2: out->b = v; break;
    default: out->a = v; break;
    }
}

// Looks every name of `names` up among the model data's materials.
void resolve(const QUTNameTab& names, uint16_t count, uint16_t* ids, const Q3DModelData* data) {
    // The id array belongs to the animation data and must have room for `count` entries.
    if (!ids || !data) return;
    QUTNameTab materials(data->materialTable.names);
    for (uint16_t i = 0; i < count; i++) {
        const char* name = names.getName(i);
        int index = name && data->materialTable.names ? materials.getIndex(name) : -1;
        // 0xffff marks a name that the model does not have, so an animation may name materials
        // missing from this model.
        ids[i] = index < 0 ? 0xffff : uint16_t(index);
    }
}

// The caller receives an array made with new[]. A count of 0 still allocates one slot, on which
// set is not called, so the pointer is not null.
template <typename Slot, typename Anm>
Slot* makeSlots(uint16_t count, Anm* anm) {
    Slot* slots = new Slot[count ? count : 1];
    for (uint16_t i = 0; i < count; i++) slots[i].set(i, anm);
    return slots;
}

} // namespace

// ---- quaternions ----

pc_quat q3dEulerToQuat(int16_t x, int16_t y, int16_t z) {
    // A full turn is 65536 units, so pi / 65536 yields the half angle a quaternion needs: 16384
    // units, a quarter turn, become pi / 4.
    const float k = float(M_PI) / 65536.0f;
    const float hx = float(x) * k, hy = float(y) * k, hz = float(z) * k;
    const float cx = std::cos(hx), sx = std::sin(hx);
    const float cy = std::cos(hy), sy = std::sin(hy);
    const float cz = std::cos(hz), sz = std::sin(hz);
    // The product applies the x rotation first, then y, then z; q3dQuatToEuler takes angles apart
    // in the same order.
    return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}

pc_quat q3dQuatSlerp(const pc_quat& a, const pc_quat& b0, float t) {
    pc_quat b = b0;
    const float c0 = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float c = c0;
    // A quaternion and its negative are the same rotation. Negating one when the dot product is
    // negative makes the blend take the shorter way round.
    if (c < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    pc_quat r;
    // Nearly equal rotations are blended linearly, as sin(angle) would approach zero in the
    // divisions below. The test uses the dot product before the sign change, hence both ends.
    if (c0 > 0.9995f || c0 < -0.9995f) {
        r = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)};
    } else {
        if (c > 1.0f) c = 1.0f;
        const float angle = std::acos(c);
        const float s = std::sin(angle);
        const float wa = std::sin((1.0f - t) * angle) / s, wb = std::sin(t * angle) / s;
        r = {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    }
    const float len2 = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
    // The linear blend shortens the result, so it is scaled back to unit length; a length near
    // zero is left alone to avoid dividing by it.
    if (len2 > 1e-7f) {
        const float inv = 1.0f / std::sqrt(len2);
        r = {r.x * inv, r.y * inv, r.z * inv, r.w * inv};
    }
    return r;
}

void q3dQuatToEuler(const pc_quat& q, int16_t* outX, int16_t* outY, int16_t* outZ) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // This is minus the sine of the pitch. Rounding can push it past 1 in size, where asin gives
    // no number, so the ends are handled apart.
    const float e = 2.0f * (z * x - y * w);
    const float halfPi = float(M_PI) / 2.0f;
    float pitch = e <= -1.0f ? halfPi : (e >= 1.0f ? -halfPi : std::asin(-e));
    float roll, yaw;
    if (std::fabs(std::cos(pitch)) > 1e-4f) {
        roll = std::atan2(2.0f * (y * z + w * x), 1.0f - 2.0f * (x * x + y * y));
        yaw = std::atan2(2.0f * (x * y + z * w), 1.0f - 2.0f * (y * y + z * z));
    } else {
        // With the pitch at a quarter turn, roll and yaw turn about the same axis and cannot be
        // told apart. All of the turn goes into the roll and the yaw is 0.
        const float s = 2.0f * (x * y - z * w);
        roll = std::atan2(pitch >= 0.0f ? s : -s, 1.0f - 2.0f * (x * x + z * z));
        yaw = 0.0f;
    }
    // 10430.378 is 65536 / (2 * pi), so pi / 2 gives 16384. An angle of pi gives 32768, which
    // wraps to -32768, the same direction.
    auto toUnits = [](float a) { return int16_t(int32_t(std::lround(a * 10430.378f))); };
    *outX = toUnits(roll);
    *outY = toUnits(pitch);
    *outZ = toUnits(yaw);
}

// ---- transforms ----

void Q3DAnmTransformFull::getValue(uint16_t joint, Q3DTransformInfo* out) const {
    // A joint past the animation's own (a model with more joints than the
    // file animates) keeps the pose it was given: its table is not there.
    if (joint >= jointCount) return;
    // Each joint has nine channels: scale, rotation and translation for x, then for y, then for z.
    // The y rotation of joint 2 is entry 9 * 2 + 4 = 22.
    const Q3DAnmChannel* c = jointTable ? jointTable + 9 * joint : nullptr;
    // Keeps a missing table null for every channel, so the lookups see it and return their
    // defaults.
    auto ch = [c](int i) { return c ? c + i : nullptr; };
    const float f = frame;
    out->scaleX = fullChannel(f, ch(0), scaleValues, 1.0f);
    out->scaleY = fullChannel(f, ch(3), scaleValues, 1.0f);
    out->scaleZ = fullChannel(f, ch(6), scaleValues, 1.0f);
    out->transX = fullChannel(f, ch(2), translationValues, 0.0f);
    out->transY = fullChannel(f, ch(5), translationValues, 0.0f);
    out->transZ = fullChannel(f, ch(8), translationValues, 0.0f);
    // Before the start the first frame's angles are copied directly, with no trip through
    // quaternions.
    if (f < 0.0f) {
        out->rotX = rotationAt(ch(1), rotationValues, 0);
        out->rotY = rotationAt(ch(4), rotationValues, 0);
        out->rotZ = rotationAt(ch(7), rotationValues, 0);
        return;
    }
    const float mf = std::floor(limited(f));
    const int m = int(mf);
    // The three angles are blended together as one rotation, which avoids jumps where a single
    // angle wraps. Frame 2.25 blends frames 2 and 3 at 0.25; past the end both indices clamp to
    // the last frame.
    const pc_quat q0 = q3dEulerToQuat(rotationAt(ch(1), rotationValues, m), rotationAt(ch(4), rotationValues, m),
                                      rotationAt(ch(7), rotationValues, m));
    const pc_quat q1 =
        q3dEulerToQuat(rotationAt(ch(1), rotationValues, m + 1), rotationAt(ch(4), rotationValues, m + 1),
                       rotationAt(ch(7), rotationValues, m + 1));
    q3dQuatToEuler(q3dQuatSlerp(q0, q1, limited(f) - mf), &out->rotX, &out->rotY, &out->rotZ);
}

// The frame is an argument, so a pose can be sampled at a time other than the animation's current
// one.
void Q3DAnmTransformKey::calcTransform(float f, uint16_t joint, Q3DTransformInfo* out) const {
    // As the full form: a joint the file does not animate keeps its pose.
    if (joint >= jointCount) return;
    // An empty track stands in when there is no table: its count of 0 makes each lookup return its
    // default.
    static const Q3DAnmKeyTable kNone = {0, 0, 0};
    const Q3DAnmKeyTable* t = jointTable ? jointTable + 9 * joint : nullptr;
    auto tr = [t](int i) -> const Q3DAnmKeyTable& { return t ? t[i] : kNone; };
    out->scaleX = keyF32(f, tr(0), scaleValues, 1.0f);
    // Each angle is interpolated alone here, without quaternions, so keys must be continuous for
    // each axis.
    out->rotX = keyRotation(f, tr(1), rotationValues, rotationShift);
    out->transX = keyF32(f, tr(2), translationValues, 0.0f);
    out->scaleY = keyF32(f, tr(3), scaleValues, 1.0f);
    out->rotY = keyRotation(f, tr(4), rotationValues, rotationShift);
    out->transY = keyF32(f, tr(5), translationValues, 0.0f);
    out->scaleZ = keyF32(f, tr(6), scaleValues, 1.0f);
    out->rotZ = keyRotation(f, tr(7), rotationValues, rotationShift);
    out->transZ = keyF32(f, tr(8), translationValues, 0.0f);
}

// ---- colours ----

void Q3DAnmColor::resolveMaterialIds(const Q3DModelData* data) {
    resolve(nameTab, anmMaterialCount, materialIds, data);
}

Q3DMatColorAnm* Q3DAnmColor::createAnmSlots() { return makeSlots<Q3DMatColorAnm>(anmMaterialCount, this); }

void Q3DAnmColorFull::getValue(uint16_t entry, GXColor* out) const {
    if (!table) return;
    // Each entry has four channels in the order red, green, blue, alpha, each with its own value
    // array: the blue of entry 3 is table[14]. Colours snap to the nearest frame and are not
    // blended.
    for (int c = 0; c < 4; c++) setChannel(out, c, nearestValue(frame, table[4 * entry + c], values[c]));
}

void Q3DAnmColorKey::getValue(uint16_t entry, GXColor* out) const {
    if (!table) return;
    for (int c = 0; c < 4; c++) setChannel(out, c, keyColor(frame, table[4 * entry + c], values[c]));
}

// ---- clusters ----

float Q3DAnmClusterFull::getValue(uint16_t index) const {
    // Without a table the weight is 1; a channel that exists but is empty gives 0.
    if (!table) return 1.0f;
    return nearestValue(frame, table[index], weights);
}

float Q3DAnmClusterKey::getValue(uint16_t index) const {
    if (!table) return 1.0f;
    return keyF32(frame, table[index], weights, 1.0f);
}

// ---- vertex colours ----

uint16_t Q3DAnmVtxColor::getVertexCount(uint8_t kind, uint16_t entry) const {
    const Q3DAnmVtxIndexList* l = vertexLists[kind & 1];
    // Uses the same test as getVertexIndices, so a null index pointer goes with a count of 0.
    return l && vertexIndices[kind & 1] ? l[entry].count : 0;
}

const uint16_t* Q3DAnmVtxColor::getVertexIndices(uint8_t kind, uint16_t entry) const {
    const Q3DAnmVtxIndexList* l = vertexLists[kind & 1];
    const uint16_t* data = vertexIndices[kind & 1];
    // Entries share one index array; `first` is the entry's offset into it.
    return l && data ? data + l[entry].first : nullptr;
}

void Q3DAnmVtxColorFull::getValue(uint8_t kind, uint16_t entry, GXColor* out) const {
    const Q3DAnmChannel* t = tables[kind & 1];
    if (!t) return;
    for (int c = 0; c < 4; c++) setChannel(out, c, nearestValue(frame, t[4 * entry + c], values[c]));
}

void Q3DAnmVtxColorKey::getValue(uint8_t kind, uint16_t entry, GXColor* out) const {
    const Q3DAnmKeyTable* t = tables[kind & 1];
    if (!t) return;
    for (int c = 0; c < 4; c++) setChannel(out, c, keyColor(frame, t[4 * entry + c], values[c]));
}

// ---- texture patterns ----

uint16_t Q3DAnmTexPattern::getTexNo(uint16_t entry, uint16_t* out) const {
    // Without a pattern the number already in `out` is kept and returned, so it must be set before
    // the call.
    if (!table || !texNumbers || table[entry].count == 0) return *out;
    const Q3DAnmTexPatternEntry& e = table[entry];
    uint32_t k;
    if (frame < 0.0f) {
        k = 0;
    } else if (!(frame < float(e.count))) {
        k = e.count - 1u;
    } else {
        // Patterns switch on whole frames: 2.9 still shows number 2, where colours would already
        // read frame 3.
        k = uint32_t(frame);
    }
    *out = texNumbers[e.index + k];
    return *out;
}

void Q3DAnmTexPattern::resolveMaterialIds(const Q3DModelData* data) {
    resolve(nameTab, anmMaterialCount, materialIds, data);
}

Q3DTexNoAnm* Q3DAnmTexPattern::createAnmSlots() { return makeSlots<Q3DTexNoAnm>(anmMaterialCount, this); }

// ---- texture matrices ----

void Q3DAnmTextureSRTKey::calcTransform(float f, uint16_t entry, Q3DTextureSRTInfo* out) const {
    // Only the first set is sampled here, although names are resolved for all of them.
    const Set& s = sets[0];
    if (!s.table) return;
    const Q3DAnmKeyTable* t = s.table + 9 * entry;
    out->scaleU = keyF32(f, t[0], s.scaleValues, 1.0f);
    out->scaleV = keyF32(f, t[3], s.scaleValues, 1.0f);
    // The tracks are laid out as for a joint, nine to an entry. A texture turns in its plane
    // alone, so only the z rotation is read, U takes the x tracks and V the y tracks.
    out->rotation = keyRotation(f, t[7], s.rotationValues, rotationShift);
    out->translateU = keyF32(f, t[2], s.translationValues, 0.0f);
    out->translateV = keyF32(f, t[5], s.translationValues, 0.0f);
}

void Q3DAnmTextureSRTKey::resolveMaterialIds(const Q3DModelData* data) {
    // Three track groups, one per axis, make one entry: a count of 6 means two names to resolve.
    for (Set& s : sets) resolve(s.nameTab, uint16_t(s.trackGroupCount / 3), s.materialIds, data);
}

Q3DTexMtxAnm* Q3DAnmTextureSRTKey::createAnmSlots() { return makeSlots<Q3DTexMtxAnm>(getEntryCount(), this); }

// ---- TEV registers ----

void Q3DAnmTevRegKey::getTevColorReg(uint16_t entry, GXColorS10* out) const {
    if (!color.table) return;
    const Q3DAnmTevRegEntry& e = color.table[entry];
    // These registers are signed and may leave 0 to 255, so they go through keyRegister; the
    // constant colours below use keyColor.
    out->r = keyRegister(frame, e.tracks[0], color.values[0]);
    out->g = keyRegister(frame, e.tracks[1], color.values[1]);
    out->b = keyRegister(frame, e.tracks[2], color.values[2]);
    out->a = keyRegister(frame, e.tracks[3], color.values[3]);
}

void Q3DAnmTevRegKey::getTevKonstReg(uint16_t entry, GXColor* out) const {
    if (!konst.table) return;
    const Q3DAnmTevRegEntry& e = konst.table[entry];
    for (int c = 0; c < 4; c++) setChannel(out, c, keyColor(frame, e.tracks[c], konst.values[c]));
}

void Q3DAnmTevRegKey::resolveMaterialIds(const Q3DModelData* data) {
    // The two kinds have separate name tables and counts, so an entry index of one means nothing
    // in the other.
    resolve(color.nameTab, color.count, color.materialIds, data);
    resolve(konst.nameTab, konst.count, konst.materialIds, data);
}

void Q3DAnmTevRegKey::createAnmSlots(Q3DTevColorAnm** colors, Q3DTevKColorAnm** konsts) {
    // Either pointer may be null when the caller does not want that kind.
    if (colors) *colors = makeSlots<Q3DTevColorAnm>(color.count, this);
    if (konsts) *konsts = makeSlots<Q3DTevKColorAnm>(konst.count, this);
}

// ---- visibility ----

uint8_t Q3DAnmVisibilityFull::getValue(uint16_t shape) const {
    // Shapes that the animation does not cover read as 1.
    if (!table || !values || shape >= shapeCount || table[shape].count == 0) return 1;
    return nearestValue(frame, table[shape], values);
}
