// The small records that go with the scene manager's set, start and end
// requests. The manager keeps a copy of a queued request's argument in a
// fixed room, made through the record's own copy constructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace dr::Screen {
class DispMemberBase;
}

namespace Screen {

inline constexpr std::size_t kSceneArgRoom = 64;
inline constexpr std::size_t kSceneArgAlign = alignof(std::max_align_t);

class SceneArgBase {
public:
    virtual int getSceneType() const = 0;
    // The record's own size; the manager refuses more than kSceneArgRoom.
    virtual int getClassSize() const = 0;
    // Copy-constructs this record into `room` (kSceneArgRoom bytes, aligned
    // to kSceneArgAlign).
    virtual SceneArgBase* cloneInto(void* room) const = 0;

    // A copy's room is simply written over.
    virtual ~SceneArgBase() = default;

protected:
    SceneArgBase() = default;
    SceneArgBase(const SceneArgBase&) = default;
    SceneArgBase& operator=(const SceneArgBase&) = default;
};

// Size and copy from the class; a class too large for the room does not
// compile.
template <typename Derived, typename Base>
class SceneArgOf : public Base {
public:
    using Base::Base;
    int getClassSize() const override {
        static_assert(sizeof(Derived) <= kSceneArgRoom, "a scene argument fits its copy's room");
        static_assert(alignof(Derived) <= kSceneArgAlign, "a scene argument fits its copy's alignment");
        return static_cast<int>(sizeof(Derived));
    }
    SceneArgBase* cloneInto(void* room) const override {
        return new (room) Derived(static_cast<const Derived&>(*this));
    }
};

// Whether a switch waits for the current scene to play its end.
enum class SwitchTiming : bool { AfterEnd = false, Immediate = true };
// Whether the outgoing scene is pushed on the back-up stack.
enum class Backup : bool { Drop = false, Keep = true };

class SetSceneArg final : public SceneArgOf<SetSceneArg, SceneArgBase> {
public:
    SetSceneArg(int sceneType_, SwitchTiming timing, Backup backup, dr::Screen::DispMemberBase* member = nullptr)
        : sceneType(sceneType_),
          immediate(timing == SwitchTiming::Immediate),
          keepBackup(backup == Backup::Keep),
          dispMember(member) {}
    int getSceneType() const override { return sceneType; }

    std::int32_t sceneType;
    bool immediate;
    bool keepBackup;
    dr::Screen::DispMemberBase* dispMember;
};

class EndSceneArg final : public SceneArgOf<EndSceneArg, SceneArgBase> {
public:
    explicit EndSceneArg(SwitchTiming timing = SwitchTiming::AfterEnd) : immediate(timing == SwitchTiming::Immediate) {}
    int getSceneType() const override { return 0; }

    // The objects skip their fading out.
    bool immediate;
};

// Base of the start arguments; each kind names the scene it is for.
class StartSceneArg : public SceneArgBase {};

template <typename Kind>
class StartSceneArgTemplate : public SceneArgOf<Kind, StartSceneArg> {};

} // namespace Screen
