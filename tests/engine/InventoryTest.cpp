// The inventory headless: the bar's draw calls and scrolling, the brightness fade, clicks that
// pick up, drop and combine items, a held item used on hot spots, and the refusal rotation.
// Pictures are not loaded; the tests give the slots numbers of their own to tell draws apart.
#include "engine/ScriptFixture.h"
#include "engine/gfxWrapper.h"

#include <algorithm>

namespace {

constexpr int Back = 900, BackOV = 901, Green = 902, Left = 904, Right = 906, RightOV = 907;

class InventoryTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        QItems::Items_Init(false);
        for (int i = 0; i < 8; ++i)
            rm::Items.BarPictures[static_cast<size_t>(i)].Picture = Back + i;
        for (int i = 0; i < QItems::ItemCount; ++i)
            Item(i).Picture = 100 + i;
        global::GameConfig.Scheme = 1;
        global::GameConfig.PrimaryButton = 0;
        global::GameConfig.SecondaryButton = 1;
        rm::HotSpots = {};
    }
    void TearDown() override {
        gfxWrapper::SetCallRecorder(nullptr);
        rm::HotSpots = {};
        rm::ItemMouseOverText.clear();
        rm::HelpOverlay = false;
        global::GameConfig.HelpCombinations = false;
        ScriptFixture::TearDown();
    }
    static TQItem& Item(int i) { return rm::Items.ItemList[static_cast<size_t>(i)]; }
    // Puts the items into the bar one after the other, as the scripts do.
    static void Add(std::initializer_list<int> items) {
        for (int i : items)
            QItems::Items_AddToBar(i, 255);
    }
    std::vector<std::string> DrawBar(int x, int y) {
        std::vector<std::string> calls;
        gfxWrapper::SetCallRecorder(&calls);
        QItems::Items_DrawBar(x, y);
        gfxWrapper::SetCallRecorder(nullptr);
        return calls;
    }
    static std::string Sprite(int x, int y, int slot, double brightness) {
        char b[96];
        std::snprintf(b, sizeof b, "DrawSprite %d %d %d -1 0 %.1f", x, y, slot, brightness);
        return b;
    }
    static bool Has(const std::vector<std::string>& calls, const std::string& line) {
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
    static void HotSpot(int clickId, int number, int cursor, bool person, const std::string& text = "Tür") {
        TQHotSpot& h = rm::HotSpots[clickId];
        h.Id = clickId;
        h.Number = number;
        h.Cursor = cursor;
        h.Person = person;
        h.Text = text;
        h.Active = true;
    }
    static int SlotX(int slot) { return 160 + 50 * slot + 10; }
};

TEST_F(InventoryTest, InitDefinesTheItemsAndKeepsPictures) {
    rm::Items.HeldItem = 3;
    Item(0).NextUseRefusal = 4;
    QItems::Items_Init(false);
    EXPECT_EQ(rm::Items.HeldItem, -1);
    EXPECT_EQ(Item(0).NextUseRefusal, 1);
    EXPECT_EQ(Item(0).Picture, 100);
    EXPECT_EQ(Item(50).ItemNumber, 51);
    EXPECT_EQ(Item(0).UsableHotSpots[0].HotSpotNr, -1); // the key card's entry 0 stays free
    EXPECT_EQ(Item(0).UsableHotSpots[1].HotSpotNr, 24);
    EXPECT_TRUE(Item(19).Name.empty());
    EXPECT_EQ(Item(34).UsableHotSpots[3].HotSpotNr, -1); // the one salt that cannot be thrown
    EXPECT_EQ(Item(35).UsableHotSpots[3].Script[0], "SCRIPTRIDDLEDECISION_33_35");
    EXPECT_EQ(Item(12).UsableHotSpots[1].Script[0], "SCRIPTRIDDLEDECISION_33_12");
    EXPECT_TRUE(Item(2).UseWithText.starts_with("Benutze ") && Item(2).UseWithText.ends_with(" mit "));
    EXPECT_TRUE(Item(2).GiveToText.starts_with("Gib ") && Item(2).GiveToText.ends_with(" an "));
}

