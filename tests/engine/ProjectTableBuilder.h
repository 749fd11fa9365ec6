// Builds a small project table in memory for lookup tests: triples given per block.
#pragma once
#include "engine/ProjectTable.h"

#include <string>
#include <tuple>
#include <vector>

// Add only collects entries; Build lays them out. The returned table is made of pointers into this
// object's vectors, so the builder must outlive its use, and another Build overwrites what it
// shows.
class ProjectTableBuilder {
public:
    // Entries must be added in block order.
    ProjectTableBuilder& Add(int block, const std::string& key, const std::string& value) {
        entries_.emplace_back(block, key, value);
        return *this;
    }

    const TProjectTable& Build(int blockCount = ProjectBlockCount) {
        // The leading NUL takes offset 0, so interned strings start at 1.
        pool_.assign(1, '\0');
        triples_.clear();
        index_.assign(blockCount, 0);
        auto intern = [this](const std::string& s) {
            auto at = static_cast<std::uint32_t>(pool_.size());
            pool_.insert(pool_.end(), s.begin(), s.end());
            pool_.push_back('\0');
            return at;
        };
        size_t e = 0;
        for (int b = 1; b <= blockCount; ++b) {
            // Starts are 1-based: blocks with 2, 0 and 1 triples give 1, 3, 3, so an empty block
            // shares the next block's start.
            index_[b - 1] = static_cast<int>(triples_.size()) + 1;
            for (; e < entries_.size() && std::get<0>(entries_[e]) == b; ++e) {
                const auto& [block, key, value] = entries_[e];
                triples_.push_back({intern("S" + std::to_string(block)), intern(key), intern(value)});
            }
        }
        // Pointers are taken last, because growing vectors may move.
        table_ = {pool_.data(), triples_.data(), static_cast<int>(triples_.size()), index_.data(), blockCount};
        return table_;
    }

private:
    std::vector<std::tuple<int, std::string, std::string>> entries_;
    std::vector<char> pool_;
    std::vector<TProjectTriple> triples_;
    std::vector<int> index_;
    TProjectTable table_;
};
