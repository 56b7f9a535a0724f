// Entry point of the end-to-end cases. The designer runs in child processes;
// this program only starts them and reads what they leave behind.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
