#!/bin/sh
# Crash injection from outside. Kills `cartavo-cli compile` with SIGKILL at the n-th call of each
# file system call that a clean compile makes (strace fault injection), for every n, then runs
# what the next use of the project does (`cartavo-cli update-job PROJECT --ip 127.0.0.1`, then a
# compile) and counts mixed bank sets and files left over. The same for the network store's
# save (Net_Profi.xml + Profi_Opt.xml, through tests/tools/save_network.cpp), whose next use is
# a compile. Last, a bin/ that is a link out of the project must stay empty.
#
# Usage: scripts/crash_check.sh [BUILD_DIR] [CALLS]
#   BUILD_DIR  default build/asan (cartavo-cli and cartavo-save-network are taken from its bin/)
#   CALLS      default "rename renameat renameat2 fsync fdatasync openat write unlink unlinkat
#              linkat" (the commit uses renameat and unlinkat, which strace names apart from
#              rename and unlink)
# Needs strace. Exits 1 when any mixed set or left-over file was seen.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/asan}
calls=${2:-"rename renameat renameat2 fsync fdatasync openat write unlink unlinkat linkat"}
cli=$(pwd)/$build/bin/cartavo-cli
save=$(pwd)/$build/bin/cartavo-save-network
demo=$(pwd)/examples/workspace/PROJECTS/Demo
for tool in "$cli" "$save"; do
    [ -x "$tool" ] || { echo "missing $tool (build it first)" >&2; exit 2; }
done
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 2; }
export ASAN_OPTIONS=detect_leaks=0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/ws"
P=$work/P

# The demo project; "new" differs from it in pargen.xml and Profi_Opt.xml, so that all three
# bank files differ between the two.
copy_demo() {
    rm -rf "$1"
    cp -r "$demo" "$1"
    rm -f "$1/bin/.gitkeep"
}
make_new_inputs() {
    sed -i 's#<Profi_ID>2</Profi_ID>#<Profi_ID>5</Profi_ID>#' "$1/pargen.xml"
    sed -i 's#0x1E#0x20#' "$1/Profi_Opt.xml"
}
listing() { (cd "$1" && find . | LC_ALL=C sort); }

copy_demo "$work/old"
"$cli" compile "$work/old" >/dev/null
copy_demo "$work/new"
make_new_inputs "$work/new"
"$cli" compile "$work/new" >/dev/null
for f in bank.bin bank1_MK64.bin bank2_MK64.bin; do
    if cmp -s "$work/old/bin/$f" "$work/new/bin/$f"; then
        echo "the old and new $f are equal: the check could not see a mixed set" >&2
        exit 2
    fi
done
listing "$work/new" >"$work/expected_listing"

# all old / all new / mixed, for the three bank files of $P
bank_set() {
    old=0 new=0
    for f in bank.bin bank1_MK64.bin bank2_MK64.bin; do
        if cmp -s "$P/bin/$f" "$work/old/bin/$f"; then old=$((old + 1)); fi
        if cmp -s "$P/bin/$f" "$work/new/bin/$f"; then new=$((new + 1)); fi
    done
    if [ $old -eq 3 ]; then echo old; elif [ $new -eq 3 ]; then echo new; else echo mixed; fi
}
leftovers() { listing "$P" | comm -13 "$work/expected_listing" - | wc -l; }

count_calls() { # call, command...
    call=$1
    shift
    strace -f -qq -o "$work/trace" -e trace="$call" "$@" >/dev/null 2>&1 || true
    grep -cE "^[0-9]+ +$call\(" "$work/trace" || true
}

