// The wide-screen layout of panes: on targets wider than 4:3, panes drawn
// through a perspective (or base) context are adjusted for their own draw.
// A whole screen inside a full-width section moves to the side its content
// sits on; big pictures that reach a screen edge show more of their texture
// up to the wide picture's edge; on screens that ask for it, full-screen
// pictures stretch. The layout data itself never changes: a stretched matrix
// or an extended box is put back right after the pane has drawn itself.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QSystem/Q2D/Q2DPane.h"
#include "pc_port/present/present_2d.h"

namespace {

// Tags already reported by the debug log, one table per line kind; a full
// table stops its kind of line.
template <size_t N>
struct TagTable {
    uint64_t tags[N];
    size_t count = 0;
    // True the first time a tag is seen while there is room.
    bool first(uint64_t tag) {
        for (size_t k = 0; k < count; ++k)
            if (tags[k] == tag) return false;
        if (count == N) return false;
        tags[count++] = tag;
        return true;
    }
};

struct WideLog {
    int enabled = -1; // read once
    TagTable<512> panes;
    TagTable<256> fullScreen;
    TagTable<256> extended;
    int gridLines = 0;
} g_log;

bool wide_debug() {
    if (g_log.enabled < 0) g_log.enabled = std::getenv("ZIBBET_WIDE_DEBUG") ? 1 : 0;
    return g_log.enabled == 1;
}

// The grid-corner line alone follows the variable as it stands at each
// occasion, so it can be switched while a stretched screen is showing.
bool wide_debug_now() { return std::getenv("ZIBBET_WIDE_DEBUG") != nullptr; }

// The tag's letters, most significant byte first, zero bytes left out.
void tag_name(uint64_t tag, char out[9]) {
    size_t n = 0;
    for (int shift = 56; shift >= 0; shift -= 8) {
        const char c = char(tag >> shift & 0xFF);
        if (c != '\0') out[n++] = c;
    }
    out[n] = '\0';
}

int16_t clamp_s16(float v) {
    if (std::isnan(v)) return 0;
    return int16_t(std::clamp(v, -32768.0f, 32767.0f));
}

bool wide_context(const Q2DGrafContext* context) {
    return Q2DPerspGraph::sWideFactor > 1.0f && !(context && context->getContextKind() == Q2DGrafContext::KindOrtho);
}

} // namespace

// Test hook: the debug log's tables and switch back at their start.
void Q2DResetWideLog() { g_log = WideLog{}; }

void Q2DPane::wideShiftRoot(const Q2DGrafContext* context) {
    if (!Q2DPerspGraph::sFullWidth || !wide_context(context)) return;
    const float W = Q2DPerspGraph::sPortWidth;
    const float d = 0.5f * W * (Q2DPerspGraph::sWideFactor - 1.0f);
    float lo = 1e9f, hi = -1e9f;
    measureContentSpan(mTranslateX, &lo, &hi);
    float shift = 0.0f;
    if (lo <= hi) {
        if (lo < 0.25f * W && hi < 0.6f * W)
            shift = -d;
        else if (hi > 0.75f * W)
            shift = lo > 0.2f * W ? d : 0.0f;
    }
    mGlobalMtx[0][3] += shift;
    mGlobalBox.x0 += shift;
    mGlobalBox.x1 += shift;
}

void Q2DPane::measureContentSpan(float x, float* lo, float* hi) const {
    for (const Q2DPane* c = getFirstChild(); c; c = c->getNextSibling()) {
        if (!c->mVisible || c->mBox.x1 < c->mBox.x0 || c->mBox.y1 < c->mBox.y0) continue;
        const float xx = x + c->mTranslateX;
        if (c->getTypeID() != TypePane) {
            *lo = std::min(*lo, c->mBox.x0 + xx);
            *hi = std::max(*hi, c->mBox.x1 + xx);
        }
        c->measureContentSpan(xx, lo, hi);
    }
}

