// The SDL renderer drawing for real (dummy video, software renderer), read back pixel by
// pixel; and the recording renderer's lines, which engine tests compare against.
#include "DummyVideo.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using gfxtest::RgbAt;
using gfxtest::Solid;
using plat::Rect;
using plat::Rgb;

// The base class brings the window, the renderer and Open, which each test calls itself because
// the options differ. The tests draw between BeginFrame and Capture and compare colours without
// their alpha byte.
class SdlRenderer : public gfxtest::DummyVideo {};

TEST_F(SdlRenderer, BrightnessDarkensAndUnlitDrawsFullColour) {
    // A failed ASSERT inside Open leaves just Open itself. This wrapper ends the test too, before
    // it can use a renderer that is not there.
    ASSERT_NO_FATAL_FAILURE(Open());
    plat::Texture* texture = renderer->CreateTexture(Solid(4, 4, Rgb(200, 100, 50)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 4);
    struct Case {
        int Brightness;
        int R, G, B;
    };
    // Brightness is a share of 256, so 128 gives 200 * 128 / 256 = 100 for red. Values below 0
    // draw black and values above 256 draw the full colour, without wrapping round.
    const Case cases[] = {
        {0, 0, 0, 0},        {128, 100, 50, 25},   {255, 200, 100, 50},
        {256, 200, 100, 50}, {1000, 200, 100, 50}, {-3, 0, 0, 0},
    };
    renderer->BeginFrame();
    // The pictures are 4 wide and start every 10 pixels, so case i covers 10i to 10i + 3. The
    // sample at 10i + 1 lies inside it, and x = 5 lies in the first gap.
    for (int i = 0; i < int(std::size(cases)); ++i)
        renderer->DrawTexture(texture, {0, 0, 4, 4}, {10 * i, 0, 10 * i + 4, 4}, cases[i].Brightness);
    // The picture is read before EndFrame, while the frame is still being drawn.
    const plat::Image frame = renderer->Capture();
    ASSERT_EQ(frame.Width, 800);
    ASSERT_EQ(frame.Height, 600);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE("brightness " + std::to_string(cases[i].Brightness));
        const std::uint32_t c = frame.At(10 * i + 1, 1);
        // One step of tolerance allows for rounding when the colour is multiplied.
        EXPECT_NEAR(plat::RedOf(c), cases[i].R, 1);
        EXPECT_NEAR(plat::GreenOf(c), cases[i].G, 1);
        EXPECT_NEAR(plat::BlueOf(c), cases[i].B, 1);
    }
    EXPECT_EQ(RgbAt(frame, 5, 1), 0u); // between two pictures the frame stays black
}

TEST_F(SdlRenderer, StripDrawsItsPartOfThePictureAndIsClippedToIt) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Every column gets its own red, 10, 40, 70 up to 220, so a pixel read back tells which column
    // it came from.
    plat::Image strip = Solid(8, 1, 0);
    for (int x = 0; x < 8; ++x)
        strip.At(x, 0) = Rgb(10 + 30 * x, 0, 0);
    plat::Texture* texture = renderer->CreateTexture(strip);
    ASSERT_NE(texture, nullptr);

    renderer->BeginFrame();
    // Rects are left, top, right, bottom, and the right edge is not part of them: 2 to 5 is three
    // columns, drawn at 100 to 102.
    renderer->DrawTexture(texture, {2, 0, 5, 1}, {100, 0, 103, 1}, 256);  // columns 2-4
    // The target is cut by as much as the source, so what remains is not stretched. Columns 6 and
    // 7 land on 200 and 201, and 202 and 203 stay black.
    renderer->DrawTexture(texture, {6, 0, 10, 1}, {200, 0, 204, 1}, 256); // runs past the right edge
    // Two columns are missing on the left, so the target starts two pixels later: column 0 lands
    // on 302, not on 300.
    renderer->DrawTexture(texture, {-2, 0, 2, 1}, {300, 0, 304, 1}, 256); // starts left of it
    renderer->DrawTexture(texture, {9, 0, 12, 1}, {400, 0, 403, 1}, 256); // wholly outside
    const plat::Image frame = renderer->Capture();

    // The pixels just beside each strip are listed too, so a copy that is one column too wide is
    // noticed.
    const std::pair<int, std::uint32_t> expected[] = {
        {99, 0},
        {100, Rgb(70, 0, 0)},
        {101, Rgb(100, 0, 0)},
        {102, Rgb(130, 0, 0)},
        {103, 0},
        {200, Rgb(190, 0, 0)},
        {201, Rgb(220, 0, 0)},
        {202, 0},
        {203, 0},
        {300, 0},
        {301, 0},
        {302, Rgb(10, 0, 0)},
        {303, Rgb(40, 0, 0)},
        {304, 0},
        {400, 0},
        {402, 0},
    };
    for (const auto& [x, colour] : expected)
        EXPECT_EQ(RgbAt(frame, x, 0), colour & 0xFFFFFFu) << "x = " << x;
}

