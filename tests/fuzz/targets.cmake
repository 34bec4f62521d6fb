# One line per fuzz target: its folder, the libraries it links and the
# module folders (relative to the project root) that build them.
zb_fuzz_target(disc_image LIBS launcher_disc MODULES launcher/disc)
set(ZB_FUZZ_QKERNEL_MODULES src/QSystem/QKernel pc_port/bramlow_stubs pc_port/platform pc_port/vr_render pc_port/modes)
set(ZB_FUZZ_QKERNEL_LIBS QKernel "$<LINK_GROUP:RESCAN,bramlow_stubs,vr_render,modes,platform>")
zb_fuzz_target(szs_decode LIBS ${ZB_FUZZ_QKERNEL_LIBS} MODULES ${ZB_FUZZ_QKERNEL_MODULES} SECONDS 10)
zb_fuzz_target(szp_decode LIBS ${ZB_FUZZ_QKERNEL_LIBS} MODULES ${ZB_FUZZ_QKERNEL_MODULES} SECONDS 10)
zb_fuzz_target(rarc_mount LIBS ${ZB_FUZZ_QKERNEL_LIBS} MODULES ${ZB_FUZZ_QKERNEL_MODULES} SECONDS 10)
