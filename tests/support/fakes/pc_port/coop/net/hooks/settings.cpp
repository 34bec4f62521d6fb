/*
 * Hands out the room key from a shared string; the returned pointer holds only until a test
 * changes the key or the reset replaces it.
 */
#include "tests/support/fakes/pc_port/coop/net/hooks/settings.h"

#include "pc_port/coop/net/hooks/settings.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::coopnet {
namespace {
NetSettings g_settings;
const ResetRegistration g_reset([] { g_settings = NetSettings{}; });
} // namespace
NetSettings& netSettings() { return g_settings; }
} // namespace zbtest::fake::coopnet

const char* settings_get_netRoomKey() { return zbtest::fake::coopnet::netSettings().roomKey.c_str(); }