TEST_F(SdlRenderer, PerPixelAlphaBlendsOverTheFrame) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The transparent pixel is white, so it would stand out against the blue if its alpha were
    // ignored.
    plat::Image picture = Solid(2, 1, plat::Argb(0, 255, 255, 255));
    picture.At(1, 0) = plat::Argb(128, 255, 0, 0);
    plat::Texture* back = renderer->CreateTexture(Solid(2, 1, Rgb(0, 0, 200)));
    plat::Texture* front = renderer->CreateTexture(picture);
    renderer->BeginFrame();
    // The order matters: the blue has to be in the frame before the second picture can be blended
    // over it.
    renderer->DrawTexture(back, {0, 0, 2, 1}, {0, 0, 2, 1}, 256);
    renderer->DrawTexture(front, {0, 0, 2, 1}, {0, 0, 2, 1}, 256);
    const plat::Image frame = renderer->Capture();
    EXPECT_EQ(RgbAt(frame, 0, 0), Rgb(0, 0, 200) & 0xFFFFFFu); // fully transparent: untouched
    // Alpha 128 is about half: red becomes 255 * 128 / 255 = 128, and of the blue 200 * 127 / 255,
    // nearly 100, is left.
    EXPECT_NEAR(plat::RedOf(frame.At(1, 0)), 128, 2);
    EXPECT_NEAR(plat::BlueOf(frame.At(1, 0)), 100, 2);
}

TEST_F(SdlRenderer, NearestScalingKeepsPixelsAndLinearBlendsThem) {
    for (bool linear : {false, true}) {
        SCOPED_TRACE(linear ? "linear" : "nearest");
        ASSERT_NO_FATAL_FAILURE(Open({.LinearFiltering = linear}));
        plat::Image picture = Solid(2, 1, Rgb(0, 0, 0));
        picture.At(1, 0) = Rgb(255, 255, 255);
        plat::Texture* texture = renderer->CreateTexture(picture);
        renderer->BeginFrame();
        // Two pixels are stretched to sixteen, eight for each. Unfiltered, the edge must therefore
        // fall exactly between x = 7 and x = 8.
        renderer->DrawTexture(texture, {0, 0, 2, 1}, {0, 0, 16, 8}, 256);
        const plat::Image frame = renderer->Capture();
        int between = 0;
        for (int x = 0; x < 16; ++x) {
            const int red = plat::RedOf(frame.At(x, 4));
            // Pure black and white are the source's own colours, so any other red value can come
            // only from blending.
            if (red != 0 && red != 255) ++between;
        }
        if (linear) {
            EXPECT_GE(between, 2);
            // The blend has to run the right way, from black on the left to white on the right.
            EXPECT_LT(plat::RedOf(frame.At(6, 4)), plat::RedOf(frame.At(9, 4)));
        } else {
            EXPECT_EQ(between, 0);
            EXPECT_EQ(RgbAt(frame, 7, 4), 0u);
            EXPECT_EQ(RgbAt(frame, 8, 4), 0xFFFFFFu);
        }
        // The renderer draws on the window, so it goes first. Both must be gone before the next
        // round opens its own pair.
        renderer.reset();
        window.reset();
    }
}

