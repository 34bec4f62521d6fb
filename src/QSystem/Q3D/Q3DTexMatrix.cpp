/*
 * Builds a 3x4 texture matrix as a product of factors chosen by the mapping mode, and writes it to
 * the GD stream. The scale, rotation and translation matrix comes first, followed where the mode
 * asks by a projection mapping, the effect matrix and the caller's input. calc and calcPost share
 * this path and differ only in which modes take the input. Both leave the product in result, which
 * write emits unchanged, so one of them must run after any change to the record.
 */
#include "QSystem/Q3D/Q3DTexMatrix.h"

#include <cstring>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QMath/QMath.h"

namespace {

// Maps the hardware's [-1, 1] projection onto texture space [0, 1], the
// translation in column 3 (C1) or column 2 (C2).
constexpr pc_mtx34 kC1 = {{0.5f, 0.0f, 0.0f, 0.5f}, {0.0f, -0.5f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f, 0.0f}};
// The offset sits in the z column so that it survives the divide: (0.5x + 0.5z) / z is 0.5x/z +
// 0.5. The negative V scale sends y = 1 to 0 and y = -1 to 1.
constexpr pc_mtx34 kC2 = {{0.5f, 0.0f, 0.5f, 0.0f}, {0.0f, -0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};

void sinCos(int16_t rotation, float& s, float& c) {
    // The unsigned cast wraps negative angles: -0x4000 becomes 0xC000 and gives row 1536. The
    // shift leaves rows 0 to 2047, so angle steps below 32 are lost.
    int row = uint16_t(rotation) >> 5;
    s = QMath::sSinCosTable.sinAt(row);
    c = QMath::sSinCosTable.cosAt(row);
}

// Rows (r00, r01, T0), (r10, r11, T1), (0, 0, 1) with the translation in
// column `tcol` (3 or 2) and the other of columns 2 and 3 zero.
void setSrt(pc_mtx34 out, float r00, float r01, float r10, float r11, float t0, float t1, int tcol) {
    std::memset(out, 0, sizeof(pc_mtx34));
    out[0][0] = r00;
    out[0][1] = r01;
    out[1][0] = r10;
    out[1][1] = r11;
    out[0][tcol] = t0;
    out[1][tcol] = t1;
    out[2][2] = 1.0f;
}

// Scales and rotates about the centre, then translates. With scale 2, no rotation and centre 0.5,
// ts is -1 + 0.5 = -0.5, so u = 0.5 maps to itself.
void makePlain(const Q3DTextureSRTInfo& srt, const float centre[3], pc_mtx34 out, int tcol) {
    float s, c;
    sinCos(srt.rotation, s, c);
    float sx = srt.scaleU, sy = srt.scaleV, cs = centre[0], ct = centre[1];
    float ts = sx * s * ct - sx * c * cs + cs + srt.translateU;
    float tt = -sy * s * cs - sy * c * ct + ct + srt.translateV;
    setSrt(out, sx * c, -sx * s, sy * s, sy * c, ts, tt, tcol);
}

// Pivots on a fixed 0.5 and ignores the record's centre; rotation runs the other way from
// makePlain and also turns the translation. Without rotation, scaling holds u = 0 and v = 1 in
// place: at scaleV 2, tt is -1.5 + 0.5 = -1, so v = 1 stays 1. A positive translateV lowers v.
void makeCentred(const Q3DTextureSRTInfo& srt, pc_mtx34 out, int tcol) {
    float s, c;
    sinCos(srt.rotation, s, c);
    float sx = srt.scaleU, sy = srt.scaleV, tx = srt.translateU, ty = srt.translateV;
    float ts = (tx - 0.5f) * c - (sy + ty - 0.5f) * s + 0.5f;
    float tt = -(tx - 0.5f) * s - (ty - 0.5f + sy) * c + 0.5f;
    setSrt(out, sx * c, sy * s, -sx * s, sy * c, ts, tt, tcol);
}

// S (translation in column 3) or, for `projection`, Sp (in column 2), in the
// record's convention.
void makeSrt(const Q3DTexMtxInfo& info, bool projection, pc_mtx34 out) {
    int tcol = projection ? 2 : 3;
    // Bit 0x80 of the mode selects the convention, independently of the mapping recipe.
    if (info.mode & 0x80) {
        makeCentred(info.srt, out, tcol);
    } else {
        makePlain(info.srt, info.centre, out, tcol);
    }
}

// Which factors a mapping mode multiplies, left to right.
struct ModeRecipe {
    bool projection;         // Sp rather than S
    const pc_mtx34* mapping; // C1, C2 or none
    bool effect;             // E
    bool input;              // the input matrix last
};

ModeRecipe calcRecipe(uint8_t mode) {
    switch (mode) {
    case 1: return {false, nullptr, false, true};
    case 2:
    case 3:
    case 5: return {false, nullptr, true, true};
    case 4: return {false, nullptr, true, false};
    case 6: return {false, &kC1, false, true};
    case 7: return {true, &kC2, false, true};
    case 8:
    case 9:
    case 11: return {true, &kC2, true, true};
    case 10: return {false, &kC1, true, true};
    default: return {false, nullptr, false, false}; // 0 and 12 and above: S
    }
}

// In post-transform mode the hardware supplies the view part: only modes 2,
// 5, 8, 10 and 11 still take the input.
ModeRecipe calcPostRecipe(uint8_t mode) {
    // Modes 1, 3, 6, 7 and 9 lose their input here; the other factors stay as in calcRecipe.
    ModeRecipe r = calcRecipe(mode);
    r.input = (mode == 2 || mode == 5 || mode == 8 || mode == 10 || mode == 11);
    return r;
}

// Each factor is multiplied on the right, so a coordinate meets the last one first. Mode 8 yields
// Sp * C2 * E * input. m is both source and destination, so the multiply routines must tolerate
// aliasing.
void compose(const Q3DTexMtxInfo& info, const ModeRecipe& r, const pc_mtx34 input, pc_mtx34 out) {
    pc_mtx34 m;
    makeSrt(info, r.projection, m);
    if (r.mapping) pc_mtx_concat(m, *r.mapping, m);
    if (r.effect) Q3DMultiply3x4By4x4(m, info.effect, m);
    if (r.input) pc_mtx_concat(m, input, m);
    pc_mtx_copy(m, out);
}

} // namespace

Q3DTexMatrix::Q3DTexMatrix() {
    std::memset(&info, 0, sizeof(info));
    // With projection 1, write sends two rows unless post-transform mode is on.
    info.projection = 1;
    info.srt.scaleU = info.srt.scaleV = 1.0f;
    for (int i = 0; i < 4; i++) info.effect[i][i] = 1.0f;
    pc_mtx_identity(result);
}

Q3DTexMatrix::Q3DTexMatrix(const void* record) : Q3DTexMatrix() {
    const auto* bytes = static_cast<const uint8_t*>(record);
    auto* mine = reinterpret_cast<uint8_t*>(&info);
    // Bytes 2 and 3 of the record are skipped and stay zero from the default constructor. The
    // result remains the identity until a calc.
    std::memcpy(mine, bytes, 2);
    std::memcpy(mine + 4, bytes + 4, sizeof(info) - 4);
}

void Q3DTexMatrix::calc(const pc_mtx34 input) { compose(info, calcRecipe(mappingMode()), input, result); }

void Q3DTexMatrix::calcPost(const pc_mtx34 input) { compose(info, calcPostRecipe(mappingMode()), input, result); }

void Q3DTexMatrix::write(uint32_t slot) const {
    // Room for the largest case: a 5-byte header and 12 floats of 4 bytes.
    GDCheckRoom(53);
    bool post = (q3dSys.flags & Q3DSys::kPostTexMtx) != 0;
    // Two rows are enough when no third coordinate is needed; post matrices are always sent whole.
    uint16_t words = (!post && info.projection == 1) ? 8 : 12;
    // Slots are 12 words apart even when 8 are written: slot 2 starts at 144, or at 0x518 for post
    // matrices.
    uint16_t address = uint16_t(post ? 0x500 + 12 * slot : 120 + 12 * slot);
    GDWriteXFCmdHdr(address, words);
    const float* m = &result[0][0];
    for (uint16_t i = 0; i < words; i++) GDWrite_f32(m[i]);
}

uint16_t Q3DTexMatrix::infoWord() const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
    return uint16_t(bytes[1] << 8 | bytes[2]);
}

void Q3DMakeTexSrt(const Q3DTextureSRTInfo& srt, const float centre[3], pc_mtx34 out) {
    makePlain(srt, centre, out, 3);
}

void Q3DMakeTexSrtProjection(const Q3DTextureSRTInfo& srt, const float centre[3], pc_mtx34 out) {
    makePlain(srt, centre, out, 2);
}

void Q3DMakeTexSrtCentred(const Q3DTextureSRTInfo& srt, pc_mtx34 out) { makeCentred(srt, out, 3); }

void Q3DMakeTexSrtProjectionCentred(const Q3DTextureSRTInfo& srt, pc_mtx34 out) { makeCentred(srt, out, 2); }

void Q3DMultiply3x4By4x4(const pc_mtx34 a, const float b[4][4], pc_mtx34 out) {
    // The local result lets out be the same matrix as a, which compose relies on.
    pc_mtx34 r;
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 4; j++) {
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
        }
    }
    pc_mtx_copy(r, out);
}
