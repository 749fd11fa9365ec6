// The runtime window's dispatch to the four in-game screens. Each screen is asked while it is
// open at the moment of its test, so a click that opens a later screen reaches it as well.
#include "engine/QGUILaden.h"
#include "engine/QGUIMenue.h"
#include "engine/QGUISmall.h"
#include "engine/QGUISpeichern.h"
#include "engine/qgame2.h"

#include <array>

namespace {

struct TScreen {
    bool& Open;
    void (*Draw)(int x, int y);
    void (*Click)(int x, int y);
    void (*MouseMove)(int x, int y);
};

// In the order of the dispatch: the load screen, the save screen, the menu, the box.
std::array<TScreen, 4> Screens() {
    return {{
        {QGUILaden::GUILadenState.Open, QGUILaden::GUILaden_Draw, QGUILaden::GUILaden_Click,
         QGUILaden::GUILaden_MouseMove},
        {QGUISpeichern::GUISpeichernState.Open, QGUISpeichern::GUISpeichern_Draw,
         QGUISpeichern::GUISpeichern_Click, QGUISpeichern::GUISpeichern_MouseMove},
        {QGUIMenue::GUIMenueState.Open, QGUIMenue::GUIMenue_Draw, QGUIMenue::GUIMenue_Click,
         QGUIMenue::GUIMenue_MouseMove},
        {QGUISmall::GUISmallState.Open, QGUISmall::GUISmall_Draw, QGUISmall::GUISmall_Click,
         QGUISmall::GUISmall_MouseMove},
    }};
}

// Calls the routine of every screen open when its turn comes; whether any was.
bool Dispatch(void (*TScreen::*routine)(int, int), int x, int y) {
    bool any = false;
    for (const TScreen& screen : Screens()) {
        if (!screen.Open) continue;
        any = true;
        (screen.*routine)(x, y);
    }
    return any;
}

} // namespace

void TQGame2Form::DrawGUI(int x, int y) {
    Dispatch(&TScreen::Draw, x, y);
}

bool TQGame2Form::GUIMyClick(int x, int y) {
    return Dispatch(&TScreen::Click, x, y);
}

bool TQGame2Form::GUIMyMouseDown() {
    return QGUIMenue::AnyInGameScreenOpen();
}

bool TQGame2Form::GUIMyMouseUp() {
    return QGUIMenue::AnyInGameScreenOpen();
}

bool TQGame2Form::GUIMyMouseMove(int x, int y) {
    return Dispatch(&TScreen::MouseMove, x, y);
}
