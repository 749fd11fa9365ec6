// The animation preview: frames loaded into texture slots like a scene object's, drawn over the
// scene's background in the software picture code, stepped by a timer the view runs.
#include "engine/QAnimationPlayer.h"

#include "engine/QScene.h"
#include "engine/gfxWrapper.h"
#include "engine/storage.h"
#include "plat/log.h"
#include "plat/number.h"

#include <algorithm>

// Plays one animation row of the table over the scene background. LoadAnimation fills the shared
// PreviewAnimation with texture slots and timing, Drawanimation paints its current frame into
// PBTest, and the timer handlers step that frame. The view calls DoTimer, which first lets Refresh
// reload pictures lost to a scene load and then fires Timer1Timer when the interval is over. The
// generation number stored at each load tells whether the slots still belong to the preview, so it
// has to be checked before they are freed or drawn.
TQAnimationPlayerForm QAnimationPlayerForm;

namespace {

// Also keeps the load loop inside the Frames array, so it must not exceed that array's size.
constexpr int MaxFrames = 51;

std::string Folder(int row) {
    return "anims\\" + StorageForm.SGQAnimation.Cell(0, row) + "\\";
}

void Say(TQAnimationPlayerForm& form, const std::string& text) {
    plat::Warning(text);
    form.Messages.push_back(text);
}

// A number cell of the animation row; a broken one is reported and gives fallback.
int Number(TQAnimationPlayerForm& form, int row, int column, const char* key, int fallback) {
    const std::string& text = StorageForm.SGQAnimation.Cell(column, row);
    if (const auto n = plat::ParseInt(text)) return *n;
    Say(form, "Animation " + std::to_string(row + 1) + ": " + key + " \"" + text + "\" ist keine Zahl; " +
                  std::to_string(fallback) + " wird genommen");
    return fallback;
}

// Goes through the whole array, not just FrameCount entries, and resets each one so that no stale
// slot number can be freed a second time.
void FreeFrames(TObjectAnimation& a) {
    for (TPictureSlot& frame : a.Frames) {
        gfxWrapper::FreeTextureSlot(frame.Picture);
        gfxWrapper::FreeTextureSlot(frame.Alpha);
        frame = TPictureSlot{};
    }
}

} // namespace

namespace QAnimationPlayer {

std::string FrameName(int row, int k) {
    return QScene::AnimationFrameName(Folder(row), StorageForm.SGQAnimation.Cell(2, row), k);
}

std::string AlphaName(int row, int k) {
    const auto& g = StorageForm.SGQAnimation;
    return QScene::AnimationAlphaName(Folder(row), g.Cell(2, row), g.Cell(3, row), k);
}

} // namespace QAnimationPlayer

using QAnimationPlayer::PreviewAnimation;

void TQAnimationPlayerForm::LoadAnimation(int row) {
    if (row < 0 || row >= StorageForm.SGQAnimation.RowCount()) return;
    // The earlier preview's pictures go first, so previewing many animations never runs out of
    // slots; after a scene load they are gone already and their slots may hold other pictures.
    if (generation_ == QScene::UnlockedGeneration)
        FreeFrames(PreviewAnimation);
    else
        PreviewAnimation.Frames.fill(TPictureSlot{});
    generation_ = QScene::UnlockedGeneration;
    row_ = row;

    TObjectAnimation& a = PreviewAnimation;
    // A negative count becomes 0: no frame is loaded and only the background is drawn.
    a.FrameCount = std::max(Number(*this, row, 9, "FRAMECOUNT", 1), 0);
    if (a.FrameCount > MaxFrames) {
        Say(*this, "Animation " + std::to_string(row + 1) + ": " + std::to_string(a.FrameCount) +
                       " Bilder; die ersten " + std::to_string(MaxFrames) + " werden gezeigt");
        a.FrameCount = MaxFrames;
    }
    const int height = Number(*this, row, 6, "FRAMEHEIGHT", 0),
              width = Number(*this, row, 7, "FRAMEWIDTH", 0);
    for (int k = 1; k <= a.FrameCount; ++k) {
        // File names count from 1 but the array from 0: k = 1 fills Frames[0].
        TPictureSlot& frame = a.Frames[static_cast<std::size_t>(k - 1)];
        gfxWrapper::LoadTexture(false, row, QAnimationPlayer::FrameName(row, k),
                                QAnimationPlayer::AlphaName(row, k), frame.Picture, frame.Alpha, width,
                                height);
    }
    a.FrameWidth = width;
    a.FrameHeight = height;
    a.Fps = Number(*this, row, 4, "FPS", 0);
    a.LastTick = 0;
    a.Frame = 0;
    a.Visible = true;
    a.AnimRow = row;
    // A running timer goes on with the new animation at its own rate.
    if (Timer1Enabled) StartTimer();
}

