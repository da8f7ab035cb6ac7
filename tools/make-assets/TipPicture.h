#pragma once

#include <QImage>

// The tip window's picture: a drawing editor showing an office floor plan, with the modal prompt
// that stops an automated run in front of it. 1473 x 790; the prompt lies inside the top-left
// 1152 x 720, the part the tip window shows.
QImage drawTipPicture();
inline constexpr int TipPictureWidth = 1473;
inline constexpr int TipPictureHeight = 790;
