// The click rules of the dialog controls. Handlers may change other controls, their twins
// included; because a handler runs only on a real change, such chains end by themselves.
#include "plat/controls.h"

namespace plat {

void Button::UserClick() {
    if (Enabled && Visible && OnClick) OnClick();
}

void CheckBox::SetChecked(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    if (OnClick) OnClick();
}

void CheckBox::UserClick() {
    if (Enabled && Visible) SetChecked(!checked_);
}

void RadioButton::SetChecked(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    if (!value) return;
    if (group_)
        for (RadioButton* other : group_->buttons_)
            if (other != this) other->checked_ = false;
    if (OnClick) OnClick();
}

void RadioButton::UserClick() {
    if (Enabled && Visible) SetChecked(true);
}

RadioGroup::RadioGroup(std::initializer_list<RadioButton*> buttons) {
    for (RadioButton* b : buttons)
        Add(*b);
}

void RadioGroup::Add(RadioButton& button) {
    button.group_ = this;
    buttons_.push_back(&button);
}

RadioButton* RadioGroup::CheckedButton() const {
    for (RadioButton* b : buttons_)
        if (b->Checked()) return b;
    return nullptr;
}

void DropDownList::SetItemIndex(int index) {
    itemIndex_ = index >= 0 && index < static_cast<int>(Items.size()) ? index : -1;
}

std::string DropDownList::Text() const {
    return itemIndex_ < 0 ? std::string() : Items[itemIndex_];
}

} // namespace plat
