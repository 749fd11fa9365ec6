// Models of the standard dialog controls, with the click rules of the toolkit the setup program
// was written for: a radio button's handler runs only when the button becomes checked (by the
// user or by code), after the others of its group were unchecked; a check box's handler runs on
// every change of its state, whoever made it. Views draw these models and pass clicks to them.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace plat {

// What every control has: the name that identifies it and the text it shows.
struct Control {
    std::string Name;
    std::string Caption;
    std::string Hint; // tooltip; empty: none
    bool Enabled = true;
    bool Visible = true;
};

// A push button or a clickable label.
class Button : public Control {
public:
    std::function<void()> OnClick;
    // The user's click: runs OnClick when the control is enabled and visible.
    void UserClick();
};

using Label = Button; // a label is a button that nobody may have made clickable

class CheckBox : public Control {
public:
    std::function<void()> OnClick;

    bool Checked() const { return checked_; }
    // Changes the state; OnClick runs when the state changed.
    void SetChecked(bool value);
    // The user's click: toggles when enabled and visible.
    void UserClick();

private:
    bool checked_ = false;
};

class RadioGroup;

class RadioButton : public Control {
public:
    std::function<void()> OnClick;

    bool Checked() const { return checked_; }
    // true: the others of the group are unchecked, then OnClick runs, both only when this one
    // was not checked before. false: unchecks it; no handler runs.
    void SetChecked(bool value);
    // The user's click: checks it when enabled and visible (a click on a checked one does nothing).
    void UserClick();

private:
    friend class RadioGroup;
    RadioGroup* group_ = nullptr;
    bool checked_ = false;
};

// The buttons that exclude each other; a button belongs to at most one group. The group keeps
// pointers, so the buttons must outlive it and stay where they are.
class RadioGroup {
public:
    RadioGroup() = default;
    RadioGroup(std::initializer_list<RadioButton*> buttons);
    RadioGroup(const RadioGroup&) = delete;
    RadioGroup& operator=(const RadioGroup&) = delete;

    void Add(RadioButton& button);
    // The checked button, or nullptr when none is.
    RadioButton* CheckedButton() const;

private:
    friend class RadioButton;
    std::vector<RadioButton*> buttons_;
};

// A drop-down list of fixed entries; code sets its selection without a handler.
class DropDownList : public Control {
public:
    std::vector<std::string> Items;

    int ItemIndex() const { return itemIndex_; }
    // An index outside the items selects nothing (-1).
    void SetItemIndex(int index);
    // The selected entry's text, or "" when none is selected.
    std::string Text() const;

private:
    int itemIndex_ = -1;
};

} // namespace plat
