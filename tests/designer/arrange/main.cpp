// Test entry point of the arrange tools and element library tests: a
// QApplication exists before any font is asked for or any widget is made.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
