// The fifteen soft-key images: skin pictures rendered once at start-up at
// the sizes of the soft keys, drawn by the keys as faces and icons.
#pragma once

#include "gui/framework/icon_bitmap.h"

struct SoftKeyImages {
    IconBitmap emptyLeft, emptyRight, emptyBottom;
    IconBitmap up, down, left, right, start, stop;
    IconBitmap upMirrored, downMirrored, stopMirrored, selectedLeftMirrored;
    // A left key's face marked as the chosen option.
    IconBitmap selectedLeft;
    IconBitmap powerOff;
};

SoftKeyImages& soft_key_images();
// Frees any previous set, then renders all fifteen from the skin; a picture that fails to load
// leaves its image empty. Needs the skin and the theme.
void build_soft_key_images();
void free_soft_key_images();
