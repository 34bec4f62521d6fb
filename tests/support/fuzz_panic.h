// The assertion sink of a harness whose reader refuses input through it: it
// throws, so that a refused input ends that run instead of the process. The
// header defines the sink, so exactly one file of a harness includes it, and
// the harness links no library that defines it too.
#pragma once

#include "QSystem/QUtility/QUTException.h"

namespace zbfuzz {

struct Panic {};

} // namespace zbfuzz

void QUTException::panic(const char*, int, const char*, ...) { throw zbfuzz::Panic{}; }
void QUTException::panicMissingFile(const char*, int, const char*, const char*, ...) { throw zbfuzz::Panic{}; }
