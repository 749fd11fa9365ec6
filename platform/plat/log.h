// Messages for the person running the game: one line on stderr each.
// Tests can capture the lines to check that bad input was reported.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Writes "zorvandel: <text>" to stderr (or to the installed sink).
void Warning(std::string_view text);

// Replaces the stderr writer; pass an empty function to restore it. For tests.
void SetWarningSink(std::function<void(const std::string&)> sink);

// A data file that is missing or cannot be decoded: the reader has written its warning; the
// installed handler (the game's notice on screen) hears of the file too. Without one, nothing.
void ReportUnreadableFile(const std::string& path);
void SetUnreadableFileHandler(std::function<void(const std::string& path)> handler);

} // namespace plat
