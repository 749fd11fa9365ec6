// The table text reader on arbitrary bytes, with the dialog table's row check in front of it
// as the dialog loader does.
#include "FuzzSupport.h"

#include "engine/QDialog.h"
#include "engine/storage.h"
#include "plat/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietWarnings();
    const std::vector<std::string> lines = plat::SplitLines(fuzz::Text(data, size));
    TStringGrid grid;
    TStorageForm::LinesIntoStringGrid(lines, grid, 19);
    TStringGrid dialog{19, 1};
    TStorageForm::LinesIntoStringGrid(QDialog::ValidDialogRows(lines, "QDialog.csv"), dialog, 19);
    return 0;
}
