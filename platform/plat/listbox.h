// Models of the list controls the engine uses as storage: a list box (the action queue is
// one) and a combo box. Views draw them; the engine only touches the model.
#pragma once
#include <string>
#include <vector>

namespace plat {

class ListBox {
public:
    std::vector<std::string> Items;
    int ItemIndex = -1;       // selected entry, -1 none
    bool Visible = false;

    int Count() const { return static_cast<int>(Items.size()); }
    void Clear() { Items.clear(); ItemIndex = -1; }
    void Add(std::string line) { Items.push_back(std::move(line)); }
    void Insert(int index, std::string line);   // index clamped into 0..Count()
    void Delete(int index);                      // outside: nothing
    const std::string& Item(int index) const;    // outside: ""
};

class ComboBox : public ListBox {
public:
    std::string Text;         // the edit text, or the selected entry
    void Select(int index);   // sets ItemIndex and Text; outside: -1 and ""
};

} // namespace plat
