# One line per fuzz target: its folder, the libraries it links and the
# module folders (relative to the project root) that build them.
zb_fuzz_target(disc_image LIBS launcher_disc MODULES pc_port/platform launcher/disc)
# The parameter-set reader, compiled with a throwing assertion sink (fuzz.cpp).
zb_fuzz_target(params RUN_SECONDS 8
               SOURCES src/sysCommonU/stream.cpp src/sysCommonU/id32.cpp src/sysCommonU/parameters.cpp)
