#!/usr/bin/env bash
# Proves that tools/check-layers.sh catches includes against the layer order:
# it runs on a small tree of planted includes and must flag exactly the bad
# ones and fail.
#   layers-probe.sh SOURCE_DIR
set -euo pipefail
root=$(cd "${1:?usage: layers-probe.sh SOURCE_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# FILE  INCLUDE  bad|ok; each include is the only line of its file.
cases='
image/Up.h              "tool/Check.h"                       bad
image/Local.cpp         "FontImage.h"                        ok
tool/Qt.cpp             <QString>                            bad
tool/Down.cpp           "image/FontImage.h"                  ok
help/Across.cpp         "tool/Check.h"                       bad
help/Base.cpp           "widgets/ModelessWindow.h"           ok
widgets/Up.cpp          "help/HelpWindow.h"                  bad
widgets/Tool.cpp        "tool/Check.h"                       bad
widgets/Widgets.cpp     <QWidget>                            ok
views/Editor.cpp        "editor/UZudez.h"                    bad
views/Check.cpp         "tool/Check.h"                       ok
help/Views.cpp          "views/ViewWindow.h"                 bad
editor/Views.cpp        "views/AllGlyphsWindow.h"            ok
tests/views/Editor.cpp  "tests/editor/EditorTestSupport.h"   ok
cli/Widgets.cpp         <QWidget>                            bad
cli/Gui.cpp             <QtGui/QImage>                       bad
cli/Draw.cpp            "draw/DrawModule.h"                  ok
draw/Gui.cpp            <QtGui/QImage>                       ok
draw/Up.cpp             "cli/Render.h"                       bad
editor/Tool.cpp         "tool/Check.h"                       ok
editor/Widgets.cpp      <QLabel>                             ok
ui/Unknown.h            <QNoSuchClass>                       bad
tests/image/QtTest.cpp  <QTest>                              bad
tests/image/Helper.cpp  "tests/support/TempDir.h"            ok
tests/help/Editor.cpp   "editor/UZudez.h"                    bad
tests/model/Shared.cpp  "tests/editor/EditorTestSupport.h"   ok
tests/model/Other.cpp   "tests/tool/Fixtures.h"              bad
tests/tool/Cli.cpp      "cli/Render.h"                       ok
bench/App.cpp           "app/AppIdentity.h"                  ok
fuzz/Net.cpp            <QtNetwork/QTcpSocket>               ok
'
expected=()
while read -r file include verdict; do
    [ -n "$file" ] || continue
    mkdir -p "$work/$(dirname "$file")"
    printf '#include %s\n' "$include" >"$work/$file"
    [ "$verdict" = bad ] && expected+=("$file:1:")
done <<<"$cases"

status=0
report=$("$root/tools/check-layers.sh" "$work") || status=$?
flagged=$(grep -oE '^[^ :]+:[0-9]+:' <<<"$report" | LC_ALL=C sort || true)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$status" -ne 1 ] || [ "$flagged" != "$wanted" ]; then
    echo "layers-probe: expected exit status 1 and these flagged:"
    echo "$wanted"
    echo "--- got exit status $status and:"
    echo "$report"
    exit 1
fi
