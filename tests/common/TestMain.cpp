// Test programs run on Qt's offscreen platform unless a display is asked for explicitly. Each test starts
// with the GUI's state of a program just started.
#include "platform/gui/GuiState.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
class TFreshGuiState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { brx::gui::GuiState().Reset(); }
};
} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The source and build folders, for tests run without the environment ctest gives only its first entry.
    if (!std::getenv("BRX_SOURCE_DIR")) setenv("BRX_SOURCE_DIR", BRX_TEST_SOURCE_DIR, 1);
    if (!std::getenv("BRX_BINARY_DIR")) setenv("BRX_BINARY_DIR", BRX_TEST_BINARY_DIR, 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshGuiState);
    return RUN_ALL_TESTS();
}
