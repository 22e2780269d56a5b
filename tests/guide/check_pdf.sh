#!/bin/sh
# Checks the built operator's guide: a PDF of several pages whose text holds every heading of its
# Markdown source, as plain text without the Markdown marks.
#   check_pdf.sh GUIDE.pdf SOURCE.md
set -eu
pdf=$1 source=$2

pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "${pages:-0}" -ge 3 ] || { echo "$pdf: ${pages:-no} pages, expected 3 or more"; exit 1; }

text=$(pdftotext -enc UTF-8 "$pdf" - | tr -d '\f')  # a form feed starts each page
# Headings of the source, outside its code blocks.
headings=$(awk '/^```/ { code = !code; next } !code && /^#+ / { sub(/^#+ +/, ""); print }' "$source")
[ -n "$headings" ] || { echo "$source: no headings"; exit 1; }
missing=$(printf '%s\n' "$headings" | while IFS= read -r heading; do
  printf '%s\n' "$text" | grep -qxF "$heading" || printf '  %s\n' "$heading"
done)
[ -z "$missing" ] || { printf 'headings missing from %s:\n%s\n' "$pdf" "$missing"; exit 1; }
if printf '%s\n' "$text" | grep -nE '\]\(|\*\*|^\|? *-{3,} *\|'; then
  echo "$pdf: Markdown marks in the text above"
  exit 1
fi
echo "$pdf: $pages pages, all $(printf '%s\n' "$headings" | wc -l) headings found"
