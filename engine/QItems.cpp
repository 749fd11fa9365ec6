#include "engine/QItems.h"

#include <algorithm>
#include <cassert>

namespace QItems {

namespace {

int HighestBarSlot() {
    int highest = NotInBar;
    for (const auto& item : rm::Items.ItemList)
        highest = std::max(highest, item.BarSlot);
    return highest;
}

void ShiftBar(int by) {
    for (auto& item : rm::Items.ItemList)
        if (item.BarSlot != NotInBar) item.BarSlot += by;
}

bool SomeItemScrolledLeft() {
    return std::any_of(rm::Items.ItemList.begin(), rm::Items.ItemList.end(),
                       [](const TQItem& item) { return item.BarSlot > NotInBar && item.BarSlot < 0; });
}

} // namespace

void Items_AddToBar(int index, double brightnessTarget) {
    assert(index >= 0 && index < ItemCount);
    TQItem& item = rm::Items.ItemList[static_cast<size_t>(index)];
    item.InInventory = true;
    item.BrightnessTarget = brightnessTarget;
    // A second slot for the same item would leave a gap in the bar.
    if (item.BarSlot != NotInBar) return;
    const int slot = std::max(HighestBarSlot() + 1, 0);
    item.BarSlot = slot;
    if (slot >= VisibleSlots) ShiftBar(-(slot - (VisibleSlots - 1)));
}

void Items_RemoveFromBar(int index) {
    assert(index >= 0 && index < ItemCount);
    TQItem& item = rm::Items.ItemList[static_cast<size_t>(index)];
    item.InInventory = false;
    const int old = item.BarSlot;
    // Not in the bar: nothing above it to close up.
    if (old == NotInBar) return;
    item.BarSlot = NotInBar;
    for (auto& other : rm::Items.ItemList)
        if (other.BarSlot != NotInBar && other.BarSlot > old) --other.BarSlot;
    if (HighestBarSlot() < VisibleSlots - 1 && SomeItemScrolledLeft()) ShiftBar(1);
}

} // namespace QItems
