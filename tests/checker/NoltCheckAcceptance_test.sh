#!/bin/sh
# The grammar rules through nolt-check on the sentences they must flag and the ones they must leave alone.
set -eu
check=$1
failures=0

# expect OPTIONS TEXT RULES: RULES is the space-separated list of rule ids found, in order ("" for none).
expect() {
  options=$1
  text=$2
  wanted=$3
  # shellcheck disable=SC2086
  got=$(printf '%s\n' "$text" | "$check" $options | grep -o '"rule":"[^"]*"' | sed 's/"rule":"\(.*\)"/\1/' |
    tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: [$options] $text: expected '$wanted', got '$got'"
    failures=$((failures + 1))
  fi
}

a='--dialect american'
expect "$a" 'She ate a apple.' 'mechanics.a-an'
expect "$a" 'He could of gone home.' 'mechanics.could-of'
expect "$a" 'The children was playing.' 'agreement.noun-verb'
expect "$a" 'She opened the the door.' 'mechanics.repeated-word'
expect "$a" '“Hello.” she said.' 'dialogue.full-stop-before-tag'
expect "$a" '“Hello”, she said.' 'dialogue.comma-outside-quote'
expect '--dialect british' '‘Hello.’ she said.' 'dialogue.full-stop-before-tag'
expect '--dialect british' '‘Hello’, she said.' 'dialogue.comma-outside-quote'
expect "$a" 'I has no idea.' 'agreement.pronoun-verb'
expect "$a" 'They was late again.' 'agreement.dialect-verb-form'
expect "$a" 'I have went there many times.' 'agreement.verb-form'
expect "$a" 'She does not likes the cold.' 'agreement.verb-form'
for quiet in 'He waited an hour.' 'An FBI agent.' 'He had had enough.' 'She would of course be late.' \
             'If I were you, I would go.' 'The news was bad.' 'He had saw blades in his pack.' \
             'The little she had went to her son.' 'What did she have to lose?'; do
  expect "$a" "$quiet" ''
done

if [ "$failures" -ne 0 ]; then
  echo "$failures acceptance sentence(s) failed"
  exit 1
fi
echo "all acceptance sentences passed"