TEST_F(InventoryTest, BarWithNoEightAndNineItemsAndScrolling) {
    EXPECT_TRUE(DrawBar(0, 300).empty());

    Add({0, 1, 2, 3, 4, 5, 6, 7});
    auto calls = DrawBar(0, 300);
    EXPECT_EQ(calls.size(), 16u);
    EXPECT_TRUE(Has(calls, Sprite(160, 2, Back, 256)));
    EXPECT_TRUE(Has(calls, Sprite(510, 2, 107, 0)));
    EXPECT_FALSE(QItems::Items_CanScrollLeft() || QItems::Items_CanScrollRight());

    Add({8}); // the ninth scrolls the bar so that it shows
    EXPECT_EQ(Item(8).BarSlot, 7);
    EXPECT_EQ(Item(0).BarSlot, -1);
    calls = DrawBar(0, 300);
    EXPECT_TRUE(Has(calls, Sprite(105, -11, Left, 256)));
    EXPECT_FALSE(Has(calls, Sprite(550, -11, Right, 256)));

    QItems::Items_ClickBar(120, 10, 0); // left arrow
    EXPECT_EQ(Item(0).BarSlot, 0);
    EXPECT_EQ(Item(8).BarSlot, 8);
    EXPECT_EQ(Queued(), std::vector<std::string>{"PLAYSFX_InventarMove.ogg"});
    calls = DrawBar(560, 10);
    EXPECT_TRUE(Has(calls, Sprite(550, -11, RightOV, 256)));
    EXPECT_FALSE(Has(calls, Sprite(105, -11, Left, 256)));
    EXPECT_EQ(rm::CursorKind, 2);

    QItems::Items_ClickBar(560, 10, 0); // right arrow
    EXPECT_EQ(Item(0).BarSlot, -1);
    EXPECT_TRUE(QItems::Items_CanScrollLeft());
    EXPECT_FALSE(QItems::Items_CanScrollRight());
    QItems::Items_ClickBar(560, 10, 0); // no right arrow now: nothing moves
    EXPECT_EQ(Item(0).BarSlot, -1);
}

TEST_F(InventoryTest, PointerOverSlotsAndTheHeldItemsSlot) {
    Add({0, 2, 3});
    Item(2).Brightness = 128;
    auto calls = DrawBar(SlotX(1), 20);
    EXPECT_TRUE(Has(calls, Sprite(210, 2, BackOV, 256)));
    EXPECT_TRUE(Has(calls, Sprite(210, 2, 102, 128)));
    EXPECT_EQ(rm::ItemMouseOverText, Item(2).Name);
    EXPECT_EQ(rm::CursorKind, 2);

    rm::Items.HeldItem = 2;
    calls = DrawBar(SlotX(1), 20);
    EXPECT_FALSE(Has(calls, Sprite(210, 2, 102, 128))); // the held item's slot looks empty
    EXPECT_TRUE(Has(calls, Sprite(210, 2, Back, 256)));
    EXPECT_EQ(rm::ItemMouseOverText, "");
    DrawBar(SlotX(2), 20);
    EXPECT_EQ(rm::ItemMouseOverText, Item(2).UseWithText + Item(3).Name);
    DrawBar(SlotX(2), 100);
    EXPECT_EQ(rm::ItemMouseOverText, "");

    // The combination help: green behind what the held item combines with.
    Add({29});
    rm::Items.HeldItem = 23;
    global::GameConfig.HelpCombinations = true;
    rm::HelpOverlay = true;
    calls = DrawBar(0, 300);
    EXPECT_TRUE(Has(calls, Sprite(310, 2, Green, 256)));
    EXPECT_TRUE(Has(calls, Sprite(160, 2, Back, 256)));
}