bool TQAnimationPlayerForm::Refresh() {
    // row_ stays -1 until a first animation is loaded, so there is nothing to reload before that.
    if (row_ < 0 || generation_ == QScene::UnlockedGeneration) return false;
    // LoadAnimation turns the frame visible; a hidden preview has to stay hidden across a reload.
    const bool visible = PreviewAnimation.Visible;
    LoadAnimation(row_);
    PreviewAnimation.Visible = visible;
    Drawanimation();
    return true;
}

void TQAnimationPlayerForm::Drawanimation() {
    QScene::DrawSceneBackground(PBTest);
    // Counted before the early return below, because the background has already changed PBTest.
    ++PaintRevision;
    const TObjectAnimation& a = PreviewAnimation;
    if (!a.Visible) {
        StatusBar1[0].clear();
        return;
    }
    if (a.Frame >= 0 && a.Frame < a.FrameCount) {
        const int slot = a.Frames[static_cast<std::size_t>(a.Frame)].Picture;
        // A slot number outside the table leaves just the background.
        if (slot >= 0 && slot < static_cast<int>(rm::TextureSlots.size())) {
            const plat::Image& picture = rm::TextureSlots[slot].Bitmap();
            plat::BlendImage(PBTest, QAnimationPlayer::PreviewX, QAnimationPlayer::PreviewY, picture,
                             picture.Bounds());
        }
    }
    StatusBar1[0] = " x/y:" + std::to_string(QAnimationPlayer::PreviewX) + "/" +
                    std::to_string(QAnimationPlayer::PreviewY);
}

void TQAnimationPlayerForm::StartTimer() {
    // A rate of 0 has no interval: the first frame stays.
    if (PreviewAnimation.Fps <= 0) {
        Timer1Enabled = false;
        // Timer1Timer may have moved on to a later frame before calling here.
        PreviewAnimation.Frame = 0;
        Drawanimation();
        return;
    }
    // Whole milliseconds: 25 frames per second give 40, 30 give 33. Rates above 1000 give 0, so
    // the timer is due at each DoTimer call.
    Timer1Interval = static_cast<unsigned>(1000 / PreviewAnimation.Fps);
    Timer1Enabled = true;
    timerStart_ = plat::GetTickCount();
}

// Pressed during play, this restarts the interval but keeps the current frame.
void TQAnimationPlayerForm::SpeedButton1Click() {
    Timer1Enabled = false;
    StartTimer();
}

void TQAnimationPlayerForm::SpeedButton2Click() {
    PreviewAnimation.Visible = !PreviewAnimation.Visible;
}

void TQAnimationPlayerForm::Timer1Timer() {
    Timer1Enabled = false;
    Drawanimation();
    TObjectAnimation& a = PreviewAnimation;
    // Advances after drawing, so frame 0 is seen first; with 3 frames the order is 0, 1, 2, 0.
    if (++a.Frame >= a.FrameCount) a.Frame = 0;
    StartTimer();
}

void TQAnimationPlayerForm::DoTimer(plat::Tick now) {
    Refresh();
    // At most one frame is stepped per call, so a late call slows the animation instead of
    // skipping frames.
    if (Timer1Enabled && now - timerStart_ >= Timer1Interval) Timer1Timer();
}

void TQAnimationPlayerForm::PBTestMouseDown(bool rightButtonOnly, int x, int y) {
    if (!rightButtonOnly) return;
    MoveCursor = true;
    QAnimationPlayer::PreviewX = x;
    QAnimationPlayer::PreviewY = y;
}

void TQAnimationPlayerForm::PBTestMouseMove(bool rightButtonOnly, int x, int y) {
    // A move without the right button alone ends the drag and leaves the position as it was.
    if (!rightButtonOnly) {
        MoveCursor = false;
        return;
    }
    QAnimationPlayer::PreviewX = x;
    QAnimationPlayer::PreviewY = y;
    Drawanimation();
}

void TQAnimationPlayerForm::PBTestMouseUp() {
    MoveCursor = false;
}
