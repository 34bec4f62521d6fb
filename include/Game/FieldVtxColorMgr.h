// Vertex alphas of one ground model that fade in and out by circles: every
// vertex inside some circle's active disc (its level times its radius) fades
// towards alpha 255, every other one towards 0, by 7 a frame. The distances
// are worked out once, when a circle is added, as a threshold per vertex;
// a frame then costs one comparison per link and one per vertex.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "QSystem/Q3D/Q3DVertexBuffer.h"
#include "Vector3.h"

class Q3DModelData;
class Q3DShape;

namespace Game {

class FieldVtxColorMgr final : public Q3DVtxColorCalc, public CNode {
public:
    static constexpr uint16_t kNoColour = 0xFFFF;
    static constexpr uint32_t kAnimating = 0x1;
    static constexpr int kAlphaStep = 7;
    static constexpr float kDefaultSpeed = 0.01f;

    struct Vertex {
        uint16_t colourIndex = kNoColour;
        uint16_t positionIndex = 0;
        uint8_t wantedAlpha = 0;
    };
    struct Link {
        Link* next = nullptr;
        Vertex* vertex = nullptr;
        uint8_t threshold = 0;
    };
    struct Info {
        Info* next = nullptr;
        Vector3f centre;
        float radius = 10.0f;
        float targetLevel = 0.0f;
        float currentLevel = 1.0f;
        Link* links = nullptr;
        Link* lastLink = nullptr;
    };

    explicit FieldVtxColorMgr(Q3DModelData* modelData);
    ~FieldVtxColorMgr() override;

    void calc(Q3DVertexBuffer* buffer) override;
    // A new circle at the end of the list, starting at level 1; the caller
    // keeps it and writes its target level.
    Info* addInfo(const Vector3f& centre, float radius, float level);
    // Every level on its target and the final colours written at once.
    void applyNow();

    Q3DModelData* mModelData;
    Vertex* mVertices = nullptr;
    int32_t mVertexCount = 0;
    Info* mInfos = nullptr;
    float mSpeed = kDefaultSpeed;
    uint32_t mFlags = 0;

private:
    void initVertexTable();
    void setInfo(Info& info, const Vector3f& centre, float radius, float level);
    // Moves every circle's level one step and marks the vertices of its disc.
    void stepCircles();
    bool fadeAlphas(uint8_t* colours);
    uint8_t* modelColours() const;

    Info* mLastInfo = nullptr;
};

} // namespace Game
