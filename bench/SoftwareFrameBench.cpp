// A full frame of the software back end: the two background halves, 30 sprites, the hero
// stretched by the depth scale, the bar and a subtitle; beside it a plain copy of the
// 800 x 600 buffer as the floor any frame has to pay.
#include "engine/gfxWrapper.h"
#include "engine/rm.h"
#include "plat/image.h"

#include "BenchPictures.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// Copies the picture into the next texture slot and returns its index. The counter is static and
// never goes back, so each Frame built takes 34 further slots.
int Slot(const plat::Image& picture, bool alpha) {
    static int next = 0;
    TQBMPs& s = rm::TextureSlots[next];
    s.Id = 1000;
    plat::Image copy = picture;
    // Every pixel gets alpha 255, so the data agrees with the Opaque flag set below.
    if (!alpha)
        for (auto& p : copy.Pixels) p |= 0xFF000000u;
    s.Pixels = std::make_shared<const plat::Image>(std::move(copy));
    s.Opaque = !alpha;
    s.Width = picture.Width;
    s.Height = picture.Height;
    return next++;
}

struct Frame {
    int left, right, hero, bar, sprites[30];
    Frame() {
        rm::CreateLMPs();
        gfxWrapper::UseDirect3D = false;
        left = Slot(plat::MakeImage(512, 550, plat::Rgb(70, 90, 110)), false);
        right = Slot(plat::MakeImage(291, 550, plat::Rgb(80, 100, 120)), false);
        hero = Slot(SoftSprite(126, 230), true);
        bar = Slot(SoftSprite(512, 32), true);
        for (int i = 0; i < 30; ++i) sprites[i] = Slot(SoftSprite(60 + i * 3, 80 + i * 2), true);
    }
    void Draw(bool filtered) {
        gfxWrapper::BeginFrame(filtered);
        gfxWrapper::DrawSprite(0, 50, left, -1, 0, 255);
        // The left picture is 512 wide, so this one covers its last 3 columns and ends exactly at
        // 509 + 291 = 800.
        gfxWrapper::DrawSprite(509, 50, right, -1, 0, 255);
        // The factors scatter the sprites the same way in every run. Sprite 15 lands at x = 1455 %
        // 740 = 715 and is 105 wide, so it crosses the right edge.
        for (int i = 0; i < 30; ++i) gfxWrapper::DrawSprite((i * 97) % 740, 60 + (i * 53) % 450, sprites[i], -1, 0, 255);
        // 126 x 230 grows to 170 x 310, about 1.35 times.
        gfxWrapper::DrawStretched({300, 180, 300 + 170, 180 + 310}, hero, 255);
        gfxWrapper::DrawSprite(0, 0, bar, -1, 0, 255);
        gfxWrapper::DrawSprite(512, 0, bar, -1, 0, 255);
        gfxWrapper::TextOut({0, 563, 799, 588}, "Ein Hafen im Nebel ", 400, 0, 6, 0, 0xFFFFFF);
    }
};

void BM_SoftwareFrame(benchmark::State& state) {
    Frame frame;
    const bool filtered = state.range(0) != 0;
    for (auto _ : state) {
        frame.Draw(filtered);
        benchmark::DoNotOptimize(gfxWrapper::SoftwareFrame().Pixels.data());
    }
}
BENCHMARK(BM_SoftwareFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainFrameCopy(benchmark::State& state) {
    // Filling both buffers here touches their memory before the timing starts.
    std::vector<std::uint32_t> from(800 * 600, 0x12345678), to(800 * 600);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as read, so the memcpy stays in each
        // iteration.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainFrameCopy)->Unit(benchmark::kMillisecond);

} // namespace
