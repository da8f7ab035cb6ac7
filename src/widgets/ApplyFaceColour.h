#pragma once

class QWidget;

namespace widgets {

// Gives form the system button-face colour (the palette's Button colour) as its filled background,
// and the same to every option button, check box, frame (QGroupBox, or a plain QFrame) and label
// among its descendants; other kinds of control keep their own. Throws std::invalid_argument for a
// null form.
void ApplyFaceColour(QWidget* form);

} // namespace widgets
