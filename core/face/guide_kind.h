#pragma once
// The design's guides: vertical lines at an x, kept in the design's
// "guides" under "v", and horizontal lines at a y, under "h". The panel
// editor drags them and the rulers pull new ones out. Never stored as a number.
namespace zul {

enum class GuideKind { None, Vertical, Horizontal };

// The key of the design's "guides" that holds the lines of a kind ("v" or "h").
constexpr const char* guidesKey(GuideKind kind) { return kind == GuideKind::Vertical ? "v" : "h"; }

}  // namespace zul
