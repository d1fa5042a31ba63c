# Sourced by the build scripts: the compiler cache, when the machine has one, as CMake
# options in "${launcher[@]}". The cache lives in the user's home and serves any clone of the tree, its paths
# taken relative to the clone, so a fresh checkout compiles what changed only; without it the build is the same.
CCACHE_BASEDIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR CCACHE_NOHASHDIR=1
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