bool Q2DPane::widePrepare(const Q2DGrafContext* context, WideUndo* undo) {
    if (Q2DPerspGraph::sFullWidth || !wide_context(context)) return false;
    const float W = Q2DPerspGraph::sPortWidth;
    const float H = Q2DPerspGraph::sPortHeight;
    const float f = Q2DPerspGraph::sWideFactor;
    const float m00 = mGlobalMtx[0][0], m01 = mGlobalMtx[0][1], m03 = mGlobalMtx[0][3];
    WideSpan s;
    s.d = 0.5f * W * (f - 1.0f);
    s.gw = mBox.width() * std::fabs(m00);
    s.gh = mBox.height() * std::fabs(mGlobalMtx[1][1]);
    const float a = mBox.x0 * m00 + m03;
    const float b = mBox.x1 * m00 + m03;
    s.left = std::min(a, b);
    s.right = std::max(a, b);
    s.fullWidth = s.gw >= 0.95f * W;
    s.edgePiece = s.gw >= 0.25f * W && s.gh >= 0.25f * H && (s.left <= 0.02f * W || s.right >= 0.98f * W);
    s.unrotatedPicture = getTypeID() == TypePicture && m00 != 0.0f && std::fabs(m01) < 0.001f * std::fabs(m00);

    char name[9];
    tag_name(mTag, name);
    const bool log = wide_debug();
    if (log && s.gw >= 0.2f * W && g_log.panes.first(mTag)) {
        std::printf("[WIDE] tag=%.8s type=0x%x w=%.1f m00=%.4f m01=%.4f m03=%.1f kids=%u W=%.0f\n", name,
                    unsigned(getTypeID()), double(mBox.width()), double(m00), double(m01), double(m03), getChildCount(),
                    double(W));
        const auto& g = mGlobalMtx;
        std::printf(
            "[WIDE]   ang=%.1f,%.1f,%.1f scale=%.3f,%.3f b=(%.1f,%.1f)-(%.1f,%.1f) r0=%.3f,%.3f,%.3f,%.1f "
            "r1=%.3f,%.3f,%.3f,%.1f r2=%.3f,%.3f,%.3f,%.1f\n",
            double(mRotateX), double(mRotateY), double(mRotateZ), double(mScaleX), double(mScaleY), double(mBox.x0),
            double(mBox.y0), double(mBox.x1), double(mBox.y1), double(g[0][0]), double(g[0][1]), double(g[0][2]),
            double(g[0][3]), double(g[1][0]), double(g[1][1]), double(g[1][2]), double(g[1][3]), double(g[2][0]),
            double(g[2][1]), double(g[2][2]), double(g[2][3]));
    }
    const auto logFullScreen = [&](const char* what) {
        if (!log || !g_log.fullScreen.first(mTag)) return;
        const float y0 = mGlobalMtx[1][1] * mBox.y0 + mGlobalMtx[1][3];
        const float y1 = mGlobalMtx[1][1] * mBox.y1 + mGlobalMtx[1][3];
        std::printf("[WIDE] FS %s tag=%.8s type=0x%x scr=%.1f..%.1f y=%.1f..%.1f m01=%.3f kids=%u parent=%d\n", what,
                    name, unsigned(getTypeID()), double(s.left), double(s.right), double(y0), double(y1), double(m01),
                    getChildCount(), getParentPane() ? 1 : 0);
    };

    bool stretch = false, extend = false;
    if (!wideBackdropFlag) {
        extend = s.unrotatedPicture && (s.fullWidth || s.edgePiece);
    } else if (std::strncmp(name, "Popen", 5) == 0) {
        logFullScreen("keep43");
    } else if (s.unrotatedPicture && (s.fullWidth || std::strstr(name, "grid"))) {
        stretch = true;
        logFullScreen("STRETCH");
    } else {
        extend = s.unrotatedPicture && s.edgePiece;
        if (!extend && getTypeID() != TypePane && getTypeID() != TypeTextBox) logFullScreen("keep");
    }
    if (stretch) return wideStretch(f, W, name, undo);
    if (extend) return wideExtend(s, W, name, undo);
    return false;
}

