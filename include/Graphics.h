// The drawing object of a section: its viewport list, the two screen-space 2D
// contexts, and the helpers of debug drawing (lines, wire spheres, axes,
// cones), depth clears of a screen rectangle and text placed in the world.
// The running section's object is the system's `currentGraphics`.
#pragma once

#include <cstdint>

#include "Delegate.h"
#include "Matrix34f.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "Rect.h"
#include "Vector3.h"

class QUTFont;
class Viewport;

// How printWorldText sets its text: alignment 1 left, 2 right, anything else
// centred on x; `size` is world units per text unit.
struct WorldTextInfo {
    QUTFont* font = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t alignment = 0;
    float size = 1.0f;
    std::uint8_t colorTop[4] = {255, 255, 255, 255};
    std::uint8_t colorBottom[4] = {255, 255, 255, 255};
};

class Graphics {
public:
    static constexpr int kMaxTokens = 32;
    // printWorldText formats into a buffer of this size; longer text is cut.
    static constexpr int kWorldTextBuffer = 256;

    Graphics();
    virtual ~Graphics() = default;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void setupOrthoGraph();
    void setupPerspGraph();

    // The viewport list. The array is the object's; clearViewports forgets
    // it without freeing (it lives in the section's heap).
    void allocateViewports(int n);
    void clearViewports();
    void addViewport(Viewport* v);
    Viewport* getViewport(int i) { return viewports[i]; }
    int countActiveViewports();
    // Every visible viewport in list order, made current before the call; a
    // viewport added by the delegate is visited in the same pass.
    void mapViewport(IDelegate1<Viewport*>& d);

    // Labelled draw tokens: a label keeps the index it first got; past 32
    // labels a new one is ignored.
    void setToken(const char* label);
    int findToken(const char* label);
    const char* getTokenName(std::uint16_t k) { return tokenNames[k]; }
    // Not supported on this host: reports and aborts.
    [[noreturn]] std::uint16_t getToken();
    // The label the last issued token carried (never set on this host: the
    // translator does not call the token callback).
    static const char* getLastTokenLabel();

    // Untextured immediate primitives of vertex format 0 in `primColor`.
    void initPrimDraw(Matrix34f* m);
    void initTexDraw();
    void initTexReplace();
    // Called by some 2D screens before their texture set-up; nothing to do.
    void initTexNothing() {}
    void drawLine(const Vector3f& a, const Vector3f& b);
    void drawSphere(const Vector3f& centre, float r);
    void drawSphere(float r, Matrix34f* m);
    void drawAxis(float length, Matrix34f* m);
    void drawCone(const Vector3f& apex, const Vector3f& target, float angle, int n);
    // Writes depth z over the rectangle (x0, y0, x1, y1), colour untouched.
    void clearZ(const Rectf& b, float z);
    void clearZ(const Rectf& b) { clearZ(b, -0.999f); }

    void beginWorldText(Viewport* v);
    void printWorldText(const WorldTextInfo& info, const Vector3f& pos, const char* fmt, ...)
        __attribute__((format(printf, 4, 5)));

    std::uint16_t tokenCount = 0;
    const char* tokenNames[kMaxTokens] = {};
    std::uint8_t primColor[4] = {255, 255, 255, 255};
    std::uint8_t primColor2[4] = {255, 255, 255, 255};
    Matrix34f viewMatrix;
    Q2DOrthoGraph orthoGraph;
    Q2DPerspGraph perspGraph;
    Viewport* currentViewport = nullptr;
    std::int32_t maxViewports = 0;
    std::int32_t viewportCount = 0;
    Viewport** viewports = nullptr;

private:
    void loadSphereRing(const Matrix34f& local, bool aboutY, float r);
    void beginLine(const Vector3f& a, const Vector3f& b);
};
