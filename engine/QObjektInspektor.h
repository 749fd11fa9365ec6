// The object inspector of the editor mode: the list of scenes and animations to pick from.
// Choosing a scene loads it into the scene window's test view; choosing an animation opens it
// in the animation preview. Its view is QObjektInspektorView.cpp.
#pragma once
#include "plat/listbox.h"

#include <string>

class TQObjektInspektorForm {
public:
    std::string Caption = "Objektinspektor";
    plat::ComboBox CBObjects; // "<name>   :QScene" and "<name>   :QAnimation" entries
    bool Visible = false;
    int Left = 0;
    int Top = -1000; // designed above the screen: out of sight unless moved
    int ClientWidth = 200, ClientHeight = 420;

    // The properties page shown: TabSheetEigenschaftenQScene or TabSheetEigenschaftenQAnimation.
    enum TPage { TabSheetEigenschaftenQScene, TabSheetEigenschaftenQAnimation };
    int PageControl2 = TabSheetEigenschaftenQScene;

    // Opens the chosen entry; an entry of another kind, or whose name is in no table row,
    // does nothing.
    void CBObjectsChange();
    // Closing the inspector ends the program.
    bool FormCloseQuery();
    void Button1Click() {}
};

extern TQObjektInspektorForm QObjektInspektorForm;
