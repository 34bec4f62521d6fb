// Lights and fog of a scene: a light manager holds the ambient colour and a
// list of lights and loads them into the hardware lights for the view being
// drawn; a fog manager holds one fog setting and loads it for the current
// camera. Every light can draw a wire gizmo of itself for debugging.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Matrix34f.h"
#include "Vector3.h"

class Camera;
class Graphics;

class LightObj : public CNode {
public:
    enum Type : std::uint8_t { Point = 1, Spot = 2, Specular = 4 };

    // `color` is 0xRRGGBBAA.
    LightObj(const char* name_, std::uint8_t lightId_, std::uint8_t type_, std::uint32_t color_);
    ~LightObj() override = default;

    virtual void update() {}
    // Loads the light into hardware light `lightId` for the view.
    virtual void apply(Matrix34f& view);
    virtual void drawDebugInfo(Graphics& g);
    virtual void drawDebugInfo(Graphics& g, Matrix34f& view);
    virtual void drawDebugInfo(Graphics& g, Camera& c);

    std::uint8_t lightId;
    std::uint8_t type;
    Vector3f position{0.0f, 1000.0f, 0.0f};
    Vector3f direction{0.0f, -1.0f, 0.0f};
    std::uint8_t color[4];
    float intensity = 1.0f;
    float refDistance = 1000.0f;
    float refBrightness = 1.0f;
    float cutoff = 60.0f; // degrees
    std::uint8_t distFunc = 1;
    std::uint8_t spotFunc = 3;
    float shininess = 16.0f;
    float gizmoSize = 30.0f;
    std::uint8_t flags = 0; // bit 0: draw the gizmo

    static constexpr std::uint8_t kDrawGizmo = 1;
};

class AmbientLightObj : public CNode {
public:
    std::uint8_t color[4] = {0x80, 0x80, 0x80, 0xFF};
};

class LightMgr : public CNode {
public:
    explicit LightMgr(const char* name_);
    ~LightMgr() override = default;

    // Derived managers animate their lights here.
    virtual void updateLights() {}
    // The current viewport's own view-matrix copy, handed to
    // applyWithViewMatrix (an override of it takes the whole load).
    virtual void applyToGraphics(Graphics& g);
    // The ambient colour, then every light in list order.
    virtual void applyWithViewMatrix(Matrix34f& view);
    virtual void drawDebugInfo(Graphics& g);

    void addLight(LightObj* l);

    AmbientLightObj ambient;
    CNode lightList;
    std::int32_t lightCount = 0;
};

class FogMgr : public CNode {
public:
    FogMgr();
    ~FogMgr() override = default;

    // The fog for the camera of the current viewport (which must have one).
    void set(Graphics& g);
    // Fog type 0; the colour stays.
    void off();
    void setColor(const std::uint8_t rgba[4]);
    void getColor(std::uint8_t rgba[4]) const;

    std::int32_t type = 2; // linear
    float start = 640.0f;
    float end = 3024.0f;
    std::uint8_t color[4] = {0xAD, 0xB1, 0xFC, 0xFF};
};
