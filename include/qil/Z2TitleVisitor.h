// What the title scene's two visitors, the Kogane and the Derede, share: a
// unit that walks in from the scene's edge, waits, turns towards its home
// and walks for random times, can be taken over by the pad for a few
// seconds, leaves, and waits parked while hidden. Each visitor numbers its
// states its own way and keeps its own parameter set; the base is told both.
#pragma once

#include <cstdint>
#include <memory>

#include "Parameters.h"
#include "qil/3DGraph.h"
#include "qil/Z2TitleZibbet.h"

class Q3DModel;
class QUTGamePad;

namespace qil::title {

// The entries of a visitor's parameter set the base reads.
struct VisitorParms {
    const Parm<float>& scale;
    const Parm<float>& cullRadius;
    const Parm<float>& collisionRadius;
    const Parm<float>& reactionRadius;
    const Parm<float>& headingSpread;
    const Parm<float>& walkSpeed;
    const Parm<float>& waitMin;
    const Parm<float>& waitMax;
    const Parm<float>& walkMin;
    const Parm<float>& walkMax;
    const Parm<float>& padSeconds;
};

class TVisitorBase : public TObjBase {
public:
    // The visitor's numbers of the states the base sets up.
    struct StateIds {
        std::int32_t hidden, waiting, turning, walking, entering, leaving, steered;
    };
    enum : std::int32_t { kNoAnim = -1 };

    explicit TVisitorBase(const StateIds& ids_);
    ~TVisitorBase() override;

    bool isActive() const override { return state != ids.hidden; }
    bool isControlled() const { return state == ids.steered; }
    // Placed on the scene's edge, it walks in towards its home.
    void enter(const Vector2f& point, const Vector2f& home_);
    void leave();
    void hide();
    // While active: the model on the ground at the unit's place, its joints
    // at the playing animation's frame, into the current draw buffers.
    void entry();

    Vector2f home;
    Vector2f targetDirection{1.0f, 0.0f};
    std::uint32_t stateCount = 0;
    std::uint32_t stateTotal = 0;
    QUTGamePad* pad = nullptr;
    E3DAnimPlayer player;
    // Made over the manager's model data (none without it).
    std::unique_ptr<Q3DModel> model;
    std::int32_t state = 0;
    std::int32_t anim = kNoAnim;

protected:
    // Its sizes, speed and animation folder from its parameters; parked.
    void initVisitor(E3DAnimFolderBase* folder, const VisitorParms* parms_, const SceneArea* area_);
    // A state change but to the state it is in (its pad state also anew
    // when `restartSteered`), with the state's times and headings.
    void changeState(std::int32_t next, bool restartSteered);
    // The state count on game ticks; true once it is 0.
    bool countDown();
    void walk(float v) { position = position + direction * v; }
    // The visitor's own state change (its own rule for re-entering a state).
    virtual void setState(std::int32_t next) = 0;

    const StateIds ids;
    const VisitorParms* parms = nullptr;
    const SceneArea* area = nullptr;
};

} // namespace qil::title
