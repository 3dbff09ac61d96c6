#!/usr/bin/env bash
# Times the steps that spread over the worker threads, side by side with peers that use every core.
# On every core: 20 HEIC photos of 12 MP to JPEG (heif-convert, 8 at a time through xargs -P8), an
# AES-256 ZIP and a plain ZIP of 20 000 small files (7zz, all threads), and a password 7z with hidden
# names of the 500 MB mixed set (7zz -mx1, all threads). Then, on 1, 4 and 8 allowed cores (taskset;
# BENCH_CORES, those above this machine's count left out), the single large streams: tar.gz creation
# of the mixed set (tar | pigz -p N), a ZIP of 4 files of 60 MB of text (zip -5, and zip -6, whose
# size is the probe's; the sizes printed), opening and extracting a tar.gz (bsdtar -xf), the mixed set
# and the small files as tar.xz made by xz -T4 and -T1 (xz -T N -dc | tar -x, bsdtar -xf) and as 7z
# made by 7zz -mmt4 and -mmt1 (7zz x -mmt N and -mmt1), and 8 HEIC photos of 3.8 MP (heif-convert, N
# at a time; the sum of their peaks is what 8 of them hold together).
# Last, the peak memory of a ZIP of 20 incompressible files of 24 MB at 1, 2, 8 and 16 workers
# (zip-create --threads), which stays within the writer's budget of 128 MiB above the idle size.
# The probe's rows come with QUILLFERN_THREADS=1. The commands of a case run in turn, round after
# round (BENCH_ROUNDS, default 5), so that other work on the machine falls on all of them alike; each
# row is the median of its rounds, with the ratio to the peer (the case's first row) and the largest
# peak memory (MiB; for xargs that of the largest single child).
# Usage: bench/parallel.sh [PROBE] [WORKDIR]
#        BEFORE="path/to/older/quillfern-probe …" adds the rows of each older probe ("before: NAME").
#        (WORKDIR keeps the generated sets for the next run; without one a temporary folder is used)
. "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
bench_probe "${1:-}"
bench_work "${2:-}"
befores=()
for b in ${BEFORE:-}; do befores+=("$(realpath "$b")"); done
cd "$work"
password=bench-password
label_width=34

# heic_set FOLDER COUNT WIDTH: COUNT copies of one HEIC photo of WIDTH x 3/4 WIDTH (kept when there).
heic_set() {
    local folder=$1 count=$2 width=$3 i
    [ -f "$folder/p$count.heic" ] && return
    rm -rf "$folder" && mkdir -p "$folder"
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=${width}x$((width * 3 / 4 / 2 * 2))" -frames:v 1 photo.png
    heif-enc -q 90 photo.png -o photo.heic > /dev/null
    for i in $(seq 1 "$count"); do cp photo.heic "$folder/p$i.heic"; done
    rm -f photo.png photo.heic
}

# even N: N scaled, even and at least 160 (a photo's width).
even_width() {
    local w
    w=$(scaled "$1")
    echo $((w < 160 ? 160 : w / 2 * 2))
}

make_sets() {
    make_mixed_set "$(scaled 25)" parallel
    make_small_set "$(scaled 20000)" 500
    # 4000 x 3000 (12 MP) and 2256 x 1692 (3.8 MP) at full scale.
    heic_set heic "$(scaled 20)" "$(even_width 4000)"
    heic_set heic8 8 "$(even_width 2256)"
    [ -d big4 ] || write_text_files big4 b 4 "$(scaled 60000000)" large 3
    if [ ! -d incompressible ]; then
        mkdir -p incompressible
        for i in $(seq 1 20); do head -c "$(scaled 24000000)" /dev/urandom > "incompressible/r$i.bin"; done
    fi
    [ -f peer.tar.gz ] || bsdtar -czf peer.tar.gz mixed
    # xz and 7-Zip's threaded encoders cut their streams where a decoder can start afresh (xz: a
    # block each three dictionaries, 7-Zip: a dictionary reset each four); their single-threaded
    # encoders write one stream that must be decoded front to back.
    local set t
    for set in mixed small; do
        for t in 4 1; do
            [ -f "$set-T$t.tar.xz" ] || tar -cf - "$set" | xz -T"$t" > "$set-T$t.tar.xz"
            [ -f "$set-mmt$t.7z" ] || 7zz a -bso0 -bsp0 -mmt"$t" "$set-mmt$t.7z" "$set" > /dev/null
        done
    done
}

# A case: `add LABEL PREPARE COMMAND...` (lib.sh) queues a command (PREPARE is eval'ed before each
# run); `run_case` (lib.sh) runs the queue round after round and prints the medians.

# ours LABEL PREPARE ARGS...: the probe with all threads, with one thread, and the older probe, each
# under $pin (a taskset prefix, or nothing).
pin=()
ours() {
    local label=$1 prepare=$2
    shift 2
    add "probe $label" "$prepare" "${pin[@]}" "$probe" "$@"
    add "  QUILLFERN_THREADS=1" "$prepare" env QUILLFERN_THREADS=1 "${pin[@]}" "$probe" "$@"
    for b in "${befores[@]}"; do add "  before: $(basename "$b")" "$prepare" "${pin[@]}" "$b" "$@"; done
    return 0
}

