// Fixed arrays indexed from a lower bound other than 0 (SceneObjects[1..60] and friends),
// so the engine can use the numbers the tables and scripts use. An index outside the range
// is a programming error and asserts.
#pragma once
#include <array>
#include <cassert>
#include <cstddef>

template <class T, int Lo, int Hi>
struct RangeArray {
    static_assert(Hi >= Lo);
    static constexpr int Low = Lo;
    static constexpr int High = Hi;
    static constexpr int Size = Hi - Lo + 1;

    std::array<T, Size> Data{};

    static constexpr bool InRange(int i) { return i >= Lo && i <= Hi; }
    T& operator[](int i) {
        assert(InRange(i));
        return Data[static_cast<std::size_t>(i - Lo)];
    }
    const T& operator[](int i) const {
        assert(InRange(i));
        return Data[static_cast<std::size_t>(i - Lo)];
    }
    auto begin() { return Data.begin(); }
    auto end() { return Data.end(); }
    auto begin() const { return Data.begin(); }
    auto end() const { return Data.end(); }
};
