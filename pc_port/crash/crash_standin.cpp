// No crash report or game log yet: a fault takes its ordinary course.
#include "pc_port/host/hooks/crash.h"

void crash_filter(int) {}
void crashlog_start(const char*, const char*) {}
