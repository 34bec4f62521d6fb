// What a directed sequence asks of its director manager: the notice that
// one of its tracks has started, the directors' frame, and the reset that
// makes every director wait for its tracks again.
#pragma once

class QASTrack;

namespace ZSSystem {

class DirectedBgm;

class DirectorMgrBase {
public:
    virtual ~DirectorMgrBase() = default;
    // From the audio side: the sequencer track that has been opened.
    virtual void notifyTrackStarted(QASTrack* track) = 0;
    virtual void runFrame() = 0;
    virtual void resetDirectors(DirectedBgm* music) = 0;
};

} // namespace ZSSystem