bool Q2DPane::wideStretch(float f, float W, const char* name, WideUndo* undo) {
    undo->stretched = true;
    undo->extended = false;
    pc_mtx_copy(mGlobalMtx, undo->globalMtx);
    // Row 0 scaled about the screen centre.
    mGlobalMtx[0][0] *= f;
    mGlobalMtx[0][1] *= f;
    mGlobalMtx[0][2] *= f;
    mGlobalMtx[0][3] = (mGlobalMtx[0][3] - W / 2.0f) * f + W / 2.0f;
    const int16_t* tc = wideTexCoords();
    if (std::strstr(name, "grid") && tc && wide_debug_now() && g_log.gridLines < 12) {
        ++g_log.gridLines;
        const GXColor* corners = wideCornerColors();
        const unsigned a0 = corners ? corners[0].a : 255, a1 = corners ? corners[1].a : 255;
        const unsigned a2 = corners ? corners[2].a : 255, a3 = corners ? corners[3].a : 255;
        std::printf("[WIDE] FS grid corners a=%u,%u,%u,%u alpha=%u colorAlpha=%u tc0=%d,%d tc1=%d,%d tc2=%d,%d\n", a0,
                    a1, a2, a3, unsigned(mAlpha), unsigned(mDrawAlpha), tc[0], tc[1], tc[2], tc[3], tc[4], tc[5]);
    }
    return true;
}

bool Q2DPane::wideExtend(const WideSpan& s, float W, const char* name, WideUndo* undo) {
    float dl, dr;
    if (s.fullWidth) {
        dl = s.left + s.d;
        dr = s.d + W - s.right;
    } else {
        dl = s.left <= 0.02f * W ? s.left + s.d : 0.0f;
        dr = s.right >= 0.98f * W ? s.d + W - s.right : 0.0f;
    }
    dl = std::max(dl, 0.0f);
    dr = std::max(dr, 0.0f);
    // Into the pane's space; a mirrored pane swaps its sides.
    const float m00 = mGlobalMtx[0][0];
    const float scale = std::fabs(m00);
    const float eL = (m00 > 0.0f ? dl : dr) / scale;
    const float eR = (m00 > 0.0f ? dr : dl) / scale;

    undo->stretched = false;
    undo->extended = true;
    undo->box = mBox;
    int16_t* tc = wideTexCoords();
    if (tc) std::memcpy(undo->texCoords, tc, sizeof undo->texCoords);
    if (wide_debug() && g_log.extended.first(mTag)) {
        uint32_t sx = 0, sy = 0, sw = 0, sh = 0;
        GXGetScissor(&sx, &sy, &sw, &sh);
        std::printf("[WIDE] EXT tag=%.8s dl=%.1f dr=%.1f tc0=%d,%d tc1=%d,%d scissor=%u,%u,%u,%u\n", name, double(eL),
                    double(eR), tc ? tc[0] : 0, tc ? tc[1] : 0, tc ? tc[2] : 0, tc ? tc[3] : 0, sx, sy, sw, sh);
    }
    // The texture continues past its former edges at the same texel rate.
    const float w = mBox.width();
    if (tc && w != 0.0f) {
        for (int row = 0; row < 2; ++row) {
            int16_t* leftS = &tc[row * 4];
            int16_t* rightS = &tc[row * 4 + 2];
            const float rate = float(*rightS - *leftS) / w;
            const int16_t newLeft = clamp_s16(float(*leftS) - eL * rate);
            const int16_t newRight = clamp_s16(float(*rightS) + eR * rate);
            *leftS = newLeft;
            *rightS = newRight;
        }
    }
    mBox.x0 -= eL;
    mBox.x1 += eR;
    return true;
}

void Q2DPane::wideUndo(WideUndo* undo) {
    if (undo->stretched) pc_mtx_copy(undo->globalMtx, mGlobalMtx);
    if (undo->extended) {
        mBox = undo->box;
        if (int16_t* tc = wideTexCoords()) std::memcpy(tc, undo->texCoords, sizeof undo->texCoords);
    }
}
