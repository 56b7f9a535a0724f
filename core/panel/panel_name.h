#pragma once
// The panel class's one name in code. Its own name carries the placeholder
// that an export replaces in the plug-in's executable (export_bundle.h), so
// that each exported plug-in's panel class is unique; nothing else spells it.
class ZULPanelView_QQZULUIDQQ000000;
using ZULPanel = ZULPanelView_QQZULUIDQQ000000;
