// The table window on screen: the nine grids, one tab each, as read-only tables, and "OK".
#pragma once

class TStorageForm;

namespace storageView {

void Frame(TStorageForm& form);
void Close();

} // namespace storageView
