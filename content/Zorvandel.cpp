// The game program: the engine with the game's own project table and asset names.
#include "content/QPR.h"
#include "engine/CryptedFilenameTable.h"
#include "engine/QCryptedFilenames.h"
#include "engine/global.h"
#include "engine/main.h"

int main(int argc, char** argv) {
    global::UseProjectTable(&BuiltInProjectTable());
    QCryptedFilenames::UseCryptedFilenameTable(CryptedFilenameTable, CryptedFilenameTableCount);
    return RunZorvandel(argc, argv);
}
