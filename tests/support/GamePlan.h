// The asset generator's plan of the game's own recipes and project file, made once for a test
// suite: the tests of the drawn scenes look their pictures and rasters up in it.
#pragma once
#include "tools/assetgen/Generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

// The plan lives in static members, so the tests of a suite share it and must treat it as
// read-only. Pointers from Find and Whole are valid only until the suite is torn down.
class GamePlanTest : public ::testing::Test {
protected:
    static std::string QprPath() { return std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/zorvandel.qpr"; }

    static void SetUpTestSuite() {
        std::vector<std::string> errors;
        recipes_ = new assetgen::Recipes(
            assetgen::LoadRecipes(std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/recipes", errors));
        fonts_ = new assetgen::FontSet(*recipes_, ZORVANDEL_GAME_FONT_DIR);
        plan_ = new std::vector<assetgen::PlannedPicture>(assetgen::Plan(*recipes_, QprPath(), *fonts_, errors));
        // Both loading and planning add to the same list, and the first message is shown as the
        // reason.
        ASSERT_TRUE(errors.empty()) << errors[0];
    }
    static void TearDownTestSuite() {
        // Released in reverse order of creation, since the fonts were built from the recipes and
        // the plan from both.
        delete plan_;
        delete fonts_;
        delete recipes_;
        plan_ = nullptr;
        fonts_ = nullptr;
        recipes_ = nullptr;
    }

    static const assetgen::PlannedPicture* Find(const std::string& path) {
        for (const auto& p : *plan_)
            if (p.Path == path) return &p;
        return nullptr;
    }
    // Raster(3, "a") looks up "scenes/scene3/a". An unknown path and a picture without bytes both
    // give an empty string.
    static std::string Raster(int scene, const std::string& name) {
        const assetgen::PlannedPicture* p = Find("scenes/scene" + std::to_string(scene) + "/" + name);
        return p && p->Bytes ? *p->Bytes : std::string();
    }
    static const assetgen::DisplayList* Whole(int scene) {
        // Takes the first picture under the scene's folder that isn't marked Written. The closing
        // slash in the prefix keeps scene 1 from matching scene10.
        for (const auto& p : *plan_)
            if (!p.Written && p.Path.rfind("scenes/scene" + std::to_string(scene) + "/", 0) == 0)
                return &p.List;
        return nullptr;
    }

    inline static assetgen::Recipes* recipes_ = nullptr;
    inline static assetgen::FontSet* fonts_ = nullptr;
    inline static std::vector<assetgen::PlannedPicture>* plan_ = nullptr;
};

} // namespace testsupport
