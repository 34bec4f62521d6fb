# The Release tree of ./play, shared by ./play (which builds its download
# folder and starts the launcher) and ./check (which builds the same tree, so
# that a warning g++ gives at -O3 stops CI as it would stop a player's first
# ./play). Sourced from the repository's root.
#
#   zb_configure_release    configures build/release with g++ (once)

zb_release_dir=build/release

zb_configure_release() {
  local cache="$zb_release_dir/CMakeCache.txt"
  # A tree configured before with another compiler is made again from nothing.
  if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*/g++$' "$cache"; then rm -rf "$zb_release_dir"; fi
  # Sources compile in batches sharing one precompiled header, as in the
  # sanitizer trees: half the processor time of a cold build (about 360 s
  # against 690 s), for a player's first ./play and for CI.
  CC=gcc CXX=g++ cmake -S . -B "$zb_release_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZB_WERROR=ON \
    -DZB_BUILD_TESTS=OFF -DZB_BUILD_BENCH=OFF -DZB_UNITY=ON -DZB_MODULE_PCH=ON >/dev/null
}
