// The object inspector: an entry's kind and name split off its list text, its table row found by
// name, and the scene or the animation opened.
#include "engine/QObjektInspektor.h"

#include "engine/QAnimationPlayer.h"
#include "engine/QScene.h"
#include "engine/main.h"
#include "engine/rm.h"
#include "engine/storage.h"

// Turns a pick in the list into a loaded scene or animation. The view calls CBObjectsChange right
// after a pick, but when a scene is picked while the scene window is dirty, only once the user
// agrees to drop the changes.
TQObjektInspektorForm QObjektInspektorForm;

void TQObjektInspektorForm::CBObjectsChange() {
    const std::string& text = CBObjects.Text;
    const std::size_t colon = text.find(':');
    const std::size_t nameEnd = text.find("   :");
    if (colon == std::string::npos || nameEnd == std::string::npos) return;
    // For "Intro   :QScene" the colon is at 8 and the name ends at 5, giving kind "QScene" and
    // name "Intro".
    const std::string kind = text.substr(colon + 1), name = text.substr(0, nameEnd);
    int row = -1;
    if (kind == "QAnimation") {
        PageControl2 = TabSheetEigenschaftenQAnimation;
        TStorageForm::GetSGWert(StorageForm.SGQAnimation, 1, name, 1, row);
        if (row < 0) return;
        QAnimationPlayerForm.LoadAnimation(row);
        QAnimationPlayerForm.Visible = true;
        QAnimationPlayerForm.Drawanimation();
    } else if (kind == "QScene") {
        PageControl2 = TabSheetEigenschaftenQScene;
        TStorageForm::GetSGWert(StorageForm.SGQScene, 1, name, 1, row);
        // A negative row means the name was not found; the properties page has switched by then,
        // but the loaded scene stays.
        if (row < 0) return;
        rm::SceneLoading = true;
        QSceneForm.LoadScene(row);
        QSceneForm.Visible = true;
        QSceneForm.ActivePage = TQSceneForm::TabSheetTest;
        QSceneForm.TabSheetTestShow();
    }
}

// The view ignores the result; the program ends through Quit.
bool TQObjektInspektorForm::FormCloseQuery() {
    MessageLoop().Quit();
    return true;
}
