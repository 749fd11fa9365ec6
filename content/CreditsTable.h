// The credits list, generated from content/data/credits.txt at build time: one entry a line,
// headings marked by a leading degree sign, spacers empty.
#pragma once

extern const char* const CreditsLines[];
extern const int CreditsLineCount;
