#include "app/display_readback_test_util.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace display_readback_testing {

namespace {

int channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

// Calls `use` with the area's picture (null when it cannot be read).
template <class Use>
void with_image(int left, int top, int width, int height, Use use) {
    if (width <= 0 || height <= 0) return use(nullptr);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return use(nullptr);
    // An area past the screen (a window gone meanwhile) is no reason to end the test program.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    use(image);
    if (image) XDestroyImage(image);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

}  // namespace

unsigned long long checksum_of(int left, int top, int width, int height) {
    unsigned long long sum = 0;
    with_image(left, top, width, height, [&](XImage* image) {
        if (!image) return;
        sum = 1469598103934665603ull;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) sum = (sum ^ XGetPixel(image, x, y)) * 1099511628211ull;
    });
    return sum;
}

long pixels_of(int left, int top, int width, int height, unsigned rgb) {
    long count = -1;
    with_image(left, top, width, height, [&](XImage* image) {
        if (!image) return;
        count = 0;
        const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
                  b = static_cast<int>(rgb & 0xFF);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                if (std::abs(channel(p, image->red_mask) - r) < 24 && std::abs(channel(p, image->green_mask) - g) < 24 &&
                    std::abs(channel(p, image->blue_mask) - b) < 24)
                    ++count;
            }
    });
    return count;
}

}  // namespace display_readback_testing
