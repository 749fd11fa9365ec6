// The inventory: the item definitions, the bar at the top of the screen with its drawing,
// clicks and scrolling, and the reactions of a held item, which all go onto the action queue
// as script lines. Script commands and the save system work on rm::Items directly.
#include "engine/QItems.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"
#include "engine/qgame2.h"
#include "plat/log.h"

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

namespace {

constexpr int ThrowHotSpot = 170;
const int MeasuringHotSpots[7] = {223, 226, 227, 230, 231, 233, 234};
const int Devices[3] = {23, 25, 26};

// The common pool the refusals are drawn from: a spoken line, optionally with an unvoiced
// afterthought.
const TScriptSequenceArray UseRefusalPool[6] = {
    {"TURNSPEAK_Das funktioniert so nicht._item_ref1.ogg_1500_6000"},
    {"TURNSPEAK_Das bringt nichts._item_ref2.ogg_1300_6000"},
    {"TURNSPEAK_Nein._item_ref3.ogg_800_6000", "SPEAK_Das ergibt keinen Sinn._NULL_1500_6000"},
    {"TURNSPEAK_Wozu sollte das gut sein?_item_ref4.ogg_1500_6000"},
    {"TURNSPEAK_Das klappt nicht._item_ref5.ogg_1200_6000"},
    {"TURNSPEAK_Keine gute Idee._item_ref6.ogg_1200_6000", "SPEAK_Lieber nicht._NULL_1000_6000"},
};
const TScriptSequenceArray GiveRefusalPool[3] = {
    {"TURNSPEAK_Das will bestimmt niemand haben._item_gref1.ogg_1800_6000"},
    {"TURNSPEAK_Das behalte ich lieber._item_gref2.ogg_1500_6000"},
    {"TURNSPEAK_Nein, das gebe ich nicht her._item_gref3.ogg_1700_6000",
     "SPEAK_Wer weiß, wofür ich es noch brauche._NULL_2000_6000"},
};

TQItem& ItemAt(int index) {
    return rm::Items.ItemList[static_cast<size_t>(index)];
}

bool ValidItem(int index, const char* what) {
    if (index >= 0 && index < ItemCount) return true;
    plat::Warning(std::string("Inventory: ") + what + ": item index " + std::to_string(index) +
                  " is outside 0-50; ignored");
    return false;
}

void Queue(const TScriptSequenceArray& lines) {
    for (const std::string& line : lines)
        if (!line.empty()) QGame2Form.LBActionScripts.Add(line);
}

void LoadItemPicture(TPictureSlot& slot, const std::string& base) {
    gfxWrapper::LoadTexture(true, 1000, "gfxmisc\\" + base + ".bmp", base + "alpha.bmp", slot.Picture,
                            slot.Alpha, 64, 64);
}

// Name, the short form the use and give texts take, and the picture's base name.
void Define(int index, const std::string& name, const std::string& shortName, const std::string& picture,
            bool loadPictures) {
    TQItem& item = ItemAt(index);
    item.Name = name;
    item.UseWithText = "Benutze " + shortName + " mit ";
    item.GiveToText = "Gib " + shortName + " an ";
    std::copy(std::begin(UseRefusalPool), std::end(UseRefusalPool), item.UseRefusals.begin());
    std::copy(std::begin(GiveRefusalPool), std::end(GiveRefusalPool), item.GiveRefusals.begin());
    if (loadPictures) {
        TPictureSlot slot{item.Picture, item.AlphaPicture};
        LoadItemPicture(slot, picture);
        item.Picture = slot.Picture;
        item.AlphaPicture = slot.Alpha;
    }
}

void UseOn(int index, int entry, int hotSpot, TScriptSequenceArray script, const std::string& useText = {}) {
    TUsable_HotSpot& e = ItemAt(index).UsableHotSpots[static_cast<size_t>(entry)];
    e.HotSpotNr = hotSpot;
    e.UseText = useText;
    e.Script = std::move(script);
}

void Throw(int index, int entry, int number) {
    UseOn(index, entry, ThrowHotSpot, {"SCRIPTRIDDLEDECISION_33_" + std::to_string(number)},
          "Wirf es in die Öffnung");
}

std::string MeasuringLine(int device, int salt) {
    return "PROC_MESSGERAETSALZKOMBINATION_" + std::to_string(device) + "_" + std::to_string(salt);
}

void CombinesWith(int index, int entry, int other, TScriptSequenceArray script) {
    TUsable_Item& e = ItemAt(index).UsableItems[static_cast<size_t>(entry)];
    e.ItemNr = other;
    e.Script = std::move(script);
}

// The devices 23, 25 and 26 measure the salts at the seven sampling points and in the hand.
void DefineDevice(int device, int firstEntry, bool withDecision) {
    for (int k = 1; k <= 7; ++k) {
        TScriptSequenceArray script{};
        if (withDecision)
            script = {"SCRIPTRIDDLEDECISION_39_" + std::to_string(k), MeasuringLine(device, 28 + k)};
        else
            script = {MeasuringLine(device, 28 + k)};
        UseOn(device, firstEntry + k - 1, MeasuringHotSpots[k - 1], script);
        CombinesWith(device, k - 1, 28 + k, {MeasuringLine(device, 28 + k)});
    }
}

bool InBox(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}
bool InSlot(int x, int y, int slot) {
    return InBox(x, y, 160 + 50 * slot, 2, 207 + 50 * slot, 42);
}
bool InLeftArrow(int x, int y) {
    return InBox(x, y, 105, -11, 152, 29);
}
bool InRightArrow(int x, int y) {
    return InBox(x, y, 550, -11, 597, 29);
}

bool CombinesWithHeld(int index) {
    const int held = rm::Items.HeldItem;
    if (held < 0 || held >= ItemCount) return false;
    const auto& entries = ItemAt(held).UsableItems;
    return std::any_of(entries.begin(), entries.end(),
                       [&](const TUsable_Item& e) { return e.ItemNr == index; });
}

void QueueNextRefusal(TQItem& item, bool give) {
    if (give) {
        Queue(item.GiveRefusals[static_cast<size_t>(item.NextGiveRefusal - 1)]);
        item.NextGiveRefusal = item.NextGiveRefusal % 3 + 1;
    } else {
        Queue(item.UseRefusals[static_cast<size_t>(item.NextUseRefusal - 1)]);
        item.NextUseRefusal = item.NextUseRefusal % 6 + 1;
    }
}

// One routine for the three schemes: they differ in the arrow cursor and, for the verb coin,
// in where the pointer counts while a press is held.
void DrawBar(int px, int py, int arrowCursor, bool coin) {
    const bool pressHeld = coin && rm::VerbCoin.ButtonHeld;
    if (!pressHeld) rm::ItemMouseOverText.clear();
    const auto& pics = rm::Items.BarPictures;
    const int held = rm::Items.HeldItem;
    const bool green = global::GameConfig.HelpCombinations && rm::HelpOverlay && held >= 0;
    for (int slot = 0; slot < VisibleSlots; ++slot) {
        const int x = 160 + 50 * slot;
        for (int j = 0; j < ItemCount; ++j) {
            const TQItem& item = ItemAt(j);
            if (item.BarSlot != slot) continue;
            const bool under =
                pressHeld ? InSlot(rm::VerbCoin.X, rm::VerbCoin.Y, slot) : InSlot(px, py, slot);
            const bool greenHere = green && CombinesWithHeld(j);
            if (!under) {
                gfxWrapper::DrawSpriteUnlit(x, 2, pics[greenHere ? 2 : 0].Picture);
                if (j != held) gfxWrapper::DrawSpriteBrightness(x, 2, item.Picture, item.Brightness);
                continue;
            }
            rm::CursorKind = 2;
            if (j == held) {
                gfxWrapper::DrawSpriteUnlit(x, 2, pics[0].Picture);
            } else {
                gfxWrapper::DrawSpriteUnlit(x, 2, pics[greenHere ? 3 : 1].Picture);
                gfxWrapper::DrawSpriteBrightness(x, 2, item.Picture, item.Brightness);
            }
            if (pressHeld) continue;
            if (held < 0)
                rm::ItemMouseOverText = item.Name;
            else if (j == held)
                rm::ItemMouseOverText.clear();
            else if (held < ItemCount)
                rm::ItemMouseOverText = ItemAt(held).UseWithText + item.Name;
        }
    }
    auto arrow = [&](bool show, int x, bool over, int normal) {
        if (!show) return;
        const bool lit = over && !pressHeld;
        if (over) rm::CursorKind = arrowCursor;
        gfxWrapper::DrawSpriteUnlit(x, -11, pics[static_cast<size_t>(normal + (lit ? 1 : 0))].Picture);
    };
    arrow(Items_CanScrollLeft(), 105, InLeftArrow(px, py), 4);
    arrow(Items_CanScrollRight(), 550, InRightArrow(px, py), 6);
}

TScriptSequenceArray Look(const std::string& text, const std::string& voice, const std::string& more = {}) {
    TScriptSequenceArray lines{"TURNSPEAK_" + text + "_" + voice + "_2500_6000"};
    if (!more.empty()) lines[1] = "SPEAK_" + more + "_NULL_2500_6000";
    return lines;
}

TScriptSequenceArray LookLines(int index) {
    if (index >= 7 && index <= 18)
        return Look(index <= 12 ? "Ein grüner Olivin." : "Noch ein Olivin, etwas dunkler.",
                    "item_look_olivin.ogg");
    if (index >= 29 && index <= 35) return Look("Eine Salzprobe.", "item_look_salz.ogg");
    switch (index) {
    case 0:
        return Look("Eine Schlüsselkarte für das Hotel.", "item_look_00.ogg", "Hoffentlich passt sie.");
    case 1: {
        TScriptSequenceArray l = Look("Ein Umschlag.", "item_look_01.ogg", "Mal sehen, was drin ist.");
        const char* opens[] = {"ITEMHIDE_1",
                               "SLEEP_200",
                               "ITEMBRIGHTNESS_2_255",
                               "PLAYSFX_new item.ogg",
                               "SLEEP_500",
                               "ITEMBRIGHTNESS_3_255",
                               "PLAYSFX_new item.ogg",
                               "DIALOGVISUAL_115_FALSE",
                               "DIALOGVISUAL_6_TRUE",
                               "SCRIPTRIDDLEDECISION_2_2"};
        std::copy(std::begin(opens), std::end(opens), l.begin() + 2);
        return l;
    }
    case 2:
    case 36:
        return Look("Mein Geld.", "item_look_02.ogg", "Viel ist es nicht mehr.");
    case 3:
        return Look("Ein Foto von Lorena.", "item_look_03.ogg", "Wo steckt sie nur?");
    case 4:
        return Look("Noch ein Foto.", "item_look_04.ogg", "Wer ist das neben ihr?");
    case 5:
        return Look("Die umprogrammierte Schlüsselkarte.", "item_look_05.ogg");
    case 6:
        return Look("Ein Schlauch.", "item_look_06.ogg");
    case 21:
        return Look("Ein Stück Lavastein.", "item_look_21.ogg");
    case 22:
        return Look("Eine Diskette.", "item_look_22.ogg", "Was da wohl drauf ist?");
    case 23:
    case 25: {
        TScriptSequenceArray l =
            Look("Ein Messgerät für Salze.", "item_look_23.ogg", "Man gibt eine Probe hinein.");
        l[2] = "SPEAK_Dann zeigt es die Art des Salzes._NULL_2500_6000";
        l[3] = "SPEAK_Zumindest in der Theorie._NULL_2000_6000";
        return l;
    }
    case 24:
        return Look("Ein Probenzylinder.", "item_look_24.ogg");
    case 26:
        return Look("Das Messgerät hat ein Salz gefunden.", "item_look_26.ogg");
    case 27:
        return Look("Eine Flasche Wasser.", "item_look_27.ogg");
    case 28:
        return Look("Eine schwere Eisenstange.", "item_look_28.ogg");
    default:
        return {};
    }
}

} // namespace