TEST_F(InventoryTest, CoinAndChangingVerbBars) {
    Add({0, 2, 3, 4, 5, 6, 7, 8});
    Item(9).BarSlot = 8; // a ninth beyond the right edge: the right arrow shows
    rm::VerbCoin = TVerbCoin{};

    // The coin bar, a press held on slot 1: that slot stays under the pointer wherever the
    // pointer goes, the hover text stays as the press left it, and no arrow lights.
    global::GameConfig.Scheme = 2;
    rm::VerbCoin.ButtonHeld = true;
    rm::VerbCoin.X = SlotX(1);
    rm::VerbCoin.Y = 20;
    rm::ItemMouseOverText = "Kabel";
    rm::CursorKind = 1;
    auto calls = DrawBar(560, 10);
    EXPECT_TRUE(Has(calls, Sprite(210, 2, BackOV, 256)));
    EXPECT_TRUE(Has(calls, Sprite(160, 2, Back, 256)));
    EXPECT_TRUE(Has(calls, Sprite(550, -11, Right, 256)));
    EXPECT_FALSE(Has(calls, Sprite(550, -11, RightOV, 256)));
    EXPECT_EQ(rm::ItemMouseOverText, "Kabel");
    EXPECT_EQ(rm::CursorKind, 2);
    // Released: the pointer counts again, as in the simple bar.
    rm::VerbCoin.ButtonHeld = false;
    calls = DrawBar(SlotX(0), 20);
    EXPECT_TRUE(Has(calls, Sprite(160, 2, BackOV, 256)));
    EXPECT_TRUE(Has(calls, Sprite(210, 2, Back, 256)));
    EXPECT_EQ(rm::ItemMouseOverText, Item(0).Name);

    // The changing-verb bar: the highlighted cursor without object over an arrow, the plain
    // highlight over an item; a held button means nothing here.
    global::GameConfig.Scheme = 3;
    rm::VerbCoin.ButtonHeld = true;
    calls = DrawBar(560, 10);
    EXPECT_TRUE(Has(calls, Sprite(550, -11, RightOV, 256)));
    EXPECT_EQ(rm::CursorKind, 15);
    EXPECT_EQ(rm::ItemMouseOverText, "");
    DrawBar(SlotX(2), 20);
    EXPECT_EQ(rm::CursorKind, 2);
    EXPECT_EQ(rm::ItemMouseOverText, Item(3).Name);
    rm::VerbCoin = TVerbCoin{};
}

TEST_F(InventoryTest, BrightnessFadesAQuarterUnitPerMillisecond) {
    Add({5});
    for (int i = 0; i < 4; ++i)
        QItems::Items_FadeStep(5, 255);
    EXPECT_DOUBLE_EQ(Item(5).Brightness, 255);
    QItems::Items_Init(false);
    Add({5});
    QItems::Items_FadeStep(5, 100);
    EXPECT_DOUBLE_EQ(Item(5).Brightness, 25);
    QItems::Items_FadeStep(5, 5000);
    EXPECT_DOUBLE_EQ(Item(5).Brightness, 255); // clamped at the top
    Item(5).BrightnessTarget = 0;
    QItems::Items_FadeStep(5, 1000);
    EXPECT_DOUBLE_EQ(Item(5).Brightness, 5);
    QItems::Items_FadeStep(5, 1000);
    EXPECT_DOUBLE_EQ(Item(5).Brightness, 0);
    // Only items the player has fade, though a bar slot alone draws.
    Item(6).BarSlot = 1;
    Item(6).BrightnessTarget = 255;
    QItems::Items_FadeStep(6, 100);
    EXPECT_DOUBLE_EQ(Item(6).Brightness, 0);
}

