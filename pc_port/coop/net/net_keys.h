// The fixed values every copy that is to link must share: the room key a
// copy uses when none is given, and the constants that turn a room key into
// the MAC key and key the session draws. Changing any of them splits the
// copies built before from those built after.
#pragma once

#include <cstdint>

inline constexpr char kNetDefaultRoomKey[] = "marigold7-starling-vexa";
inline constexpr std::uint64_t kNetDeriveKey0 = 0x6b6e6f636b2d6b30ULL;
inline constexpr std::uint64_t kNetDeriveKey1 = 0x726f6f6d2d6b6579ULL;
inline constexpr std::uint64_t kNetDeriveSecond = 0x7365636f6e642d68ULL;
inline constexpr std::uint64_t kNetSessionKey = 0x73657373696f6e21ULL;
