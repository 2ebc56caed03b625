#!/bin/sh
# The include-direction check passes on the tree and fails on a planted upward include.
set -e
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/check-includes" "$root/src" >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$root/src" "$tmp/src"
printf '#include "app/MainWindow.h"\n' >>"$tmp/src/core/Clock.h"
if "$root/scripts/check-includes" "$tmp/src" >/dev/null; then
    echo "an upward include went unseen"
    exit 1
fi
cp "$root/src/core/Clock.h" "$tmp/src/core/Clock.h"
printf '#include <QWidget>\n' >>"$tmp/src/db/Values.h"
if "$root/scripts/check-includes" "$tmp/src" >/dev/null; then
    echo "Qt Widgets in db went unseen"
    exit 1
fi
echo ok