void Items_InitStone(int index, bool loadPictures) {
    Define(index, "Olivin", "den Olivin", "items_Olivin" + std::to_string(index - 6), loadPictures);
    UseOn(index, 0, 182, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_24_3"});
    Throw(index, 1, index);
}

void Items_InitSalt(int index, bool loadPictures) {
    Define(index, "Salzprobe", "die Salzprobe", "items_Salz" + std::to_string(index - 28), loadPictures);
    for (int d = 0; d < 3; ++d)
        CombinesWith(index, d, Devices[d], {MeasuringLine(Devices[d], index)});
    if (index != 34) Throw(index, 3, index);
}

void Items_Init(bool loadPictures) {
    TQItems& items = rm::Items;
    items.HeldItem = -1;
    if (loadPictures) {
        static const char* const bar[8] = {"items_back",         "items_backOV",        "items_back_green",
                                           "items_back_greenOV", "items_pfeil_links",   "items_pfeil_linksOV",
                                           "items_pfeil_rechts", "items_pfeil_rechtsOV"};
        for (size_t i = 0; i < 8; ++i)
            LoadItemPicture(items.BarPictures[i], bar[i]);
    }
    for (int i = 0; i < ItemCount; ++i) {
        TQItem& item = ItemAt(i);
        TQItem fresh;
        fresh.Picture = item.Picture;
        fresh.AlphaPicture = item.AlphaPicture;
        fresh.ItemNumber = i + 1;
        item = fresh;
    }
    const bool lp = loadPictures;
    Define(0, "Schlüsselkarte", "die Schlüsselkarte", "items_03", lp);
    UseOn(0, 1, 24, {"PROC_KEYCARDTUER"});
    Define(1, "Umschlag", "den Umschlag", "items_10", lp);
    Define(2, "Geld", "das Geld", "items_02", lp);
    Throw(2, 0, 2);
    Define(3, "Foto von Lorena", "das Foto", "items_01", lp);
    UseOn(3, 0, 100, {"ITEMUNPICK_", "WALKTO_595_383", "TURNDIRECTION_SE", "DIALOG_1_92"});
    UseOn(3, 1, 134, {"ITEMUNPICK_", "WALKTO_554_320", "TURNDIRECTION_SW", "DIALOG_1_168"});
    Throw(3, 2, 3);
    Define(4, "Zweites Foto", "das zweite Foto", "items_05", lp);
    UseOn(4, 0, 100,
          {"ITEMUNPICK_", "WALKTO_595_383", "TURNDIRECTION_SE", "DIALOGVISUAL_23_TRUE",
           "DIALOGVISUAL_129_TRUE", "DIALOGVISUAL_30_TRUE", "DIALOGVISUAL_31_TRUE"});
    UseOn(4, 1, 125, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_5_2"});
    UseOn(4, 2, 167, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_7_4"});
    Throw(4, 3, 4);
    Define(5, "Umprogrammierte Schlüsselkarte", "die Schlüsselkarte", "items_03", lp);
    UseOn(5, 0, 24, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_4_1"});
    Throw(5, 1, 5);
    Define(6, "Schlauch", "den Schlauch", "items_04", lp);
    UseOn(6, 0, 125, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_5_3"});
    Throw(6, 1, 6);
    for (int i = 7; i <= 18; ++i)
        Items_InitStone(i, lp);
    Define(21, "Lavastein", "den Lavastein", "items_Lavastein", lp);
    UseOn(21, 0, 167, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_7_3"});
    Define(22, "Diskette", "die Diskette", "items_Diskette", lp);
    UseOn(22, 0, 167, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_7_6"});
    Define(23, "Messgerät", "das Messgerät", "items_Messgeraet", lp);
    UseOn(23, 0, 100, {"ITEMUNPICK_", "WALKTO_595_383", "TURNDIRECTION_SE", "DIALOG_1_101"});
    DefineDevice(23, 1, true);
    Define(24, "Probenzylinder", "den Probenzylinder", "items_Probenzylinder", lp);
    UseOn(24, 0, 167, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_7_7"});
    Define(25, "Messgerät (eingeschaltet)", "das Messgerät", "items_Messgeraet_aktiv", lp);
    DefineDevice(25, 0, true);
    Define(26, "Messgerät (Salz gefunden)", "das Messgerät", "items_Messgeraet_Salz_gefunden", lp);
    UseOn(26, 0, 167, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_7_5"});
    DefineDevice(26, 1, false);
    Define(27, "Wasserflasche", "die Wasserflasche", "items_wasserflasche", lp);
    UseOn(27, 0, 180, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_31_4"});
    UseOn(27, 1, 181, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_31_5"});
    UseOn(27, 2, 210, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_31_6"});
    Throw(27, 3, 27);
    Define(28, "Eisenstange", "die Eisenstange", "items_eisenstange", lp);
    UseOn(28, 0, 225, {"PROC_EISENSTANGE"});
    Throw(28, 1, 28);
    for (int i = 29; i <= 35; ++i)
        Items_InitSalt(i, lp);
    Define(36, "Fast 5000 Euro", "das Geld", "items_fast5000Euro", lp);
    Throw(36, 0, 2);
}

bool Items_CanScrollLeft() {
    return SomeItemScrolledLeft();
}

bool Items_CanScrollRight() {
    return std::count_if(rm::Items.ItemList.begin(), rm::Items.ItemList.end(),
                         [](const TQItem& item) { return item.BarSlot >= 0; }) > VisibleSlots;
}

bool Items_ItemAtPoint(int x, int y, int& index) {
    if (y > 49) return false;
    bool found = false;
    for (int slot = 0; slot < VisibleSlots; ++slot)
        for (int j = 0; j < ItemCount; ++j)
            if (ItemAt(j).BarSlot == slot && InSlot(x, y, slot)) {
                index = j;
                found = true;
            }
    return found;
}

void Items_DrawBarSimple(int px, int py) {
    DrawBar(px, py, 2, false);
}
void Items_DrawBarCoin(int px, int py) {
    DrawBar(px, py, 2, true);
}
void Items_DrawBarChange(int px, int py) {
    DrawBar(px, py, 15, false);
}

void Items_DrawBar(int px, int py) {
    switch (global::GameConfig.Scheme) {
    case 2:
        Items_DrawBarCoin(px, py);
        break;
    case 3:
        Items_DrawBarChange(px, py);
        break;
    default:
        Items_DrawBarSimple(px, py);
        break;
    }
}

void Items_FadeStep(int index, unsigned elapsedMs) {
    if (!ValidItem(index, "brightness step")) return;
    TQItem& item = ItemAt(index);
    if (!item.InInventory || item.Brightness == item.BrightnessTarget) return;
    item.Brightness = rm::BrightnessStep(item.Brightness, item.BrightnessTarget, elapsedMs);
}

const std::array<std::string, 5>& ItemTalkRefusals() {
    static const std::array<std::string, 5> lines = {
        "TURNSPEAK_Mit Gegenständen rede ich nicht._item_talk1.ogg_1800_6000",
        "TURNSPEAK_Es antwortet nicht._item_talk2.ogg_1200_6000",
        "TURNSPEAK_Das wäre ein kurzes Gespräch._item_talk3.ogg_1800_6000",
        "TURNSPEAK_Hallo? Nein, nichts._item_talk4.ogg_1500_6000",
        "TURNSPEAK_Ich sollte nicht mit Dingen reden._item_talk5.ogg_1800_6000",
    };
    return lines;
}

void Items_ClickBar(int x, int y, int button) {
    bool handled = false;
    const int scheme = global::GameConfig.Scheme;
    const bool primary = button == global::GameConfig.PrimaryButton;
    for (int slot = 0; slot < VisibleSlots; ++slot)
        for (int j = 0; j < ItemCount; ++j) {
            if (ItemAt(j).BarSlot != slot || !InSlot(x, y, slot)) continue;
            const int held = rm::Items.HeldItem;
            if (held < 0) {
                if (scheme == 1) {
                    handled = true;
                    if (primary)
                        Items_Look(j);
                    else if (button == global::GameConfig.SecondaryButton)
                        rm::Items.HeldItem = j;
                } else if (scheme == 3) {
                    handled = true;
                    if (!primary) {
                        rm::Items.HeldItem = -1;
                    } else if (QGame2Form.ChangeVerb == 0) {
                        Items_Look(j);
                    } else if (QGame2Form.ChangeVerb == 1) {
                        rm::Items.HeldItem = j;
                    } else {
                        int& r = QGame2Form.RefusalIndex;
                        r = std::clamp(r, 0, 4);
                        QGame2Form.LBActionScripts.Add(ItemTalkRefusals()[static_cast<size_t>(r)]);
                        r = (r + 1) % 5;
                    }
                }
            } else if (j == held) {
                rm::Items.HeldItem = -1;
            } else {
                Items_Combine(j);
                handled = true;
            }
        }
    if (Items_CanScrollLeft() && InLeftArrow(x, y)) {
        ShiftBar(1);
        QGame2Form.LBActionScripts.Add("PLAYSFX_InventarMove.ogg");
        handled = true;
    }
    if (Items_CanScrollRight() && InRightArrow(x, y)) {
        ShiftBar(-1);
        QGame2Form.LBActionScripts.Add("PLAYSFX_InventarMove.ogg");
        handled = true;
    }
    if (!handled && rm::Items.HeldItem >= 0) rm::Items.HeldItem = -1;
}

void Items_Look(int index) {
    if (ValidItem(index, "look")) Queue(LookLines(index));
}

void Items_Combine(int index) {
    const int held = rm::Items.HeldItem;
    if (!ValidItem(held, "combine (held item)") || !ValidItem(index, "combine")) return;
    TQItem& item = ItemAt(held);
    for (const TUsable_Item& e : item.UsableItems)
        if (e.ItemNr == index) {
            Queue(e.Script);
            return;
        }
    QueueNextRefusal(item, false);
}

namespace {
const TQHotSpot* HotSpotFor(int clickId, const char* what) {
    if (decltype(rm::HotSpots)::InRange(clickId)) return &rm::HotSpots[clickId];
    plat::Warning(std::string("Inventory: ") + what + ": hot spot " + std::to_string(clickId) +
                  " is outside 1-20; ignored");
    return nullptr;
}
} // namespace

void Items_UseOnHotSpot(int clickId, const std::string& phase) {
    const TQHotSpot* h = HotSpotFor(clickId, "use");
    if (!h || !ValidItem(rm::Items.HeldItem, "use")) return;
    TQItem& item = ItemAt(rm::Items.HeldItem);
    bool matched = false;
    for (const TUsable_HotSpot& e : item.UsableHotSpots) {
        if (e.HotSpotNr != h->Number) continue;
        if (!matched && phase == "MOUSEUP") Queue(e.Script);
        matched = true;
        if (phase == "MOUSEUP") break;
    }
    if (matched) return;
    if (h->Cursor == 1 || h->Cursor == 2 || h->Cursor == 15) {
        // One click asks twice, with "CLICK" and then with "MOUSEUP" at its release; the
        // refusal answers the release only, so a person refuses an item once.
        if (phase == "MOUSEUP") QueueNextRefusal(item, h->Person);
    } else {
        rm::Items.HeldItem = -1;
    }
}

void Items_ShowUseText(int clickId) {
    const TQHotSpot* h = HotSpotFor(clickId, "use text");
    if (!h || !ValidItem(rm::Items.HeldItem, "use text")) return;
    const TQItem& item = ItemAt(rm::Items.HeldItem);
    const int c = h->Cursor;
    if ((c == 1 || c == 2 || c == 12 || c == 15) && clickId > 1) {
        std::string text = (h->Person ? item.GiveToText : item.UseWithText) + h->Text;
        for (const TUsable_HotSpot& e : item.UsableHotSpots)
            if (e.HotSpotNr == h->Number) text = e.UseText;
        rm::MouseOverText = text;
        rm::CursorKind = 15;
    } else {
        rm::CursorKind = 1;
        rm::MouseOverText.clear();
    }
}

} // namespace QItems
