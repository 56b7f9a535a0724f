// Entry point of the end-to-end cases. The designer runs in child processes;
// this program only starts them and reads what they leave behind.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);  // the panel checks of some cases are widgets
    return RUN_ALL_TESTS();
}
