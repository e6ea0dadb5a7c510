#pragma once
// Golden frames: the screen surface compared byte for byte with a PNG fixture in tests/fixtures/ui
// (or another folder of tests/fixtures). Run the test program with --update-golden (or
// TARNEL_UPDATE_GOLDEN=1) to rewrite the fixtures after a change someone has looked at; a
// mismatch writes <name>-actual.png into the working folder.

#include <gtest/gtest.h>

#include <string>

#include "png/RgbPng.h"

namespace golden {

using TImage = TRgbImage;

/// The screen surface as an image.
TImage ScreenImage();
bool UpdateRequested();

/// Compares with tests/fixtures/<folder>/<name>.png.
::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& folder = "ui");

}  // namespace golden
