#!/bin/sh
# The command-coverage check passes when every registered name was sent, fails naming only a planted row that no
# test sends, and reads the sends that the command tests' fixture records.
set -eu
root=$1
build=$2
check="$root/scripts/checks/command-coverage"
work=$(mktemp -d "${TMPDIR:-/tmp}/orrinvale-command-coverage-test-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The real table, every name sent: the check passes.
"$build/orrinvale-cli" commands >"$work/registered"
[ "$(wc -l <"$work/registered")" -gt 200 ] || fail "the CLI listed too few commands"
cp "$work/registered" "$work/sent"
"$check" --commands "$work/registered" --sent "$work/sent" >/dev/null || fail "a fully sent table did not pass"

# A row planted in the table that no test sends fails the check, which names it and nothing else.
{ cat "$work/registered"; echo "plantedCommandNoTestSends"; } >"$work/planted"
if output=$("$check" --commands "$work/planted" --sent "$work/sent"); then
  fail "a planted command passed: $output"
fi
echo "$output" | grep -qx "  plantedCommandNoTestSends" || fail "the planted command was not named: $output"
echo "$output" | grep -q "1 registered command(s)" || fail "more than the planted command was named: $output"

# A registered command taken out of the sends fails the same way.
grep -vx "getBook" "$work/sent" >"$work/without"
if output=$("$check" --commands "$work/registered" --sent "$work/without"); then
  fail "an unsent registered command passed"
fi
echo "$output" | grep -qx "  getBook" || fail "the unsent command was not named: $output"

# The fixture records each command a row sends, and only when asked to.
ORRINVALE_SENT_COMMANDS="$work/recorded" "$build/tests/app/commands/orv_command_tests" \
  --gtest_filter='iCloudCommands.*' >/dev/null || fail "the cloud command rows failed"
[ "$(sort -u "$work/recorded" | tr '\n' ' ')" = "disableiCloud enableiCloud getBookSummaries getiCloudStatus " ] ||
  fail "the recorded sends are not the rows' commands: $(tr '\n' ' ' <"$work/recorded")"
echo "command-coverage: a planted row and an unsent command fail the check, a fully sent table passes"
