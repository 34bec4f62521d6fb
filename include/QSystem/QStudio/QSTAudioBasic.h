// The audio library's interface object and its sound handles behind the
// sound adaptor's TAudio and TSound: one adapter, so that a cutscene's sound
// objects start, move and stop the library's own sounds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "QSystem/QStudio/QSTAudio.h"

class QAIBasic;
class QAISound;

namespace QStudio_QAudio {

class TAudio_basic : public TAudio {
public:
    explicit TAudio_basic(QAIBasic* basic);
    // Lets go of every sound still held: the library must not write into a
    // slot that is gone.
    ~TAudio_basic() override;
    TAudio_basic(const TAudio_basic&) = delete;
    TAudio_basic& operator=(const TAudio_basic&) = delete;

    const void* getInfoPointer(std::uint32_t id) override;
    void startSound(std::uint32_t id, TSound** handle, const pc_vec3* position, std::uint32_t fade,
                    std::uint32_t listener, const void* info) override;
    void updateHandle(TSound** handle) override;
    void releaseHandle(TSound** handle) override;

    // The library's sound behind a handle this adapter gave out, or null.
    QAISound* soundOf(const TSound* handle) const;

private:
    class THandle;
    THandle* findHandle(TSound* const* slot) const;
    THandle& handleFor(TSound** slot);

    QAIBasic* mBasic;
    // One per adaptor slot; the library keeps the sound pointer inside it up
    // to date and clears it when the sound ends.
    std::vector<std::unique_ptr<THandle>> mHandles;
};

} // namespace QStudio_QAudio
