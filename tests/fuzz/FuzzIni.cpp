// The settings and project-file reader on arbitrary text.
#include "plat/ini.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::IniFile ini;
    ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)ini.ReadString("DISPLAY", "DIRECTX", "TRUE");
    (void)ini.Read("SOUND", "VOICES");
    return 0;
}
