# Package set of the project, shared by ./check and ./play.
ZB_PACKAGES=(
  build-essential cmake ninja-build pkgconf ccache git
  libsdl2-dev libimgui-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev zlib1g-dev libpng-dev libxxhash-dev liblz4-dev
  clang libclang-rt-14-dev clang-format lld
  libarchive-tools libarchive-dev libzip-dev libpugixml-dev curl
  python3 python3-vdf
  xvfb xauth
)

zb_install_deps() {
  local missing=()
  for p in "${ZB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq </dev/null
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}
