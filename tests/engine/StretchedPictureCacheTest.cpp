// The software back end's kept stretches: the same pixels as stretching at once, bounded in
// bytes, and never served for a picture that is gone.
#include "engine/StretchedPictureCache.h"
#include "plat/image.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<const plat::Image> Picture(std::uint32_t colour) {
    plat::Image p = plat::MakeImage(6, 5, colour);
    p.At(0, 0) = 0; // a transparent corner and a translucent pixel for the edge mixing
    p.At(3, 2) = plat::Argb(100, 10, 20, 30);
    return std::make_shared<const plat::Image>(std::move(p));
}

// What a stretch shows drawn onto a grey frame.
std::vector<std::uint32_t> Drawn(const plat::StretchedImage& s) {
    plat::Image target = plat::MakeImage(16, 16, plat::Rgb(128, 128, 128));
    plat::DrawStretchedImage(target, 1, 1, s);
    return {target.Pixels.begin(), target.Pixels.end()};
}

std::vector<std::uint32_t> Stretched(const plat::Image& picture, int w, int h) {
    plat::StretchedImage s;
    plat::StretchInto(s, picture, picture.Bounds(), w, h, plat::StretchFilter::Bilinear);
    return Drawn(s);
}

TEST(StretchedPictureCache, KeepsWithinItsBytesAndServesTheSamePixels) {
    const auto red = Picture(plat::Rgb(200, 0, 0)), blue = Picture(plat::Rgb(0, 0, 200));
    StretchedPictureCache cache(4096); // eight stretches of up to 128 pixels
    for (int round = 0; round < 2; ++round)
        for (int w = 4; w <= 11; ++w)
            for (const auto& picture : {red, blue}) {
                const plat::StretchedImage* s =
                    cache.Get(picture, picture->Bounds(), w, 10, plat::StretchFilter::Bilinear);
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(Drawn(*s), Stretched(*picture, w, 10)) << w;
                EXPECT_LE(cache.Bytes(), 4096u);
            }
    EXPECT_GT(cache.Count(), 1u);
    EXPECT_LT(cache.Count(), 16u); // sixteen stretches asked for do not all fit
    // A stretch bigger than an eighth of the limit is left to the caller.
    EXPECT_EQ(cache.Get(red, red->Bounds(), 12, 12, plat::StretchFilter::Bilinear), nullptr);

    cache.Forget(red.get());
    const std::size_t left = cache.Count();
    EXPECT_EQ(cache.Get(blue, blue->Bounds(), 11, 10, plat::StretchFilter::Bilinear) != nullptr, true);
    EXPECT_EQ(cache.Count(), left); // blue's stretch was kept, red's were dropped
    cache.Clear();
    EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(StretchedPictureCache, APictureThatIsGoneIsNotServed) {
    StretchedPictureCache cache(1 << 20);
    auto picture = Picture(plat::Rgb(200, 0, 0));
    ASSERT_NE(cache.Get(picture, picture->Bounds(), 9, 7, plat::StretchFilter::Bilinear), nullptr);
    picture.reset();
    // Another picture, whatever address it gets, shows itself.
    const auto other = Picture(plat::Rgb(0, 200, 0));
    const plat::StretchedImage* s = cache.Get(other, other->Bounds(), 9, 7, plat::StretchFilter::Bilinear);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Drawn(*s), Stretched(*other, 9, 7));
    // Another filter or part is another stretch.
    const plat::StretchedImage* nearest =
        cache.Get(other, other->Bounds(), 9, 7, plat::StretchFilter::Nearest);
    ASSERT_NE(nearest, nullptr);
    EXPECT_NE(Drawn(*nearest), Drawn(*s));
}

} // namespace
