// Chapter 5 of the walkthrough: from the map after the farewell through the end sequence to the
// credits and their pictures, back to the title, and the credits once more from the title, now
// with the pictures of the finished story.
#include "Chapters.h"

#include "engine/QCryptedFilenames.h"
#include "engine/QSound.h"
#include "engine/global.h"
#include "engine/rm.h"
#include "plat/paths.h"

#include <array>
#include <fstream>
#include <memory>
#include <sstream>

namespace walkthrough {

namespace {

// Pictures is also the number of the last picture, because they are numbered from 1. Arrays
// indexed by picture therefore need Pictures + 1 elements.
constexpr int CreditsScene = 49, TitleScene = 43, Pictures = 14;

// rm::CurrentScene counts from 0 and the walkthrough from 1, so scene 49 is shown when it holds
// 48. A scene still being loaded does not count as shown.
bool SceneShown(int scene) {
    return rm::CurrentScene + 1 == scene && !rm::SceneLoading;
}

// A hidden picture counts as dark whatever brightness its record still holds.
double PictureBrightness(int picture) {
    return rm::SceneObjects[picture].Visible ? rm::SceneObjects[picture].Brightness : 0.0;
}

// Reads the file on disk instead of the settings in memory, so it proves that the finished story
// was saved. The later check of GameConfig.Final covers the memory side.
TCheck StoryFinishedInConfig() {
    return That("SYSTEM FINAL=TRUE in config.ini", [] {
        std::ifstream file(plat::ProgramFolder() + "config.ini", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const std::string ini = text.str();
        const size_t section = ini.find("[SYSTEM]");
        if (section == std::string::npos) return "config.ini has no [SYSTEM] section:\n" + ini;
        const size_t key = ini.find("FINAL=TRUE", section);
        const size_t next = ini.find('[', section + 1);
        // The key has to stand between [SYSTEM] and the next opening bracket, so the same text in
        // a later section does not count. When no bracket follows, [SYSTEM] is the last section
        // and any hit behind it is accepted.
        if (key == std::string::npos || (next != std::string::npos && key > next))
            return "its [SYSTEM] section lacks FINAL=TRUE:\n" + ini;
        return std::string();
    });
}

TCheck ClosingSongPlaying() {
    return That("the closing song playing", [] {
        const std::string song = QCryptedFilenames::MapFileName("music\\Abspann Nebeltal.ogg");
        std::string playing;
        for (const TQMusic* m : {&QSound::Music1, &QSound::Music2}) {
            // Either record may hold the song, so both are tried. A target volume of 0 does not
            // count even if the record is still active, because such a song is on its way to
            // silence.
            if (m->Active && m->FileName == song && m->TargetVolume > 0) return std::string();
            if (m->Active)
                playing += " \"" + m->FileName + "\" (to volume " + std::to_string(m->TargetVolume) + ")";
        }
        return "the music records hold" + (playing.empty() ? std::string(" nothing") : playing);
    });
}

TCheck PictureDark(int picture) {
    return That("picture " + std::to_string(picture) + " dark", [picture] {
        const double b = PictureBrightness(picture);
        return b == 0 ? std::string() : "its brightness is " + std::to_string(b);
    });
}

TCheck PictureFadingIn(int picture) {
    return That("picture " + std::to_string(picture) + " fading in", [picture] {
        const TObjectAnimation& o = rm::SceneObjects[picture];
        // Passes from the first visible brightness up to the full 255, as long as the target is
        // 255. A picture still at 0, or one on its way back down, fails.
        if (o.Visible && o.Brightness > 0 && o.BrightnessTarget == 255) return std::string();
        return "it is " + std::string(o.Visible ? "shown" : "hidden") + " at brightness " +
               std::to_string(o.Brightness) + " towards " + std::to_string(o.BrightnessTarget);
    });
}

} // namespace

// The steps are played long after this function has returned, so what their lambdas share lives
// behind shared pointers that are captured by value.
std::vector<TStep> Chapter5() {
    // Where the credits text stood when the credits began, and how bright each picture became.
    auto scrollStart = std::make_shared<double>(0.0);
    // make_shared sets all elements to 0, so a picture that was not seen at all is later reported
    // as never fully bright.
    auto brightest = std::make_shared<std::array<double, Pictures + 1>>();
    // WaitUntilSettled calls this after each frame, and that is what samples the pictures: the
    // highest brightness of each is kept. The wait ends when picture 14 has reached 255 at some
    // time and is back at 0, so its darkness before the fade-in does not end it early.
    const auto pictureFadedOut = [brightest] {
        if (!SceneShown(CreditsScene)) return false;
        for (int p = 1; p <= Pictures; ++p)
            (*brightest)[p] = std::max((*brightest)[p], PictureBrightness(p));
        return (*brightest)[Pictures] == 255 && PictureBrightness(Pictures) == 0;
    };
    return {
        {"50 (the end sequence)",
         {Click(244).WaitingUntil("the credits show", [] { return SceneShown(CreditsScene); })},
         {PassedThrough({10, 71, 74, 72, 75, 73, 49}), InScene(49), StoryFinishedInConfig(),
          ClosingSongPlaying(),
          That("the credits text at the bottom, 194 lines",
               [scrollStart] {
                   // This check also stores the starting position for the next step, so the two
                   // must stay in this order. The position is stored before the tests, and a wrong
                   // line count does not lose it.
                   const TTextScroll& t = rm::TextScroll;
                   *scrollStart = t.Position;
                   if (t.Lines.size() != 194) return "it has " + std::to_string(t.Lines.size()) + " lines";
                   return t.Position > 500 ? std::string() : "it stands at " + std::to_string(t.Position);
               })}},
        {"50 (the credits text scrolling)",
         {Pause(3000)},
         {InScene(49), ClosingSongPlaying(),
          That("the credits text moved up",
               [scrollStart] {
                   // The position falls as the text moves up, so the difference is positive. A
                   // start at 560 and 470 three seconds later gives 90 and passes, while a
                   // standing text gives 0 and fails.
                   const double moved = *scrollStart - rm::TextScroll.Position;
                   return moved > 20 && moved < 200 ? std::string() : "it moved by " + std::to_string(moved);
               })}},
        {"51 (the credits' pictures to the last)",
         {Wait().WaitingUntil("picture 14 has faded out", pictureFadedOut)},
         {InScene(49), That("every picture shown in turn",
                            [brightest] {
                                // The first picture to fall short does not end the loop, so the
                                // message lists the numbers of all that stayed below 255.
                                std::string dark;
                                for (int p = 1; p <= Pictures; ++p)
                                    if ((*brightest)[p] != 255) dark += " " + std::to_string(p);
                                return dark.empty() ? std::string() : "never fully bright:" + dark;
                            })}},
        {"51 (back to the title)",
         {Esc()},
         {InScene(TitleScene), HotSpotActive(55, true), HotSpotActive(88, true)}},
        {"52 (Credits on the title)",
         {Click(91).WaitingUntil("the credits show", [] { return SceneShown(CreditsScene); }), Pause(3500)},
         {InScene(49), PictureDark(1),
          That("the story remembered as finished",
               [] { return global::GameConfig.Final ? std::string() : "the setting says it is not"; })}},
        {"52 (picture 1 after 4 s)", {Pause(1000)}, {InScene(49), PictureFadingIn(1), PictureDark(2)}},
        {"52 (back to the title)", {Esc()}, {InScene(TitleScene)}},
    };
}

} // namespace walkthrough