TEST_F(SdlRenderer, MissingTexturesDrawNothing) {
    ASSERT_NO_FATAL_FAILURE(Open());
    testsupport::CapturedWarnings warnings;
    EXPECT_EQ(renderer->CreateTexture(plat::Image{}), nullptr);
    plat::Image broken; // claims a size its pixels do not have
    broken.Width = 4;
    broken.Height = 4;
    EXPECT_EQ(renderer->CreateTexture(broken), nullptr);
    plat::Texture* texture = renderer->CreateTexture(Solid(2, 2, Rgb(255, 255, 255)));
    renderer->BeginFrame();
    renderer->DrawTexture(nullptr, {0, 0, 2, 2}, {0, 0, 2, 2}, 256);
    // The source is 0 wide while the target has a size. The texture is white, so stretching
    // anything into that target would show at x = 10.
    renderer->DrawTexture(texture, {0, 0, 0, 2}, {10, 0, 12, 2}, 256); // empty source
    renderer->DestroyTexture(texture);
    // Destroying no texture is allowed and does nothing, just like drawing none.
    renderer->DestroyTexture(nullptr);
    const plat::Image frame = renderer->Capture();
    EXPECT_EQ(RgbAt(frame, 0, 0), 0u);
    EXPECT_EQ(RgbAt(frame, 10, 0), 0u);
}

TEST_F(SdlRenderer, PresentFrameShowsTheSoftwareFrame) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // The pattern below changes from pixel to pixel and differs by channel, so a shifted row or
    // swapped colours would be counted as differences.
    plat::Image frame = Solid(800, 600, Rgb(0, 0, 0));
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            frame.At(x, y) = Rgb(x & 255, y & 255, (x + y) & 255);
    renderer->PresentFrame(frame);
    const plat::Image shown = renderer->Capture();
    ASSERT_EQ(shown.Width, 800);
    ASSERT_EQ(shown.Height, 600);
    // The differences are counted and checked once, so a broken frame gives one number and not up
    // to 480000 failures.
    int differing = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            differing += RgbAt(shown, x, y) != RgbAt(frame, x, y);
    EXPECT_EQ(differing, 0);

    frame.At(400, 300) = Rgb(1, 2, 3); // the next frame goes through the same texture
    renderer->PresentFrame(frame);
    // One changed pixel is enough to tell whether the second frame really reached the texture or
    // the first is still shown.
    EXPECT_EQ(RgbAt(renderer->Capture(), 400, 300), Rgb(1, 2, 3) & 0xFFFFFFu);
}

TEST_F(SdlRenderer, DrawTextPaintsInsideItsMeasuredBox) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string file = plat::FindFontFile("Sans");
    if (file.empty()) GTEST_SKIP() << "no font installed";
    const plat::Font font = plat::Font::FromFile(file, 20);
    ASSERT_TRUE(font);
    const plat::Size size = font.Measure("Zorvandel");
    renderer->BeginFrame();
    for (int i = 0; i < 2; ++i) // the second draw comes from the cache and looks the same
        renderer->DrawText(font, "Zorvandel", {100, 200}, Rgb(255, 255, 0));
    const plat::Image frame = renderer->Capture();
    // The area searched is about 20 pixels larger than the measured box on each side, so that
    // paint outside it is found.
    int inside = 0, outside = 0;
    for (int y = 180; y < 240; ++y)
        for (int x = 80; x < 100 + size.Width + 20; ++x) {
            const std::uint32_t c = frame.At(x, y);
            // Black is the background, so these pixels were not painted.
            if ((c & 0xFFFFFFu) == 0) continue;
            EXPECT_EQ(plat::BlueOf(c), 0) << x << "," << y; // yellow, darker at the edges
            const bool in = x >= 100 && x < 100 + size.Width && y >= 200 && y < 200 + size.Height;
            // The condition picks the counter itself, not its value, so the one chosen is raised.
            ++(in ? inside : outside);
        }
    EXPECT_GT(inside, 50);
    // Callers lay text out by its measured size, so a glyph sticking out of the box would run into
    // whatever is next to it.
    EXPECT_EQ(outside, 0);
}