heic_case() {
    local photos
    photos=$(find heic -name '*.heic' | wc -l)
    echo "== $photos HEIC photos ($(du -sh heic | cut -f1)) to JPEG, quality 90"
    local clean="rm -f heic/*.jpg"
    add "heif-convert -q 90, xargs -P8" "$clean" sh -c \
        'find heic -name "*.heic" | xargs -P8 -I{} heif-convert -q 90 {} {}.jpg'
    ours "heic --apply" "$clean" heic --apply heic
    run_case
    rm -f heic/*.jpg
}

zip_case() { # LABEL 7ZZ-OPTIONS PROBE-OPTIONS
    echo "== ZIP of $(find small -type f | wc -l) small files ($(du -sh small | cut -f1)), $1"
    # shellcheck disable=SC2086
    add "7zz a -tzip ${2%% -p*}" "rm -f out-peer.zip" 7zz a -bso0 -tzip $2 out-peer.zip small
    # shellcheck disable=SC2086
    ours zip-create "rm -f out-probe.zip" zip-create out-probe.zip $3 small
    run_case
    ls -l out-peer.zip out-probe.zip | awk '{ printf "    %-22s %12d bytes\n", $9, $5 }'
    rm -f out-peer.zip out-probe.zip
}

sevenzip_case() {
    echo "== password 7z with hidden names of the mixed set ($(du -sh mixed | cut -f1))"
    add "7zz a -p -mhe -mx1" "rm -f out-peer.7z" 7zz a -bso0 -t7z -mx1 -mhe=on "-p$password" out-peer.7z mixed
    ours 7z-create "rm -f out-probe.7z" 7z-create out-probe.7z --password "$password" --hide-names mixed
    run_case
    7zz t -bso0 "-p$password" out-probe.7z > /dev/null && echo "  7zz t accepts the probe's archive" ||
        echo "  7zz t REJECTS the probe's archive"
    ls -l out-peer.7z out-probe.7z | awk '{ printf "    %-22s %12d bytes\n", $9, $5 }'
    rm -f out-peer.7z out-probe.7z
}

sizes() {
    local f
    for f in "$@"; do printf '    %-34s %12d bytes\n' "$f" "$(stat -c %s "$f")"; done
}

# The single large streams on N allowed cores.
streams_on() {
    local n=$1
    pin=(taskset -c "0-$((n - 1))")
    echo
    echo "==== on $n allowed core(s): taskset -c 0-$((n - 1))"

    echo "== tar.gz creation of the mixed set ($(du -sh mixed | cut -f1))"
    add "tar | pigz -p $n" "rm -f peer-out.tar.gz" "${pin[@]}" sh -c "tar -cf - mixed | pigz -p $n > peer-out.tar.gz"
    ours "archive-create tar.gz" "rm -f mixed.tar.gz" archive-create tar.gz mixed
    run_case
    # The last round's archive is the single thread's: the one checked and measured is all threads'.
    rm -f mixed.tar.gz && "${pin[@]}" "$probe" archive-create tar.gz mixed > /dev/null
    gzip -t mixed.tar.gz && bsdtar -tf mixed.tar.gz > /dev/null && echo "    gzip -t and bsdtar accept the probe's archive" ||
        echo "    the probe's archive is REJECTED"
    sizes peer-out.tar.gz mixed.tar.gz
    rm -f peer-out.tar.gz mixed.tar.gz

    echo "== ZIP of 4 text files of $(du -sh big4/b1.txt | cut -f1) (level compared at equal size)"
    add "zip -5" "rm -f peer.zip" "${pin[@]}" zip -q -r -5 peer.zip big4
    add "zip -6 (the probe's size)" "rm -f peer6.zip" "${pin[@]}" zip -q -r -6 peer6.zip big4
    ours "archive-create zip" "rm -f 'big4 (Windows용).zip'" archive-create zip big4
    run_case
    rm -f "big4 (Windows용).zip" && "${pin[@]}" "$probe" archive-create zip big4 > /dev/null
    unzip -tq "big4 (Windows용).zip" > /dev/null && echo "    unzip -t accepts the probe's archive" ||
        echo "    unzip -t REJECTS the probe's archive"
    sizes peer.zip peer6.zip "big4 (Windows용).zip"
    rm -f peer.zip peer6.zip "big4 (Windows용).zip"

    echo "== tar.gz open (the listing) and extraction, bsdtar's archive of the mixed set"
    mkdir -p arc && cp peer.tar.gz arc/
    add "bsdtar -xf" "rm -rf out; mkdir out" "${pin[@]}" bsdtar -xf arc/peer.tar.gz -C out
    ours "archive-extract" "rm -rf arc/mixed" archive-extract arc/peer.tar.gz
    run_case
    diff -r mixed arc/mixed > /dev/null && echo "    extracted tree identical to the source" || echo "    TREES DIFFER"
    rm -rf arc out

    decoding_cases "$n"

    echo "== 8 HEIC photos of $(heif-info heic8/p1.heic | awk '/^image:/ { print $2; exit }') to JPEG, quality 90"
    local clean="rm -f heic8/*.jpg"
    add "heif-convert, xargs -P$n" "$clean" "${pin[@]}" sh -c \
        "find heic8 -name '*.heic' | xargs -P$n -I{} heif-convert -q 90 {} {}.jpg"
    ours "heic --apply" "$clean" heic --apply heic8
    run_case
    rm -f heic8/*.jpg heic-peaks.out
    "${pin[@]}" sh -c "find heic8 -name '*.heic' | xargs -P$n -I{} /usr/bin/time -a -o heic-peaks.out -f %M heif-convert -q 90 {} {}.jpg" > /dev/null 2>&1
    awk '{ s += $1 } END { printf "    heif-convert x 8, the sum of their peaks: %d MiB\n", s / 1024 }' heic-peaks.out
    rm -f heic8/*.jpg heic-peaks.out
    pin=()
}

# Opening (the listing) and extraction of streams that decode on every core where their encoder
# made that possible: tar.xz against xz | tar and bsdtar, 7z against 7-Zip on as many threads and
# on one. The probe decodes a tar.xz twice (listing, then extraction), the peers once.
decoding_cases() {
    local n=$1 set t archive
    for set in mixed small; do
        for t in 4 1; do
            archive=$set-T$t.tar.xz
            echo "== $set ($(du -sh "$set" | cut -f1)), tar.xz by xz -T$t ($(xz --robot -l "$archive" | awk '$1 == "totals" { print $3 }') blocks): open and extract"
            mkdir -p arc && cp "$archive" arc/
            add "xz -T$n -dc | tar -x" "rm -rf out; mkdir out" "${pin[@]}" sh -c "xz -T$n -dc arc/$archive | tar -x -C out"
            add "bsdtar -xf" "rm -rf out; mkdir out" "${pin[@]}" bsdtar -xf "arc/$archive" -C out
            ours "archive-extract" "rm -rf arc/$set" archive-extract "arc/$archive"
            run_case
            diff -r "$set" "arc/$set" > /dev/null && echo "    extracted tree identical to the source" || echo "    TREES DIFFER"
            rm -rf arc out
        done
        for t in 4 1; do
            archive=$set-mmt$t.7z
            echo "== $set ($(du -sh "$set" | cut -f1)), 7z by 7zz -mmt$t: open and extract"
            mkdir -p arc && cp "$archive" arc/
            add "7zz x -mmt$n" "rm -rf out; mkdir out" "${pin[@]}" 7zz x -bso0 -bsp0 -mmt"$n" -oout "arc/$archive"
            [ "$n" -gt 1 ] && add "7zz x -mmt1" "rm -rf out; mkdir out" "${pin[@]}" 7zz x -bso0 -bsp0 -mmt1 -oout "arc/$archive"
            ours "archive-extract" "rm -rf arc/$set" archive-extract "arc/$archive"
            run_case
            diff -r "$set" "arc/$set" > /dev/null && echo "    extracted tree identical to the source" || echo "    TREES DIFFER"
            rm -rf arc out
        done
    done
}

budget_case() {
    echo
    echo "== peak memory of a ZIP of 20 incompressible files of $(du -sh incompressible/r1.bin | cut -f1), by workers"
    local w
    for w in 1 2 8 16; do
        add "probe zip-create --threads $w" "rm -f out-probe.zip" "$probe" zip-create out-probe.zip --threads "$w" incompressible
    done
    for b in "${befores[@]}"; do
        for w in 1 8; do
            add "  before: $(basename "$b"), QUILLFERN_THREADS=$w" "rm -f out-probe.zip" env QUILLFERN_THREADS="$w" "$b" zip-create out-probe.zip incompressible
        done
    done
    run_case
    rm -f out-probe.zip
}

idle_size() {
    printf x > tiny.txt && rm -f tiny.zip && zip -q tiny.zip tiny.txt
    /usr/bin/time -o time.out -f '%M' "$probe" zip-list tiny.zip > /dev/null
    echo "== the probe's idle size: $(($(cat time.out) / 1024)) MiB (ZIP creation: idle + 128 MiB + the workers' own state)"
    rm -f tiny.txt tiny.zip
}

echo "$(nproc) cores; medians of ${BENCH_ROUNDS:-5} interleaved rounds; $(uptime | sed 's/^ *//')"
make_sets
heic_case
zip_case "AES-256" "-mem=AES256 -p$password" "--aes $password"
zip_case "plain" "-mx5" ""
sevenzip_case
for n in ${BENCH_CORES:-1 4 8}; do
    [ "$n" -le "$(nproc)" ] && streams_on "$n"
done
budget_case
idle_size
echo "load at the end: $(uptime | sed 's/^ *//')"
