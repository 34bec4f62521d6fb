// The title scene's joint animations: an animation folder per kind of
// visitor holds its loaded animations as entries, and each unit's player
// plays one of them, looping or once.
#pragma once

#include <cstdint>

class Q3DAnmBase;
class Q3DModelData;
class Q3DMtxCalc;
class QKRArchive;

namespace qil {

// How a model data's joints combine their animation's values (the low bits
// of its joint flags), which its animations' calculators follow.
std::uint32_t jointConvention(const Q3DModelData* data);

struct E3DAnimEntry {
    // The archive's animation file (the program stops when it is missing);
    // the ends are two frames before the file's last frame. With the model
    // data it drives, the entry also gets its matrix calculator.
    void load(QKRArchive* archive, const char* name, const Q3DModelData* data = nullptr);
    // An entry of `frames` frames without a file (its ends as load sets them).
    void setFrames(std::int16_t frames);

    Q3DAnmBase* animation = nullptr;
    // The model's joints at the animation's frame (null without model data).
    Q3DMtxCalc* calc = nullptr;
    float start = 0.0f;
    float end = 0.0f;
    float loopStart = 0.0f;
    float loopEnd = 0.0f;
    float speed = 0.5f;
    bool loops = false;
};

class E3DAnimFolderBase {
public:
    virtual ~E3DAnimFolderBase() = default;
    virtual E3DAnimEntry* getEntry(int index) = 0;
};

struct E3DAnimPlayer {
    enum State : std::int32_t { kSelected = 0, kLooping = 1, kOnce = 2, kFinished = 3 };

    void bindFolder(E3DAnimFolderBase* folder_);
    void selectEntry(int index, float speedFactor_);
    void play();
    // A looping animation plays on to its end and finishes.
    void finishLoop();
    // One frame after the unit's behaviour.
    void advance();
    bool isFinished() const { return state == kFinished; }

    float frame = 0.0f;
    float speedFactor = 1.0f;
    std::int32_t state = kSelected;
    E3DAnimEntry* entry = nullptr;
    E3DAnimFolderBase* folder = nullptr;
};

} // namespace qil
