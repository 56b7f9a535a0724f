// The arrange overlay drawn over the live layer in arrange mode.
#include "core/panel/ZULPanel.h"

void ZULPanelView_QQZULUIDQQ000000::drawArrangeOverlay() {
    // Guides, outlines and handles of the picked elements come with arrange picking.
}
