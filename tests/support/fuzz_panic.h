// The assertion sink of a harness whose reader refuses input through it: it
// throws, so that a refused input ends that run instead of the process. The
// header defines every entry of the sink (the utility library's file of them
// is then not linked), so exactly one file of a harness includes it.
#pragma once

#include <cstdarg>

#include "QSystem/QKernel/hooks/QUtility.h"
#include "QSystem/QUtility/QUTException.h"

namespace zbfuzz {

struct Panic {};

} // namespace zbfuzz

void QUTException::panic(const char*, int, const char*, ...) { throw zbfuzz::Panic{}; }
void QUTException::panicVa(const char*, int, const char*, va_list) { throw zbfuzz::Panic{}; }
void QUTException::panicMissingFile(const char*, int, const char*, const char*, ...) { throw zbfuzz::Panic{}; }
void QUTPanicf(const char*, int, const char*, ...) { throw zbfuzz::Panic{}; }
