// The inventory: 51 items with their texts, scripts and combination tables, the held item,
// and the bar of eight visible slots along the top of the screen. Script commands put items
// into the bar and take them out; the bar keeps its items in one contiguous run of slots.
#pragma once
#include "engine/rm.h"

#include <array>
#include <string>

// Up to 15 script lines; queuing a sequence skips its empty lines.
using TScriptSequenceArray = std::array<std::string, 15>;

// A hot spot on which an item can be used.
struct TUsable_HotSpot {
    int HotSpotNr = -1; // -1: free entry
    std::string UseText;
    TScriptSequenceArray Script;
};

// An item with which an item combines.
struct TUsable_Item {
    int ItemNr = -1; // -1: free entry
    std::string UseText;
    TScriptSequenceArray Script;
};

struct TQItem {
    int ItemNumber = 0; // index + 1
    bool InInventory = false;
    // -99 not in the bar; 0-7 visible; below 0 scrolled off to the left; 8 and above to the right.
    int BarSlot = -99;
    std::string Name;
    TScriptSequenceArray Script;
    std::string UseWithText;
    std::string GiveToText;
    std::array<TScriptSequenceArray, 6> UseRefusals;
    int NextUseRefusal = 1; // 1-6
    std::array<TScriptSequenceArray, 3> GiveRefusals;
    int NextGiveRefusal = 1; // 1-3
    std::array<TUsable_HotSpot, 15> UsableHotSpots;
    std::array<TUsable_Item, 50> UsableItems;
    int Picture = -1;
    int AlphaPicture = -1;
    double Brightness = 0;
    double BrightnessTarget = 0;
};

struct TQItems {
    // Background, background under the pointer, green background and its pointer form, left
    // arrow and its pointer form, right arrow and its pointer form.
    std::array<TPictureSlot, 8> BarPictures{};
    std::array<TQItem, 51> ItemList;
    int HeldItem = -1; // -1: nothing held
};

namespace rm {
// The inventory is game state like the rest of rm; it is declared here with its types so
// that rm does not depend on the inventory.
inline TQItems Items;
} // namespace rm

namespace QItems {

constexpr int ItemCount = 51;
constexpr int NotInBar = -99;
constexpr int VisibleSlots = 8;

// Puts the item into the bar behind the last item, fading to brightnessTarget; when the new
// slot lies beyond the last visible one the bar scrolls so that it shows the new item. An item
// already in the bar keeps its slot and only takes the new target.
void Items_AddToBar(int index, double brightnessTarget);
// Takes the item out of the bar and closes the gap; when the bar then has room, an item
// scrolled off to the left comes back into view. An item not in the bar only leaves the
// inventory.
void Items_RemoveFromBar(int index);

// Clears every item and defines the game's items; pictures loaded before stay valid, so the
// reload before a saved game passes false.
void Items_Init(bool loadPictures);
void Items_InitStone(int index, bool loadPictures);
void Items_InitSalt(int index, bool loadPictures);

bool Items_CanScrollLeft();
bool Items_CanScrollRight();
// The item in the visible slot under the point; the last match wins.
bool Items_ItemAtPoint(int x, int y, int& index);
// Draws the bar for the current control scheme and sets ItemMouseOverText and CursorKind.
void Items_DrawBar(int pointerX, int pointerY);
// Sets ItemMouseOverText for the pointer where it is now, as the bar drawing will: the pointer
// input reads it before the next frame draws the bar.
void Items_UpdateHoverText(int pointerX, int pointerY);
void Items_DrawBarSimple(int pointerX, int pointerY);
void Items_DrawBarCoin(int pointerX, int pointerY);
void Items_DrawBarChange(int pointerX, int pointerY);
// One brightness step toward the target, a quarter unit per millisecond.
void Items_FadeStep(int index, unsigned elapsedMs);
// The callers test for a regular game scene; these act unconditionally.
void Items_ClickBar(int x, int y, int button);
void Items_Look(int index);
void Items_Combine(int index);
void Items_UseOnHotSpot(int clickId, const std::string& phase);
void Items_ShowUseText(int clickId);
// The five sentences the changing-verb scheme answers a talk to an item with.
const std::array<std::string, 5>& ItemTalkRefusals();

} // namespace QItems
