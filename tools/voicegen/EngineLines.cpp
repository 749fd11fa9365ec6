// The engine's own speech, read from the engine itself so the voices cannot drift from the
// code: the items' look lines, their use, give and bar-talk refusals, the lines of their use
// entries, and the control schemes' refusal sets A and B.
#include "tools/voicegen/EngineLines.h"

#include "engine/QItems.h"
#include "engine/qgame2.h"

#include <set>

namespace voicegen {

namespace {

std::vector<std::string> LinesOf(const TScriptSequenceArray& sequence) {
    std::vector<std::string> lines;
    for (const std::string& l : sequence)
        if (!l.empty()) lines.push_back(l);
    return lines;
}

} // namespace

void ReadEngineLines(const HotSpotHosts& hosts, const Casting& casting, Sources& out) {
    QItems::Items_Init(false);
    const std::string engine = "engine/QItems.cpp";
    // Every item holds the same refusal pool and several share their looks: each sequence is
    // read once, under the first item that has it.
    std::set<std::vector<std::string>> seen;
    auto read = [&](const std::vector<std::string>& lines, const std::string& where, int hotSpot) {
        if (!lines.empty() && seen.insert(lines).second)
            ReadScript(lines, Numbered(where, lines.size()), hotSpot, "", hosts, casting, out);
    };
    for (int i = 0; i < QItems::ItemCount; ++i) {
        const TQItem& item = rm::Items.ItemList[static_cast<std::size_t>(i)];
        const std::string what = engine + " (item " + std::to_string(i) + ", ";
        QGame2Form.LBActionScripts.Clear();
        QItems::Items_Look(i);
        read(QGame2Form.LBActionScripts.Items, what + "look", 0);
        for (std::size_t k = 0; k < item.UseRefusals.size(); ++k)
            read(LinesOf(item.UseRefusals[k]), what + "use refusal " + std::to_string(k + 1), 0);
        for (std::size_t k = 0; k < item.GiveRefusals.size(); ++k)
            read(LinesOf(item.GiveRefusals[k]), what + "give refusal " + std::to_string(k + 1), 0);
        for (std::size_t k = 0; k < item.UsableHotSpots.size(); ++k)
            read(LinesOf(item.UsableHotSpots[k].Script), what + "use entry " + std::to_string(k),
                 item.UsableHotSpots[k].HotSpotNr);
        for (std::size_t k = 0; k < item.UsableItems.size(); ++k)
            read(LinesOf(item.UsableItems[k].Script), what + "combination " + std::to_string(k), 0);
    }
    QGame2Form.LBActionScripts.Clear();
    QItems::Items_Init(false);
    const auto& talk = QItems::ItemTalkRefusals();
    for (std::size_t k = 0; k < talk.size(); ++k)
        read({talk[k]}, engine + " (bar talk refusal " + std::to_string(k + 1), 0);

    const char* const sets[2] = {"engine/qgame2Input.cpp (refusal A", "engine/qgame2Input.cpp (refusal B"};
    for (int set = 0; set < 2; ++set) {
        const auto& refusals = set == 0 ? RefusalSetA() : RefusalSetB();
        for (std::size_t k = 0; k < refusals.size(); ++k)
            read(LinesOf(refusals[k]), std::string(sets[set]) + std::to_string(k + 1), 0);
    }
}

} // namespace voicegen
