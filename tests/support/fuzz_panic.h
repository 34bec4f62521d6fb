// The assertion sink of a harness whose reader refuses input through it: it
// throws, so that a refused input ends that run instead of the process. The
// header defines every entry of the sink (the utility library's file of them
// is then not linked), so exactly one file of a harness includes it.
#pragma once

#include <cstdarg>

#include "QSystem/QKernel/hooks/QUtility.h"
#include "QSystem/QUtility/QUTException.h"

namespace zbfuzz {

// A stop, and whether the game would have named a file to the player with
// it: one was being read (QUTException::ReadingGameFile), or the stop names a
// missing one itself.
struct Panic {
    bool named = false;
};

inline Panic stop_here(bool names_file = false) {
    return Panic{names_file || QUTException::ReadingGameFile::current() != nullptr};
}

// For a reader the game runs on a file of the disc: a refusal that would
// stop the game without telling the player which file is a finding.
inline void require_named(const Panic& stop) {
    if (!stop.named) __builtin_trap();
}

} // namespace zbfuzz

void QUTException::panic(const char*, int, const char*, ...) { throw zbfuzz::stop_here(); }
void QUTException::panicVa(const char*, int, const char*, va_list) { throw zbfuzz::stop_here(); }
void QUTException::panicMissingFile(const char*, int, const char*, const char*, ...) { throw zbfuzz::stop_here(true); }
void QUTPanicf(const char*, int, const char*, ...) { throw zbfuzz::stop_here(); }
