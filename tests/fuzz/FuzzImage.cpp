// The picture loaders (PNG, JPEG, BMP, told apart by their content) on arbitrary bytes. A
// picture that loads has the pixels its size promises.
#include "FuzzSupport.h"

#include "plat/image.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietWarnings();
    std::string error;
    const plat::Image image = plat::LoadImageFromMemory(fuzz::Text(data, size), &error);
    if (image.Empty()) return 0;
    if (image.Pixels.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height)) {
        std::fprintf(stderr, "FuzzImage: %dx%d picture with %zu pixels\n", image.Width, image.Height,
                     image.Pixels.size());
        std::abort();
    }
    return 0;
}
