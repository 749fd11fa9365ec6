// The click rules of the control models: dialogs chain their rules through twins and groups,
// so a handler that runs too often, too rarely or before the group settled breaks them.
#include "plat/controls.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Radios {
    plat::RadioButton A, B, C;
    plat::RadioGroup Group{&A, &B, &C};
    std::vector<std::string> Log;

    Radios() {
        A.OnClick = [this] { Log.push_back("A" + State()); };
        B.OnClick = [this] { Log.push_back("B" + State()); };
        C.OnClick = [this] { Log.push_back("C" + State()); };
    }
    // The checked state of the three as the handler sees it.
    std::string State() const {
        return std::string(":") + (A.Checked() ? "1" : "0") + (B.Checked() ? "1" : "0") +
               (C.Checked() ? "1" : "0");
    }
};

TEST(Controls, RadioHandlerRunsOnlyWhenTheButtonBecomesChecked) {
    Radios r;
    r.A.SetChecked(true);
    r.A.SetChecked(true); // already checked: no handler
    r.B.UserClick();
    r.B.UserClick();       // a click on the checked one does nothing
    r.B.SetChecked(false); // unchecking runs no handler and leaves none checked
    r.C.SetChecked(false); // unchecking an unchecked one: nothing
    EXPECT_EQ(r.Log, (std::vector<std::string>{"A:100", "B:010"}));
    EXPECT_EQ(r.Group.CheckedButton(), nullptr);
    EXPECT_EQ(r.State(), ":000");
}

TEST(Controls, RadioGroupHasSettledWhenTheHandlerRuns) {
    Radios r;
    r.A.SetChecked(true);
    r.C.SetChecked(true);
    EXPECT_EQ(r.Log.back(), "C:001");
    EXPECT_EQ(r.Group.CheckedButton(), &r.C);
}

TEST(Controls, DisabledOrHiddenControlsIgnoreTheUsersClickButNotCode) {
    Radios r;
    r.A.Enabled = false;
    r.A.UserClick();
    r.B.Visible = false;
    r.B.UserClick();
    EXPECT_EQ(r.State(), ":000");
    r.A.SetChecked(true);
    EXPECT_EQ(r.Log, (std::vector<std::string>{"A:100"}));

    plat::CheckBox box;
    int clicks = 0;
    box.OnClick = [&] { ++clicks; };
    box.Enabled = false;
    box.UserClick();
    EXPECT_FALSE(box.Checked());
    box.SetChecked(true);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 1);

    plat::Button button;
    button.OnClick = [&] { ++clicks; };
    button.Visible = false;
    button.UserClick();
    button.Visible = true;
    button.UserClick();
    EXPECT_EQ(clicks, 2);
    plat::Label plain; // a label nobody made clickable
    plain.UserClick();
}

TEST(Controls, CheckBoxHandlerRunsOnEveryChange) {
    plat::CheckBox box;
    std::vector<bool> seen;
    box.OnClick = [&] { seen.push_back(box.Checked()); };
    box.UserClick();
    box.SetChecked(true); // no change
    box.SetChecked(false);
    box.UserClick();
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

// Twins copy each other from their handlers; the chain stops at the first unchanged control.
TEST(Controls, TwinsStayInStepWithoutEndlessChains) {
    plat::CheckBox tab, wizard;
    int calls = 0;
    tab.OnClick = [&] { ++calls, wizard.SetChecked(tab.Checked()); };
    wizard.OnClick = [&] { ++calls, tab.SetChecked(wizard.Checked()); };
    wizard.UserClick();
    EXPECT_TRUE(tab.Checked());
    EXPECT_EQ(calls, 2);

    plat::RadioButton onA, offA, onB, offB;
    plat::RadioGroup a{&onA, &offA}, b{&onB, &offB};
    calls = 0;
    onA.OnClick = onB.OnClick = [&] { ++calls, onA.SetChecked(true), onB.SetChecked(true); };
    offA.OnClick = offB.OnClick = [&] { ++calls, offA.SetChecked(true), offB.SetChecked(true); };
    offB.UserClick();
    EXPECT_TRUE(offA.Checked());
    EXPECT_FALSE(onA.Checked());
    EXPECT_EQ(calls, 2);
}

TEST(Controls, DropDownListSelection) {
    plat::DropDownList list;
    list.Items = {"Alle", "Center"};
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.Text(), "");
    list.SetItemIndex(1);
    EXPECT_EQ(list.Text(), "Center");
    for (int outside : {2, -1, -5}) {
        list.SetItemIndex(1);
        list.SetItemIndex(outside);
        EXPECT_EQ(list.ItemIndex(), -1) << outside;
    }
}

} // namespace
