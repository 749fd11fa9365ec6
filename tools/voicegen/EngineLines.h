// The speech the engine holds in code, for the voice generator (links the engine library).
#pragma once
#include "tools/voicegen/Sources.h"

namespace voicegen {

void ReadEngineLines(const HotSpotHosts& hosts, const Casting& casting, Sources& out);

} // namespace voicegen
