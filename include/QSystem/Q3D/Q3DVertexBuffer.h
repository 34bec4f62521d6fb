// The vertex arrays a model instance draws with: the model data's own, or
// the instance's copies where a deformer or a vertex-colour animation
// rewrites them. Each array kind has two slots (the second an instance copy
// or null); the current pointers name what the shapes draw this frame.
#pragma once

#include <cstdint>

struct Q3DVertexData;
class Q3DAnmVtxColor;
class Q3DModel;

class Q3DVertexBuffer {
public:
    Q3DVertexBuffer() { clear(); }
    ~Q3DVertexBuffer() = default;

    void clear();
    // The model data's arrays in the first slots and as current.
    void bindVertexData(const Q3DVertexData* data);
    // Back to the first arrays (before each calculation).
    void resetCurrent();
    // The current arrays into the draw state, before a shape draws.
    void setArrays() const;
    // Colour arrays for a vertex-colour calculator: mode bit 0 clear keeps
    // the model's colours first and copies them second; set, both are copies.
    void allocColorBuffers(uint32_t mode);

    const Q3DVertexData* vertexData;
    void* positions[2];
    void* normals[2];
    void* colors[2];
    void* transformedPositions[2];
    void* transformedNormals[2];
    void* currentPositions;
    void* currentNormals;
    void* currentColors;
};

// Writes animated vertex colours into the instance's colour copy: each entry
// of the animation's kind-0 table colours the vertices its index list names.
class Q3DVtxColorCalc {
public:
    static constexpr uint32_t kEnabled = 0x1;

    virtual void calc(Q3DVertexBuffer* buffer);
    virtual ~Q3DVtxColorCalc() = default;

    void calcModel(Q3DModel* model);

    uint32_t flags = 0;
    Q3DAnmVtxColor* animation = nullptr;
};
