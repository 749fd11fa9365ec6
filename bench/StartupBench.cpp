// Start-up up to the first loading-screen frame, in process: settings, the state the start-up
// timer creates, the renderer (software back end on a window without a screen), the loading
// pictures and the cursors, then one loading-screen frame. Reads the built game folder.
#include "content/QPR.h"
#include "engine/CryptedFilenameTable.h"
#include "engine/QCryptedFilenames.h"
#include "engine/gfxDisplay.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/paths.h"

#include <benchmark/benchmark.h>

namespace {

void BM_StartupToFirstLoadingFrame(benchmark::State& state) {
    plat::SetProgramFolder(ZORVANDEL_GAME_DIR "/");
    global::UseProjectTable(&BuiltInProjectTable());
    QCryptedFilenames::UseCryptedFilenameTable(CryptedFilenameTable, CryptedFilenameTableCount);
    rm::ProjectFolder = plat::ProgramFolder() + "projects/zorvandel/";
    rm::ResFolder = plat::ProgramFolder() + "Res/";
    for (auto _ : state) {
        MainForm.FormCreate();
        global::GameConfig.DirectX = false;
        MainForm.FormActivate({});
        MainForm.Timer1Timer();
        QGame2Form.DrawSceneLoading();
        state.PauseTiming();
        MessageLoop().SetIdleHandler({});
        gfxWrapper::gfxWrapper_Close();
        rm::FreeLMPs();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstLoadingFrame)->Unit(benchmark::kMillisecond);

} // namespace
