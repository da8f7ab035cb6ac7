#pragma once

class QWidget;

namespace windows {

// Gives the form and its option buttons, check boxes, frames and labels the button-face colour.
void ApplyFaceColour(QWidget* form);

} // namespace windows
