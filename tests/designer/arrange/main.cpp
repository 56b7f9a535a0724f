// Test entry point of the arrange tools and element library tests: a
// QApplication in the designer's appearance exists before any font is asked
// for or any widget is made.
#include <gtest/gtest.h>

#include <QApplication>

#include "designer/app/view_kit.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    app::applyAppearance(application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
