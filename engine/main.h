// The program's start-up and shut-down, and the main window: a small hidden editor shell
// that reads the settings, takes the start scene from the command line, creates the engine's
// state from a one-shot timer and then loads the project (editor mode) or hands the idle
// handler to the loading sequence (game mode). It also fills the project tables.
#pragma once
#include "plat/events.h"

#include <functional>
#include <string>
#include <vector>

class TMainForm {
public:
    std::string Caption = "Zorvandel - Editor";
    int Left = 293, Top = -300, Width = 603, Height = 111;
    bool Visible = false;   // shown in the editor mode only

    int StartScene = 43;          // 1-based scene the game starts in
    bool AutoStartGame = false;   // the loading sequence starts the game loop when it ends

    void FormCreate();
    void FormActivate(const std::vector<std::string>& arguments);
    void Timer1Timer();
    bool FormCloseQuery();
    void FormDestroy();
    void Button1Click();   // "Storage"
    void Button3Click();   // "> Game2 <"
    // Hides the system cursor over the game window (the game draws its own), or shows the
    // sound-management window beside a windowed game.
    void HideSystemCursor();
    void ToolButtonLadenClick() {}

    // Editor mode: the shell's messages for the user, its frame (ToggleFullScreenControls
    // takes it away) and the help-icon pen: while on, a release in the game window places
    // the help icon of the hot spot under the pointer instead of playing.
    std::vector<std::string> Messages;
    bool Borderless = false;
    bool HelpIconPen = false;
    void ToggleFullScreenControls();

    void OpenProjectComplete();
    // Fills the grids from the built-in table: 0 scenes, 1 animations, 2 hot spots and their
    // script lines (after 0, which empties the action grid). Other kinds do nothing.
    void OpenProjectScripts(int kind);
    // Reads "dialog\QDialog.csv" into SGDialog; a missing or broken table leaves it empty.
    void LoadDialogFile();

    // The pictures that stay loaded for the whole run.
    void PreOpenProject();
    void LoadCursors();
    void LoadPlayerAnimations();
    void LoadPlayerSpeaking();
    void LoadPlayerProbengeraet();
    void LoadInterface();
    void LoadGUIBitmaps();
    void LoadPreviewPic(int saveSlot);
    // The scene index (0-based) a save slot holds, for its preview; -1 when the slot is empty.
    std::function<int(int saveSlot)> SavedSceneIndex = [](int) { return -1; };

private:
    bool firstActivation_ = false;
};

extern TMainForm MainForm;

// The message loop every part of the program runs from.
plat::EventLoop& MessageLoop();

// The start scene named by the arguments ("/STARTSCENE=n", any case, the last one counts);
// 43 when none is given, and 43 with a message for a value that is no scene of the table.
int StartSceneFromArguments(const std::vector<std::string>& arguments, int sceneCount);

// The entry routine: start-up in its fixed order, the message loop, shut-down.
int RunZorvandel(int argc, char** argv);
