#!/usr/bin/env bash
# The social login against the development server, on one data folder:
#   1. a win, Share while logged out: it logs in first and posts once; the map shows the greeting,
#      the picture and two friends; a logout and a second login post nothing more;
#   2. the next start logs in silently; logging out in the settings returns to the map;
#   3. the start after that is logged out;
# then three logins that must fail with "login failed": no social endpoint, a refused dialog, an
# answer with a wrong state. No token or code may appear in any log or file in the clear.
# GLIMMER_SOCIAL_OUT keeps the screenshots, dumps and logs in a given folder.
set -uo pipefail
source "$(dirname "$(readlink -f "$0")")/devserver-lib.sh"
game=$(readlink -f "$1")
devserver=$(readlink -f "$2")
scripts=$(readlink -f "$3")
levels="$(cd "$(dirname "$0")/../tests/levels" && pwd)"
work=${GLIMMER_SOCIAL_OUT:-$(mktemp -d)}
mkdir -p "$work/config"
rm -rf "$work/data" "$work/data-failed"
mkdir -p "$work/data" "$work/data-failed"
export XDG_CONFIG_HOME="$work/config"
# The login dialog is fetched by the game itself; the server's dialog answers without a person.
export GLIMMER_LOGIN_BROWSER=fetch
cd "$work"
rm -f social*.log services*.json devserver*.out run*.txt

start_server() {  # start_server NAME DIALOG
  start_devserver "services-$1.json" "devserver-$1.out" --social-dialog "$2" --social-log "social-$1.log" \
    --statistics-log "stats-$1.log"
}

run() {  # run NAME CONFIG DATA SCRIPT ARGS...
  local name=$1 config=$2 data=$3 script=$4
  shift 4
  if ! "$game" --headless --data-dir "$work/$data" --config "$config" "$@" --script "$scripts/$script" \
      >"run-$name.txt" 2>&1; then
    echo "run $name ($script) failed:"; tail -20 "run-$name.txt"; exit 1
  fi
}

fail=0
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  if ! "$@"; then echo "FAILED: $what"; fail=1; fi
}

start_server main auto
run share services-main.json data 1_share_logs_in.script --level 91 --level-file "$levels/rescue_one_shot.txt"
check "the kept login is readable by its owner only" test "$(stat -c %a data/social_login)" = 600
check "the kept login's key is readable by its owner only" test "$(stat -c %a data/social_login.key)" = 600
run silent services-main.json data 2_silent_login_and_logout.script
check "the logout removed the kept login" test ! -e data/social_login
run out services-main.json data 3_logged_out_start.script
check "one feed post in all (the Share that logged in first ran once)" test "$(grep -c '^feed post' social-main.log)" = 1
check "two logins at the dialog (Share's and the login button's; none at the silent start)" \
  test "$(grep -c '^login dialog answered: auto' social-main.log)" = 2
check "the player's reached level was stored" grep -q '^reached level ' social-main.log
check "login_fb_sucess sent" grep -q 'action=login_fb_sucess' stats-main.log

# Logins that fail: no endpoint, the player says no, an answer with another state.
# The main server's statistics but no social address: the social endpoint hears nothing.
grep -v '"social"' services-main.json > services-none.json
lines_before=$(wc -l < social-main.log)
run none services-none.json data-failed 4_login_fails.script
cp failed.json failed-none.json
start_server refuse refuse
run refuse services-refuse.json data-failed 4_login_fails.script
cp failed.json failed-refuse.json
start_server state wrong-state
run state services-state.json data-failed 4_login_fails.script
cp failed.json failed-state.json
check "no endpoint: an error" grep -Eq '"status": ?"Error - Check log for details"' failed-none.json
check "refused: cancelled" grep -Eq '"status": ?"Cancelled - Check log for details"' failed-refuse.json
check "wrong state: an error" grep -Eq '"status": ?"Error - Check log for details"' failed-state.json
check "wrong state: no token was issued" test "$(grep -c '^token issued' social-state.log)" = 0
check "no endpoint: nothing was sent to a social endpoint" test "$(wc -l < social-main.log)" = "$lines_before"
check "no kept login after failed logins" test ! -e data-failed/social_login

# The tokens and codes the server hands out start with GPDEV and GPCODE: none may be in the clear.
if grep -rla -e GPDEV -e GPCODE run-*.txt data data-failed devserver-*.out social-*.log stats-*.log *.json 2>/dev/null; then
  echo "FAILED: a token or code is in the clear in the files above"; fail=1
fi
check "the tokens were really handed out (the check above looks for something real)" \
  test "$(grep -c '^token issued' social-main.log)" = 2
[ $fail = 0 ] && echo "social: all checks passed"
exit $fail