TEST_F(InventoryTest, TakingAnItemAndPuttingItBack) {
    Add({0, 2});
    QItems::Items_ClickBar(SlotX(1), 20, 1);
    EXPECT_EQ(rm::Items.HeldItem, 2);
    QItems::Items_ClickBar(SlotX(1), 20, 0); // its own slot: dropped, nothing combined
    EXPECT_EQ(rm::Items.HeldItem, -1);
    EXPECT_TRUE(Queued().empty());

    QItems::Items_ClickBar(SlotX(0), 20, 1);
    QItems::Items_ClickBar(SlotX(5), 20, 0); // an empty slot
    EXPECT_EQ(rm::Items.HeldItem, -1);

    QItems::Items_ClickBar(SlotX(0), 20, 0); // the primary button looks
    ASSERT_FALSE(Queued().empty());
    EXPECT_TRUE(Queued()[0].starts_with("TURNSPEAK_"));

    // The verb coin picks up with its own handlers; the bar click does nothing there.
    QGame2Form.LBActionScripts.Clear();
    global::GameConfig.Scheme = 2;
    QItems::Items_ClickBar(SlotX(0), 20, 1);
    QItems::Items_ClickBar(SlotX(0), 20, 0);
    EXPECT_EQ(rm::Items.HeldItem, -1);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(InventoryTest, ChangingVerbSchemeLooksTakesAndRefusesToTalk) {
    global::GameConfig.Scheme = 3;
    Add({0});
    QGame2Form.ChangeVerb = 2;
    QGame2Form.RefusalIndex = 4;
    QItems::Items_ClickBar(SlotX(0), 20, 0);
    EXPECT_EQ(Queued(), std::vector<std::string>{QItems::ItemTalkRefusals()[4]});
    EXPECT_EQ(QGame2Form.RefusalIndex, 0);
    QGame2Form.ChangeVerb = 1;
    QItems::Items_ClickBar(SlotX(0), 20, 0);
    EXPECT_EQ(rm::Items.HeldItem, 0);
    QGame2Form.ChangeVerb = 0;
}

TEST_F(InventoryTest, UsingAHeldItemOnHotSpots) {
    HotSpot(2, 24, 1, false); // the door the key card opens
    HotSpot(3, 50, 2, true);  // a person
    HotSpot(4, 60, 1, false); // a thing
    HotSpot(5, 70, 3, false); // an exit
    rm::Items.HeldItem = 0;

    QItems::Items_UseOnHotSpot(2, "CLICK");
    EXPECT_TRUE(Queued().empty());
    QItems::Items_UseOnHotSpot(2, "MOUSEUP");
    EXPECT_EQ(Queued(), std::vector<std::string>{"PROC_KEYCARDTUER"});
    QGame2Form.LBActionScripts.Clear();

    QItems::Items_UseOnHotSpot(3, "CLICK"); // the refusal answers the release only
    EXPECT_TRUE(Queued().empty());
    QItems::Items_UseOnHotSpot(3, "MOUSEUP");
    EXPECT_EQ(Queued()[0], Item(0).GiveRefusals[0][0]);
    EXPECT_EQ(Item(0).NextGiveRefusal, 2);
    QGame2Form.LBActionScripts.Clear();

    QItems::Items_UseOnHotSpot(4, "CLICK");
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(rm::Items.HeldItem, 0);
    QItems::Items_UseOnHotSpot(4, "MOUSEUP");
    EXPECT_EQ(Queued()[0], Item(0).UseRefusals[0][0]);

    QItems::Items_UseOnHotSpot(5, "CLICK");
    EXPECT_EQ(rm::Items.HeldItem, -1);

    // A script entry's own words replace the composed text.
    rm::Items.HeldItem = 3;
    HotSpot(6, 170, 1, false, "Schacht");
    QItems::Items_ShowUseText(6);
    EXPECT_EQ(rm::MouseOverText, Item(3).UsableHotSpots[2].UseText);
    EXPECT_EQ(rm::CursorKind, 15);
    QItems::Items_ShowUseText(3);
    EXPECT_EQ(rm::MouseOverText, Item(3).GiveToText + "Tür");
}

TEST_F(InventoryTest, UseTextOnFloorExitsAndUpwardExits) {
    rm::Items.HeldItem = 2;
    HotSpot(1, 1, 1, false, "Boden");
    HotSpot(2, 80, 12, false, "Treppe");
    HotSpot(3, 81, 3, false, "Ausgang");
    rm::MouseOverText = "alt";
    QItems::Items_ShowUseText(1);
    EXPECT_EQ(rm::MouseOverText, "");
    EXPECT_EQ(rm::CursorKind, 1);
    QItems::Items_ShowUseText(2);
    EXPECT_EQ(rm::MouseOverText, Item(2).UseWithText + "Treppe");
    QItems::Items_ShowUseText(3);
    EXPECT_EQ(rm::MouseOverText, "");
    EXPECT_EQ(rm::CursorKind, 1);
    QItems::Items_UseOnHotSpot(2, "MOUSEUP"); // shown, yet it drops
    EXPECT_EQ(rm::Items.HeldItem, -1);
}

TEST_F(InventoryTest, CombiningAndTheRefusalRotation) {
    Add({23, 29, 0});
    rm::Items.HeldItem = 23;
    QItems::Items_ClickBar(SlotX(1), 20, 0);
    EXPECT_EQ(Queued(), std::vector<std::string>{"PROC_MESSGERAETSALZKOMBINATION_23_29"});
    EXPECT_EQ(rm::Items.HeldItem, 23);
    QGame2Form.LBActionScripts.Clear();
    rm::Items.HeldItem = 29; // both directions give the same line
    QItems::Items_Combine(23);
    EXPECT_EQ(Queued(), std::vector<std::string>{"PROC_MESSGERAETSALZKOMBINATION_23_29"});

    QGame2Form.LBActionScripts.Clear();
    rm::Items.HeldItem = 0;
    std::vector<std::string> expected;
    for (int n : {0, 1, 2, 3, 4, 5, 0})
        for (const std::string& line : Item(0).UseRefusals[static_cast<size_t>(n)])
            if (!line.empty()) expected.push_back(line);
    for (int i = 0; i < 7; ++i)
        QItems::Items_Combine(i % 2 ? 1 : 2); // the counter is the held item's, not the target's
    EXPECT_EQ(Queued(), expected);
    EXPECT_EQ(Item(0).NextUseRefusal, 2);
}

TEST_F(InventoryTest, TheEnvelopeOpens) {
    QItems::Items_Look(1);
    const auto& q = Queued();
    ASSERT_EQ(q.size(), 12u);
    EXPECT_EQ(q[2], "ITEMHIDE_1");
    EXPECT_EQ(q[11], "SCRIPTRIDDLEDECISION_2_2");
    QGame2Form.LBActionScripts.Clear();
    QItems::Items_Look(19);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(InventoryTest, BadIndicesAreReportedOnceEachAndIgnored) {
    testsupport::CapturedWarnings warnings;
    const struct {
        const char* What;
        int Held;
        void (*Call)();
        const char* Reported; // nullptr: this number was reported before
    } cases[] = {
        {"look at 51", -1, [] { QItems::Items_Look(51); }, "item index 51"},
        {"look at -1", -1, [] { QItems::Items_Look(-1); }, "item index -1"},
        {"brightness of 99", -1, [] { QItems::Items_FadeStep(99, 10); }, "item index 99"},
        {"combine holding 60", 60, [] { QItems::Items_Combine(2); }, "item index 60"},
        {"use text holding 60", 60, [] { QItems::Items_ShowUseText(2); }, nullptr},
        {"use on hot spot 0", 0, [] { QItems::Items_UseOnHotSpot(0, "MOUSEUP"); }, "hot spot 0"},
        {"use on hot spot 21", 0, [] { QItems::Items_UseOnHotSpot(21, "MOUSEUP"); }, "hot spot 21"},
        {"use text on hot spot 21", 0, [] { QItems::Items_ShowUseText(21); }, nullptr},
        {"combine with 51", 0, [] { QItems::Items_Combine(51); }, nullptr},
        {"look at 51 again", -1, [] { QItems::Items_Look(51); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        rm::Items.HeldItem = c.Held;
        const size_t before = warnings.Lines().size();
        c.Call();
        EXPECT_TRUE(Queued().empty());
        EXPECT_EQ(rm::Items.HeldItem, c.Held);
        ASSERT_EQ(warnings.Lines().size(), before + (c.Reported ? 1 : 0));
        if (c.Reported) {
            EXPECT_NE(warnings.Lines().back().find(c.Reported), std::string::npos) << warnings.Lines().back();
        }
    }
}

} // namespace
