#!/usr/bin/env bash
# Fails on an #include that goes against the layer order (HACKING.md, "Layers"):
# a project header from a folder the including folder may not use, or a Qt
# header from a Qt module it may not use.
#   tools/check-layers.sh [ROOT]    ROOT: the source tree, by default this one
# A Qt header's module is the folder it sits in under the installed Qt's
# include folder (qtpaths6), so <QImage> is QtGui and <QLabel> QtWidgets.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The library folders; what each may include besides itself; and the most
# of Qt it may use: none, Core, Gui, Widgets, or any module.
libraries=(app editor views help widgets cli draw ui tool image)
all="app editor views help widgets cli draw ui tool image"
declare -A uses=(
    [app]="editor views help widgets ui tool image" [editor]="views widgets ui tool image"
    [views]="widgets ui tool image" [help]="widgets ui image" [widgets]="ui image"
    [cli]="draw tool image" [draw]="ui image" [ui]="image" [tool]="image" [image]=""
    [bench]=$all [fuzz]=$all
    # The tests' own helpers stand in for any layer (the scripted dialogs
    # are the editor's); a test folder may use them whatever it tests.
    [tests/support]=$all
)
declare -A qt=(
    [app]=Widgets [editor]=Widgets [views]=Widgets [help]=Widgets [widgets]=Widgets [cli]=none [draw]=Gui [ui]=Gui
    [tool]=none [image]=none
    [bench]=any [fuzz]=any [tests/support]=Widgets
)
# What a test folder tests when that is not the folder of its name.
declare -A tests_of=([tests/model]=editor [tests/e2e]=app [tests/tool]="tool cli draw" [tests/views]="views editor")

# add_test_folder FOLDER: a test folder may use what it tests, what that may
# use, that one's test folder and tests/support; Qt up to the most any of
# them may use, and QtTest with it.
add_test_folder() {
    local folder=$1 tested t level=none
    tested=${tests_of[$folder]:-${folder#tests/}}
    uses[$folder]="tests/support"
    for t in $tested; do
        if [ -z "${qt[$t]:-}" ]; then
            echo "check-layers: $folder tests no library folder; say what it tests in tests_of" >&2
            exit 2
        fi
        uses[$folder]+=" $t ${uses[$t]} tests/$t"
        case "$level/${qt[$t]}" in
        none/* | Core/Gui | Core/Widgets | Gui/Widgets) level=${qt[$t]} ;;
        esac
    done
    qt[$folder]=$level
}

# May a folder at LEVEL use Qt MODULE? QtTest only in the tests.
allows_qt() {
    local level=$1 module=$2 folder=$3
    case "$level/$module" in
    any/*) return 0 ;;
    none/*) return 1 ;;
    */QtTest) [[ $folder == tests/* ]] ;;
    */QtCore | Gui/QtGui | Widgets/QtGui | Widgets/QtWidgets) return 0 ;;
    *) return 1 ;;
    esac
}

qt_allowance() {
    case "$1" in
    none) echo "no Qt" ;;
    *) echo "Qt only up to Qt$1" ;;
    esac
}

# Every Qt header's name and its module.
declare -A module_of=()
for header in "$(qtpaths6 --query QT_INSTALL_HEADERS)"/Qt*/*; do
    module=${header%/*}
    module_of[${header##*/}]=${module##*/}
done

# The folder a path belongs to: its first component, or its first two
# under tests/.
folder_of() {
    local rest
    folder=${1%%/*}
    if [ "$folder" = tests ]; then
        rest=${1#tests/}
        folder=tests/${rest%%/*}
    fi
}

faults=0
fault() {
    echo "$1"
    faults=$((faults + 1))
}

mapfile -t files < <(find "${libraries[@]}" tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -type f \
    2>/dev/null | LC_ALL=C sort)
[ ${#files[@]} -gt 0 ] || { echo "check-layers: no sources found" >&2; exit 2; }

# Lines of FILE:LINE:#include ...
while IFS=: read -r file line included; do
    folder_of "$file"
    [ -n "${qt[$folder]:-}" ] || add_test_folder "$folder"
    included=${included#*include}
    included=${included#"${included%%[<\"]*}"}
    bracket=${included:0:1}
    target=${included:1}
    target=${target%%[>\"]*}
    case "$bracket$target" in
    "<Q"*)
        module=${module_of[${target##*/}]:-}
        if [ -z "$module" ]; then
            fault "$file:$line: <$target> is no header of the installed Qt"
        elif ! allows_qt "${qt[$folder]}" "$module" "$folder"; then
            fault "$file:$line: <$target> is $module; $folder may use $(qt_allowance "${qt[$folder]}")"
        fi
        ;;
    *'/'*)
        case " $all tests bench fuzz " in
        *" ${target%%/*} "*) ;;
        *) continue ;; # not a project folder: a system or package header
        esac
        self=$folder
        folder_of "$target"
        used=$folder
        [[ " $self ${uses[$self]} " == *" $used "* ]] \
            || fault "$file:$line: $self may not include $target; it may use: ${uses[$self]:-nothing}"
        ;;
    esac
done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${files[@]}" || true)

if [ "$faults" -ne 0 ]; then
    echo "check-layers: $faults includes against the layer order (HACKING.md, \"Layers\")"
    exit 1
fi
echo "check-layers: every include keeps the layer order"
