// Starting other programs: the game from the setup program, and the desktop's handler for a
// mail or web link. Programs are started with an argument vector, never through a shell, so
// blanks, quotes and umlauts in an argument reach the program as they are.
#pragma once
#include <string>
#include <vector>

namespace plat {

// Starts program with the given arguments (not counting the program itself) in workingFolder,
// in a session of its own so it outlives the caller, with the caller's environment and only its
// standard input and outputs. Nobody waits for it. True when the program runs; otherwise false
// and the reason in *error.
bool StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder, std::string* error = nullptr);

// Hands link (a "mailto:" or web address) to xdg-open, found on PATH, as its one argument.
// Failures are ignored.
void OpenLink(const std::string& link);

} // namespace plat
