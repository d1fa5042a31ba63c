#!/usr/bin/env bash
# Installs every Debian package the installer needs to build, run and test.
# Idempotent: prints nothing and touches nothing when all is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtk-3-dev libx11-dev libxext-dev libxtst-dev libasound2-dev
  libopenmpt-dev libxmp-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xdotool x11-apps x11-utils imagemagick mmdebstrap weston
  unace-nonfree
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 ccache
  osslsigncode openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# The archive reference tool lives in Debian's non-free component: enable it in
# the sources the machine already has instead of naming a mirror of our own.
enable_non_free() {
  local changed=0
  if [ -f /etc/apt/sources.list.d/debian.sources ] &&
     grep -q '^Components:' /etc/apt/sources.list.d/debian.sources &&
     ! grep -q '^Components:.*non-free\b' /etc/apt/sources.list.d/debian.sources; then
    $sudo sed -i -E '/^Components:/ { /non-free( |$)/! s/$/ non-free/ }' /etc/apt/sources.list.d/debian.sources
    changed=1
  fi
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb .* main' /etc/apt/sources.list &&
     ! grep -qE '^deb .* non-free( |$)' /etc/apt/sources.list; then
    $sudo sed -i -E '/^deb / { /non-free( |$)/! s/$/ non-free/ }' /etc/apt/sources.list
    changed=1
  fi
  return $changed
}

# The Windows music library is built from Debian's source package of libopenmpt: let apt fetch
# sources from the same places it fetches packages.
enable_sources() {
  local changed=0
  if [ -f /etc/apt/sources.list.d/debian.sources ] &&
     grep -E '^Types:' /etc/apt/sources.list.d/debian.sources | grep -qv 'deb-src'; then
    $sudo sed -i -E '/^Types:/ { /deb-src/! s/$/ deb-src/ }' /etc/apt/sources.list.d/debian.sources
    changed=1
  fi
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list &&
     ! grep -qE '^deb-src ' /etc/apt/sources.list; then
    $sudo sed -i -E '/^deb / { p; s/^deb /deb-src / }' /etc/apt/sources.list
    changed=1
  fi
  return $changed
}

# Whether apt already knows where libopenmpt's sources come from.
have_sources() { apt-cache showsrc libopenmpt 2>/dev/null | grep -q '^Package:'; }

enable_non_free || true
enable_sources || true
if [ ${#missing[@]} -eq 0 ]; then
  have_sources && exit 0
  $sudo apt-get update -qq
  exit 0
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
