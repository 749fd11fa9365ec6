// The load screen: slots 0 (the automatic one) to 9 with their date lines and previews; OK
// loads the selected slot. Only used slots can be selected.
#pragma once
#include "engine/QGUIMenue.h"

#include <string>

struct TGUILadenState {
    bool Open = false;
    int Selection = 1; // the row 1..10 whose slot, Selection - 1, OK loads
    TGUIButton OK, Zurueck;
};

namespace QGUILaden {

inline TGUILadenState GUILadenState;

void GUILaden_Open();
void GUILaden_Draw(int x, int y);
void GUILaden_MouseMove(int x, int y);
void GUILaden_Click(int x, int y);

// F5 and the title's load entry: reads slots 0 to 9, closes the menu, opens the screen.
void OpenLoadScreen();

// The line a used slot shows: "Dienstag 3.2.2026 9:05, Hotel".
std::string DateLine(double dateTime, double timeOfDay, int sceneIndex);

} // namespace QGUILaden
