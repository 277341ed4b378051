#!/usr/bin/env bash
# Completes kovelo-cli command lines with its bash completion script, once in a plain bash and
# once with bash-completion loaded, and compares the words offered.
#   completion_test.sh SOURCE_DIR
set -euo pipefail
script=$1/cli/kovelo-cli.bash-completion
bash_completion=/usr/share/bash-completion/bash_completion
[ -f "$bash_completion" ] || { echo "no $bash_completion: run scripts/setup.sh" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir folder
touch a.kvd b.kvd notes.txt ./-x.kvd

# The line is completed with the cursor at its end; the words offered, sorted.
cases=(
  'kovelo-cli |events export extract plot samples sessions stats'
  'kovelo-cli ex|export extract'
  'kovelo-cli -|--help --version -h'
  'kovelo-cli --help s|samples sessions stats'
  'kovelo-cli sessions -|--format --help --quiet -h'
  'kovelo-cli plot a.kvd 1 -|--filter --from --help --size --to -h -o'
  'kovelo-cli stats a.kvd --format |csv json tsv'
  'kovelo-cli events a.kvd 2 --format j|json'
  'kovelo-cli sessions |-x.kvd a.kvd b.kvd folder'
  'kovelo-cli stats a.kvd --format csv |-x.kvd a.kvd b.kvd folder'
  'kovelo-cli samples a.kvd |'
  'kovelo-cli extract a.kvd 1 |--from --help --to -h -o'
  'kovelo-cli export a.kvd 1 -o |-x.kvd a.kvd b.kvd folder notes.txt'
  'kovelo-cli plot a.kvd 1 --size |'
  'kovelo-cli samples a.kvd 1 --from |'
  'kovelo-cli sessions -- -|-x.kvd'
  'kovelo-cli export -- -x.kvd |'
  'kovelo-cli unknown |'
)

offered() { # MODE LINE
  bash --norc --noprofile -c '
    [ "$1" = plain ] || source "$2"
    source "$3"
    COMP_LINE=$4
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<< "$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _kovelo_cli
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "
  ' - "$1" "$bash_completion" "$script" "$2"
}

failures=0
for mode in plain bash-completion; do
  for case in "${cases[@]}"; do
    line=${case%|*}
    expected=${case#*|}
    actual=$(offered "$mode" "$line")
    if [ "$actual" != "$expected" ]; then
      echo "$mode: '$line' offers '$actual', expected '$expected'" >&2
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ]
echo "completion: ${#cases[@]} command lines complete as expected, with and without bash-completion"
