// The sound-management window on SDL's dummy video driver with SDL's software renderer: it is
// shown while its model is Visible and drawn from the model, activating it fills the lists, its
// events never reach the game, and a click on a list entry, sent as SDL events through the
// game's event source and ImGui, runs the model's change handler.
#include "engine/QSoundManagementView.h"

#include "engine/QSound.h"
#include "engine/QSoundManagement.h"
#include "engine/rm.h"
#include "plat/audio.h"
#include "plat/events.h"

#include "platform/audio/AudioTestSupport.h"
#include "platform/gfx/DummyVideo.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <imgui.h>

namespace {

namespace view = QSoundManagementView;

class SoundManagementView : public ::testing::Test {
protected:
    void SetUp() override {
        gfxtest::UseDummyVideo();
        rm::ProjectFolder = dir_.Str();
        for (const char* f :
             {"music/b.wav", "music/a.wav", "music/leuchtturm windigmöwe.wav", "sounds/step.wav"}) {
            std::filesystem::create_directories(std::filesystem::path(dir_.Str() + f).parent_path());
            audiotest::WriteConstant(dir_, f, .5f, 4800);
        }
        plat::audio::UseNullDevice();
        QSound::InitialiseSoundsystem(1);
        std::string error;
        source_ = plat::OpenSdlEventSource(&error);
        ASSERT_TRUE(source_) << error;
        for (const char* scene : {"Leuchtturm", "Hafen", "Wald"})
            form_.CBScenes.Add(scene);
        form_.CBScenes.Select(1);
        form_.Visible = true;
        view::Frame(form_);
        window_ = gfxtest::WindowTitled("Sound-Management");
        ASSERT_NE(window_, nullptr) << "no window with the model's caption";
    }
    void TearDown() override {
        view::Close();
        QSound::CloseSoundsystem();
        plat::audio::UseSystemDevice();
    }

    // Game frames: the game's event source drained, then the window's frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            for (plat::InputEvent e; source_->Poll(e);)
                gameEvents_.push_back(e);
            view::Frame(form_);
        }
    }
    void PushWindowEvent(SDL_WindowEventID what) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_);
        e.window.event = Uint8(what);
        SDL_PushEvent(&e);
    }
    void PushButton(Uint32 type) const {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window_);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        SDL_PushEvent(&e);
    }
    // The pointer moved onto (x, y) of the window, then a press and a release of the left button.
    void Click(float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_);
        e.motion.x = int(x);
        e.motion.y = int(y);
        SDL_PushEvent(&e);
        Frames(1);
        PushButton(SDL_MOUSEBUTTONDOWN);
        Frames(1);
        PushButton(SDL_MOUSEBUTTONUP);
        Frames(2); // a popup opened by the click appears
    }
    bool Shown() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN; }

    testsupport::TempDir dir_;
    TQSoundManagementForm form_;
    std::unique_ptr<plat::EventSource> source_;
    SDL_Window* window_ = nullptr;
    std::vector<plat::InputEvent> gameEvents_;
};

TEST_F(SoundManagementView, ShownWhileVisibleAndActivatedByTheFocus) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    EXPECT_EQ(w, form_.ClientWidth);
    EXPECT_EQ(h, form_.ClientHeight);
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(form_.SoundListsReady);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frames(3);
    EXPECT_TRUE(form_.SoundListsReady) << "FormActivate did not run";
    EXPECT_EQ(form_.CBMusic.Count(), 3);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    std::filesystem::create_directories(ZORVANDEL_BINARY_DIR "/engine-screens");
    EXPECT_EQ(SDL_SaveBMP(surface, ZORVANDEL_BINARY_DIR "/engine-screens/SoundManagement.bmp"), 0);
    EXPECT_GT(gfxtest::LightPixels(surface), 300) << "the lists' texts and the buttons are not drawn";

    form_.Visible = false;
    Frames(1);
    EXPECT_FALSE(Shown());
    form_.Visible = true;
    Frames(1);
    EXPECT_TRUE(Shown());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE); // the frame's close button hides the window
    Frames(1);
    EXPECT_FALSE(form_.Visible);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(gameEvents_.empty()) << "the window's events reached the game";
}

TEST_F(SoundManagementView, AClickOnAListEntryRunsTheChangeHandler) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frames(2);
    ASSERT_EQ(form_.CBMusic.Items, (std::vector<std::string>{"a.wav", "b.wav", "leuchtturm windigmöwe.wav"}));
    ASSERT_EQ(form_.CBMusic.Text, "a.wav");

    // The music list is the second row; its entries open below it, one text line apart.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float frame = ImGui::GetFrameHeight(), line = ImGui::GetFontSize() + style.ItemSpacing.y;
    const float top = view::ListTop + view::RowHeight;
    Click(view::ListLeft + 40, top + frame / 2);
    Click(view::ListLeft + 40, top + frame + style.WindowPadding.y + 1 * line + ImGui::GetFontSize() / 2);

    EXPECT_EQ(form_.CBMusic.Text, "b.wav");
    EXPECT_EQ(QSound::Music1.FileName, rm::ProjectFolder + "music\\b.wav") << "CBMusicChange did not run";
    EXPECT_TRUE(gameEvents_.empty()) << "the clicks reached the game";
}

} // namespace
