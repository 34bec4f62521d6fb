// Animation lists: a small text file naming a model's skeletal animations in
// order and, for each, the frames at which key events fire (loop start and
// end, and cues only the listener reads). The manager loads each named
// animation and makes its matrix calculator; animators play them by their
// position in the list.
//
// The list file, read as text ('#' comments and blank space are free): the
// number of animations, then for each a first token, the animation file's
// name, and key events as pairs of integers (frame, type) ended by a frame of
// -1. Lists are read within their file's length: one that ends before its
// counted animations or before a key list's -1 is refused.
#pragma once

#include <cstdint>

#include "CNode.h"

class Q3DAnmTransform;
class Q3DModelData;
class Q3DMtxCalc;
class QKRFileLoader;
class Stream;

namespace SysShape {

class AnimMgr;
class Model;

struct KeyEvent : public CNode {
    // Types with a fixed meaning; every other value is a listener's cue.
    enum : int32_t { kLoopStart = 0, kLoopEnd = 1, kAnimEnd = 1000, kBlendEnd = 2000 };

    KeyEvent() { name = "KeyEvent"; }
    ~KeyEvent() override {}

    // The nearest loop start among the events before this one; null if none.
    KeyEvent* getPrevLoopStart();

    int32_t frame = 0;
    int32_t type = 0;
    // -1 in the list; the playing animation's id just before a listener hears
    // the event.
    int16_t animIndex = -1;
};

struct AnimInfo : public CNode {
    AnimInfo() { name = "AnimInfo"; }
    ~AnimInfo() override {}

    // The first token, the name and the key events (file order) of one list
    // entry. False when the stream ends first, with what was read kept (the
    // caller throws the entry away).
    bool read(Stream& stream);
    // Loads the animation from its resource and makes its calculator with the
    // model data's calculation kind; a null resource stops the program. A
    // resource that holds no transform animation leaves both null, with one
    // line.
    void attach(Q3DModelData* modelData, void* resource, int32_t length = -1);

    KeyEvent* getAnimKeyByType(int32_t type);
    // Among the events at or after the frame (truncated), the earliest, the
    // first in list order on equal frames; frames of 128000 and more never.
    KeyEvent* getLowestAnimKey(float frame);
    KeyEvent* firstKey() { return static_cast<KeyEvent*>(keys.child); }

    Q3DAnmTransform* animation = nullptr;
    Q3DMtxCalc* calc = nullptr;
    uint16_t id = 0xFFFF;
    void* soundData = nullptr;  // the ".bas" resource, host order
    uint32_t soundDataSize = 0; // its bytes
    KeyEvent keys;              // root: its children are the key events
    char* firstToken = nullptr;
    char* fileName = nullptr; // the node's name once read
    AnimMgr* manager = nullptr;
};

class AnimMgr : public CNode {
public:
    AnimMgr() { name = "AnimMgr"; }
    ~AnimMgr() override;

    // The list `listName` of the list archive, with the animations from the
    // animation archive (below `folder` when one is given). Null when the
    // list is missing or refused.
    static AnimMgr* load(QKRFileLoader* listArchive, const char* listName, Q3DModelData* modelData,
                         QKRFileLoader* animArchive, const char* folder);
    // The same for a list file read whole from the disc (on the system heap,
    // freed afterwards), with no folder.
    static AnimMgr* load(const char* path, Q3DModelData* modelData, QKRFileLoader* animArchive);

    // The list, then each animation's resource and calculator. A missing
    // animation resource stops the program. False when the list is refused.
    bool loadAnims(Stream& stream, Q3DModelData* modelData, QKRFileLoader* archive, const char* folder);
    // The count and that many entries, appended in order with their ids.
    bool read(Stream& stream);
    // Each animation's ".bas" sound data (the name's extension after its
    // first '.' replaced by "bas"), converted to host order once.
    void loadSoundData(const char* folder, QKRFileLoader* archive);
    void registerSounds(void* context);

    AnimInfo* firstAnim() { return static_cast<AnimInfo*>(anims.child); }
    int count() { return anims.getChildCount(); }

    Model* model = nullptr;
    AnimInfo anims; // root: its children are the animations in list order
    uint16_t nextId = 0;

private:
    void destroyAnims();
};

// The ".bas" conversion of a resource of `size` bytes: the 16-bit words at 0
// and 2, then the first five 32-bit words of each 32-byte entry from offset 8,
// and the host-order marker at offset 4 so it happens once. False (nothing
// changed) when the counted entries do not fit; true when already converted.
bool convertSoundData(void* resource, int32_t size);
inline constexpr uint32_t kSoundDataMarker = 0x50435357;

} // namespace SysShape
