// The yes/no box over the running game: the quit question, the overwrite question of the save
// screen, the question whether to quit after the automatic save failed, and a message with
// one OK button for a save that could not be written or read.
#pragma once
#include "engine/QGUIMenue.h"

#include <string>

struct TGUISmallState {
    bool Open = false;
    int Mode = 0;
    std::string Message; // the text of the message form
    TGUIButton Ja, Nein, OK;
};

namespace QGUISmall {

// The box's modes.
constexpr int QuitQuestion = 1;
constexpr int OverwriteQuestion = 2;
constexpr int SaveFailedQuitQuestion = 3; // "... Trotzdem beenden?"
constexpr int MessageBox = 4;             // Message and OK

inline TGUISmallState GUISmallState;

// Sets the buttons up; the caller sets Mode and opens the box.
void GUISmall_Open();
void GUISmall_Draw(int x, int y);
void GUISmall_MouseMove(int x, int y);
void GUISmall_Click(int x, int y);

// The quit question (Esc in the title, F10, the title's quit entry), with the menu closed. While
// the message of a failed save shows, the question becomes whether to quit all the same.
void OpenQuitBox();
// Closes every screen and shows text with an OK button.
void GUISmall_ShowMessage(const std::string& text);

} // namespace QGUISmall
