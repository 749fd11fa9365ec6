// The setup window's drawing without a screen: every wizard page, every tab, the sound-test
// question and a message are drawn by Dear ImGui into SDL's software renderer (ImGui stops on a
// broken Begin/End or ID stack), each frame is saved as a picture a person can look at, and one
// mouse click goes through the view to the model.
#include "../SetupFixture.h"

#include "setup/SetupView.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

namespace {

using setup::TMainForm;

class SetupView : public setuptest::SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        surface = SDL_CreateRGBSurfaceWithFormat(0, TMainForm::ClientWidth, TMainForm::ClientHeight, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        ImGui::CreateContext();
        setup::InitSetupImGui(resources);
        ImGui_ImplSDLRenderer_Init(renderer);
        std::filesystem::create_directories(ScreensFolder());
    }
    void TearDown() override {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui::DestroyContext();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        SetupTest::TearDown();
    }

    static std::string ScreensFolder() { return ZORVANDEL_BINARY_DIR "/setup-screens/"; }

    void Frame() {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(float(TMainForm::ClientWidth), float(TMainForm::ClientHeight));
        io.DeltaTime = 1.0f / 60;
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui::NewFrame();
        setup::DrawMainForm(*form, resources);
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
        SDL_RenderClear(renderer);
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer);
    }

    // A few frames (tabs and popups take one to appear), saved as <name>.bmp; returns how many
    // pixels are dark enough to be text.
    int Screenshot(const std::string& name) {
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(SDL_SaveBMP(surface, (ScreensFolder() + name + ".bmp").c_str()), 0) << SDL_GetError();
        int ink = 0;
        const auto* pixels = static_cast<const Uint32*>(surface->pixels);
        for (int i = 0; i < surface->w * surface->h; ++i) {
            const Uint32 p = pixels[i];
            if ((p >> 16 & 255) < 90 && (p >> 8 & 255) < 90 && (p & 255) < 90) ++ink;
        }
        return ink;
    }

    void Click(float x, float y) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        Frame();
        io.MouseDown[0] = true;
        Frame();
        io.MouseDown[0] = false;
        Frame();
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    setup::TSetupViewResources resources;
};

TEST_F(SetupView, EveryFaceDraws) {
    EXPECT_NE(resources.Regular, nullptr) << "DejaVu Sans (fonts-dejavu-core) not found";
    Activate();
    for (int page = 0; page < setup::TutorialPageCount; ++page) {
        form->ShowTutorialPage(page);
        const int ink = Screenshot(setup::TutorialPageNames[page]);
        EXPECT_GT(ink, 200) << setup::TutorialPageNames[page];
    }
    form->BtnWizardWeitereEinstellungen.UserClick();
    for (int tab = 0; tab < static_cast<int>(setup::TabCaptions.size()); ++tab) {
        form->PageControl1 = tab;
        EXPECT_GT(Screenshot("Tab" + std::to_string(tab)), 200) << setup::TabCaptions[tab];
        EXPECT_EQ(form->PageControl1, tab) << "the view keeps the model's tab";
    }

    form->PageControl1 = setup::TabSound;
    form->BtnTesten.UserClick();
    EXPECT_GT(Screenshot("SoundTest"), 200);
    form->SoundTestForm.BtnNein.UserClick();
    EXPECT_GT(Screenshot("Message"), 200);
    EXPECT_EQ(form->Messages.size(), 1u);
}

TEST_F(SetupView, ClickOnWeiterReachesTheModel) {
    Activate();
    Frame();
    // "Weiter" is the rightmost button of the bar at the bottom of the welcome page.
    Click(TMainForm::ClientWidth - 8 - 30, TMainForm::ClientHeight - 8 - 10);
    EXPECT_EQ(form->NotebookTutorial, setup::PageVollbild);
}

} // namespace
