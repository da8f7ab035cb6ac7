#pragma once

#include <QtGlobal>

namespace widgets {

// The window's design measures in twips; the screen has 15 twips to the pixel (96 dots per inch).
constexpr int TwipsPerPixel = 15;

constexpr int pixels(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

} // namespace widgets
