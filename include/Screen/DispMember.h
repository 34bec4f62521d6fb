// Display members: the records through which the game hands its data to a 2D
// scene and reads the scene's answers back. A scene keeps its own copy in a
// fixed buffer; composite members carry other members inside them, chained
// as sub-members, so that one record serves a family of scenes. Copies are
// made through the record's own copy constructor (`cloneInto`), never byte by
// byte, because every record carries its virtual table; after each copy the
// chain is relinked (`setSubMember`) so that it points into the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Screen {

// A tag: up to eight ASCII letters, the last one in the lowest byte, the high
// bytes that no letter fills zero ('SAVE' is 0x53415645).
constexpr std::uint64_t tag(const char* text) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8 && text[i]; ++i) value = (value << 8) | static_cast<std::uint8_t>(text[i]);
    return value;
}
constexpr std::uint32_t ownerTag(const char* text) { return static_cast<std::uint32_t>(tag(text)); }

// Writes a tag's letters (leading empty bytes skipped) into `out`, which
// holds at least 9 characters.
void tagText(std::uint64_t value, char* out);

// A seven-letter message tag of the kind "0100_00" numbered by `number`: its
// decimal digits raise the fourth letter (ones), the third (tens) and the
// second (hundreds). A number outside 0..999 stops the program.
std::uint64_t numberedTag(const char* base, int number);

// The room of every copy of a member, and its alignment.
inline constexpr std::size_t kDispMemberRoom = 1024;
inline constexpr std::size_t kDispMemberAlign = alignof(std::max_align_t);

} // namespace Screen

namespace dr::Screen {

class DispMemberBase {
public:
    // The longest chain `addSubMember` and `getSubMember` walk.
    static constexpr int kMaxChain = 10;

    virtual int getSize() const = 0;
    virtual std::uint32_t getOwnerID() const = 0;
    virtual std::uint64_t getMemberID() const = 0;
    // Links the embedded sub-members of a composite member.
    virtual void doSetSubMember() {}
    // Copy-constructs this record into `room` (kDispMemberRoom bytes, aligned
    // to kDispMemberAlign) and returns the copy; its chain still points into
    // this record until `setSubMember` runs on it.
    virtual DispMemberBase* cloneInto(void* room) const = 0;

    bool isID(std::uint32_t owner, std::uint64_t member) const {
        return getOwnerID() == owner && getMemberID() == member;
    }
    void getMemberName(char* out) const;
    // False (and nothing hung) when the chain already holds kMaxChain records.
    bool addSubMember(DispMemberBase* member);
    DispMemberBase* getSubMember(std::uint32_t owner, std::uint64_t member) const;
    // This record or a record of its chain carries the pair.
    bool fits(std::uint32_t owner, std::uint64_t member) const {
        return isID(owner, member) || getSubMember(owner, member) != nullptr;
    }
    void setSubMember() {
        subMember = nullptr;
        doSetSubMember();
    }
    // A copy of this record in `room`, its chain relinked into the copy.
    DispMemberBase* copyInto(void* room) const {
        DispMemberBase* copy = cloneInto(room);
        copy->setSubMember();
        return copy;
    }

    DispMemberBase* subMember = nullptr;

    // Nothing a member holds needs an end of its own: a copy's room is
    // simply written over.
    virtual ~DispMemberBase() = default;

protected:
    DispMemberBase() = default;
    DispMemberBase(const DispMemberBase&) = default;
    DispMemberBase& operator=(const DispMemberBase&) = default;
};

// The usual way to write a member: the size and the copy come from the
// class, and a class too large for a copy's room does not compile. A member
// that extends another one names it as `Base`.
template <typename Derived, std::uint32_t Owner, std::uint64_t Member, typename Base = DispMemberBase>
class DispMember : public Base {
public:
    static constexpr std::uint32_t kOwner = Owner;
    static constexpr std::uint64_t kMember = Member;

    int getSize() const override {
        static_assert(sizeof(Derived) <= ::Screen::kDispMemberRoom, "a display member fits its copy's room");
        static_assert(alignof(Derived) <= ::Screen::kDispMemberAlign, "a display member fits its copy's alignment");
        return static_cast<int>(sizeof(Derived));
    }
    std::uint32_t getOwnerID() const override { return Owner; }
    std::uint64_t getMemberID() const override { return Member; }
    DispMemberBase* cloneInto(void* room) const override {
        return new (room) Derived(static_cast<const Derived&>(*this));
    }
};

// "No data": a scene given it resets its member to its default.
class DispMemberDummy final : public DispMember<DispMemberDummy, ::Screen::ownerTag("DRM"), ::Screen::tag("DUMMY")> {};

} // namespace dr::Screen
