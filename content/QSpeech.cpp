/*
 * Turns a row id into a script line through an index over the speech table, built once on the
 * first lookup.
 */
#include "content/QSpeech.h"

#include "plat/log.h"

#include <string>
#include <unordered_map>

namespace QSpeech {

const TSpeechEntry* FindSpeech(std::string_view id) {
    // The keys are views of the table's own Id strings, so no id is copied. For a duplicate id
    // emplace keeps the earlier row.
    static const auto index = [] {
        std::unordered_map<std::string_view, const TSpeechEntry*> map;
        for (int i = 0; i < SpeechTableCount; ++i)
            map.emplace(SpeechTable[i].Id, &SpeechTable[i]);
        return map;
    }();
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

std::string SpeechLine(std::string_view id) {
    const TSpeechEntry* e = FindSpeech(id);
    if (!e) {
        plat::Warning("the speech table has no line " + std::string(id));
        return "SPEAK_" + std::string(id) + "_NULL_1000_6000";
    }
    return std::string(e->Keyword) + "_" + e->Text + "_" + e->Voice + "_" + std::to_string(e->Ms) + "_" +
           std::to_string(e->Rate);
}

} // namespace QSpeech
