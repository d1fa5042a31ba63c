# What the scenarios that end a run part-way share (sourced after xsession.sh): a payload big enough to be
# caught while it is written, an installation started into a target, and the check that nothing stayed.

# Background jobs of a script start with SIGINT ignored; the default puts it back, as a terminal would have it.
launch() { start_installer env --default-signal=INT,TERM,HUP "$@"; }

# Lets the stopped process $installer_pid run a few milliseconds at a time until a partial file is below
# folder $1, and leaves it stopped there (kill -CONT lets it go on); up to $2 seconds. Watching a running
# process would miss the file now and then: a fast build writes the whole payload between two looks.
catch_partial() {
  local deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -CONT "$installer_pid"
    sleep 0.005
    kill -STOP "$installer_pid"
    [ -n "$(find "$1" -name '.acex.*.part' -print -quit)" ] && return 0
  done
  kill -CONT "$installer_pid"
  return 1
}

# Nothing may stay in the temporary folder and no partial file in folder $1; $2 says when.
check_nothing_left() {
  local left
  left=$(find "$TMPDIR" -mindepth 1 | wc -l)
  [ "$left" = 0 ] || fail "${2:+$2: }left in the temporary folder: $(ls -A "$TMPDIR")"
  [ -z "$(find "$1" -name '.acex.*.part' -print -quit)" ] || fail "${2:+$2: }a partial file stayed in $1"
}

# The installer $1 copied into $work/app beside one stored archive named $3 of 96 MiB, packed by acepack $2.
big_payload() {
  app="$work/app"
  mkdir -p "$app" "$work/payload"
  cp "$1" "$app/installer"
  head -c $((96 * 1024 * 1024)) /dev/urandom >"$work/payload/big.bin"
  "$2" -q -m0 "$app/$3" "$work/payload/big.bin" || fail "acepack failed"
}

# Starts $app/installer from folder $1 (where its folder list opens), chooses "install" on the menu and on
# the folder screen, and returns with the installer stopped while the first entry is being written (what
# the caller does to it takes effect when it goes on: kill -CONT); the installer's window in $win.
start_installing() {
  mkdir -p "$1"
  rm -rf "$work/tmp" && mkdir -p "$work/tmp"
  cd "$1"
  launch "$app/installer"
  win=$(installer_window)
  read -r wx wy < <(window_position "$win")
  xdotool mousemove $((wx + 230)) $((wy + 22)) click 1  # "install" on the menu
  xdotool mousemove $((wx + 300)) $((wy + 200))
  wait_folder_screen || fail "the folder screen did not appear"
  kill -STOP "$installer_pid"
  xdotool mousemove $((wx + 260)) $((wy + 75)) click 1  # "install" on the folder screen
  catch_partial "$1" 60 || fail "the installation did not start writing"
}
