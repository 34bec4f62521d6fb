/*
 * Builds and prints 64-bit tags made of letters, and links display members into a chain of bounded
 * length that is searched by owner and member id.
 */
#include "Screen/DispMember.h"

#include "QSystem/QUtility/QUTException.h"

namespace Screen {

std::uint64_t numberedTag(const char* base, int number) {
    if (number < 0 || number > 999) QUTException::panic("hvkUtil", 91, "Z2Assert");
    // With the last letter in the lowest byte, the fourth of seven letters
    // is the fourth byte from the top.
    std::uint64_t t = tag(base);
    // The digits are added to the letters already there, so the base needs '0' in those places:
    // 257 adds 2, 5 and 7 to its second, third and fourth letters.
    t += std::uint64_t(number % 10) << 24;
    t += std::uint64_t((number / 10) % 10) << 32;
    t += std::uint64_t(number / 100) << 40;
    return t;
}

void tagText(std::uint64_t value, char* out) {
    int length = 0;
    for (int shift = 56; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((value >> shift) & 0xFF);
        // Leading zero bytes are skipped; out needs nine bytes for a full tag.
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
        // A member with kMaxChain sub-members takes no more, which is as far as getSubMember
        // looks.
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
