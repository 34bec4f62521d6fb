// Viewports: the rectangles of the logical screen (the render mode's size)
// through which a camera's view is drawn, and the splitters that divide the
// screen between them. The two-player modes stack two viewports; the co-op
// story mode lays its two views side by side, one above the other, or merged
// into one full-screen picture, each view shifted by a projection offset.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Matrix34f.h"
#include "Rect.h"

class Camera;
class Graphics;

class Viewport : public CNode {
public:
    Viewport();
    ~Viewport() override = default;
    // defaultMatrix may point at the object's own identity.
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    // The camera's view matrix (its own copy when `own`), or defaultMatrix
    // without a camera.
    Matrix34f* getMatrix(bool own);
    void setRect(const Rectf& r);
    // bounds from box, offset and scale; then the camera's aspect.
    void updateBounds();
    void updateCameraAspect();
    void applyCameraAspect();
    // Off (flag bit 0) or less than one unit wide or high: not drawn.
    bool isVisible() const;
    // Graphics viewport and scissor of this viewport (the whole screen with
    // its own scissor while merged).
    void setViewport();
    // Camera aspect, projection offset, the camera's projection.
    void setProjection();
    // Copies getMatrix (own) into the view matrix model drawing reads.
    int setViewMatrix(bool own);

    float width() const { return bounds.p2.x - bounds.p1.x; }
    float height() const { return bounds.p2.y - bounds.p1.y; }

    // Which view (0 or 1) this viewport shows merged, or -1.
    int mergedView() const;
    // The viewports last drawn merged, forgotten (tests and a new run).
    static void resetMergedMemory();

    std::uint16_t vpNo = 0;
    Rectf box;    // left, top, right, bottom
    Rectf bounds; // x0, y0, x1, y1 in use
    std::uint8_t flags = 0;
    // The view matrix while there is no camera. Starts as the identity (the
    // owner sets its own), so a viewport without either never reads garbage.
    Matrix34f* defaultMatrix;
    Camera* camera = nullptr;
    Vector2<float> offset{0.0f, 0.0f};
    Vector2<float> scale{1.0f, 1.0f};

    static constexpr std::uint8_t kOff = 1;

private:
    Matrix34f mIdentity;
};

// The co-op projection offset of view i (0 or 1), or (0, 0) for a viewport
// that is not merged; handed to the screen mapping.
void viewportSetCoopOffset(int view);

class Splitter {
public:
    explicit Splitter(Graphics* g);
    virtual void split(float t) = 0;
    virtual void refresh() {}

    Rectf box; // only its right and bottom (W, H) are read
    Graphics* graphics;

protected:
    // Kinds are owned where they are built and never deleted through here.
    ~Splitter() = default;
};

// Viewport 0 above viewport 1 for the two-player modes; the co-op layouts.
class HorizonalSplitter final : public Splitter {
public:
    explicit HorizonalSplitter(Graphics* g);
    virtual ~HorizonalSplitter() = default;
    // Lays out viewports 0 and 1 for the share t (0..1) of viewport 0.
    void split(float t) override;

    // 1 while the viewports carry a co-op or full-screen layout: the next
    // plain split restores the half-height boxes first.
    std::uint8_t coopLayout = 0;

private:
    void splitCoop(float t, Viewport& a, Viewport& b);
    void splitPlain(float t, Viewport& a, Viewport& b);
};

// Declared kinds that nothing builds.
class VerticalSplitter final : public Splitter {
public:
    explicit VerticalSplitter(Graphics* g) : Splitter(g) {}
    virtual ~VerticalSplitter() = default;
    void split(float) override {}
};

class FourSplitter final : public Splitter {
public:
    explicit FourSplitter(Graphics* g) : Splitter(g) {}
    virtual ~FourSplitter() = default;
    void split(float) override {}
};