// A frame that draws exactly what the screen shows is neither drawn nor shown again; any change
// of a copy, a texture freed and made anew, or the window system touching the window shows the
// next frame. What the frame drew can still be read back. The software back end's frames alike.
TEST_F(SdlRenderer, AStillFrameIsShownOnce) {
    ASSERT_NO_FATAL_FAILURE(Open());
    plat::Texture* texture = renderer->CreateTexture(Solid(4, 4, Rgb(200, 100, 50)));
    ASSERT_NE(texture, nullptr);
    enum Before { Nothing, Exposed, Remade };
    struct Step {
        const char* What;
        Before Happens;
        int X, Brightness;
        // The total number of frames shown so far, not whether this step showed one. A step that
        // repeats the number of the step before must have been left out.
        int Presented;
    };
    // Each step is compared with what the steps before it left on the screen, so their order
    // matters. Going from 256 to 255 keeps the total at 1, as both mean full colour; moving from x
    // = 10 to 11 raises it to 2.
    const Step steps[] = {
        {"first frame", Nothing, 10, 256, 1},
        {"the same again", Nothing, 10, 256, 1},
        {"unlit draws like 255", Nothing, 10, 255, 1},
        {"moved", Nothing, 11, 255, 2},
        {"darker", Nothing, 11, 128, 3},
        {"still", Nothing, 11, 128, 3},
        {"exposed", Exposed, 11, 128, 4},
        {"still after that", Nothing, 11, 128, 4},
        {"texture made anew", Remade, 11, 256, 5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        // SDL reports this when the window's contents may have been lost. The same picture then
        // has to be shown once more, and the step after it is still again.
        if (step.Happens == Exposed)
            PushWindowEvent(SdlWindowTitled("Zorvandel test"), SDL_WINDOWEVENT_EXPOSED);
        if (step.Happens == Remade) {
            // A new texture may get the address of the freed one, so equal pointers do not prove
            // an equal picture. The variable is set again because the old pointer must not be
            // drawn any more.
            renderer->DestroyTexture(texture);
            texture = renderer->CreateTexture(Solid(4, 4, Rgb(10, 20, 30)));
        }
        renderer->BeginFrame();
        renderer->DrawTexture(texture, {0, 0, 4, 4}, {step.X, 0, step.X + 4, 4}, step.Brightness);
        renderer->EndFrame();
        EXPECT_EQ(renderer->PresentedFrames(), step.Presented);
    }
    // Read back after a frame that was not shown again: its own picture.
    renderer->BeginFrame();
    // The same copy as in the last step, so the total stays at 5. Capture must give this picture
    // all the same, and x = 12 lies inside it.
    renderer->DrawTexture(texture, {0, 0, 4, 4}, {11, 0, 15, 4}, 256);
    renderer->EndFrame();
    EXPECT_EQ(renderer->PresentedFrames(), 5);
    EXPECT_EQ(RgbAt(renderer->Capture(), 12, 1), Rgb(10, 20, 30) & 0xFFFFFFu);
    // The software back end's frames alike; a drawn frame after one of them is shown.
    const plat::Image software = Solid(800, 600, Rgb(1, 2, 3));
    renderer->PresentFrame(software);
    // The first of these two differs from the drawn frame on the screen and makes the total 6; the
    // second changes nothing.
    renderer->PresentFrame(software);
    EXPECT_EQ(renderer->PresentedFrames(), 6);
    renderer->BeginFrame();
    // A frame without any copies is black, while the screen still shows the software frame, so it
    // counts as a change.
    renderer->EndFrame();
    EXPECT_EQ(renderer->PresentedFrames(), 7);
}

TEST(DrawsOnTheProcessor, KnowsMesasSoftwareRasterisers) {
    // The name Mesa alone does not decide: its software drivers are listed as true, its driver for
    // an Intel chip as false.
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& [device, onProcessor] : cases)
        EXPECT_EQ(plat::DrawsOnTheProcessor(device), onProcessor) << device;
}

TEST(CreateRenderer, SaysWhyWhenNoDeviceCanBeMade) {
    gfxtest::UseDummyVideo();
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER); // no GL on dummy video: nothing accelerated is left
    std::string error;
    auto window = plat::OpenWindow({.Title = "Zorvandel test"}, &error);
    ASSERT_TRUE(window) << error;
    // When an accelerated renderer is asked for, the software one must not be given quietly in its
    // place. The caller gets null and the reason.
    EXPECT_EQ(plat::CreateRenderer(*window, {.Accelerated = true}, &error), nullptr);
    // Just part of the message is compared, so the details around it may change.
    EXPECT_NE(error.find("no graphics device"), std::string::npos) << error;
}

