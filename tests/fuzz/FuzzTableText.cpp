// The dialog table reader on arbitrary bytes.
#include "engine/storage.h"
#include "plat/textfile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TStringGrid grid;
    TStorageForm::LinesIntoStringGrid(plat::SplitLines(std::string_view(reinterpret_cast<const char*>(data), size)),
                                      grid, 19);
    return 0;
}
