// Reading back what an X display shows, for the tests of the programs' windows on a virtual
// display (the X library's own types stay in the .cpp: its names clash with the program's).
#pragma once

namespace display_readback_testing {

// The pixels of the colour 0xRRGGBB (within 24 steps per channel) in the area of the display
// named by DISPLAY; -1 when the display or the area cannot be read.
long pixels_of(int left, int top, int width, int height, unsigned rgb);
// A checksum of the area's pixels (the same picture gives the same sum); 0 when it cannot be read.
unsigned long long checksum_of(int left, int top, int width, int height);

}  // namespace display_readback_testing
