// The software back end's depth-scaled pictures as last stretched: a standing object is
// stretched once, not in every frame, and then only blended. Entries are found by the picture
// (its decoded pixels), the part shown, the size and the filter; the pictures they were made
// from are only watched, never kept alive. Bounded in bytes: the least recently used go first.
#pragma once
#include "plat/image.h"

#include <cstddef>
#include <list>
#include <memory>
#include <unordered_map>

class StretchedPictureCache {
public:
    explicit StretchedPictureCache(std::size_t byteLimit) : byteLimit_(byteLimit) {}

    // The part of picture stretched to width x height, as plat::StretchInto makes it; made now
    // unless it was made before. Null when such a stretch would take more than an eighth of
    // the limit (the caller then stretches as it draws).
    const plat::StretchedImage* Get(const std::shared_ptr<const plat::Image>& picture, const plat::Rect& part,
                                    int width, int height, plat::StretchFilter filter);

    // Drops every stretch of the picture: its slot is freed or loaded anew.
    void Forget(const plat::Image* picture);
    void Clear();

    std::size_t Bytes() const { return bytes_; }
    std::size_t Count() const { return entries_.size(); }

private:
    struct Key {
        const plat::Image* Picture;
        plat::Rect Part;
        int Width, Height;
        plat::StretchFilter Filter;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key Of;
        std::weak_ptr<const plat::Image> Picture;
        plat::StretchedImage Stretched;
    };
    using Entries = std::list<Entry>; // the most recently used first

    void Erase(Entries::iterator e);

    std::size_t byteLimit_;
    std::size_t bytes_ = 0;
    Entries entries_;
    std::unordered_map<Key, Entries::iterator, KeyHash> index_;
};
