// The object inspector on screen: the list of scenes and animations, the properties page of the
// chosen kind and a status bar. Closing it ends the program.
#pragma once

class TQObjektInspektorForm;

namespace QObjektInspektorView {

void Frame(TQObjektInspektorForm& form);
void Close();

} // namespace QObjektInspektorView
