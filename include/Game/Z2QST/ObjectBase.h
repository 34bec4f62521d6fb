// The second base of every game cutscene object: the five operations the
// game's own objects share (reset values, per-frame update, begin, end,
// receive user data). The object system calls each object through its
// primary kind instead; these do the same work.
#pragma once

#include <cstdint>

namespace Game {
class MoviePlayer;
namespace Z2QST {

class ObjectBase {
public:
    virtual ~ObjectBase() = default;
    virtual void resetValue() = 0;
    virtual void updateValue() = 0;
    virtual void beginValue() = 0;
    virtual void endValue() = 0;
    virtual void receiveUserData(std::uint32_t id, const void* data, std::uint32_t size) = 0;
};

// What every game cutscene object keeps beside its interfaces.
struct ObjectCommon {
    MoviePlayer* owner = nullptr;
    char name[64] = {};
    std::uint32_t flags = 0;
    std::int32_t dataID = -1;
    const void* data = nullptr;
    std::uint32_t dataSize = 0;

    void setName(const char* text);
    void store(std::uint32_t id, const void* data_, std::uint32_t size) {
        dataID = std::int32_t(id);
        data = data_;
        dataSize = size;
    }
};

} // namespace Z2QST
} // namespace Game
