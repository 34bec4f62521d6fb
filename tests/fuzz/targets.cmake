# One line per fuzz target: its folder, the libraries it links and the
# module folders (relative to the project root) that build them.
zb_fuzz_target(disc_image LIBS launcher_disc MODULES pc_port/platform launcher/disc)
