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

/// The rectangle (x, y, w, h) of an image; parts outside it are black.
TImage Crop(const TImage& image, int x, int y, int w, int h);

/// Compares the screen (or an image) with tests/fixtures/<folder>/<name>.png.
::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& folder = "ui");
::testing::AssertionResult MatchesGolden(const TImage& actual, const std::string& name, const std::string& folder);

}  // namespace golden
