// Every colour a speaker's subtitles take must stay readable on the dark strip under the scene:
// a contrast of at least 4.5 : 1 against the strip's lightest shade, for the colours the
// sequences set (the fight and the finale give each speaker his own) and for those in the
// hot-spot actions and dialog scripts of the tables.
#include "ContentFixture.h"

#include "content/QProcedure_Finale.h"
#include "content/QProcedure_Lorena_Battle.h"
#include "content/QSequence.h"

#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <tuple>

namespace {

using Rgb = std::tuple<int, int, int>;

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Rgb& c) {
    return 0.2126 * Linear(std::get<0>(c)) + 0.7152 * Linear(std::get<1>(c)) + 0.0722 * Linear(std::get<2>(c));
}

double Contrast(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The top of the strip's gradient (the frame recipe's "strip"), its lightest shade.
const Rgb StripLightest{0x1A, 0x26, 0x33};

// The colours named by the SETCOMMONDIALOGCOLOR lines in a text, however they are separated.
void Collect(const std::string& text, std::set<Rgb>& out) {
    static const std::regex colour("SETCOMMONDIALOGCOLOR_(\\d+)_(\\d+)_(\\d+)");
    for (std::sregex_iterator it(text.begin(), text.end(), colour), end; it != end; ++it)
        out.emplace(std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]));
}

class SubtitleColours : public ContentFixture {};

TEST_F(SubtitleColours, EverySpeakerReadsOnTheStrip) {
    std::set<Rgb> colours;
    Collect(std::string(QSequence::Yellow), colours);
    Collect(std::string(QSequence::White), colours);
    QProcedure_Lorena_Battle::BattlePart1();
    QProcedure_Lorena_Battle::BattlePart2();
    QProcedure_Finale::ProcFinalePart1();
    QProcedure_Finale::ProcFinalePart2();
    QProcedure_Finale::ProcFinalePart3();
    for (const std::string& line : Queued())
        Collect(line, colours);
    for (const TStringGrid* grid : {&StorageForm.SGQActionList, &StorageForm.SGDialog})
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col)
                Collect(grid->Cell(col, row), colours);
    // Bento's red and Damian's blue at least come from the sequences besides yellow and white.
    EXPECT_GE(colours.size(), 4u);
    for (const Rgb& c : colours) {
        const auto [r, g, b] = c;
        EXPECT_GE(Contrast(c, StripLightest), 4.5) << "subtitle colour " << r << "," << g << "," << b;
    }
}

} // namespace
