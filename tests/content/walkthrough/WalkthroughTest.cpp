// The walkthrough played through the real game: every chapter's steps in order, in one game,
// stopping at the first step whose state differs. Once on the software back end in memory with
// each control scheme, and once on the hardware back end in a real window with SDL's sound (on
// an X display, with SDL's disk audio driver: the test under Xvfb), whose screenshots and sound
// are checked loosely.
#include "Chapters.h"

#include "plat/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace walkthrough {
namespace {

// Every chapter in order; each starts where the one before ended. A later chapter adds its
// function here. A chapter's list is made when the walkthrough reaches it.
using TChapter = std::vector<TStep> (*)();
constexpr TChapter Chapters[] = {
    &Chapter1,
    &Chapter2,
    &Chapter3,
    &Chapter4,
    &Chapter5,
};
void PlayChapters(TPlayer& player) {
    ASSERT_EQ(player.StartError(), "");
    for (const TChapter chapter : Chapters)
        for (const TStep& step : chapter()) {
            const std::string failure = player.Play(step);
            if (!failure.empty()) FAIL() << failure << "\n  (after " << player.Frames() << " frames)";
        }
}

void Play(const std::string& scheme) {
    TPlayer player(scheme);
    PlayChapters(player);
}

// ---- Pictures and sound, judged loosely ---------------------------------------------------------

// The street, the reception, the lighthouse, the viewpoint, the restaurant and the close-ups
// with persons speaking, and the credits with their first picture: each once a scene's fade-in
// is over (the software back end draws no fades).
const std::vector<TPictureMoment> Moments = {{1, 2000},   {2, 1500},   {13, 1500}, {71, 5000},
                                             {72, 20000}, {73, 20000}, {49, 10000}};

std::string PictureFolder(const std::string& backEnd) {
    return std::string(ZORVANDEL_BINARY_DIR) + "/walkthrough-pictures/" + backEnd;
}

double Luminance(std::uint32_t argb) {
    return (0.299 * ((argb >> 16) & 255) + 0.587 * ((argb >> 8) & 255) + 0.114 * (argb & 255)) / 255.0;
}

// A painted scene: not one colour, neither black nor white on the whole.
std::string LooksLikeAScene(const plat::Image& picture) {
    if (picture.Width != 800 || picture.Height != 600)
        return "it is " + std::to_string(picture.Width) + "x" + std::to_string(picture.Height) +
               ", not 800x600";
    double sum = 0, squares = 0;
    for (std::uint32_t p : picture.Pixels) {
        const double l = Luminance(p);
        sum += l;
        squares += l * l;
    }
    const double n = static_cast<double>(picture.Pixels.size());
    const double mean = sum / n, deviation = std::sqrt(std::max(0.0, squares / n - mean * mean));
    if (deviation < 0.03) return "it is nearly uniform (deviation " + std::to_string(deviation) + ")";
    if (mean < 0.03 || mean > 0.85) return "its mean brightness " + std::to_string(mean) + " is out of range";
    return "";
}

// Two frames of the same moment roughly alike: the mean colours of 40x40 blocks differ little on
// the whole and much in few blocks (figures a little apart, text drawn by other fonts).
std::string RoughlyAlike(const plat::Image& a, const plat::Image& b) {
    constexpr int Block = 40;
    int blocks = 0, farApart = 0;
    double total = 0;
    for (int by = 0; by < 600; by += Block)
        for (int bx = 0; bx < 800; bx += Block) {
            double difference = 0;
            for (int shift : {16, 8, 0}) {
                double sa = 0, sb = 0;
                for (int y = by; y < by + Block; ++y)
                    for (int x = bx; x < bx + Block; ++x) {
                        sa += (a.Pixels[size_t(y) * 800 + x] >> shift) & 255;
                        sb += (b.Pixels[size_t(y) * 800 + x] >> shift) & 255;
                    }
                difference += std::abs(sa - sb) / (Block * Block * 255.0);
            }
            difference /= 3;
            total += difference;
            if (difference > 0.15) ++farApart;
            ++blocks;
        }
    const double mean = total / blocks;
    if (mean < 0.06 && farApart * 10 <= blocks) return "";
    return "it differs from the software back end's frame: mean block difference " + std::to_string(mean) +
           ", " + std::to_string(farApart) + " of " + std::to_string(blocks) + " blocks far apart";
}

std::string Judge(const std::string& file, const std::string& reference) {
    std::string error;
    const plat::Image picture = plat::LoadImage(file, &error);
    if (picture.Empty()) return "cannot read it: " + error;
    if (std::string e = LooksLikeAScene(picture); !e.empty()) return e;
    if (reference.empty()) return "";
    const plat::Image expected = plat::LoadImage(reference, &error);
    if (expected.Empty() || expected.Width != 800 || expected.Height != 600)
        return "no software back end's frame to compare with in " + reference +
               " (Walkthrough.SimpleScheme makes it)";
    return RoughlyAlike(picture, expected);
}

// The sound SDL's disk driver has written (32-bit floats) since the last look.
class TCapturedSound {
public:
    explicit TCapturedSound(std::string file) : file_(std::move(file)) {}

