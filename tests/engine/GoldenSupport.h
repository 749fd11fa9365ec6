// Compares the software back end's frame with a stored picture (tests/fixtures/golden/), which
// a person can open. ZORVANDEL_UPDATE_GOLDEN=1 rewrites it from the current output; a mismatch
// leaves the frame beside the build as golden-actual/<name>.png.
#pragma once
#include "engine/gfxWrapper.h"
#include "plat/image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline void ExpectGolden(const std::string& name) {
    const plat::Image& frame = gfxWrapper::SoftwareFrame();
    const std::string golden = testsupport::FixturePath("golden/" + name + ".png");
    if (std::getenv("ZORVANDEL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(plat::SavePng(golden, frame));
        return;
    }
    std::string error;
    const plat::Image expected = plat::LoadImage(golden, &error);
    ASSERT_FALSE(expected.Empty()) << golden << ": " << error;
    const auto diff = plat::CompareImages(frame, expected, 8);
    if (!diff.SameSize || diff.DifferingPixels > 20) {
        const std::string actualDir = std::string(ZORVANDEL_BINARY_DIR) + "/golden-actual/";
        std::filesystem::create_directories(actualDir);
        plat::SavePng(actualDir + name + ".png", frame);
        FAIL() << name << ": " << diff.DifferingPixels << " pixels differ (largest difference "
               << diff.MaxChannelDifference << "); the frame is in " << actualDir;
    }
}
