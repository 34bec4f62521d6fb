// The captions of a movie: a list of entries read from the movie's caption
// file, each naming a message and the movie frames it covers. While the movie
// plays the entry of the frame drawn is the current one.
#pragma once

#include <cstdint>

#include "CNode.h"

class Graphics;
class Stream;

namespace Caption {

struct Node : public CNode {
    // The message identifier: up to 8 characters, zero-filled.
    char messageId[9] = {};
    std::uint16_t firstFrame = 0;
    std::uint16_t lastFrame = 0;
};

class Mgr : public CNode {
public:
    Mgr();
    ~Mgr() override = default;

    // Removes all captions.
    void reset();
    // Reads a caption file from a text stream: the entry count, then per entry
    // the message identifier and its first and last frame. A file that ends
    // early or does not read as captions logs one line and leaves no
    // captions; false then.
    bool load(Stream& stream);
    // A negative frame does nothing; otherwise the current entry becomes the
    // first whose last frame is at or after `frame` (none past the last).
    void update(int frame);
    void draw(Graphics& g);

    const Node* getCurrent() const { return mCurrent; }
    int getEntryCount() { return getChildCount(); }
    // Times a new current entry's message was started.
    int getStartCount() const { return mStarts; }

private:
    Node* mCurrent = nullptr;
    int mStarts = 0;
};

} // namespace Caption
