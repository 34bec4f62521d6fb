// Graphics contexts: the ports through which all 2D drawing goes. A context
// maps the 640 x 480 logical screen onto its port with an orthographic or a
// perspective projection, and draws boxes and lines in four corner colours.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"

// The library's 2D colour: red, green, blue, alpha.
using Q2DColor = GXColor;

struct Q2DBox {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};

// Blend of the graphics API: type 0 none / 1 blend; factors 0 zero, 1 one,
// 4 source alpha, 5 inverse source alpha.
struct Q2DBlend {
    uint8_t type, src, dst;
};

class Q2DGrafContext {
public:
    enum Kind : int { KindBase = 0, KindOrtho = 1, KindPersp = 2 };

    Q2DGrafContext(float x, float y, float width, float height);
    virtual ~Q2DGrafContext() = default;

    virtual void setBounds(const Q2DBox& box);
    virtual void setBounds(float x, float y, float width, float height);
    virtual void setPort();
    virtual void initDrawState();
    virtual void applyScissor();
    virtual int getContextKind() const { return KindBase; }
    virtual void loadViewMatrix() {}

    void setScissorBox(const Q2DBox& box) { mScissor = box; }
    void setColor(Q2DColor topLeft, Q2DColor topRight, Q2DColor bottomLeft, Q2DColor bottomRight);
    void setColor(Q2DColor all) { setColor(all, all, all, all); }
    void setLineWidth(uint8_t width);
    void moveTo(float x, float y) { mPenX = x, mPenY = y; }
    void lineTo(float x, float y);
    void fillBox(const Q2DBox& box);
    void strokeBox(const Q2DBox& box);

    const Q2DBox& port() const { return mPort; }
    const Q2DBox& scissor() const { return mScissor; }
    uint8_t lineWidth() const { return mLineWidth; }
    const Q2DBlend& lineBlend() const { return mLineBlend; }
    const Q2DBlend& boxBlend() const { return mBoxBlend; }
    const pc_mtx44& projection() const { return mProjection; }
    const pc_mtx34& positionMatrix() const { return mPosition; }

protected:
    Q2DBox mPort;
    Q2DBox mScissor;
    Q2DColor mColors[4]; // top-left, top-right, bottom-left, bottom-right
    uint8_t mLineWidth;
    float mPenX = 0.0f, mPenY = 0.0f;
    pc_mtx44 mProjection = {};
    pc_mtx34 mPosition = {};
    Q2DBlend mLineBlend;
    Q2DBlend mBoxBlend;
};

class Q2DOrthoGraph : public Q2DGrafContext {
public:
    Q2DOrthoGraph();
    Q2DOrthoGraph(float x, float y, float width, float height, float nearZ, float farZ);

    void setPort() override;
    int getContextKind() const override { return KindOrtho; }
    void loadViewMatrix() override;

    void setOrthoBox(const Q2DBox& box, float nearZ, float farZ);
    // Maps a box of ortho coordinates to port coordinates, clipped by the
    // scissor box. With an ortho box of no width or height nothing maps: the
    // result is the empty box (0, 0, 0, 0).
    void mapToScissor(Q2DBox* result, const Q2DBox& box) const;

    const Q2DBox& orthoBox() const { return mOrtho; }
    float orthoNear() const { return mNear; }
    float orthoFar() const { return mFar; }

private:
    Q2DBox mOrtho; // empty until setOrthoBox: a port set before it draws nothing
    float mNear = 0.0f;
    float mFar = 0.0f;
};

class Q2DPerspGraph : public Q2DGrafContext {
public:
    Q2DPerspGraph();

    void setPort() override;
    int getContextKind() const override { return KindPersp; }
    void loadViewMatrix() override;

    void setPerspective(float fovDegrees, float nearZ, float farZ);
    void setFieldOfView(float fovDegrees);
    void reloadViewMatrix();

    static void beginFullWidth();
    static void endFullWidth();
    // Puts the shared wide-screen state back to its start values.
    static void resetWideState();

    float fieldOfView() const { return mFov; }
    float eyeDistance() const { return mEyeDistance; }

    // The most recent perspective port of the run, whichever context set it.
    static float sWideFactor;
    static float sPortWidth;
    static float sPortHeight;
    static bool sFullWidth;

private:
    void loadLookAt();

    float mFov = 60.0f;
    float mNear = 1.0f;
    float mFar = 1000.0f;
    float mEyeDistance = 0.0f;
};

// Each builds a context on the stack and draws in whatever projection,
// viewport and scissor are current.
void Q2DFillBox(float x, float y, float width, float height, Q2DColor color);
void Q2DFillBox(const Q2DBox& box, Q2DColor color);
void Q2DFillBox(float x, float y, float width, float height, Q2DColor topLeft, Q2DColor topRight, Q2DColor bottomLeft,
                Q2DColor bottomRight);
void Q2DFillBox(const Q2DBox& box, Q2DColor topLeft, Q2DColor topRight, Q2DColor bottomLeft, Q2DColor bottomRight);
void Q2DDrawLine(float x0, float y0, float x1, float y1, Q2DColor color, uint8_t lineWidth);
void Q2DStrokeBox(float x, float y, float width, float height, Q2DColor color, uint8_t lineWidth);
void Q2DStrokeBox(const Q2DBox& box, Q2DColor color, uint8_t lineWidth);
