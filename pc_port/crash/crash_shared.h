// Names and texts shared by the game log, the crash report and the
// bug-report excerpt.
#pragma once

inline constexpr const char* kCrashVersionString = "Project Brimwater 2 0.1.0 preview (Open Sapphel 1.0.4 base)";
inline constexpr const char* kCrashPlatform = "Linux x86-64";

inline constexpr const char* kGameLogName = "game-log.txt";
inline constexpr const char* kGameLogPreviousName = "game-log-previous.txt";
inline constexpr const char* kCrashReportName = "zibbet2_crash.log";
// The report as it is written, before it is moved over the last one.
inline constexpr const char* kCrashReportTemporaryName = "zibbet2_crash.log.tmp";
inline constexpr const char* kCrashMarkerName = "zibbet2_crash.unseen";
inline constexpr const char* kCrashDumpName = "zibbet2_crash.dmp";
// The dump as it is written, before it is moved over the last one.
inline constexpr const char* kCrashDumpTemporaryName = "zibbet2_crash.dmp.tmp";
