#pragma once
// The placeholder that the template's executable carries in the name of
// every class that must be unique to one exported plug-in (the panel's,
// ZULPanel): 16 characters, which an export writes each plug-in's own tag
// over, and which no installed executable may still hold.
namespace zul::plugin {

inline constexpr char kClassPlaceholder[] = "QQZULUIDQQ000000";

}  // namespace zul::plugin
