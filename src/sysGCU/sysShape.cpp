// The entries of animation lists and their key events.
#include <climits>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "SysShape/AnimMgr.h"

#include <cstdio>

namespace SysShape {
namespace {

const char* const kAnimationSource = "sysGCU/sysShapeAnimation";

// Frames from here on stand for "never" and are not chosen.
constexpr int32_t kNoFrame = 128000;

} // namespace

KeyEvent* KeyEvent::getPrevLoopStart() {
    for (CNode* n = prev; n; n = n->prev) {
        auto* key = static_cast<KeyEvent*>(n);
        if (key->type == kLoopStart) return key;
    }
    return nullptr;
}

bool AnimInfo::read(Stream& stream) {
    if (!textTokenFollows(stream)) return false;
    firstToken = stream.readString(nullptr, Stream::TOKEN_BUFFER_SIZE);
    if (!textTokenFollows(stream)) return false;
    fileName = stream.readString(nullptr, Stream::TOKEN_BUFFER_SIZE);
    name = fileName;
    for (;;) {
        if (!textTokenFollows(stream)) return false;
        const int32_t frame = stream.readInt();
        if (frame == -1) return true;
        if (!textTokenFollows(stream)) return false;
        auto* key = new KeyEvent;
        key->frame = frame;
        key->type = stream.readInt();
        keys.add(key);
    }
}

void AnimInfo::attach(Q3DModelData* modelData, void* resource, int32_t length) {
    if (!resource) QUTException::panic(kAnimationSource, __LINE__, "animData null!\n");
    Q3DAnmBase* anm = length >= 0 ? Q3DAnmLoader::load(resource, uint32_t(length)) : Q3DAnmLoader::load(resource);
    auto* transform = dynamic_cast<Q3DAnmTransform*>(anm);
    if (!transform) {
        // A damaged file or another kind of animation under this name: the
        // entry plays nothing rather than a wrong cast.
        std::fprintf(stderr, "[PC Port] SysShape::AnimInfo::attach: %s holds no transform animation\n", name);
        delete anm;
        animation = nullptr;
        calc = nullptr;
        return;
    }
    animation = transform;
    calc = Q3DMtxCalcAnimationCreate(modelData ? (modelData->flags & 0xF) : 0, animation);
}

KeyEvent* AnimInfo::getAnimKeyByType(int32_t type) {
    for (CNode* n = keys.child; n; n = n->next) {
        auto* key = static_cast<KeyEvent*>(n);
        if (key->type == type) return key;
    }
    return nullptr;
}

KeyEvent* AnimInfo::getLowestAnimKey(float frame) {
    const int32_t from = int32_t(frame);
    KeyEvent* best = nullptr;
    int32_t bestFrame = kNoFrame;
    for (CNode* n = keys.child; n; n = n->next) {
        auto* key = static_cast<KeyEvent*>(n);
        if (key->frame >= from && key->frame < bestFrame) {
            best = key;
            bestFrame = key->frame;
        }
    }
    return best;
}

} // namespace SysShape
