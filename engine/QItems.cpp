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
#include <initializer_list>
#include <set>

namespace QItems {

namespace {

// Returns NotInBar for an empty bar. This relies on NotInBar being lower than any real slot,
// including the negative ones of items scrolled out to the left.
int HighestBarSlot() {
    int highest = NotInBar;
    for (const auto& item : rm::Items.ItemList)
        highest = std::max(highest, item.BarSlot);
    return highest;
}

// Moves the whole bar. Items outside it are skipped, because changing their NotInBar mark would
// turn it into a slot.
void ShiftBar(int by) {
    for (auto& item : rm::Items.ItemList)
        if (item.BarSlot != NotInBar) item.BarSlot += by;
}

bool SomeItemScrolledLeft() {
    return std::any_of(rm::Items.ItemList.begin(), rm::Items.ItemList.end(),
                       [](const TQItem& item) { return item.BarSlot > NotInBar && item.BarSlot < 0; });
}

} // namespace

// Puts the item behind the last one and scrolls the bar so that it is visible. For an item already
// in the bar only the brightness target changes.
void Items_AddToBar(int index, double brightnessTarget) {
    assert(index >= 0 && index < ItemCount);
    TQItem& item = rm::Items.ItemList[static_cast<size_t>(index)];
    item.InInventory = true;
    item.BrightnessTarget = brightnessTarget;
    // A second slot for the same item would leave a gap in the bar.
    if (item.BarSlot != NotInBar) return;
    // The lower bound makes the first item start at slot 0, whatever value NotInBar has.
    const int slot = std::max(HighestBarSlot() + 1, 0);
    item.BarSlot = slot;
    // Brings the new item to the last visible slot: if it landed two slots past that one, the bar
    // moves by -2.
    if (slot >= VisibleSlots) ShiftBar(-(slot - (VisibleSlots - 1)));
}

void Items_RemoveFromBar(int index) {
    assert(index >= 0 && index < ItemCount);
    TQItem& item = rm::Items.ItemList[static_cast<size_t>(index)];
    item.InInventory = false;
    // Kept because the item's own slot is overwritten before the loop compares the others with it.
    const int old = item.BarSlot;
    // Not in the bar: nothing above it to close up.
    if (old == NotInBar) return;
    item.BarSlot = NotInBar;
    for (auto& other : rm::Items.ItemList)
        if (other.BarSlot != NotInBar && other.BarSlot > old) --other.BarSlot;
    // If the last visible slot is now free and something is hidden on the left, the bar moves one
    // to the right. One step is enough, since one removal frees one slot.
    if (HighestBarSlot() < VisibleSlots - 1 && SomeItemScrolledLeft()) ShiftBar(1);
}

namespace {

constexpr int ThrowHotSpot = 170;
// The order ties each point to a salt: position k - 1 belongs to item 28 + k, so 223 goes with
// item 29 and 234 with item 35.
const int MeasuringHotSpots[7] = {223, 226, 227, 230, 231, 233, 234};
const int Devices[3] = {23, 25, 26};

// The common pool the refusals are drawn from: a spoken line, optionally with an unvoiced
// afterthought.
const TScriptSequenceArray UseRefusalPool[6] = {
    {"TURNSPEAK_Das funktioniert so nicht._itemref1.ogg_1500_6000"},
    {"TURNSPEAK_Das bringt nichts._itemref2.ogg_1300_6000"},
    {"TURNSPEAK_Nein._itemref3.ogg_800_6000", "SPEAK_Das ergibt keinen Sinn._NULL_1500_6000"},
    {"TURNSPEAK_Wozu sollte das gut sein?_itemref4.ogg_1500_6000"},
    {"TURNSPEAK_Das klappt nicht._itemref5.ogg_1200_6000"},
    {"TURNSPEAK_Keine gute Idee._itemref6.ogg_1200_6000", "SPEAK_Lieber nicht._NULL_1000_6000"},
};
// QueueNextRefusal counts to 3 here and to 6 in the pool above with written-out numbers, which
// have to change together with the pool sizes.
const TScriptSequenceArray GiveRefusalPool[3] = {
    {"TURNSPEAK_Das will bestimmt niemand haben._itemgref1.ogg_1800_6000"},
    {"TURNSPEAK_Das behalte ich lieber._itemgref2.ogg_1500_6000"},
    {"TURNSPEAK_Nein, das gebe ich nicht her._itemgref3.ogg_1700_6000",
     "SPEAK_Wer weiß, wofür ich es noch brauche._NULL_2000_6000"},
};

// Does no range check. An index that comes from outside has to pass ValidItem first.
TQItem& ItemAt(int index) {
    return rm::Items.ItemList[static_cast<size_t>(index)];
}

// The bad item indices and hot-spot numbers reported since the items were set up. Some
// callers run at every pointer move, so each bad number is reported once, not at every call.
std::set<int> ReportedItems, ReportedHotSpots;

// The set of reported numbers is shared by all callers, so an index reported for one action is not
// reported again for another. The value -1, nothing held, fails the test as well.
bool ValidItem(int index, const char* what) {
    if (index >= 0 && index < ItemCount) return true;
    if (ReportedItems.insert(index).second)
        plat::Warning(std::string("Inventory: ") + what + ": item index " + std::to_string(index) +
                      " is outside 0-50; ignored");
    return false;
}

// A script array has a fixed size and leaves its unused places empty; those are skipped here.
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
    // Sets texts, refusals and pictures only. Hot-spot and item entries are left as they are, so
    // the order of Define and UseOn for one item does not matter.
    TQItem& item = ItemAt(index);
    item.Name = name;
    // Both texts end with a space because the name of the target is appended to them: "Benutze
    // Schlauch mit " and then the other name.
    item.UseWithText = "Benutze " + shortName + " mit ";
    item.GiveToText = "Gib " + shortName + " an ";
    // Each item gets its own copy of the pools and has its own counters, so refusals of one item
    // do not advance those of another.
    std::copy(std::begin(UseRefusalPool), std::end(UseRefusalPool), item.UseRefusals.begin());
    std::copy(std::begin(GiveRefusalPool), std::end(GiveRefusalPool), item.GiveRefusals.begin());
    if (loadPictures) {
        // The loader fills a slot, while the item keeps its two pictures as separate fields; hence
        // the copy in and back out.
        TPictureSlot slot{item.Picture, item.AlphaPicture};
        LoadItemPicture(slot, picture);
        item.Picture = slot.Picture;
        item.AlphaPicture = slot.Alpha;
    }
}

// Writes to a fixed place and replaces what was there, so the entries of one item need different
// numbers. Gaps are allowed.
void UseOn(int index, int entry, int hotSpot, TScriptSequenceArray script, const std::string& useText = {}) {
    TUsable_HotSpot& e = ItemAt(index).UsableHotSpots[static_cast<size_t>(entry)];
    e.HotSpotNr = hotSpot;
    e.UseText = useText;
    e.Script = std::move(script);
}

// The number picks the decision and need not be the item's own: Throw(28, 1, 28) gives
// "SCRIPTRIDDLEDECISION_33_28", while item 36 passes 2.
void Throw(int index, int entry, int number) {
    UseOn(index, entry, ThrowHotSpot, {"SCRIPTRIDDLEDECISION_33_" + std::to_string(number)},
          "Wirf es in die Öffnung");
}

// Device 23 with salt 29 gives "PROC_MESSGERAETSALZKOMBINATION_23_29". The device always comes
// first, whichever of the two is held.
std::string MeasuringLine(int device, int salt) {
    return "PROC_MESSGERAETSALZKOMBINATION_" + std::to_string(device) + "_" + std::to_string(salt);
}

// An entry works in one direction only, because Items_Combine searches the held item's list. A
// pair that should work both ways needs an entry on each side, as devices and salts have.
void CombinesWith(int index, int entry, int other, TScriptSequenceArray script) {
    TUsable_Item& e = ItemAt(index).UsableItems[static_cast<size_t>(entry)];
    e.ItemNr = other;
    e.Script = std::move(script);
}

// The devices 23, 25 and 26 measure the salts at the seven sampling points and in the hand.
void DefineDevice(int device, int firstEntry, bool withDecision) {
    // For k = 1 the device gets hot spot 223 and salt 29, for k = 7 hot spot 234 and salt 35.
    for (int k = 1; k <= 7; ++k) {
        TScriptSequenceArray script{};
        if (withDecision)
            script = {"SCRIPTRIDDLEDECISION_39_" + std::to_string(k), MeasuringLine(device, 28 + k)};
        else
            script = {MeasuringLine(device, 28 + k)};
        // firstEntry leaves room for entries of the device's own. Item 23 has one at 0 and passes
        // 1, so its sampling points take 1 to 7; item 25 has none and takes 0 to 6.
        UseOn(device, firstEntry + k - 1, MeasuringHotSpots[k - 1], script, "Untersuche Salz mit Messgerät");
        // With a salt from the bar only the measuring line is queued, never the decision line of
        // the sampling point.
        CombinesWith(device, k - 1, 28 + k, {MeasuringLine(device, 28 + k)});
    }
}

// All four edges belong to the box.
bool InBox(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}
// Slot 0 spans x 160 to 207 and slot 1 starts at 210, so the two columns between them hit no slot.
// DrawBar uses the same 160 + 50 * slot; change both together.
bool InSlot(int x, int y, int slot) {
    return InBox(x, y, 160 + 50 * slot, 2, 207 + 50 * slot, 42);
}
// The top of -11 is the y at which DrawBar places the arrow, partly above the screen.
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

// The counters start from 1, hence the - 1 for the array. After the last refusal the remainder
// brings them back: 6 % 6 + 1 is 1. A counter of 0 would index before the array.
void QueueNextRefusal(TQItem& item, bool give) {
    if (give) {
        Queue(item.GiveRefusals[static_cast<size_t>(item.NextGiveRefusal - 1)]);
        item.NextGiveRefusal = item.NextGiveRefusal % 3 + 1;
    } else {
        Queue(item.UseRefusals[static_cast<size_t>(item.NextUseRefusal - 1)]);
        item.NextUseRefusal = item.NextUseRefusal % 6 + 1;
    }
}

// The bar's text for a pointer at (px, py): the name of the item under it, empty for the held
// item's own slot, with an item held the use text for the two; the last slot that matches wins.
std::string HoverText(int px, int py) {
    std::string text;
    // A negative value means nothing is held. One beyond the items leaves the text empty instead
    // of reading past the list.
    const int held = rm::Items.HeldItem;
    for (int slot = 0; slot < VisibleSlots; ++slot)
        for (int j = 0; j < ItemCount; ++j) {
            const TQItem& item = ItemAt(j);
            if (item.BarSlot != slot || !InSlot(px, py, slot)) continue;
            if (held < 0)
                text = item.Name;
            else if (j == held)
                text.clear();
            else if (held < ItemCount)
                text = ItemAt(held).UseWithText + item.Name;
        }
    return text;
}

bool CoinPressHeld() {
    return global::GameConfig.Scheme == 2 && rm::VerbCoin.ButtonHeld;
}

// One routine for the three schemes: they differ in the arrow cursor and, for the verb coin,
// in where the pointer counts while a press is held.
void DrawBar(int px, int py, int arrowCursor, bool coin) {
    // During a held verb-coin press the hover text stays frozen, the highlighted slot follows the
    // coin's stored position instead of the pointer, and the arrows do not light up.
    const bool pressHeld = coin && rm::VerbCoin.ButtonHeld;
    if (!pressHeld) rm::ItemMouseOverText = HoverText(px, py);
    const auto& pics = rm::Items.BarPictures;
    const int held = rm::Items.HeldItem;
    // Compatible items turn green only while the option and the overlay are both on and an item is
    // held.
    const bool green = global::GameConfig.HelpCombinations && rm::HelpOverlay && held >= 0;
    for (int slot = 0; slot < VisibleSlots; ++slot) {
        const int x = 160 + 50 * slot;
        for (int j = 0; j < ItemCount; ++j) {
            const TQItem& item = ItemAt(j);
            // A slot without an item draws nothing, not even a background.
            if (item.BarSlot != slot) continue;
            const bool under =
                pressHeld ? InSlot(rm::VerbCoin.X, rm::VerbCoin.Y, slot) : InSlot(px, py, slot);
            const bool greenHere = green && CombinesWithHeld(j);
            if (!under) {
                // Backgrounds by index: 0 plain, 1 under the pointer, 2 green, 3 green under the
                // pointer. The held item's slot shows its background without the picture.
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
        }
    }
    // normal is the index of the unlit arrow, with the lit one directly after it: 4 and 5 for
    // left, 6 and 7 for right. The cursor changes over an arrow even during a held press; only the
    // lighting waits.
    auto arrow = [&](bool show, int x, bool over, int normal) {
        if (!show) return;
        const bool lit = over && !pressHeld;
        if (over) rm::CursorKind = arrowCursor;
        gfxWrapper::DrawSpriteUnlit(x, -11, pics[static_cast<size_t>(normal + (lit ? 1 : 0))].Picture);
    };
    arrow(Items_CanScrollLeft(), 105, InLeftArrow(px, py), 4);
    arrow(Items_CanScrollRight(), 550, InRightArrow(px, py), 6);
}

// A look: the hero's TURNSPEAK line with the voice of the whole look, then his afterthoughts as
// SPEAK lines that the same voice file goes on speaking. Each text comes with its duration.
struct Said {
    // Underscores separate the fields of a script line, so the text must not contain one.
    const char* Text;
    int Ms;
};
// One text gives one line, such as "TURNSPEAK_Ein Stück alter
// Gartenschlauch._itemlook06.ogg_3000_6000". There must not be more texts than the array has
// places.
TScriptSequenceArray Look(const std::string& voice, std::initializer_list<Said> lines) {
    TScriptSequenceArray out{};
    std::size_t k = 0;
    for (const Said& l : lines) {
        out[k] = (k == 0 ? "TURNSPEAK_" : "SPEAK_") + std::string(l.Text) + "_" + (k == 0 ? voice : "NULL") +
                 "_" + std::to_string(l.Ms) + "_6000";
        ++k;
    }
    return out;
}

TScriptSequenceArray LookLines(int index) {
    // The stones share three looks, each with the voice of its lowest index; every salt tells
    // the crust it was scraped from.
    if (index >= 7 && index <= 18) {
        static const Said stones[3] = {{"Ein kleiner grüner Olivin.", 2600},
                                       {"Ein Olivin, grün wie Flaschenglas.", 3200},
                                       {"Ein funkelnder Olivin. Hübsch.", 2900}};
        // Indices 7, 10, 13 and 16 share the first look. Index 12 gives (12 - 7) % 3 = 2, so the
        // third text with "itemlook09.ogg".
        const int family = (index - 7) % 3;
        return Look("itemlook0" + std::to_string(7 + family) + ".ogg", {stones[family]});
    }
    if (index >= 29 && index <= 35) {
        static const Said salts[7] = {{"Schneeweißes Salz aus der alten Saline.", 3400},
                                      {"Grobes, graues Salz. Sieht harmlos aus.", 3400},
                                      {"Salz mit einem rosa Schimmer.", 2700},
                                      {"Rosa Salz, fein wie Puderzucker.", 3000},
                                      {"Eine Probe der dünnen Salzschicht.", 3100},
                                      {"Gelbliches Salz, direkt unter dem Rohr gekratzt.", 4200},
                                      {"Salz mit grauen Körnern.", 2400}};
        // Here each index has its own voice: 31 takes the third text and "itemlook31.ogg".
        return Look("itemlook" + std::to_string(index) + ".ogg", {salts[index - 29]});
    }
    switch (index) {
    case 0:
        return Look("itemlook00.ogg", {{"Die Schlüsselkarte für mein Zimmer. Nummer vierzehn.", 4500},
                                       {"Hoffentlich funktioniert sie besser als die Heizung.", 4500}});
    case 1: {
        TScriptSequenceArray l = Look(
            "itemlook01.ogg", {{"Der Umschlag vom Anwalt.", 2500}, {"Dann wollen wir mal sehen …", 2700}});
        // Looking at the envelope also changes the inventory: the lines hide item 1, brighten
        // items 2 and 3, the money and the photo, with a sound each, and end with a decision.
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
        // The offset 2 skips the two spoken lines above. Another spoken line there needs a higher
        // offset, or it would be overwritten.
        std::copy(std::begin(opens), std::end(opens), l.begin() + 2);
        return l;
    }
    case 2:
        return Look("itemlook02.ogg", {{"Fünftausend Euro Vorschuss.", 2700},
                                       {"Für das Nebeltal ein kleines Vermögen.", 3500}});
    case 3:
        return Look("itemlook03.ogg",
                    {{"Lorena. Rote Locken, Sommersprossen, ein entschlossener Blick.", 5200},
                     {"So sieht jemand aus, der nicht gefunden werden will.", 4500}});
    case 4:
        return Look(
            "itemlook04.ogg",
            {{"Vom Schachturnier des Hotels: der alte Herr von der Terrasse und eine junge Frau mit roten "
              "Locken.",
              7800},
             {"Die beiden verstehen sich offenbar gut.", 3600}});
    case 5:
        return Look("itemlook05.ogg", {{"Meine Karte. Jetzt öffnet sie auch Zimmer zwölf.", 4200}});
    case 6:
        return Look("itemlook06.ogg", {{"Ein Stück alter Gartenschlauch.", 3000}});
    case 21:
        return Look("itemlook21.ogg",
                    {{"Schwarzer Lavastein mit gelben Adern. Dieses Gelb ist nicht natürlich.", 5800}});
    case 22:
        return Look("itemlook22.ogg", {{"Eine Diskette: „Messreihe Geysirfeld – L.“", 3800},
                                       {"Wer benutzt heute noch Disketten?", 3100}});
    case 23:
        return Look("itemlook23.ogg", {{"Der Salzanalysator, den der alte Herr gebaut hat.", 4300},
                                       {"Eine Probenkammer, ein Display und zwei Knöpfe.", 4100},
                                       {"Das Display bleibt dunkel.", 2600},
                                       {"Vielleicht muss man es irgendwie einschalten.", 4000}});
    case 24:
        return Look("itemlook24.ogg", {{"Lorenas Probenzylinder, randvoll mit Geysirwasser.", 4400}});
    case 25:
        return Look("itemlook25.ogg", {{"Das Messgerät. Jetzt leuchtet das Display.", 3800},
                                       {"Es wartet auf eine Salzprobe.", 2800},
                                       {"Oben kommt das Salz hinein.", 2700},
                                       {"Dann zeigt es an, was drin ist.", 3000}});
    case 26:
        return Look("itemlook26.ogg",
                    {{"Das Ergebnis: „Cadmium – Grenzwert zwanzigfach überschritten.“", 5200}});
    case 27:
        return Look("itemlook27.ogg", {{"Eine Flasche Trinkwasser aus dem Besucherzentrum.", 4300}});
    case 28:
        return Look("itemlook28.ogg", {{"Eine rostige Eisenstange. Schwer, aber praktisch.", 4300}});
    case 36:
        return Look("itemlook36.ogg", {{"Fast fünftausend Euro.", 2300},
                                       {"Ein paar Münzen liegen jetzt im Museumskeller.", 4100}});
    // Indices without a look, such as 19 and 20, give an empty array, and Queue then adds nothing.
    default:
        return {};
    }
}

} // namespace

// Expects an index from 7 to 18, which selects the pictures items_Olivin1 to items_Olivin12.
void Items_InitStone(int index, bool loadPictures) {
    Define(index, "Olivin", "Olivin", "items_Olivin" + std::to_string(index - 6), loadPictures);
    UseOn(index, 0, 182, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_24_3"}, "Gib Olivin an Händler");
    Throw(index, 1, index);
}

// Expects an index from 29 to 35 for the pictures items_Salz1 to items_Salz7. Together with
// DefineDevice it makes the measuring work from either side: salt held over device or device over
// salt.
void Items_InitSalt(int index, bool loadPictures) {
    Define(index, "Salzprobe", "Salzprobe", "items_Salz" + std::to_string(index - 28), loadPictures);
    for (int d = 0; d < 3; ++d)
        CombinesWith(index, d, Devices[d], {MeasuringLine(Devices[d], index)});
    // Salt 34 has no entry for the opening, so Items_UseOnHotSpot finds no match for it there.
    if (index != 34) Throw(index, 3, index);
}

// Brings the whole inventory back to its starting state. Without loadPictures the pictures already
// loaded are kept, so the rest can be reset without reading files again.
void Items_Init(bool loadPictures) {
    TQItems& items = rm::Items;
    items.HeldItem = -1;
    // After a reset each bad number may be reported once more.
    ReportedItems.clear();
    ReportedHotSpots.clear();
    if (loadPictures) {
        // DrawBar picks these by position, backgrounds first and then the arrows, so the order
        // must not change.
        static const char* const bar[8] = {"items_back",         "items_backOV",        "items_back_green",
                                           "items_back_greenOV", "items_pfeil_links",   "items_pfeil_linksOV",
                                           "items_pfeil_rechts", "items_pfeil_rechtsOV"};
        for (size_t i = 0; i < 8; ++i)
            LoadItemPicture(items.BarPictures[i], bar[i]);
    }
    for (int i = 0; i < ItemCount; ++i) {
        TQItem& item = ItemAt(i);
        // Takes over just the two pictures and the number. Slots, entries, brightness and refusal
        // counters fall back to the defaults of TQItem, which clears leftovers of an earlier game.
        TQItem fresh;
        fresh.Picture = item.Picture;
        fresh.AlphaPicture = item.AlphaPicture;
        fresh.ItemNumber = i + 1;
        item = fresh;
    }
    const bool lp = loadPictures;
    Define(0, "Keycard", "Keycard", "items_03", lp);
    // Entry 0 stays unused here. Lookups go through the whole list, so the gap does no harm.
    UseOn(0, 1, 24, {"PROC_KEYCARDTUER"}, "Benutze Keycard mit Zimmertür");
    Define(1, "Umschlag", "Umschlag", "items_10", lp);
    Define(2, "Geld", "Geld", "items_02", lp);
    Throw(2, 0, 2);
    Define(3, "Foto von Lorena", "Foto", "items_01", lp);
    // The walk and the turn stand before the DIALOG line, so that the hero is in place when the
    // talk begins.
    UseOn(3, 0, 100, {"ITEMUNPICK_", "WALKTO_595_383", "TURNDIRECTION_SE", "DIALOG_1_92"},
          "Zeige Foto dem Schachspieler");
    UseOn(3, 1, 134, {"ITEMUNPICK_", "WALKTO_554_320", "TURNDIRECTION_SW", "DIALOG_1_168"},
          "Zeige Foto Elio");
    Throw(3, 2, 3);
    Define(4, "Schachfoto", "Schachfoto", "items_05", lp);
    UseOn(4, 0, 100,
          {"ITEMUNPICK_", "WALKTO_595_383", "TURNDIRECTION_SE", "DIALOGVISUAL_23_TRUE",
           "DIALOGVISUAL_129_TRUE", "DIALOGVISUAL_30_TRUE", "DIALOGVISUAL_31_TRUE"},
          "Zeige Schachfoto dem Schachspieler");
    UseOn(4, 1, 125, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_5_2"}, "Zeige Schachfoto der Mechanikerin");
    UseOn(4, 2, 167, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_7_4"},
          "Zeige Schachfoto der Frau mit roten Locken");
    Throw(4, 3, 4);
    // Looks like item 0, with the same picture and short name, but at hot spot 24 it leads to a
    // decision line instead of PROC_KEYCARDTUER.
    Define(5, "Keycard (Zimmer 12)", "Keycard", "items_03", lp);
    UseOn(5, 0, 24, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_4_1"}, "Benutze Keycard mit Zimmertür");
    Throw(5, 1, 5);
    Define(6, "Gartenschlauch", "Schlauch", "items_04", lp);
    UseOn(6, 0, 125, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_5_3"}, "Gib Schlauch an Mechanikerin");
    Throw(6, 1, 6);
    for (int i = 7; i <= 18; ++i)
        Items_InitStone(i, lp);
    // Indices 19 and 20 get no definition and keep the defaults.
    Define(21, "Lavastein", "Lavastein", "items_Lavastein", lp);
    UseOn(21, 0, 167, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_7_3"}, "Gib Lavastein an Lorena");
    Define(22, "Diskette", "Diskette", "items_Diskette", lp);
    UseOn(22, 0, 167, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_7_6"}, "Gib Diskette an Lorena");
    Define(23, "Messgerät", "Messgerät", "items_Messgeraet", lp);
    UseOn(23, 0, 100, {"ITEMUNPICK_", "WALKTO_595_383", "TURNDIRECTION_SE", "DIALOG_1_101"},
          "Zeige Messgerät dem Schachspieler");
    DefineDevice(23, 1, true);
    Define(24, "Probenzylinder", "Zylinder", "items_Probenzylinder", lp);
    UseOn(24, 0, 167, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_7_7"}, "Gib Zylinder an Lorena");
    Define(25, "Messgerät (eingeschaltet)", "Messgerät", "items_Messgeraet_aktiv", lp);
    DefineDevice(25, 0, true);
    Define(26, "Messgerät mit Analyse", "Messgerät", "items_Messgeraet_Salz_gefunden", lp);
    UseOn(26, 0, 167, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_7_5"}, "Gib Messgerät an Lorena");
    // Without the decision line: at the sampling points this device queues only the measuring
    // line.
    DefineDevice(26, 1, false);
    Define(27, "Wasserflasche", "Wasserflasche", "items_wasserflasche", lp);
    UseOn(27, 0, 180, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_31_4"}, "Gieße Wasser ins Loch");
    UseOn(27, 1, 181, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_31_5"}, "Gieße Wasser ins Loch");
    UseOn(27, 2, 210, {"ITEMUNPICK_", "SCRIPTRIDDLEDECISION_31_6"}, "Gieße Wasser ins Loch");
    Throw(27, 3, 27);
    Define(28, "Eisenstange", "Eisenstange", "items_eisenstange", lp);
    UseOn(28, 0, 225, {"PROC_EISENSTANGE"}, "Stochere mit Eisenstange im Sand");
    Throw(28, 1, 28);
    for (int i = 29; i <= 35; ++i)
        Items_InitSalt(i, lp);
    Define(36, "Restgeld", "Geld", "items_fast5000Euro", lp);
    // Passes 2, the number of the item "Geld", so both kinds of money run the same decision at the
    // opening.
    Throw(36, 0, 2);
}

bool Items_CanScrollLeft() {
    return SomeItemScrolledLeft();
}

// Counts visible items and those further right. As the slots have no gaps, more than VisibleSlots
// of them means that at least one lies beyond the right end.
bool Items_CanScrollRight() {
    return std::count_if(rm::Items.ItemList.begin(), rm::Items.ItemList.end(),
                         [](const TQItem& item) { return item.BarSlot >= 0; }) > VisibleSlots;
}

// index is written only on a hit and keeps its old value when the result is false.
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

// Scheme 1 and any unknown value take the simple bar.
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

void Items_UpdateHoverText(int px, int py) {
    // While a verb-coin press is held the bar keeps the text of the pressed item.
    if (!CoinPressHeld()) rm::ItemMouseOverText = HoverText(px, py);
}

// Only items in the inventory fade; one outside it keeps its brightness until it is added again.
void Items_FadeStep(int index, unsigned elapsedMs) {
    if (!ValidItem(index, "brightness step")) return;
    TQItem& item = ItemAt(index);
    if (!item.InInventory || item.Brightness == item.BrightnessTarget) return;
    item.Brightness = rm::BrightnessStep(item.Brightness, item.BrightnessTarget, elapsedMs);
}

const std::array<std::string, 5>& ItemTalkRefusals() {
    static const std::array<std::string, 5> lines = {
        "TURNSPEAK_Mit Gegenständen rede ich nicht._itemtalk1.ogg_1800_6000",
        "TURNSPEAK_Es antwortet nicht._itemtalk2.ogg_1200_6000",
        "TURNSPEAK_Das wäre ein kurzes Gespräch._itemtalk3.ogg_1800_6000",
        "TURNSPEAK_Hallo? Nein, nichts._itemtalk4.ogg_1600_6000",
        "TURNSPEAK_Ich sollte nicht mit Dingen reden._itemtalk5.ogg_1800_6000",
    };
    return lines;
}

// Handles slots first, then the arrows, and last a click that hit neither. With nothing held,
// scheme 2 has no action for a slot here; an item in hand is combined or put down the same way in
// all schemes.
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
                    // In scheme 3 the primary button follows ChangeVerb: 0 looks, 1 takes the item
                    // in hand, and other values make the hero refuse to talk to it.
                    if (!primary) {
                        rm::Items.HeldItem = -1;
                    } else if (QGame2Form.ChangeVerb == 0) {
                        Items_Look(j);
                    } else if (QGame2Form.ChangeVerb == 1) {
                        rm::Items.HeldItem = j;
                    } else {
                        int& r = QGame2Form.RefusalIndex;
                        // The index lives in the form, so it is brought into 0 to 4 before use.
                        // The step below then runs through the five lines and returns from 4 to 0.
                        r = std::clamp(r, 0, 4);
                        QGame2Form.LBActionScripts.Add(ItemTalkRefusals()[static_cast<size_t>(r)]);
                        r = (r + 1) % 5;
                    }
                }
            } else if (j == held) {
                // Clicking the held item's own slot puts it down. handled may stay false, since
                // the last test then finds nothing held.
                rm::Items.HeldItem = -1;
            } else {
                Items_Combine(j);
                handled = true;
            }
        }
    if (Items_CanScrollLeft() && InLeftArrow(x, y)) {
        // Adding 1 brings the item just left of the bar into slot 0. The right arrow does the
        // opposite, and as the two boxes lie apart, one click cannot trigger both.
        ShiftBar(1);
        QGame2Form.LBActionScripts.Add("PLAYSFX_InventarMove.ogg");
        handled = true;
    }
    if (Items_CanScrollRight() && InRightArrow(x, y)) {
        ShiftBar(-1);
        QGame2Form.LBActionScripts.Add("PLAYSFX_InventarMove.ogg");
        handled = true;
    }
    // A click that nothing above has used puts the held item down.
    if (!handled && rm::Items.HeldItem >= 0) rm::Items.HeldItem = -1;
}

void Items_Look(int index) {
    if (ValidItem(index, "look")) Queue(LookLines(index));
}

// Needs a held item; without one the check reports the index and nothing is queued. Holding 23 and
// clicking 29 queues the measuring line, while a pair without an entry gets the held item's next
// refusal.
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
// Like ValidItem it reports each bad number once, whichever action asked. Callers must test the
// result for null.
const TQHotSpot* HotSpotFor(int clickId, const char* what) {
    if (decltype(rm::HotSpots)::InRange(clickId)) return &rm::HotSpots[clickId];
    if (ReportedHotSpots.insert(clickId).second)
        plat::Warning(std::string("Inventory: ") + what + ": hot spot " + std::to_string(clickId) +
                      " is outside 1-20; ignored");
    return nullptr;
}
} // namespace

// Called for both phases of a click. A matching entry queues its script on "MOUSEUP" only, but it
// counts as matched on the press too, so that the press does not put the item away.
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
    // Without a match, hot spots with these cursors answer with a refusal, from the give pool for
    // a person and the use pool otherwise. With any other cursor the item is put away.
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
    // Hot spot 1 never shows a use text. Cursor 12 counts here but not in Items_UseOnHotSpot,
    // where an unmatched item is put away over it.
    if ((c == 1 || c == 2 || c == 12 || c == 15) && clickId > 1) {
        // The general text, such as "Gib Foto an " with the person's name, stands only if no entry
        // matches. An entry's own text replaces it completely.
        std::string text = (h->Person ? item.GiveToText : item.UseWithText) + h->Text;
        // The last matching entry wins here, while Items_UseOnHotSpot runs the first, so an item
        // should list each hot spot once.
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
