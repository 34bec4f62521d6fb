# One line per fuzz target: its folder, the libraries it links and the
# module folders (relative to the project root) that build them.
zb_fuzz_target(disc_image LIBS launcher_disc MODULES launcher/disc)
# The kernel's loaders; their log lines go nowhere while fuzzing (fuzz.cpp).
set(ZB_FUZZ_QKERNEL_MODULES src/QSystem/QKernel pc_port/bramlow_stubs pc_port/platform pc_port/host pc_port/coop
    pc_port/vr_render pc_port/modes)
set(ZB_FUZZ_QKERNEL_LIBS QKernel)
zb_fuzz_target(szs_decode LIBS ${ZB_FUZZ_QKERNEL_LIBS} MODULES ${ZB_FUZZ_QKERNEL_MODULES} RUN_SECONDS 8)
zb_fuzz_target(szp_decode LIBS ${ZB_FUZZ_QKERNEL_LIBS} MODULES ${ZB_FUZZ_QKERNEL_MODULES} RUN_SECONDS 8)
zb_fuzz_target(rarc_mount LIBS ${ZB_FUZZ_QKERNEL_LIBS} MODULES ${ZB_FUZZ_QKERNEL_MODULES} RUN_SECONDS 8)
# The parameter-set reader, compiled with a throwing assertion sink (fuzz.cpp).
zb_fuzz_target(params RUN_SECONDS 8
               SOURCES src/sysCommonU/stream.cpp src/sysCommonU/id32.cpp src/sysCommonU/parameters.cpp)
