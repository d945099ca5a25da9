#!/bin/sh
# Installs a build into a temporary DESTDIR (prefix /usr) and checks the result: the files are
# where the desktop expects them, the desktop entry and the AppStream metadata pass their
# validators, and the installed programs, started with an empty HOME, set up their workspace
# under $XDG_DATA_HOME/cartavo from the template, open the demo and write nothing into the
# install tree. Usage: scripts/install_test.sh [BUILD_DIR] (default build/asan).
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/asan}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dest="$tmp/dest"
usr="$dest/usr"
fail() {
    echo "install test: $*" >&2
    exit 1
}

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
desktop=$(ls "$usr"/share/applications/*.desktop)
id=$(basename "$desktop" .desktop)
for f in bin/cartavo bin/cartavo-cli "share/applications/$id.desktop" \
    "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/scalable/apps/$id.svg" \
    share/man/man1/cartavo.1.gz share/man/man1/cartavo-cli.1.gz \
    share/bash-completion/completions/cartavo-cli share/cartavo/Cartavo_DAVUZe2Vud.xml \
    share/cartavo/LANGUAGE/Italiano.lng share/cartavo/LANGUAGE/Italiano.bmp \
    share/cartavo/MASTER/SimK4410.sim share/cartavo/PROJECTS/Demo/Net_Profi.xml \
    share/cartavo/GSD_LIBRARY/OST300.gsd; do
    [ -e "$usr/$f" ] || fail "$f is not installed"
done
[ ! -e "$usr/share/cartavo/Ethernet_Update" ] || fail "the stand-in update tool is installed"

desktop-file-validate "$desktop" || fail "desktop-file-validate found errors"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli found errors"

listing() { (cd "$dest" && find . -printf '%p %s %m %T@\n' | sort); }
listing >"$tmp/before"

# The command-line tool with an empty HOME: the workspace is made from the template.
home="$tmp/home-cli"
mkdir "$home"
ws="$home/.local/share/cartavo"
run_cli() { env -u XDG_DATA_HOME -u CARTAVO_WORKSPACE HOME="$home" "$usr/bin/cartavo-cli" "$@"; }
run_cli language-template --language Italiano >"$tmp/out" 2>"$tmp/err" ||
    fail "language-template failed: $(cat "$tmp/err")"
grep -q "workspace set up in $ws" "$tmp/err" || fail "no word of the new workspace: $(cat "$tmp/err")"
grep -q "^STR3551 = strumento" "$tmp/out" || fail "the Italian language file was not read"
[ -f "$ws/LANGUAGE/English.lng" ] || fail "no language files in $ws"
run_cli compile "$ws/PROJECTS/Demo" >/dev/null 2>"$tmp/err" || fail "compile: $(cat "$tmp/err")"
[ -f "$ws/PROJECTS/Demo/bin/bank.bin" ] || fail "the demo's bank files were not written"
status=0
run_cli update-job "$ws/PROJECTS/Demo" --ip 127.0.0.1 --run >/dev/null 2>"$tmp/err" || status=$?
[ "$status" = 1 ] || fail "update-job --run without a tool ended with $status"
grep -q "update tool not installed (expected at $ws/Ethernet_Update)" "$tmp/err" ||
    fail "update-job --run: $(cat "$tmp/err")"
[ -f "$ws/Ethernet_Update.xml" ] || fail "the update job is not in the workspace"

# The configurator with another empty HOME and XDG_DATA_HOME: it sets up its own workspace and
# opens the demo remembered by the template's settings file.
home="$tmp/home-gui"
mkdir "$home"
ws="$home/data/cartavo"
run_gui() {
    env -u CARTAVO_WORKSPACE HOME="$home" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=offscreen \
        CARTAVO_QUIT_AFTER_START=1 "$usr/bin/cartavo" "$@"
}
opened=$(run_gui 2>"$tmp/err") || fail "the configurator failed: $(cat "$tmp/err")"
[ "$opened" = "$ws/PROJECTS/Demo" ] || fail "the configurator opened '$opened', not the demo"
grep -q "$ws" "$tmp/err" || fail "the configurator did not say where the workspace is"
[ -f "$ws/LANGUAGE/Italiano.lng" ] && [ -f "$ws/Cartavo_DAVUZe2Vud.xml" ] ||
    fail "the configurator's workspace is incomplete"
opened=$(run_gui --workspace "$tmp/given" 2>"$tmp/err") || fail "--workspace: $(cat "$tmp/err")"
[ "$opened" = "$tmp/given/PROJECTS" ] || fail "--workspace opened '$opened'"

listing >"$tmp/after"
diff "$tmp/before" "$tmp/after" >&2 || fail "the install tree was written"
echo "install test: passed"
