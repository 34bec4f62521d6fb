// The projection offset of the split views: the co-op viewports set it, and
// every camera projection that follows subtracts it from the matrix's x and y
// centre terms.
#pragma once

void pc_gx_set_projection_offset(float x, float y);
// Either output may be null.
void pc_gx_get_projection_offset(float* x, float* y);