    std::string NotSilentSinceLastLook() {
        std::ifstream in(file_, std::ios::binary);
        if (!in) return "no sound was captured in " + file_;
        in.seekg(static_cast<std::streamoff>(read_));
        float sample = 0;
        double squares = 0;
        long count = 0;
        while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
            squares += double(sample) * sample;
            ++count;
        }
        read_ += static_cast<size_t>(count) * sizeof sample;
        const double rms = count ? std::sqrt(squares / count) : 0;
        if (rms > 1e-3) return "";
        return "the sound captured since the last picture is silent (" + std::to_string(count) +
               " samples, rms " + std::to_string(rms) + ")";
    }

private:
    std::string file_;
    size_t read_ = 0;
};

// The primary button looks, the secondary button uses and talks. Its pictures are the ones the
// hardware back end's are compared with.
TEST(Walkthrough, SimpleScheme) {
    TPlayer player("SIMPLE");
    player.KeepPictures(PictureFolder("software"), Moments,
                        [](int, const std::string& file) { return Judge(file, ""); });
    PlayChapters(player);
}

// The film strip of the whole game in the simple scheme: a contact sheet of each scene's visit
// in the folder ZORVANDEL_FILM_DIR names (make film, or ctest -L film, which name film/ in the
// test build's folder).
TEST(WalkthroughFilm, SimpleScheme) {
    const char* folder = std::getenv("ZORVANDEL_FILM_DIR");
    if (!folder || !*folder) GTEST_SKIP() << "needs ZORVANDEL_FILM_DIR, the folder of the contact sheets";
    TPlayer player("SIMPLE");
    player.KeepFilm(folder);
    PlayChapters(player);
}

// Look, use and talk on the verb coin, held open with the primary button.
TEST(Walkthrough, VerbCoinScheme) {
    Play("COIN");
}

// Look, use and talk chosen with the secondary button on the bar, applied with the primary.
TEST(Walkthrough, ChangingVerbScheme) {
    Play("CHANGE");
}

// The hardware back end in a real window, with the sound written to a file by SDL's disk audio
// driver: the pictures kept at the moments above are scenes that roughly match the software
// back end's, and sound has been heard since the picture before.
TEST(WalkthroughOnHardware, SimpleScheme) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const char* sound = std::getenv("SDL_DISKAUDIOFILE");
    if (!std::getenv("DISPLAY") || !driver || std::string(driver) != "disk" || !sound)
        GTEST_SKIP() << "needs an X display and SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE";
    std::filesystem::remove(sound);
    TCapturedSound captured(sound);
    TPlayer player("SIMPLE", TBackEnd::Hardware);
    player.KeepPictures(PictureFolder("hardware"), Moments, [&captured](int scene, const std::string& file) {
        const std::string reference = PictureFolder("software") + "/scene" + std::to_string(scene) + ".png";
        if (std::string e = Judge(file, reference); !e.empty()) return e;
        return captured.NotSilentSinceLastLook();
    });
    PlayChapters(player);
    // The sound is kept only when something failed.
    if (!HasFailure()) std::filesystem::remove(sound);
}

} // namespace
} // namespace walkthrough
