#include "Screen/DispMember.h"

namespace Screen {

void tagText(std::uint64_t value, char* out) {
    int length = 0;
    for (int shift = 56; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((value >> shift) & 0xFF);
        if (c == 0 && length == 0) continue;
        out[length++] = c;
    }
    out[length] = '\0';
}

} // namespace Screen

namespace dr::Screen {

void DispMemberBase::getMemberName(char* out) const { ::Screen::tagText(getMemberID(), out); }

bool DispMemberBase::addSubMember(DispMemberBase* member) {
    member->subMember = nullptr;
    DispMemberBase* last = this;
    for (int steps = 0; last->subMember; ++steps) {
        if (steps >= kMaxChain - 1) return false;
        last = last->subMember;
    }
    last->subMember = member;
    return true;
}

DispMemberBase* DispMemberBase::getSubMember(std::uint32_t owner, std::uint64_t member) const {
    DispMemberBase* n = subMember;
    for (int steps = 0; n && steps < kMaxChain; ++steps, n = n->subMember) {
        if (n->isID(owner, member)) return n;
    }
    return nullptr;
}

} // namespace dr::Screen
