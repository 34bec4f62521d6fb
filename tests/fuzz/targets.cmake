# One line per fuzz target: its folder, the libraries it links and the
# module folders (relative to the project root) that build them.
zb_fuzz_target(disc_image LIBS launcher_disc MODULES pc_port/platform launcher/disc)
# The kernel's loaders; their log lines go nowhere while fuzzing (fuzz.cpp).
set(ZB_FUZZ_QKERNEL_MODULES src/QSystem/QKernel src/QSystem/QSupport src/QSystem/QUtility src/QSystem/QGadget
    src/plugProjectFenmoreU pc_port/bramlow_stubs pc_port/platform pc_port/host pc_port/coop pc_port/vr_render
    pc_port/modes pc_port/gx pc_port/texture)
zb_fuzz_target(szs_decode LIBS QKernel MODULES ${ZB_FUZZ_QKERNEL_MODULES} RUN_SECONDS 8)
zb_fuzz_target(szp_decode LIBS QKernel MODULES ${ZB_FUZZ_QKERNEL_MODULES} RUN_SECONDS 8)
zb_fuzz_target(rarc_mount LIBS QKernel MODULES ${ZB_FUZZ_QKERNEL_MODULES} RUN_SECONDS 8)
# The parameter-set reader, compiled with a throwing assertion sink (fuzz.cpp).
zb_fuzz_target(params RUN_SECONDS 8
               SOURCES src/sysCommonU/stream.cpp src/sysCommonU/id32.cpp src/sysCommonU/parameters.cpp)
# The collision-file readers of maps and platforms, compiled with the shared
# types they read through; an assertion in them would be a fault, so the
# real sink (abort) stays.
set(ZB_COLLISION_FUZZ_SOURCES
    src/sysCommonU/collRead.cpp src/sysCommonU/collTables.cpp src/sysCommonU/collTriangle.cpp
    src/sysCommonU/geometry.cpp src/sysCommonU/geometryStream.cpp src/sysCommonU/gridDivider.cpp
    src/sysCommonU/mapCode.cpp src/sysCommonU/mapCollision.cpp src/sysCommonU/obbQuery.cpp
    src/sysCommonU/obbTree.cpp src/sysCommonU/sysMath.cpp src/sysCommonU/stream.cpp src/sysCommonU/node.cpp
    src/QSystem/QUtility/QUTException.cpp src/QSystem/QMath/QMath.cpp
    pc_port/bramlow_stubs/pc_mtx.cpp)
zb_fuzz_target(collision_grid RUN_SECONDS 5 SOURCES ${ZB_COLLISION_FUZZ_SOURCES})
zb_fuzz_target(collision_platform RUN_SECONDS 5 SOURCES ${ZB_COLLISION_FUZZ_SOURCES})
zb_fuzz_target(map_codes RUN_SECONDS 3 SOURCES ${ZB_COLLISION_FUZZ_SOURCES})
# The utility library's readers: fonts (both byte orders, and the cache font's
# load into auxiliary RAM), image headers and name tables. Graphics calls go
# to the recording fake.
zb_fuzz_target(font_parse LIBS QUtility MODULES ${ZB_FUZZ_QKERNEL_MODULES} SOURCES tests/support/gx_recorder.cpp
               RUN_SECONDS 8)
zb_fuzz_target(font_cache LIBS QUtility MODULES ${ZB_FUZZ_QKERNEL_MODULES} SOURCES tests/support/gx_recorder.cpp
               RUN_SECONDS 8)
zb_fuzz_target(image_header LIBS QUtility MODULES ${ZB_FUZZ_QKERNEL_MODULES} SOURCES tests/support/gx_recorder.cpp
               RUN_SECONDS 5)
zb_fuzz_target(name_table LIBS QUtility MODULES ${ZB_FUZZ_QKERNEL_MODULES} RUN_SECONDS 5)
