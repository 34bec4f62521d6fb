// What the two halves of the track (QASTrack.cpp, QASTrackNotes.cpp) share:
// the fault budget both report against and the envelope a track starts with.
#pragma once

#include "QSystem/QAudio/QASEnvelope.h"
#include "QSystem/QAudio/QASLog.h"

namespace QASTrackShared {

// One budget for the track's fault lines, wherever they come from.
extern QASLog::Limit gQASTrackFaultTrace;

// The built-in envelope every track starts with and a note falls back to.
inline constexpr QASEnvelope::Entry kDefaultRelease[] = {{0, 10, 0}, {15, 1, 0}};
inline constexpr QASEnvelope::Data kDefaultEnvelope{QASEnvelope::kVolume, 1.0f, {}, {kDefaultRelease, 2}, 1.0f, 0.0f};

} // namespace QASTrackShared
