// The table compiler on arbitrary project files.
#include "tools/qprlib/Qpr.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)qpr::CompileQpr(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.qpr",
                          qpr::QprMode::Fixture);
    return 0;
}
