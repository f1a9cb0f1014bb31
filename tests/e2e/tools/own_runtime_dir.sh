#!/bin/sh
# Runs a command with a runtime folder of its own (XDG_RUNTIME_DIR, fresh,
# mode 0700), where the game keeps its single-instance lock: so a game the
# user has open, or another checkout's tests, cannot make the copies of this
# run exit, nor these copies theirs.
# usage: sh own_runtime_dir.sh <folder to make> <command> [arguments]
set -eu
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir"
chmod 700 "$dir"
XDG_RUNTIME_DIR=$dir
export XDG_RUNTIME_DIR
exec "$@"
