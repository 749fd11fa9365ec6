// The setup program: edits config.ini beside it, tests the sound and starts the game. The asset
// map finds the sound test's files in the game's Res/ folder under their stored names; the
// setup's build of the sound layer plays them.
#include "engine/CryptedFilenameTable.h"
#include "engine/QCryptedFilenames.h"
#include "engine/rm.h"
#include "plat/image.h"
#include "plat/paths.h"
#include "setup/SetupSoundLayer.h"
#include "setup/SetupView.h"
#include "setup/main.h"

int main() {
    rm::ProjectFolder = plat::ProgramFolder() + "projects/zorvandel/";
    rm::ResFolder = plat::ProgramFolder() + "Res/";
    QCryptedFilenames::UseCryptedFilenameTable(CryptedFilenameTable, CryptedFilenameTableCount);

    setup::TSetupSoundLayer sound;
    setup::TMainForm form(sound);
    // The wizard's title and end pictures (SetupTitle.jpg, SetupEnd.jpg) beside the program.
    form.PictureLoader = [](const std::string& path) {
        std::string error;
        return plat::LoadImage(path, &error);   // a missing picture is simply not drawn
    };
    return setup::RunSetupWindow(form);
}
