#pragma once

#include <QGroupBox>

namespace widgets {

// A frame drawn around controls that belong together, with no caption of its own. Assistive tools
// learn it has no name: Qt would have the captioned frame around it label it, and a screen reader
// would read that caption a second time.
class UntitledFrame : public QGroupBox
{
    Q_OBJECT
public:
    explicit UntitledFrame(QWidget* parent);
};

} // namespace widgets
