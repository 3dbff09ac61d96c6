#!/usr/bin/env bash
# Times moving things to the Trash, every command pinned to 4 cores (taskset -c 0-3).
#   - Junk to the Trash: the probe's junk pass (its scan, the moves, and the Trash's records brought
#     to the disk before it ends) against `find … | xargs -0 gio trash` (GLib's Trash, which syncs
#     nothing), on 10,000 junk files in 100 folders and on 1,000 .DS_Store files in 1,000 folders;
#     each into an empty Trash of its own.
#   - Free names: the probe's junk pass on 5,000 .DS_Store files (one a folder) into an empty Trash,
#     and again into that Trash, which then holds 5,000 of them, against 5,000 distinct names
#     (one a folder) into an empty Trash.
# The sets are BENCH_SCALE percent of those sizes. The commands of a case run in turn, round after
# round (BENCH_ROUNDS, default 5); each row is the median of its rounds, with the ratio to the
# case's first row and the largest peak memory (MiB; for xargs that of the largest single child).
# Usage: bench/trash.sh [PROBE] [WORKDIR] [junk|ds|names...]
#        BEFORE="path/to/older/quillfern-probe ..." adds their rows to the junk cases ("before: NAME").
#        (WORKDIR keeps the generated sets for the next run; without one a temporary folder is used;
#        the names pick the cases, all by default)
. "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
bench_probe "${1:-}"
bench_work "${2:-}"
shift $(($# > 2 ? 2 : $#))
only=" ${*:-junk ds names} "
befores=()
for b in ${BEFORE:-}; do befores+=("$(realpath "$b")"); done
command -v gio > /dev/null || { echo "missing: gio (libglib2.0-bin)" >&2; exit 1; }
cd "$work"
label_width=34
pin=(taskset -c 0-3)

# junk_set NAME FOLDERS PER-FOLDER KIND: sets/NAME, FOLDERS folders of PER-FOLDER junk files each
# (KIND: appledouble, distinct names; dsstore, one .DS_Store a folder); kept when it is there.
junk_set() {
    [ -d "sets/$1" ] && return
    python3 - "sets/$1" "$2" "$3" "$4" <<'PY'
import os, sys
root, folders, per, kind = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
for f in range(folders):
    folder = os.path.join(root, f"d{f}")
    os.makedirs(folder)
    for i in range(per):
        name = ".DS_Store" if kind == "dsstore" else f"._photo {f * per + i}.jpg"
        with open(os.path.join(folder, name), "wb") as out:
            out.write(b"\0\5\26\7" + bytes(4092))
PY
}

make_sets() {
    junk_set junk "$(scaled 100)" 100 appledouble
    junk_set ds "$(scaled 1000)" 1 dsstore
    junk_set ds5000 "$(scaled 5000)" 1 dsstore
    junk_set distinct5000 "$(scaled 5000)" 1 appledouble
}

# fresh SET [WHO]: run/SET as a copy of sets/SET, the files a run moves away, with WHO's Trash
# emptied; all of it on the disk before the run (the probe's sync at its end would otherwise write
# the copy and the emptying too).
fresh() {
    [ -n "${2:-}" ] && rm -rf "$(trash_of "$2")"
    rm -rf "run/$1" && mkdir -p run && cp -a "sets/$1" "run/$1" && sync
}

# trash_of WHO: the data folder whose Trash a command of WHO fills.
trash_of() { echo "$work/data-$1"; }

# The probe and gio each in a data folder (and so a home Trash) of their own; PREPARE is eval'ed
# before each run.
probe_row() { # LABEL PREPARE WHO PROBE SET
    add "$1" "$2" env XDG_DATA_HOME="$(trash_of "$3")" "${pin[@]}" "$4" junk --apply "run/$5"
}
gio_row() { # LABEL PREPARE SET
    add "$1" "$2" env XDG_DATA_HOME="$(trash_of gio)" "${pin[@]}" sh -c \
        'find "$1" \( -name "._*" -o -name .DS_Store \) -print0 | xargs -0 gio trash' sh "run/$3"
}

junk_case() { # SET TITLE
    echo "== $2"
    gio_row "find | xargs -0 gio trash" "fresh $1 gio" "$1"
    probe_row "probe junk --apply" "fresh $1 ours" ours "$probe" "$1"
    local b
    for b in "${befores[@]}"; do
        probe_row "  before: $(basename "$b")" "fresh $1 before" before "$b" "$1"
    done
    run_case
}

# picked NAME: whether the case NAME is to be run.
picked() { [[ $only == *" $1 "* ]]; }

make_sets
picked junk && junk_case junk "$(find sets/junk -type f | wc -l) junk files in $(scaled 100) folders, into an empty Trash"
picked ds && junk_case ds "$(find sets/ds -type f | wc -l) .DS_Store files, one a folder, into an empty Trash"

if picked names; then
    echo "== free names: $(scaled 5000) items, one a folder (the ratio is to the distinct names)"
    probe_row "distinct names, empty Trash" "fresh distinct5000 ours" ours "$probe" distinct5000
    probe_row ".DS_Store, empty Trash" "fresh ds5000 ours" ours "$probe" ds5000
    # Right after the row above: its Trash now holds as many .DS_Store.
    probe_row ".DS_Store, into that full Trash" "fresh ds5000" ours "$probe" ds5000
    run_case
    echo "  the full Trash's files/ holds $(find "$(trash_of ours)/Trash/files" -mindepth 1 -maxdepth 1 | wc -l) entries"
fi
rm -rf run data-*
