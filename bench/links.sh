#!/usr/bin/env bash
# The renaming tools on a tree of decomposed names and symbolic links into them (relative, absolute,
# into folders, from inside renamed folders, chains through other links): the time of the send
# checkup's fix and of the Korean-name tool, then KILLS runs of each killed with SIGKILL at a random
# moment, each followed by a second run. Per kill: the links left reaching nothing and the hidden
# links left behind at the kill, and what is left of both and of the decomposed names after the rerun.
# Usage: bench/links.sh [PROBE] [FOLDERS] [FILES-PER-FOLDER] [LINKS] [KILLS]
#        (default build/bench/bench/quillfern-probe 40 50 1500 20)
. "$(dirname "$0")/lib.sh"
bench_probe "${1:-}"
folders=$(scaled "${2:-40}")
files=${3:-50}
links=$(scaled "${4:-1500}")
kills=${5:-20}
bench_work
cd "$work"
export XDG_DATA_HOME="$work/data"

make_tree() {
    python3 - "$1" "$folders" "$files" "$links" <<'PY'
import os, random, sys, unicodedata
root = os.path.abspath(sys.argv[1]); folders, files, links = map(int, sys.argv[2:])
nfd = lambda s: unicodedata.normalize('NFD', s)
random.seed(7)
targets, made = [], []
os.makedirs(os.path.join(root, 'links'))
for d in range(folders):
    folder = nfd(f'폴더{d}')
    os.makedirs(os.path.join(root, folder))
    targets.append(folder)
    for f in range(files):
        name = folder + '/' + nfd(f'사진{f}.txt')
        open(os.path.join(root, name), 'w').close()
        targets.append(name)
for i in range(links):
    t, kind = random.choice(targets), i % 5
    if kind == 0:
        at, text = f'links/r{i}', '../' + t
    elif kind == 1:
        at, text = f'links/a{i}', os.path.join(root, t)
    elif kind == 2:
        at, text = random.choice(targets).split('/')[0] + '/' + nfd(f'링크{i}'), '../' + t
    elif kind == 3 and made:
        at = f'links/c{i}'
        text = os.path.relpath(os.path.join(root, made[-1]), os.path.join(root, 'links'))
    else:
        at, text = f'links/d{i}', '../' + t.split('/')[0] + '/'
    os.symlink(text, os.path.join(root, at))
    made.append(at)
PY
}

# state ROOT: links reaching nothing, hidden links left behind, names not composed.
state() {
    local dangling hidden names
    dangling=$(find "$1" -xtype l ! -name '.brindlow-link-*' | wc -l)
    hidden=$(find "$1" -name '.brindlow-link-*' | wc -l)
    names=$(find "$1" -printf '%f\n' | python3 -c 'import sys, unicodedata as u
print(sum(1 for l in sys.stdin if u.normalize("NFC", l) != l))')
    echo "$dangling $hidden $names"
}

# args TOOL ROOT: the probe's arguments for a run of the tool.
args() {
    if [ "$1" = checkup ]; then echo "checkup $2 --fix"; else echo "hangul --apply $2"; fi
}

for tool in checkup hangul; do
    rm -rf t && make_tree t
    read -r before _ names < <(state t)
    secs=$(seconds "$probe" $(args "$tool" t))
    read -r after hidden left < <(state t)
    printf '%-8s %d names, %d links: %s s; links reaching nothing %d before, %d after\n' \
        "$tool" "$names" "$links" "$secs" "$before" "$after"
    top=$(awk -v s="$secs" 'BEGIN { print s * 1.1 }')
    broken=0 worst=0 leftovers=0 unhealed=0
    for ((k = 1; k <= kills; k++)); do
        rm -rf t && make_tree t
        "$probe" $(args "$tool" t) > /dev/null 2>&1 &
        pid=$! # the probe itself, not a shell around it
        sleep "$(awk -v t="$top" -v r="$RANDOM" 'BEGIN { printf "%.3f", t * r / 32768 }')"
        kill -9 "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
        read -r dangling hidden _ < <(state t)
        "$probe" $(args "$tool" t) > /dev/null 2>&1 || true
        read -r d2 h2 n2 < <(state t)
        printf '  kill %2d: %4d reaching nothing, %d hidden; after a rerun %d, %d, %d decomposed\n' \
            "$k" "$dangling" "$hidden" "$d2" "$h2" "$n2"
        ((dangling > 0)) && broken=$((broken + 1))
        ((dangling > worst)) && worst=$dangling
        ((hidden > 0)) && leftovers=$((leftovers + 1))
        ((d2 + h2 + n2 > 0)) && unhealed=$((unhealed + 1))
    done
    printf '%-8s %d kills: %d left links reaching nothing (at most %d), %d a hidden link; %d not healed by a rerun\n' \
        "$tool" "$kills" "$broken" "$worst" "$leftovers" "$unhealed"
done
