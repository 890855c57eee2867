#pragma once
// The fixture of the shell tests that open the main window.
#include "support/fixtures.h"

// As ShellTest, with the main window and its hooks reset around each test.
class ShellWindowTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
