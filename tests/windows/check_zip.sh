#!/usr/bin/env bash
# corvane-cli from the Windows ZIP, used under Wine as its user would use it:
#   check_zip.sh ZIP [LINUX_CORVANE_CLI]
# The rebuild of the sample data gives the count of the Linux build (when one is given), lookup
# finds Japan, a My Grid in the registry gives bearing and distance, and a missing country file
# is "File not found", with the sample to copy, and exit status 1.
set -euo pipefail
zip=$(realpath "$1")
linux_cli=${2:+$(realpath "$2")}
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-zip-XXXXXX")
trap 'rm -rf "$work"; wine reg delete "HKCU\\Software\\ZELTOX" /v Kelvo2Grid /f >/dev/null 2>&1 || true' EXIT
fail() { echo "check_zip: $*" >&2; exit 1; }

cd "$work"
cmake -E tar xf "$zip"
folder=$(basename "$zip" .zip)
exe="$work/$folder/corvane-cli.exe"
[ -f "$exe" ] || fail "no corvane-cli.exe in $zip"
[ -f "$folder/README.txt" ] || fail "no README.txt in $zip"

mkdir data
cp "$folder/sample/cty.plist" "$folder/sample/copyright.txt" data/
cd data
count=$(wine "$exe" rebuild | tr -d '\r')
[ -n "$count" ] && [ "$count" -gt 0 ] || fail "rebuild printed '$count'"
if [ -n "$linux_cli" ]; then
  mkdir ../linux
  cp cty.plist ../linux/
  linux_count=$(cd ../linux && "$linux_cli" rebuild)
  [ "$count" = "$linux_count" ] || fail "rebuild counts $count entries, on Linux $linux_count"
fi
echo "rebuild: $count entries"

wine reg delete "HKCU\\Software\\ZELTOX" /v Kelvo2Grid /f >/dev/null 2>&1 || true
japan=$(wine "$exe" lookup --tsv JA | tr -d '\r')
case $japan in
  "JA: Japan, "*$'\t\t') ;;
  *) fail "lookup JA without My Grid gave '$japan'" ;;
esac
echo "lookup JA: $japan"

wine reg add "HKCU\\Software\\ZELTOX" /v Kelvo2Grid /d JO01 /f >/dev/null
bearing=$(wine "$exe" lookup --tsv JA | tr -d '\r' | cut -f4,5)
given=$(wine "$exe" lookup --tsv --grid JO01 JA | tr -d '\r' | cut -f4,5)
case $bearing in *" KM") ;; *) fail "lookup JA with Kelvo2Grid JO01 gave no distance: '$bearing'" ;; esac
[ "$bearing" = "$given" ] || fail "Kelvo2Grid JO01 gave '$bearing', --grid JO01 '$given'"
echo "lookup JA from JO01: $bearing"

# resolve with the zones that XmlLite reads, and check on a small log: the same records as on
# Linux (the local-time column, which moves with the clock, left out).
calls=(VE1ABC/VP9 DL1ABC/P JA1ABC W1ABC/4 K1ABC/MM QQ9QQQ)
resolved=$(wine "$exe" resolve --format tsv --grid JO01 "${calls[@]}" | tr -d '\r' | cut -f1-10,12-)
case $resolved in *$'\t'Bermuda$'\t'*) ;; *) fail "resolve gave no Bermuda: '$resolved'" ;; esac
zones=$(printf '%s\n' "$resolved" | awk -F'\t' '$1 == "JA1ABC" { print $8 "/" $9 }')
[ "$zones" = "25/45" ] || fail "resolve JA1ABC gave zones '$zones', not 25/45"
printf '<ADIF_VER:5>3.1.4 <EOH>\r\n<CALL:6>JA1ABC <BAND:3>20m <EOR>\r\n<call:8>DL1ABC/P <COUNTRY:5>Spain <EOR>\r\n' > log.adi
checked=$(wine "$exe" check --format tsv --grid JO01 --write copy.adi log.adi 2>/dev/null | tr -d '\r')
[ "$(printf '%s\n' "$checked" | wc -l)" -eq 2 ] || fail "check gave '$checked'"
grep -q '<COUNTRY:5>Japan' copy.adi || fail "check --write did not fill in Japan"
if [ -n "$linux_cli" ]; then
  cd ../linux
  linux_resolved=$("$linux_cli" resolve --format tsv --grid JO01 "${calls[@]}" | cut -f1-10,12-)
  [ "$resolved" = "$linux_resolved" ] || fail "resolve differs from Linux: '$resolved' / '$linux_resolved'"
  cp ../data/log.adi .
  linux_checked=$("$linux_cli" check --format tsv --grid JO01 --write copy.adi log.adi 2>/dev/null)
  [ "$checked" = "$linux_checked" ] || fail "check differs from Linux: '$checked' / '$linux_checked'"
  cmp -s copy.adi ../data/copy.adi || fail "check --write wrote another copy than on Linux"
  cd ../data
fi
echo "resolve and check: the same records as on Linux"

mkdir ../empty
cd ../empty
status=0
error=$(wine "$exe" rebuild 2>&1 >/dev/null | tr -d '\r') || status=$?
[ "$status" -eq 1 ] || fail "rebuild without cty.plist exited with $status"
case $error in
  *"cty.plist: File not found; copy the sample country file sample\cty.plist (beside corvane-cli.exe) into "*) ;;
  *) fail "rebuild without cty.plist said '$error'" ;;
esac
echo "rebuild without cty.plist: $error (exit status 1)"
