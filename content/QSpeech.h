// The speech lines of the game code's own sequences, looked up by their row id in the
// built-in speech table.
#pragma once
#include "content/SpeechTable.h"

#include <string>
#include <string_view>

namespace QSpeech {

// The row, or nullptr for an id the table does not have.
const TSpeechEntry* FindSpeech(std::string_view id);

// The script line of a row: keyword + "_" + text + "_" + voice + "_" + ms + "_" + rate. An id
// the table lacks is reported and gives a silent one-second subtitle naming it, so a sequence
// still runs to its end.
std::string SpeechLine(std::string_view id);

} // namespace QSpeech
