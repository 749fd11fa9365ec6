// The benchmarks' game: the built game folder with its project, as the program finds them.
#pragma once
#include "content/QPR.h"
#include "engine/CryptedFilenameTable.h"
#include "engine/QCryptedFilenames.h"
#include "engine/global.h"
#include "engine/rm.h"
#include "plat/paths.h"

inline void UseBuiltGameFolders() {
    plat::SetProgramFolder(ZORVANDEL_GAME_DIR "/");
    global::UseProjectTable(&BuiltInProjectTable());
    QCryptedFilenames::UseCryptedFilenameTable(CryptedFilenameTable, CryptedFilenameTableCount);
    rm::ProjectFolder = plat::ProgramFolder() + "projects/zorvandel/";
    rm::ResFolder = plat::ProgramFolder() + "Res/";
}
