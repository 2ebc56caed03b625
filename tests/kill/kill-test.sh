#!/bin/bash
# Kills `pretalis add-book`, the desks (desk_loop) and `pretalis replay` with SIGKILL at random
# moments, and after each kill checks the data folder: every change stored has its journal
# line in Journal.csv once the next start has appended the lines left waiting in the database
# (once each, none lost, none twice), and each borrower's count of loans out matches the copies
# they hold.
# Run by hand: tests/kill/kill-test.sh BUILD_DIR [KILLS]   (30 kills of each by default; runs
# that end before their kill do not count)
set -eu
build=$(cd "${1:?usage: kill-test.sh BUILD_DIR [KILLS]}" && pwd)
kills=${2:-30}
exe=$build/pretalis
loop=$build/tests/desk_loop
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir=$work/library
failures=0

sql() { sqlite3 "$dir/Test1.bib" "$1"; }
# Lines of a kind in the journal.
lines() {
    if [ -f "$dir/Journal.csv" ]; then grep -c "^$1;" "$dir/Journal.csv" || true; else echo 0; fi
}
# After a kill: whether lines were left waiting, then a start, which must leave none.
restart() {
    [ "$(sql 'SELECT COUNT(*) FROM JournalEnAttente')" -gt 0 ] && waited=$((waited + 1))
    ("$@") >/dev/null 2>&1 || true
    [ "$(sql 'SELECT COUNT(*) FROM JournalEnAttente')" -eq 0 ] || fail "$1" "lignes en attente"
}
init() { exec "$exe" --data-dir "$dir" init; }
miscounted() {
    sql "SELECT COUNT(*) FROM Emprunteurs E WHERE COALESCE(NbrEmpruntsEnCours, 0) <>
         (SELECT COUNT(*) FROM Table1 WHERE NumEmprunteur = E.NumEmprunteur)"
}
fail() {
    echo "ÉCHEC ($1): $2"
    failures=$((failures + 1))
}
# Starts a command, kills it after a random delay of 0 to $1 ms and counts it when it had not
# ended yet. The commands are functions that exec the program, so the pid is the program's.
kill_after() {
    local limit=$1
    shift
    ("$@") >/dev/null 2>&1 &
    local pid=$!
    sleep "$(awk -v ms=$((RANDOM % limit)) 'BEGIN { printf "%.3f", ms / 1000 }')"
    if kill -9 "$pid" 2>/dev/null; then killed=$((killed + 1)); fi
    wait "$pid" 2>/dev/null || true
}
# How long one run takes, in ms.
duration() {
    local start=$(date +%s%N)
    ("$@") >/dev/null 2>&1 || true
    echo $((($(date +%s%N) - start) / 1000000))
}

"$exe" --data-dir "$dir" init >/dev/null
"$exe" --data-dir "$dir" generate --copies 3000 --borrowers 300 >/dev/null
cp "$dir/Test1.bib" "$work/before-desks.bib"

# add-book: one copy per run, one "NouveauLivre" line per copy.
rows0=$(sql "SELECT COUNT(*) FROM Table1")
book() { exec "$exe" --data-dir "$dir" add-book --title "Livre tué $1" --author Auteur --genre Roman; }
span=$(duration book 0)
killed=0
waited=0
i=0
while [ "$killed" -lt "$kills" ]; do
    i=$((i + 1))
    kill_after $((span + 1)) book "$i"
    restart init
    added=$(($(sql "SELECT COUNT(*) FROM Table1") - rows0))
    [ "$added" -eq "$(lines NouveauLivre)" ] ||
        fail add-book "kill $i: $added livres, $(lines NouveauLivre) lignes"
done
echo "add-book: $i runs (~${span} ms each), $killed killed, $waited left a line waiting," \
    "$added books stored, $(lines NouveauLivre) lines in the journal"

# The desks: loans and returns at random until killed.
desks() { exec "$loop" --data-dir "$dir" "$@"; }
span=$(duration desks --rounds 40 --seed 999)
total0=$(sql "SELECT SUM(NbrEmpruntsTotal) FROM Emprunteurs")
out0=$(sql "SELECT COUNT(*) FROM Table1 WHERE NumEmprunteur <> 0")
sortie0=$(lines Sortie)
retour0=$(lines Retour)
check_desks() {
    local loans=$(($(lines Sortie) - sortie0)) returns=$(($(lines Retour) - retour0))
    local total=$(($(sql "SELECT SUM(NbrEmpruntsTotal) FROM Emprunteurs") - total0))
    local out=$(($(sql "SELECT COUNT(*) FROM Table1 WHERE NumEmprunteur <> 0") - out0))
    [ "$loans" -eq "$total" ] || fail desks "$1: $total prêts comptés, $loans lignes Sortie"
    [ $((loans - returns)) -eq "$out" ] ||
        fail desks "$1: $out sortis de plus, $loans Sortie - $returns Retour"
    [ "$(miscounted)" -eq 0 ] || fail desks "$1: $(miscounted) compteurs faux"
}
killed=0
waited=0
i=0
while [ "$killed" -lt "$kills" ]; do
    i=$((i + 1))
    kill_after $((span * 3)) desks --rounds 100000 --seed "$i"
    restart desks --rounds 0
    check_desks "kill $i"
done
echo "desks: $i runs, $killed killed, $waited left a line waiting," \
    "$(($(lines Sortie) - sortie0)) loans and $(($(lines Retour) - retour0)) returns journaled"

# The replay, onto the database as it was before the desks (put back as a restore would), of
# today's loans and returns; each run starts from that copy again.
today=$(date +%d/%m/%Y)
put_back() {
    rm -f "$dir/Test1.bib-journal"
    cp "$work/before-desks.bib" "$dir/Test1.bib"
}
replay() { exec "$exe" --data-dir "$dir" replay --from "$today"; }
put_back
total0=$(sql "SELECT SUM(NbrEmpruntsTotal) FROM Emprunteurs")
span=$(duration replay)
killed=0
i=0
while [ "$killed" -lt "$kills" ]; do
    i=$((i + 1))
    put_back
    kill_after $((span + 1)) replay
    [ "$(miscounted)" -eq 0 ] || fail replay "kill $i: $(miscounted) compteurs faux"
done
put_back
replayed=$( (replay) | grep -c "^Livre enregistré" || true)
total=$(($(sql "SELECT SUM(NbrEmpruntsTotal) FROM Emprunteurs") - total0))
[ "$(miscounted)" -eq 0 ] || fail replay "fin: $(miscounted) compteurs faux"
[ "$total" -eq "$replayed" ] || fail replay "fin: $replayed prêts rejoués, $total comptés"
echo "replay: $i runs (~${span} ms each), $killed killed; counters match after each;" \
    "a whole run replays $replayed loans"

[ "$failures" -eq 0 ] && echo "OK" || { echo "$failures échecs"; exit 1; }
