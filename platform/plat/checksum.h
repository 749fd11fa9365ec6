// The checksum of the game's stored data: CRC-32 as ZIP and PNG use it (zlib's).
#pragma once
#include <cstdint>
#include <string_view>

namespace plat {

std::uint32_t Crc32(std::string_view bytes);

} // namespace plat
