// Textures laid over the ground under an object (the shadows of treasures):
// the map triangles inside a sphere get coordinates that project the texture
// from above, and are drawn blended over the ground with a fade.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Vector3.h"

class QUTTexture;

namespace TexCaster {

class Mgr;

struct Caster : public CNode {
    enum FadeState : uint8_t { kHidden = 0, kShown = 1, kFadingIn = 2, kFadingOut = 3 };

    Vector3f center;
    float radius = 0;
    uint32_t triangleCount = 0;
    float* positions = nullptr;     // 9 per triangle
    uint8_t* displayList = nullptr; // 32-byte aligned, inside displayListBlock
    uint8_t* displayListBlock = nullptr;
    uint32_t displayListSize = 0;
    float* texCoords = nullptr; // 6 per triangle
    uint8_t fadeState = kHidden;
    float alpha = 0;
    float fadeRate = 0; // per second

    Caster() = default;
    ~Caster() override;
    Caster(const Caster&) = delete;
    Caster& operator=(const Caster&) = delete;

    void fadeIn(float seconds);
    void clear();
    void updateFade(float frameTime);
    // The shade of colour register 0 for the current alpha.
    uint8_t shade() const;
    // With the manager's texture.
    void draw(Mgr& mgr);
};

// Size of the display list of n triangles.
uint32_t displayListSize(uint32_t triangles);
// Writes the list (draw command, vertex count, index pairs, zero padding) into
// a buffer of displayListSize(n) bytes.
void writeDisplayList(uint8_t* out, uint32_t triangles);

class Mgr {
public:
    int textureCount = 0;
    QUTTexture** textures = nullptr;
    Caster root;

    static Mgr* instance;

    static void create();
    static void deleteInstance();

    Mgr() = default;
    ~Mgr();
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;

    void loadResource();
    // A caster under the sphere, the texture turned by the angle (radians).
    Caster* makeCaster(const Vector3f& center, float radius, float angle);
    void bindTexture(int index);
    void setupDraw();
    void draw();
};

} // namespace TexCaster
