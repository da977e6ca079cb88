/*
 * Runs every test in one QApplication, offscreen unless QT_QPA_PLATFORM is already set, with the
 * isolation listener appended before RUN_ALL_TESTS.
 */
#include "ui/MessageBoxes.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace testsupport {
void installIsolation();
}

int main(int argc, char** argv) {
    // Set before QApplication is constructed, because the platform is chosen then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testsupport::installIsolation();
    ui::InstallNoticeBoxes();
    return RUN_ALL_TESTS();
}
