# bash completion for vortanex                              -*- shell-script -*-
# The options, and whether each takes a value, come from the program's own
# --help, so a new option completes without a change here.

# One line per option: the option, then its value's placeholder if it takes one.
_vortanex_options()
{
    "$1" --help 2>/dev/null |
        sed -n 's/^  \(--[a-z0-9-]*\)\( [A-Z][A-Za-z_|]*\)\{0,1\}\( \{2,\}.*\)\{0,1\}$/\1\2/p'
}

_vortanex()
{
    local cur prev words cword split
    _init_completion -s || return

    local option placeholder options=()
    local -A value_of=()
    while read -r option placeholder; do
        options+=("$option")
        value_of[$option]=${placeholder:--}
    done < <(_vortanex_options "$1")

    if [[ ${value_of[$prev]-} && ${value_of[$prev]} != - ]]; then
        case $prev in
            --display) COMPREPLY=($(compgen -W 'headless terminal window' -- "$cur")) ;;
            --symbols) COMPREPLY=($(compgen -W 'blocks quadrants sextants braille' -- "$cur")) ;;
            *) [[ ${value_of[$prev]} == FILE ]] && _filedir ;;
        esac
        return
    fi
    $split && return

    COMPREPLY=($(compgen -W "${options[*]}" -- "$cur"))
} &&
    complete -F _vortanex vortanex
