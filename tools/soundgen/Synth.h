// The synthesiser behind the sound recipes, and the Ogg Vorbis encoding of what it renders.
// Both are deterministic: a recipe's samples depend on the recipe alone, and the encoded file
// carries a stream serial number taken from its output path instead of a random one.
#pragma once
#include "tools/soundgen/Recipe.h"

#include <string>
#include <vector>

namespace soundgen {

// The recipe's sound: Length x Rate frames of Channels interleaved samples within -1..1.
std::vector<float> Render(const Recipe& recipe);

// Ogg Vorbis bytes of interleaved frames at the recipe's rate, channels and quality; empty with
// *error set when the encoder refused.
std::string EncodeOggVorbis(const std::vector<float>& frames, const Recipe& recipe, std::string* error);

// Rewrites the serial number of every Ogg page to serial and recomputes the page checksums.
// False when the bytes are not a sequence of whole Ogg pages.
bool SetOggSerial(std::string& bytes, unsigned serial);

} // namespace soundgen
