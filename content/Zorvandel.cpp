// The game program: the engine with the game's own content and asset names.
#include "content/QContent.h"
#include "engine/CryptedFilenameTable.h"
#include "engine/QCryptedFilenames.h"
#include "engine/main.h"

int main(int argc, char** argv) {
    InstallGameContent();
    QCryptedFilenames::UseCryptedFilenameTable(CryptedFilenameTable, CryptedFilenameTableCount);
    return RunZorvandel(argc, argv);
}
