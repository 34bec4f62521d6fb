// The brain's Bridge action: a Zibbi that hits the unfinished end of a bridge
// to build it on.
#pragma once

#include "ID32.h"
#include "Game/ZibbiAI/StickWork.h"

namespace ZibbiAI {

class ActBridge : public StickWorkAction {
public:
    // The tag of the bridge's platform parts that are worked on.
    static constexpr uint32_t kWorkPartTag = makeID32("kbrb");
    // Standing on ground flatter than this on the working part is standing on it.
    static constexpr float kStandNormalY = 0.5f;
    static constexpr int kStandMotion = 25;

    explicit ActBridge(Game::Zibbi* parent) : StickWorkAction(parent) { mName = "Bridge"; }
    void init(ActionArg* arg) override;
    int exec() override;
    void onPlatformHit(Game::Zibbi*, Game::PlatEvent& event) override;

    // Bit 0: the Zibbi touched the working part in this frame's collision pass.
    uint8_t mContactFlags = 0;

private:
    void attackBridge();
    int finishFrame(int result) {
        mContactFlags &= ~1u;
        return result;
    }
};

} // namespace ZibbiAI
