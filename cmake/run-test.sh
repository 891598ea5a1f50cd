#!/bin/sh
# Runs one test process with a data folder and settings file of its own, so
# test cases that ctest runs side by side never share files.
home="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-test.XXXXXX")" || exit 1
OSTREL2_HOME="$home"
OSTREL2_CONFIG="$home/Ostrel2.conf"
export OSTREL2_HOME OSTREL2_CONFIG
"$@"
status=$?
rm -rf "$home"
exit $status
