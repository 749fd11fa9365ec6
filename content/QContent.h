// The game's own content as the engine sees it: the built-in project table, and the named
// procedures and puzzles behind the "PROC" and "SCRIPTRIDDLEDECISION" lines and the puzzle
// reset. The game program and the walkthrough test install it the same way.
#pragma once

void InstallGameContent();
