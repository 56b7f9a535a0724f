// Test entry point of the arrange tools and element library tests: a widget
// application on the offscreen platform with the designer's appearance exists
// before any font is asked for or any widget is made.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "designer/kit/view_kit.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    zul::designer::applyAppearance(application);
    return RUN_ALL_TESTS();
}
