// The interface pictures of a frame by name: the verb coin's icons, the cursors and the
// options button get slot numbers far above the texture slots, so a recorded frame names them
// ("talk1 373 117") while nothing is drawn, and a test states what the player saw and where.
#pragma once
#include "engine/rm.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace overlays {

constexpr int Options = 9950, OptionsLit = 9951, Talk = 9960, Look = 9962, Use = 9964, CursorBase = 9970;

// The coin's icons (01 in force), the options button and the cursors with their hot points.
inline void UseNamedInterfacePictures(bool cursor1 = true) {
    rm::PicOptionenObenRechts.Picture = Options;
    rm::PicOptionenObenRechtsOV.Picture = OptionsLit;
    TVerbCoin& coin = rm::VerbCoin;
    coin.TalkIcon1.Picture = coin.TalkIcon.Picture = Talk;
    coin.LookIcon1.Picture = coin.LookIcon.Picture = Look;
    coin.UseIcon1.Picture = coin.UseIcon.Picture = Use;
    coin.TalkIcon2.Picture = Talk + 1;
    coin.LookIcon2.Picture = Look + 1;
    coin.UseIcon2.Picture = Use + 1;
    for (int kind = cursor1 ? 1 : 2; kind <= 14; ++kind) {
        TObjectAnimation& c = rm::Cursors[kind];
        c = TObjectAnimation{};
        c.Frames[0].Picture = CursorBase + kind;
        c.FrameCount = 1;
        c.HotX = c.HotY = kind <= 2 ? 1 : 8;
    }
}

// The recorded sprites whose slot has a name, as "name x y"; extra names further slots.
inline std::vector<std::string> NamedSprites(const std::vector<std::string>& calls,
                                             const std::map<int, std::string>& extra = {}) {
    std::vector<std::string> named;
    for (const std::string& call : calls) {
        int x = 0, y = 0, slot = 0;
        if (std::sscanf(call.c_str(), "DrawSprite %d %d %d", &x, &y, &slot) != 3) continue;
        std::string name;
        if (slot == Options || slot == OptionsLit)
            name = slot == Options ? "options" : "options-lit";
        else if (slot >= Talk && slot <= Use + 1)
            name = std::string(slot < Look ? "talk" : slot < Use ? "look" : "use") + ((slot - Talk) % 2 ? "2" : "1");
        else if (slot > CursorBase && slot <= CursorBase + 14)
            name = "cursor" + std::to_string(slot - CursorBase);
        else if (const auto it = extra.find(slot); it != extra.end())
            name = it->second;
        else
            continue;
        named.push_back(name + " " + std::to_string(x) + " " + std::to_string(y));
    }
    return named;
}

} // namespace overlays
