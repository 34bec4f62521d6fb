// Report printing of the in-house library: heap dumps and warnings, font
// errors and the like. The entry points are declared with the kernel's calls
// into this library, the kernel being their first caller.
#pragma once

#include "QSystem/QKernel/hooks/QUtility.h"
