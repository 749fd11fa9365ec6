// The object inspector of the editor mode: the list of scenes and animations to pick from.
#pragma once
#include "plat/listbox.h"

class TQObjektInspektorForm {
public:
    plat::ComboBox CBObjects;   // "<name>   :QScene" and "<name>   :QAnimation" entries
    bool Visible = false;
    int Left = 0;
    int Top = -1000;            // designed above the screen: out of sight unless moved
};

extern TQObjektInspektorForm QObjektInspektorForm;
