// The runtime window's dispatch to the four in-game screens. Each screen is asked while it is
// open at the moment of its test, so a click that opens a later screen reaches it as well.
#include "engine/QGUILaden.h"
#include "engine/QGUIMenue.h"
#include "engine/QGUISmall.h"
#include "engine/QGUISpeichern.h"
#include "engine/qgame2.h"

void TQGame2Form::DrawGUI(int x, int y) {
    if (QGUILaden::GUILadenState.Open) QGUILaden::GUILaden_Draw(x, y);
    if (QGUISpeichern::GUISpeichernState.Open) QGUISpeichern::GUISpeichern_Draw(x, y);
    if (QGUIMenue::GUIMenueState.Open) QGUIMenue::GUIMenue_Draw(x, y);
    if (QGUISmall::GUISmallState.Open) QGUISmall::GUISmall_Draw(x, y);
}

bool TQGame2Form::GUIMyClick(int x, int y) {
    bool any = false;
    if (QGUILaden::GUILadenState.Open) {
        any = true;
        QGUILaden::GUILaden_Click(x, y);
    }
    if (QGUISpeichern::GUISpeichernState.Open) {
        any = true;
        QGUISpeichern::GUISpeichern_Click(x, y);
    }
    if (QGUIMenue::GUIMenueState.Open) {
        any = true;
        QGUIMenue::GUIMenue_Click(x, y);
    }
    if (QGUISmall::GUISmallState.Open) {
        any = true;
        QGUISmall::GUISmall_Click(x, y);
    }
    return any;
}

bool TQGame2Form::GUIMyMouseDown() {
    return QGUIMenue::AnyInGameScreenOpen();
}

bool TQGame2Form::GUIMyMouseUp() {
    return QGUIMenue::AnyInGameScreenOpen();
}

bool TQGame2Form::GUIMyMouseMove(int x, int y) {
    bool any = false;
    if (QGUILaden::GUILadenState.Open) {
        any = true;
        QGUILaden::GUILaden_MouseMove(x, y);
    }
    if (QGUISpeichern::GUISpeichernState.Open) {
        any = true;
        QGUISpeichern::GUISpeichern_MouseMove(x, y);
    }
    if (QGUIMenue::GUIMenueState.Open) {
        any = true;
        QGUIMenue::GUIMenue_MouseMove(x, y);
    }
    if (QGUISmall::GUISmallState.Open) {
        any = true;
        QGUISmall::GUISmall_MouseMove(x, y);
    }
    return any;
}