status=0
echo "compile killed at the n-th call, then update-job and a compile:"
printf '%-10s %6s %7s %10s %10s %12s %12s\n' call calls killed old/new mixed left-over after-compile
for call in $calls; do
    copy_demo "$P"
    "$cli" compile "$P" >/dev/null
    make_new_inputs "$P"
    n_calls=$(count_calls "$call" "$cli" compile "$P")
    killed=0 old=0 new=0 mixed=0 left=0 bad_after=0
    n=1
    while [ "$n" -le "$n_calls" ]; do
        copy_demo "$P"
        "$cli" compile "$P" >/dev/null
        make_new_inputs "$P"
        rc=0
        strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":signal=KILL:when="$n" \
            "$cli" compile "$P" >/dev/null 2>&1 || rc=$?
        [ "$rc" -eq 137 ] && killed=$((killed + 1))
        "$cli" update-job "$P" --ip 127.0.0.1 --workspace "$work/ws" >/dev/null 2>&1 ||
            echo "  update-job failed after $call #$n" >&2
        case $(bank_set) in
        old) old=$((old + 1)) ;;
        new) new=$((new + 1)) ;;
        *) mixed=$((mixed + 1)) ;;
        esac
        left=$((left + $(leftovers)))
        "$cli" compile "$P" >/dev/null 2>&1 || echo "  compile failed after $call #$n" >&2
        if [ "$(bank_set)" != new ] || [ "$(leftovers)" -ne 0 ]; then
            bad_after=$((bad_after + 1))
        fi
        n=$((n + 1))
    done
    printf '%-10s %6s %7s %10s %10s %12s %12s\n' "$call" "$n_calls" "$killed" "$old/$new" \
        "$mixed" "$left" "$bad_after"
    [ $mixed -eq 0 ] && [ $left -eq 0 ] && [ $bad_after -eq 0 ] || status=1
done

# The network store: both files old or both new once the next compile has read them.
copy_demo "$work/net_new"
"$save" "$work/net_new" 30 10
pair() {
    if cmp -s "$P/Net_Profi.xml" "$demo/Net_Profi.xml" &&
        cmp -s "$P/Profi_Opt.xml" "$demo/Profi_Opt.xml"; then
        echo old
    elif cmp -s "$P/Net_Profi.xml" "$work/net_new/Net_Profi.xml" &&
        cmp -s "$P/Profi_Opt.xml" "$work/net_new/Profi_Opt.xml"; then
        echo new
    else
        echo mixed
    fi
}
echo
echo "network store save killed at the n-th call, then a compile:"
printf '%-10s %6s %7s %10s %10s %12s\n' call calls killed old/new mixed left-over
copy_demo "$work/net_listing"
listing "$work/net_listing" >"$work/net_expected"
for call in $calls; do
    copy_demo "$P"
    n_calls=$(count_calls "$call" "$save" "$P" 30 10)
    killed=0 old=0 new=0 mixed=0 left=0
    n=1
    while [ "$n" -le "$n_calls" ]; do
        copy_demo "$P"
        rc=0
        strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":signal=KILL:when="$n" \
            "$save" "$P" 30 10 >/dev/null 2>&1 || rc=$?
        [ "$rc" -eq 137 ] && killed=$((killed + 1))
        "$cli" compile "$P" >/dev/null 2>&1 || echo "  compile failed after $call #$n" >&2
        case $(pair) in
        old) old=$((old + 1)) ;;
        new) new=$((new + 1)) ;;
        *) mixed=$((mixed + 1)) ;;
        esac
        # Everything but the three new bank files was there before.
        extra=$(listing "$P" | comm -13 "$work/net_expected" - |
            grep -cvE '^\./bin/(bank|bank1_MK64|bank2_MK64)\.bin$' || true)
        left=$((left + extra))
        n=$((n + 1))
    done
    printf '%-10s %6s %7s %10s %10s %12s\n' "$call" "$n_calls" "$killed" "$old/$new" "$mixed" \
        "$left"
    [ $mixed -eq 0 ] && [ $left -eq 0 ] || status=1
done

# A bin that is a link to a folder outside the project: nothing is written there.
echo
copy_demo "$P"
rmdir "$P/bin"
mkdir "$work/outside"
ln -s "$work/outside" "$P/bin"
rc=0
"$cli" compile "$P" >/dev/null 2>"$work/err" || rc=$?
written=$(find "$work/outside" -mindepth 1 | wc -l)
echo "bin linked out of the project: compile exit status $rc, $written files written there"
sed 's/^/  /' "$work/err"
[ "$rc" -eq 1 ] && [ "$written" -eq 0 ] || status=1
exit $status
