// What the assertion sink throws in the fuzz builds.
#pragma once

struct FuzzPanic {};
