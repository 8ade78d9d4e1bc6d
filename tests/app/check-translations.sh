#!/usr/bin/env bash
# check-translations.sh LUPDATE TS_FILE... -- SOURCE...: fails when a window's text in the
# sources has no finished translation in one of the .ts files. Each file is brought up to date
# with the sources as update_translations would do it, but in a copy, so that a text added or
# changed in the code shows up as unfinished there; a translation left unfinished, or a plural
# form left empty, is reported the same way. The .ts files themselves are not touched.
set -euo pipefail

lupdate=$1
shift
ts_files=()
while (($#)) && [ "$1" != "--" ]; do
  ts_files+=("$1")
  shift
done
shift
sources=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for ts in "${ts_files[@]}"; do
  copy="$work/$(basename "$ts")"
  cp "$ts" "$copy"
  options=(-locations none -no-obsolete -silent)
  # English holds the plural forms alone: the other texts need no translation into it.
  [[ "$(basename "$ts")" == *_en.ts ]] && options+=(-pluralonly)
  "$lupdate" "${options[@]}" "${sources[@]}" -ts "$copy" >/dev/null
  # A message is unfinished, or a plural form empty; print its source text for the fixer.
  report=$(python3 - "$copy" <<'PY'
import sys
import xml.etree.ElementTree as ET
for context in ET.parse(sys.argv[1]).getroot().iter('context'):
    name = context.findtext('name')
    for message in context.iter('message'):
        translation = message.find('translation')
        forms = translation.findall('numerusform')
        texts = [form.text for form in forms] if forms else [translation.text]
        if translation.get('type') == 'unfinished' or not all(texts):
            print(f"  {name}: {message.findtext('source')!r}")
PY
)
  if [ -n "$report" ]; then
    echo "$(basename "$ts"): texts without a finished translation" \
         "(cmake --build --target update_translations, then translate them):"
    echo "$report"
    failed=1
  fi
done
exit $failed
