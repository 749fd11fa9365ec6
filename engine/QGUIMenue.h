// The in-game menu (continue, load, save, back to the title, quit), drawn over the running
// game. Also what the four in-game screens share: the button record with its hit box, the
// hover rule and the entry points the input handlers and the title's procedures call.
#pragma once
#include <string>

// One button: where its pointer picture is drawn and the box the pointer must lie in.
struct TGUIButton {
    bool Hovered = false; // the pointer was inside at the last pointer move
    int X = 0, Y = 0;
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
};

struct TGUIMenueState {
    bool Open = false;
    TGUIButton Weiterspielen, Laden, Speichern, Hauptmenue, Beenden;
};

namespace QGUIMenue {

inline TGUIMenueState GUIMenueState;

// Left <= x < Right and Top <= y < Bottom.
bool PointInButton(int x, int y, const TGUIButton& button);
// A button with its hit box from the inclusive ranges x left..right, y top..bottom.
TGUIButton MakeButton(int x, int y, int left, int right, int top, int bottom);
// The pointer-move rule of every button: the hover sound when the pointer enters it, then
// Hovered := whether it lies inside.
void TrackHover(TGUIButton& button, int x, int y);
// The hover sound (sound slot 5) at 0.8 on every speaker.
void PlayHoverSound();
// The button's pointer picture, when the pointer lies in it; the cursor then highlights.
void DrawButton(const TGUIButton& button, int picture, int x, int y);
// What every open screen does first in its drawing: the plain cursor, no mouse-over text.
void BeginScreenDrawing();

// The slot screens' rows, 32 pixels high: row i lies from top + 32 i, between x 99 and 569.
bool PointerInSlotRow(int i, int top, int x, int y);
// A row's text from (left, top): grey, or yellow with the highlighted cursor while the pointer
// is in the row.
void DrawSlotRowText(int left, int top, const std::string& text, bool underPointer);

// Sets the buttons up; the caller opens the menu.
void GUIMenue_Open();
void GUIMenue_Draw(int x, int y);
void GUIMenue_MouseMove(int x, int y);
void GUIMenue_Click(int x, int y);

// The options button and Esc in a regular scene.
void OpenInGameMenu();
// Whether the menu, the yes/no box, the save or the load screen is open.
bool AnyInGameScreenOpen();
// Esc, F5, F6 and F10 close every screen at once.
void CloseInGameScreens();

} // namespace QGUIMenue
