#!/usr/bin/env bash
# The namespace mover on a tree where a module's own namespace shadows the
# engine's (zulm_fetqor::qor beside ::qor, both becoming ...::dsp) and a
# function holds a using-directive of its own: the moved tree compiles without
# warnings and gives the same result, no old name is left, and a second run
# changes nothing.
# Usage: move_namespaces_test.sh <repository root> <C++ compiler>
set -uo pipefail
root="$(cd "$1" && pwd)"
cxx="$2"
move="$root/scripts/move-namespaces"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$tmp/core/engine/dsp" "$tmp/core/modules/dynamics" "$tmp/tests"
cat >"$tmp/core/engine/dsp/prim.h" <<'SRC'
#pragma once
namespace qor {
struct Biquad {
    float b0 = 1;
};
inline float tickf(float x) { return x; }
namespace fir {
inline int taps() { return 2; }
}  // namespace fir
}  // namespace qor
SRC
cat >"$tmp/core/modules/dynamics/comp_fet.h" <<'SRC'
#pragma once
#include "core/engine/dsp/prim.h"

namespace qor::dyn {
struct Pair {
    ::qor::Biquad q;
};
}  // namespace qor::dyn

namespace zulm_fetqor {
namespace qor {
struct FetqorDSP {
    ::qor::dyn::Pair pair;
    ::qor::Biquad b;
    float run(float x) const { return ::qor::tickf(x) + static_cast<float>(::qor::fir::taps()); }
};
}  // namespace qor

class Fetqor {
public:
    qor::FetqorDSP core;
};
}  // namespace zulm_fetqor

namespace zul::nat {
struct Gate {
    zulm_fetqor::Fetqor f;
};
}  // namespace zul::nat
SRC
cat >"$tmp/tests/use_test.cpp" <<'SRC'
#include "core/modules/dynamics/comp_fet.h"

namespace zul {
namespace detail {
struct Biquad {};
}  // namespace detail
float use() {
    nat::Gate g;
    qor::Biquad b;
    zulm_fetqor::qor::FetqorDSP d;
    return b.b0 + g.f.core.run(1) + d.run(0);
}
}  // namespace zul

// a using-directive in a function ends with it: the next function spells the name in full
float inBlock() {
    using namespace zul;
    return nat::Gate{}.f.core.run(0);
}
float afterBlock() { return zul::nat::Gate{}.f.core.run(0); }

using namespace zul;
int main() { return nat::Gate{}.f.core.run(1) + zul::use() + inBlock() - afterBlock() == 9 ? 0 : 1; }
SRC
files=(core/engine/dsp/prim.h core/modules/dynamics/comp_fet.h tests/use_test.cpp)

build_and_run() {
  "$cxx" -std=c++20 -Wall -Wextra -Werror -I"$tmp" "$tmp/tests/use_test.cpp" -o "$tmp/use" || return 1
  "$tmp/use"
}

build_and_run || fail "the tree before the move does not build and run"
(cd "$tmp" && "$move" "${files[@]}") 2>"$tmp/first.log" || fail "the mover failed: $(cat "$tmp/first.log")"
grep -q '^3 files changed$' "$tmp/first.log" || fail "the mover did not change the three files: $(cat "$tmp/first.log")"
build_and_run || { fail "the moved tree does not build or gives another result"; cat "$tmp"/core/modules/dynamics/comp_fet.h; }
if left="$(cd "$tmp" && grep -nE '\bqor\b|zulm_|\bnat\b' "${files[@]}")"; then
  fail "old names are left:"
  echo "$left"
fi
# the inner dsp hides zul::dsp inside the module, so the engine's names are spelled in full there
grep -qF 'zul::dsp::Biquad b;' "$tmp/core/modules/dynamics/comp_fet.h" || fail "the engine's Biquad is not spelled zul::dsp inside the module"
grep -qF '    dsp::FetqorDSP core;' "$tmp/core/modules/dynamics/comp_fet.h" || fail "the module's own core is not dsp::FetqorDSP"
grep -qF '}  // namespace zul::modules::comp_fet' "$tmp/core/modules/dynamics/comp_fet.h" || fail "a closing comment names the old namespace"
(cd "$tmp" && "$move" "${files[@]}") 2>"$tmp/second.log"
grep -q '^0 files changed$' "$tmp/second.log" || fail "a second run changed files: $(cat "$tmp/second.log")"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the mover's output builds, runs alike and is stable"
