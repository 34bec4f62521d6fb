// An animation list built in memory: each entry a transform animation of a
// given number of frames with key events (frame, type) in list order, its
// id its place in the list.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "SysShape/AnimMgr.h"

namespace zbtest {

// Gives a body (a Zibbi or a captain) the motions of `mgr` on both its
// animators, as a birth does.
template <typename Body>
void giveMotions(Body& body, SysShape::AnimMgr* mgr) {
    body.mainAnimator.manager = body.lowerAnimator.manager = mgr;
}

// A motion key event of that type, as a listener hears it.
inline SysShape::KeyEvent keyEvent(int type) {
    SysShape::KeyEvent event;
    event.type = type;
    return event;
}

struct Anims {
    SysShape::AnimMgr mgr;
    std::vector<std::unique_ptr<Q3DAnmTransformKey>> data;
    std::vector<std::unique_ptr<Q3DMtxCalc>> calcs;

    SysShape::AnimInfo* add(int16_t frames, const std::vector<std::pair<int32_t, int32_t>>& keys = {}) {
        data.push_back(std::make_unique<Q3DAnmTransformKey>());
        data.back()->frameMax = frames;
        auto* info = new SysShape::AnimInfo;
        info->id = mgr.nextId++;
        info->animation = data.back().get();
        calcs.emplace_back(Q3DMtxCalcAnimationCreate(0, info->animation));
        info->calc = calcs.back().get();
        for (const auto& [frame, type] : keys) {
            auto* key = new SysShape::KeyEvent;
            key->frame = frame;
            key->type = type;
            info->keys.add(key);
        }
        mgr.anims.add(info);
        return info;
    }
};

} // namespace zbtest
