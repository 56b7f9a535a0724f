#!/usr/bin/env bash
# The layer check against a copy of the sources: it passes on the copy as it
# is, and fails, naming file, line and layers, once an include pointing up the
# order is planted in it; and its check that the libraries form a tree, on
# small trees of libraries and on the copy with a link planted against the
# order.
# Usage: check_layers_test.sh <repository root>
set -uo pipefail
root="$(cd "$1" && pwd)"
check="$root/scripts/check-layers"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

fresh_copy() {
  rm -rf "$tmp/src"
  mkdir -p "$tmp/src"
  cp -r "$root/platform" "$root/core" "$root/designer" "$tmp/src/"
}

# expect_pass <what>
expect_pass() {
  if ! out="$("$check" "$tmp/src" 2>&1)"; then
    echo "FAIL: $1: the check failed on includes that keep the order:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

# expect_fail <what> <line the check must print>
expect_fail() {
  if out="$("$check" "$tmp/src" 2>&1)"; then
    echo "FAIL: $1: the check passed"
    failures=$((failures + 1))
  elif ! grep -qxF -- "$2" <<<"$out"; then
    echo "FAIL: $1: expected the line"
    echo "  $2"
    echo "got:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

# plant <file> <include line>: a new header whose third line is the include.
# Each planted file is new (planted*.h), so removing it, and the folders made
# for it, gives back the copy as it was without copying the sources again.
planted=()
plant() {
  mkdir -p "$(dirname "$tmp/src/$1")"
  [[ -e "$tmp/src/$1" ]] && { echo "FAIL: $1 is a file of the sources, not a new one"; exit 1; }
  printf '#pragma once\n// planted by the layer check'"'"'s test\n%s\n' "$2" >"$tmp/src/$1"
  planted+=("$1")
}
unplant() {
  local file
  for file in "${planted[@]}"; do
    rm -f "$tmp/src/$file"
    (cd "$tmp/src" && rmdir -p --ignore-fail-on-non-empty "$(dirname "$file")" 2>/dev/null) || true
  done
  planted=()
}

fresh_copy
expect_pass "the sources as they are"

# Cases that must fail: a lower layer reaching up, draw and modules reaching
# sideways, what an exported plug-in's DSP links (document, engine, modules)
# reaching Qt's layers, a relative include that climbs, production code
# including tests, and a folder the table does not place. The check names
# every offending include, so all are planted in one copy (each in a file of
# its own) and each must be named in one run's output.
cases=()
while IFS='|' read -r file include expected; do
  cases+=("$file|$include|$expected")
done <<'CASES'
core/document/planted.h|#include "core/panel/ZULPanel.h"|core/document/planted.h:3: includes core/panel/ZULPanel.h (layer core/document may not include layer core/panel)
platform/gfx/planted.h|#include "core/document/design.h"|platform/gfx/planted.h:3: includes core/document/design.h (layer platform/gfx may not include layer core/document)
core/engine/dsp/planted.h|#include "core/modules/factories.h"|core/engine/dsp/planted.h:3: includes core/modules/factories.h (layer core/engine may not include layer core/modules)
core/modules/tone/planted.h|#include "core/draw/controls/planted_header.h"|core/modules/tone/planted.h:3: includes core/draw/controls/planted_header.h (layer core/modules may not include layer core/draw/controls)
core/draw/meters/planted.h|#include "core/engine/engine.h"|core/draw/meters/planted.h:3: includes core/engine/engine.h (layer core/draw/meters may not include layer core/engine)
core/draw/controls/planted.h|#include "core/draw/meters/planted_header.h"|core/draw/controls/planted.h:3: includes core/draw/meters/planted_header.h (layer core/draw/controls may not include layer core/draw/meters)
core/panel/planted.h|#include "designer/app/planted_header.h"|core/panel/planted.h:3: includes designer/app/planted_header.h (layer core/panel may not include layer designer/app)
core/document/planted.h|#include "platform/bundle/file_ops.h"|core/document/planted.h:3: includes platform/bundle/file_ops.h (layer core/document may not include layer platform/bundle)
core/document/planted.h|#include "core/document/qt/strings.h"|core/document/planted.h:3: includes core/document/qt/strings.h (layer core/document may not include layer core/document/qt)
core/engine/planted.h|#include "core/document/qt/design_new.h"|core/engine/planted.h:3: includes core/document/qt/design_new.h (layer core/engine may not include layer core/document/qt)
core/modules/space/planted.h|#include "platform/gfx/image.h"|core/modules/space/planted.h:3: includes platform/gfx/image.h (layer core/modules may not include layer platform/gfx)
core/face/planted.h|#include "../engine/engine.h"|core/face/planted.h:3: includes ../engine/engine.h (layer core/face may not include layer core/engine)
designer/inspector/planted.h|#include "designer/app/planted_header.h"|designer/inspector/planted.h:3: includes designer/app/planted_header.h (layer designer/inspector may not include layer designer/app)
designer/arrange/planted.h|#include "designer/app/ZULController.h"|designer/arrange/planted.h:3: includes designer/app/ZULController.h (layer designer/arrange may not include layer designer/app)
designer/arrange/planted.h|#include "designer/inspector/inspector_edits.h"|designer/arrange/planted_1.h:3: includes designer/inspector/inspector_edits.h (layer designer/arrange may not include layer designer/inspector)
designer/kit/planted.h|#include "designer/arrange/arrange_host.h"|designer/kit/planted.h:3: includes designer/arrange/arrange_host.h (layer designer/kit may not include layer designer/arrange)
designer/template/planted.h|#include "designer/app/planted_header.h"|designer/template/planted.h:3: includes designer/app/planted_header.h (layer designer/template may not include layer designer/app)
core/engine/planted.h|#include "tests/support/test_support.h"|core/engine/planted.h:3: includes tests/support/test_support.h (layer core/engine may not include layer tests/support)
core/unplaced/planted.h|#include <vector>|core/unplaced/planted.h:1: is in no layer (add its folder to the table in scripts/check-layers)
CASES
expected_lines=()
for case in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$case"
  # Two cases may plant in the same place: number the later one's file.
  n=1
  while [[ -e "$tmp/src/$file" ]]; do
    file="${file%.h}_$n.h"
    n=$((n + 1))
  done
  plant "$file" "$include"
  expected_lines+=("$file:${expected#*:}")
done
if out="$("$check" "$tmp/src" 2>&1)"; then
  echo "FAIL: the check passed with ${#cases[@]} includes out of order planted"
  failures=$((failures + 1))
else
  for expected in "${expected_lines[@]}"; do
    if ! grep -qxF -- "$expected" <<<"$out"; then
      echo "FAIL: expected the line"
      echo "  $expected"
      failures=$((failures + 1))
    fi
  done
  if [ "$failures" -ne 0 ]; then
    echo "got:"
    echo "$out"
  fi
fi

# Includes that keep the order pass: down the order (the application to
# the inspector and the arrange tools, both to the kit), beside the file, and
# a library header in quotes.
unplant
plant core/draw/meters/planted.h '#include "core/draw/controls/planted_down.h"'
plant core/modules/dynamics/planted.h '#include "planted_beside.h"'
plant core/modules/dynamics/planted_beside.h '#include "nlohmann/json.hpp"'
plant core/document/qt/planted.h '#include "core/document/design.h"'
plant tests/core/planted.h '#include "designer/app/planted_header.h"'
plant designer/app/planted.h '#include "designer/inspector/inspector_edits.h"'
plant designer/inspector/planted.h '#include "designer/arrange/arrange_host.h"'
plant designer/arrange/planted.h '#include "designer/kit/view_kit.h"'
expect_pass "includes down the order"

unplant

# The libraries' links. Each case is a tree of CMakeLists.txt files (written
# into $tmp/libs, one "folder|zul_library call" per line, a "\n" in a call a
# line break) and the line the check must print ("pass" when it must pass).
# Calls spread over lines, comments, other keywords and targets that are not
# ours must be read as CMake reads them.
library_case() {
  local what="$1" tree="$2" expected="$3" folder call
  rm -rf "$tmp/libs"
  while IFS='|' read -r folder call; do
    [[ -z "$folder" ]] && continue
    mkdir -p "$tmp/libs/$folder"
    printf '%b\n' "$call" >>"$tmp/libs/$folder/CMakeLists.txt"
  done <<<"$tree"
  if [[ "$expected" == pass ]]; then
    if ! out="$("$check" "$tmp/libs" 2>&1)"; then
      echo "FAIL: $what: the check failed on libraries that form a tree:"
      echo "$out"
      failures=$((failures + 1))
    fi
  elif out="$("$check" "$tmp/libs" 2>&1)"; then
    echo "FAIL: $what: the check passed"
    failures=$((failures + 1))
  elif ! grep -qxF -- "$expected" <<<"$out"; then
    echo "FAIL: $what: expected the line"
    echo "  $expected"
    echo "got:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

library_case "two libraries that link each other" "
core/b|zul_library(zul_b DEPS zul_a Qt6::Core)
designer/a|zul_library(zul_a NO_UNITY DEPS zul_b)
" "library cycle: zul_a -> zul_b -> zul_a"
library_case "the link's place is named" "
core/b|zul_library(zul_b DEPS zul_a Qt6::Core)
designer/a|# the first line\nzul_library(zul_a NO_UNITY DEPS zul_b)
" "  designer/a/CMakeLists.txt:2: zul_a depends on zul_b"
library_case "a circle of three, over lines, past a comment" "
core/a|zul_library(zul_a DEPS zul_b)
core/b|zul_library(zul_b NO_QT\n  # zul_x would be a comment\n  DEPS zul_document\n       zul_c)
core/c|zul_library(zul_c SUBDIRS dsp DEPS zul_a)
core/document|zul_library(zul_document NO_QT DEPS nlohmann_json::nlohmann_json)
" "library cycle: zul_a -> zul_b -> zul_c -> zul_a"
library_case "a library that links itself" "
platform/a|zul_library(zul_a DEPS Qt6::Core zul_a)
" "library cycle: zul_a -> zul_a"
library_case "links one way, shared below, and a folder name after DEPS" "
core/a|zul_library(zul_a DEPS zul_b zul_c)
core/b|zul_library(zul_b DEPS zul_c)
core/c|zul_library(zul_c SUBDIRS zul_a DEPS zul_flags_not_a_library)
" "pass"
library_case "a commented-out link" "
core/a|zul_library(zul_a DEPS zul_b)
core/b|zul_library(zul_b DEPS Qt6::Core) # zul_library(zul_b DEPS zul_a)
" "pass"

# The copy of the sources with the arrange tools linking the application
# again, as they did before they worked through the host interface.
sed -i 's/^zul_library(zul_arrange DEPS /zul_library(zul_arrange DEPS zul_app /' "$tmp/src/designer/arrange/CMakeLists.txt"
if out="$("$check" "$tmp/src" 2>&1)"; then
  echo "FAIL: the check passed with zul_arrange linking zul_app"
  failures=$((failures + 1))
elif ! grep -qxF "library cycle: zul_app -> zul_arrange -> zul_app" <<<"$out"; then
  echo "FAIL: zul_arrange linking zul_app: expected the line"
  echo "  library cycle: zul_app -> zul_arrange -> zul_app"
  echo "got:"
  echo "$out"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "layer check: every case behaves"
