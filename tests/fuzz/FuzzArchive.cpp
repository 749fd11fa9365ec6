// The ZIP reader (dialog table, save games) and the picture loaders on arbitrary bytes.
#include "plat/image.h"
#include "plat/zip.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)plat::ReadZipMemberFromMemory(bytes, "QDialog.csv", 1 << 20, &error);
    (void)plat::LoadImageFromMemory(bytes, &error);
    return 0;
}
