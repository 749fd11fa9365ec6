// The save screen: slots 1 to 9 with their date lines and previews; OK writes the selected
// slot, asking first when it is in use.
#pragma once
#include "engine/QGUIMenue.h"

struct TGUISpeichernState {
    bool Open = false;
    int Selected = 1; // the slot 1..9 that OK writes; 0 when every slot is damaged
    TGUIButton OK, Zurueck;
};

namespace QGUISpeichern {

inline TGUISpeichernState GUISpeichernState;

// Selects the first free slot (slot 1 when all are used) and sets the buttons up; the caller
// opens the screen.
void GUISpeichern_Open();
void GUISpeichern_Draw(int x, int y);
void GUISpeichern_MouseMove(int x, int y);
void GUISpeichern_Click(int x, int y);
// Captures the running game into slot n and writes it.
void WriteSelectedSlot(int n);

// F6 and the title's save entry: reads slots 0 to 9, closes the menu, opens the screen.
void OpenSaveScreen();

} // namespace QGUISpeichern
