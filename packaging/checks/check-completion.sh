#!/bin/bash
# bash completion for dsp4620-cli offers the commands and a command's options, read from the
# program itself.
#   check-completion.sh COMPLETION_FILE PROGRAM
set -eu
completion=$1
program=$2
# The helpers of the bash-completion package the function relies on, reduced to what it uses.
_init_completion() {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
}
_filedir() { COMPREPLY=("FILES${1:+ $1}"); }
compopt() { :; }
# shellcheck source=/dev/null
. "$completion"
complete -p dsp4620-cli >/dev/null
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _dsp4620_cli "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}"
}
fail() { echo "completion: $1" >&2; exit 1; }
commands=$("$program" --help | awk '/^commands:/ {on = 1; next} on && /^  [a-z]/ {print $1}')
[ -n "$commands" ] || fail "the program lists no commands"
offered=$(complete_words "$program" "")
for command in $commands; do
    printf '%s\n' "$offered" | grep -qx "$command" || fail "command $command is not offered"
done
[ "$(complete_words "$program" "rest")" = "restore" ] || fail "'rest' does not complete to restore"
options=$(complete_words "$program" info "--")
for option in --emulate= --trace --short-waits; do
    printf '%s\n' "$options" | grep -qx -- "$option" || fail "info: $option is not offered"
done
[ "$(complete_words "$program" info --trace "")" = "FILES" ] || fail "--trace does not take a file"
case $(complete_words "$program" dump "") in
    "FILES @("*W6v9*) ;;
    *) fail "dump does not offer mode files" ;;
esac

# Target options before the command: the command still completes and is found.
[ "$(complete_words "$program" --emulate "rest")" = "restore" ] || fail "no command after --emulate"
[ "$(complete_words "$program" --trace t.txt soundfield "del")" = "delays" ] ||
    fail "soundfield after --trace FILE does not offer delays"
# Setting names after get and set (set adds the = sign).
names=$(complete_words "$program" get "mic.v")
printf '%s\n' "$names" | grep -qx 'mic.volume' || fail "get does not offer mic.volume"
[ "$(complete_words "$program" --emulate set "mic.volu")" = "mic.volume=" ] ||
    fail "set does not offer mic.volume="
every=$(complete_words "$program" get "")
[ "$(printf '%s\n' "$every" | wc -l)" -eq "$("$program" list | wc -l)" ] ||
    fail "get does not offer every setting of list"
# The mode actions, then the mode number.
[ "$(complete_words "$program" mode "" | tr '\n' ' ')" = "recall store reset name " ] ||
    fail "mode does not offer recall store reset name"
[ "$(complete_words "$program" mode store "" | tr '\n' ' ')" = "1 2 3 4 " ] ||
    fail "mode store does not offer the mode numbers"
# The EQ names, then filter text files for eq-import; scripts for run.
eqs=$(complete_words "$program" eq-import "" | tr '\n' ' ')
for eq in mic-a music reverb-b main sub top; do
    case " $eqs" in *" $eq "*) ;; *) fail "eq-import does not offer $eq (offers: $eqs)" ;; esac
done
case $(complete_words "$program" eq-import main "") in
    "FILES @(txt"*) ;;
    *) fail "eq-import does not offer text files" ;;
esac
case $(complete_words "$program" run "") in
    "FILES @(txt"*) ;;
    *) fail "run does not offer text files" ;;
esac
echo "completion: checked"
