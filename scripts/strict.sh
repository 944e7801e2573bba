# Sourced first by every script here: stop at the first command that fails and name it, with its
# script, line and exit status, so that the last line of a long log says what went wrong.
set -Eeuo pipefail
# A command failing inside $(...) stops the script too, not only its own subshell.
shopt -s inherit_errexit
trap 'orvane_status=$?; echo "*** ${BASH_SOURCE[0]##*/} line $LINENO: \"$BASH_COMMAND\" ended with exit status $orvane_status" >&2' ERR
