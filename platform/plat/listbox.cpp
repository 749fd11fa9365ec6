// List and combo box models. The selection follows its entry when entries are inserted or
// deleted before it, as in the controls the engine was written for.
#include "plat/listbox.h"

#include <algorithm>

namespace plat {

void ListBox::Insert(int index, std::string line) {
    index = std::clamp(index, 0, Count());
    Items.insert(Items.begin() + index, std::move(line));
    if (ItemIndex >= index) ++ItemIndex;
}

void ListBox::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    Items.erase(Items.begin() + index);
    if (ItemIndex == index)
        ItemIndex = -1;
    else if (ItemIndex > index)
        --ItemIndex;
}

const std::string& ListBox::Item(int index) const {
    static const std::string empty;
    return index >= 0 && index < Count() ? Items[static_cast<std::size_t>(index)] : empty;
}

void ComboBox::Select(int index) {
    ItemIndex = index >= 0 && index < Count() ? index : -1;
    Text = Item(ItemIndex);
}

} // namespace plat