TEST(RecordingRenderer, RecordsEachCall) {
    // This renderer is made without a window and without SDL; each call simply leaves one line of
    // text.
    plat::RecordingRenderer r;
    plat::Texture* a = r.CreateTexture(Solid(64, 32, 0));
    // A failed creation is recorded but uses up no number, so the next texture is 2 and not 3.
    EXPECT_EQ(r.CreateTexture(plat::Image{}), nullptr);
    plat::Texture* b = r.CreateTexture(Solid(2, 2, 0));
    r.BeginFrame();
    r.DrawTexture(a, {0, 0, 64, 32}, {10, 20, 74, 52}, 256);
    r.DrawTexture(nullptr, {0, 0, 1, 1}, {0, 0, 1, 1}, 0);
    // An empty font has no description, which is why the expected line ends in a space after
    // "font".
    r.DrawText(plat::Font{}, "Hallo", {10, 20}, Rgb(255, 255, 0));
    r.EndFrame();
    r.DestroyTexture(a);
    // Calls outside BeginFrame and EndFrame are written down like the others; the recorder does
    // not judge their order.
    r.DrawTexture(b, {0, 0, 2, 2}, {0, 0, 2, 2}, 100);
    r.PresentFrame(Solid(800, 600, 0));
    const std::vector<std::string> expected = {
        "CreateTexture 64x32 -> 1",
        "CreateTexture 0x0 -> none",
        "CreateTexture 2x2 -> 2",
        "BeginFrame",
        "DrawTexture 1 (0,0,64,32) -> (10,20,74,52) brightness 256",
        "DrawTexture none (0,0,1,1) -> (0,0,1,1) brightness 0",
        "DrawText \"Hallo\" at (10,20) colour FFFF00 font ",
        "EndFrame",
        "DestroyTexture 1",
        "DrawTexture 2 (0,0,2,2) -> (0,0,2,2) brightness 100",
        "PresentFrame 800x600",
    };
    EXPECT_EQ(r.Lines(), expected);
    // Textures still alive are counted: two were made and one was destroyed.
    EXPECT_EQ(r.TextureCount(), 1u);
}

TEST(NullRenderer, HeadlessWindowGetsTheNullRenderer) {
    plat::HeadlessWindow window({.Title = "Zorvandel", .FullScreen = true});
    // The kind of window decides here: with the options left at their defaults, a headless one
    // gets the renderer that draws nothing.
    auto renderer = plat::CreateRenderer(window, {});
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->Name(), "null");
    // Textures are still handed out with their real size, so code that checks for null or asks for
    // the height works as it does with a screen.
    plat::Texture* t = renderer->CreateTexture(Solid(3, 5, 0));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Height(), 5);
    // Nothing is ever drawn, so there is no picture to give back.
    EXPECT_TRUE(renderer->Capture().Empty());
    EXPECT_EQ(renderer->State(), plat::DeviceState::Ok);
}

} // namespace

// A loop presenting as fast as it can is held to the display period (a little under it, so a
// driver that waits for the retrace itself decides); a late frame is not followed by a burst.
TEST(FramePacer, HoldsFramesToTheDisplayPeriodWithoutCatchingUp) {
    // The pacer reads no clock and does not sleep: it is told the time in milliseconds and returns
    // how long to wait. The aim is 95 percent of the period, 0.95 * 1000 / 50 = 19.
    plat::FramePacer pacer(50); // 20 ms, aimed at 19
    EXPECT_EQ(pacer.Wait(1000.0), 0.0);
    // The first frame was at 1000, so the next is due at 1019, which is 18 after 1001.
    EXPECT_DOUBLE_EQ(pacer.Wait(1001.0), 18.0); // presented at 1019
    // The count goes on from the planned 1019, not from the call at 1019.5: 1019 + 19 = 1038, so
    // 18.5 remain. Counting from the call would let small delays add up.
    EXPECT_DOUBLE_EQ(pacer.Wait(1019.5), 18.5); // presented at 1038
    // This frame was due at 1057. Keeping to that plan would let the next ones through without a
    // wait until they had caught up.
    EXPECT_EQ(pacer.Wait(1100.0), 0.0);         // late: no wait, and the count starts again
    // Counted from the late frame: 1100 + 19 - 1101 = 18.
    EXPECT_DOUBLE_EQ(pacer.Wait(1101.0), 18.0);
    plat::FramePacer unknown(0); // a display that gives no rate is taken as 60 Hz
    unknown.Wait(0.0);
    // The first call set the start at 0, so the whole wait is left: 0.95 * 16.67, about 15.83 ms.
    EXPECT_NEAR(unknown.Wait(0.0), 0.95 * 1000.0 / 60, 1e-9);
}
