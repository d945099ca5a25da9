# Bash completion of cartavo-cli: commands, their options, GSD files and folders, project folders.
# Install as /usr/share/bash-completion/completions/cartavo-cli, or source it from ~/.bashrc.

_cartavo_cli_words() {
    # Adds compgen's lines to COMPREPLY (names with blanks stay whole).
    local line
    while IFS= read -r line; do
        COMPREPLY+=("$line")
    done < <(compgen "$@")
}

_cartavo_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    # "--opt=value": bash splits at "=", so the option is two words back.
    if [[ $cur == = ]]; then
        cur=""
        prev=${COMP_WORDS[COMP_CWORD - 1]}
    elif [[ $prev == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    COMPREPLY=()

    local commands="gsd compile gsdml update-job ping report language-template diff check library help"
    local command="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        -* | =) ;;
        *)
            command=${COMP_WORDS[i]}
            break
            ;;
        esac
    done
    if [[ -z $command ]]; then
        _cartavo_cli_words -W "$commands --help --version" -- "$cur"
        return
    fi

    local options
    case $command in
    gsd | compile | diff | check) options="--json --help" ;;
    gsdml) options="--out --user --date --help" ;;
    update-job) options="--ip --workspace --no-firmware --no-project --no-read-firmware --no-read-project --run --help" ;;
    ping) options="--help" ;;
    report) options="--format --out --date --workspace --language --help" ;;
    language-template) options="--workspace --language --help" ;;
    library) options="--workspace --json --help" ;;
    help)
        [[ $COMP_CWORD -eq 2 ]] && _cartavo_cli_words -W "$commands" -- "$cur"
        return
        ;;
    *) return ;;
    esac

    # The value of an option.
    case $command:$prev in
    report:--out)
        compopt -o filenames 2>/dev/null
        _cartavo_cli_words -f -- "$cur"
        return
        ;;
    report:--format)
        _cartavo_cli_words -W "text html json" -- "$cur"
        return
        ;;
    esac
    case $prev in
    --out | --workspace)
        compopt -o filenames 2>/dev/null
        _cartavo_cli_words -d -- "$cur"
        return
        ;;
    --ip | --user | --date | --language) return ;;
    esac

    if [[ $cur == -* ]]; then
        _cartavo_cli_words -W "$options" -- "$cur"
        return
    fi
    case $command in
    gsd | check)
        # GSD files (*.gs? in any case) and folders to search (for check also project folders).
        compopt -o filenames 2>/dev/null
        _cartavo_cli_words -d -- "$cur"
        _cartavo_cli_words -f -X '!*.[gG][sS]?' -- "$cur"
        ;;
    compile | gsdml | update-job | report | diff)
        compopt -o filenames 2>/dev/null
        _cartavo_cli_words -d -- "$cur"
        ;;
    library)
        # "import", then GSD files, folders and zip archives to import.
        if [[ ${COMP_WORDS[*]:2:COMP_CWORD-2} == *import* ]]; then
            compopt -o filenames 2>/dev/null
            _cartavo_cli_words -d -- "$cur"
            _cartavo_cli_words -f -X '!*.[gG][sS]?' -- "$cur"
            _cartavo_cli_words -f -X '!*.[zZ][iI][pP]' -- "$cur"
        else
            _cartavo_cli_words -W "import" -- "$cur"
        fi
        ;;
    ping) _cartavo_cli_words -A hostname -- "$cur" ;;
    esac
}

complete -F _cartavo_cli cartavo-cli
