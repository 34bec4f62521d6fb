# One line per fuzz target: its folder and the libraries it links. SOURCES may
# add files of the harness's own; the modules under test are linked, never
# compiled again.
zb_fuzz_target(disc_image LIBS launcher_disc)
# The kernel's loaders; their log lines go nowhere while fuzzing (fuzz.cpp).
zb_fuzz_target(szs_decode LIBS QKernel hook_fakes RUN_SECONDS 8)
zb_fuzz_target(szp_decode LIBS QKernel hook_fakes RUN_SECONDS 8)
zb_fuzz_target(rarc_mount LIBS QKernel hook_fakes RUN_SECONDS 8)
# The parameter-set reader, with a throwing assertion sink defined by the
# harness in place of the library's (fuzz.cpp).
zb_fuzz_target(params LIBS sysCommonU hook_fakes RUN_SECONDS 8)
# The collision-file readers of maps and platforms, with the shared types they
# read through; an assertion in them would be a fault, so the real sink (abort)
# stays.
zb_fuzz_target(collision_grid LIBS sysCommonU hook_fakes RUN_SECONDS 5)
zb_fuzz_target(collision_platform LIBS sysCommonU hook_fakes RUN_SECONDS 5)
zb_fuzz_target(map_codes LIBS sysCommonU hook_fakes RUN_SECONDS 3)
# The tag-parameter reader and the counted-array reader, with a throwing
# assertion sink (fuzz.cpp) and array allocations freed per input
# (tests/support/fuzz_arena.h).
zb_fuzz_target(tag_params LIBS sysCommonU hook_fakes RUN_SECONDS 5)
zb_fuzz_target(array_read LIBS sysCommonU hook_fakes RUN_SECONDS 5)
# The utility library's readers: fonts (both byte orders, and the cache font's
# load into auxiliary RAM), image headers and name tables. Graphics calls go
# to the recording fake.
zb_fuzz_target(font_parse LIBS QUtility hook_fakes SOURCES tests/support/gx_recorder.cpp RUN_SECONDS 8)
zb_fuzz_target(font_cache LIBS QUtility hook_fakes SOURCES tests/support/gx_recorder.cpp RUN_SECONDS 8)
zb_fuzz_target(image_header LIBS QUtility hook_fakes SOURCES tests/support/gx_recorder.cpp RUN_SECONDS 5)
zb_fuzz_target(name_table LIBS QUtility hook_fakes RUN_SECONDS 5)
# The material factories of the 3D library over MAT3, MAT2 and MDL3 blocks,
# writing into bounded display lists.
zb_fuzz_target(material_factory LIBS Q3D gx hook_fakes RUN_SECONDS 8)
# "launcher.conf": read, then a setting written (it reads back; other lines survive).
zb_fuzz_target(launcher_conf LIBS launcher_update)
# The halt screen's map-file search over text read in 32-byte blocks.
zb_fuzz_target(map_file LIBS QUtility hook_fakes SOURCES tests/support/gx_recorder.cpp RUN_SECONDS 5)
# The texture side's readers of outside data: console images with their hash
# names, pack images (DDS and PNG) and the block decoders.
zb_fuzz_target(texture_decode LIBS texture gx hook_fakes RUN_SECONDS 5)
zb_fuzz_target(texpack_image LIBS texture gx hook_fakes RUN_SECONDS 8)
zb_fuzz_target(block_decode LIBS texture gx hook_fakes RUN_SECONDS 5)
# Steam's key-value formats: the text reader, and the binary reader whose
# accepted lists must write back byte for byte.
zb_fuzz_target(text_vdf LIBS launcher_steam RUN_SECONDS 5)
zb_fuzz_target(binary_vdf LIBS launcher_steam RUN_SECONDS 5)
# The launcher's desktop entries: the recorded launcher read from any file,
# and every path without a control byte written and read back unchanged.
zb_fuzz_target(desktop_entry LIBS launcher_ui RUN_SECONDS 5)
