// Whether the video output can show progressive scan.
#pragma once

// 1 when the output can switch to progressive scan; never on this host.
int pc_vi_has_progressive_output();
