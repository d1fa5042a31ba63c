#!/bin/sh
# Runs a program inside another root file system, as the same process (every step execs the next, so its
# process id finds its windows): in-root.sh <root> <program> [ARGS...]. The X server's sockets, /proc, the
# program's own folder and the script's work folder (E2E_WORK: temporary and working folders lie there)
# appear inside the root at their own paths, in a mount namespace of the run's own that ends with it; the
# program starts in the working folder when the root has it, else in its top.
set -eu
root=$1
shift
exec unshare --mount --propagation private sh -c '
  set -eu
  root=$1 work=$2 here=$3
  shift 3
  mount --bind /proc "$root/proc"
  mkdir -p "$root/tmp/.X11-unix" "$root$work"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  mount --bind "$work" "$root$work"
  program_dir=$(dirname "$1")
  mkdir -p "$root$program_dir"
  mount --bind "$program_dir" "$root$program_dir"
  exec chroot "$root" /bin/sh -c "cd \"\$0\" 2>/dev/null || cd /; exec \"\$@\"" "$here" "$@"
' in-root "$root" "$E2E_WORK" "$PWD" "$@"
