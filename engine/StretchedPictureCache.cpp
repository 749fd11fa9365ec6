#include "engine/StretchedPictureCache.h"

#include <functional>
#include <iterator>

std::size_t StretchedPictureCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>{}(k.Picture);
    for (int v : {k.Part.Left, k.Part.Top, k.Part.Right, k.Part.Bottom, k.Width, k.Height,
                  static_cast<int>(k.Filter)})
        h = h * 1000003u ^ std::hash<int>{}(v);
    return h;
}

const plat::StretchedImage* StretchedPictureCache::Get(const std::shared_ptr<const plat::Image>& picture,
                                                       const plat::Rect& part, int width, int height,
                                                       plat::StretchFilter filter) {
    if (!picture || width <= 0 || height <= 0) return nullptr;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels > byteLimit_ / 8 / sizeof(std::uint32_t)) return nullptr;
    const Key key{picture.get(), part, width, height, filter};
    if (auto found = index_.find(key); found != index_.end()) {
        const Entries::iterator e = found->second;
        // The address alone could be a later picture's: the watched one must still be this one.
        if (e->Picture.lock() == picture) {
            entries_.splice(entries_.begin(), entries_, e);
            return &e->Stretched;
        }
        Erase(e);
    }
    // Room is made first; the storage of the last one dropped is reused, so a frame in which
    // every stretch is new does not allocate for each.
    plat::StretchedImage storage;
    const std::size_t needed =
        pixels * sizeof(std::uint32_t) + static_cast<std::size_t>(height + 1) * sizeof(int);
    while (!entries_.empty() && bytes_ + needed > byteLimit_) {
        const Entries::iterator last = std::prev(entries_.end());
        bytes_ -= last->Stretched.Bytes();
        storage = std::move(last->Stretched);
        last->Stretched = {};
        Erase(last);
    }
    plat::StretchInto(storage, *picture, part, width, height, filter);
    entries_.push_front(Entry{key, picture, std::move(storage)});
    index_.emplace(key, entries_.begin());
    bytes_ += entries_.front().Stretched.Bytes();
    // Reused storage may be larger than this stretch needs.
    while (bytes_ > byteLimit_ && entries_.size() > 1)
        Erase(std::prev(entries_.end()));
    return &entries_.front().Stretched;
}

void StretchedPictureCache::Erase(Entries::iterator e) {
    bytes_ -= e->Stretched.Bytes();
    index_.erase(e->Of);
    entries_.erase(e);
}

void StretchedPictureCache::Forget(const plat::Image* picture) {
    for (auto e = entries_.begin(); e != entries_.end();)
        if (e->Of.Picture == picture)
            Erase(e++);
        else
            ++e;
}

void StretchedPictureCache::Clear() {
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}
