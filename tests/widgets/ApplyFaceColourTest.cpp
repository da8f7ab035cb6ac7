/*
 * Checks widgets::ApplyFaceColour on a form. The form must take the application's active Button
 * colour as its Window colour and fill its background with it. Nested controls must get the same
 * only if their kind shows that background. Other tests check that a list's own Base colour
 * survives and that a null form throws invalid_argument.
 */
#include "widgets/ApplyFaceColour.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

QColor faceColour()
{
    // Read from the application palette each time, so the expected colour follows the running
    // style.
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}

struct ControlCase
{
    const char* kind;
    // Given the parent, so the control is owned and deleted by the form through Qt's parent chain.
    std::function<QWidget*(QWidget*)> make;
    bool takesFace;
};

// The kinds a main window holds; list views and text boxes derive from QFrame but are not frames.
const ControlCase Controls[] = {
    {"option button", [](QWidget* p) { return new QRadioButton(p); }, true},
    {"check box", [](QWidget* p) { return new QCheckBox(p); }, true},
    {"frame with caption", [](QWidget* p) { return new QGroupBox(QStringLiteral("Save Option"), p); }, true},
    {"frame without caption", [](QWidget* p) { return new QFrame(p); }, true},
    {"label", [](QWidget* p) { return new QLabel(p); }, true},
    {"push button", [](QWidget* p) { return new QPushButton(p); }, false},
    {"text box", [](QWidget* p) { return new QLineEdit(p); }, false},
    {"list view", [](QWidget* p) { return new QListView(p); }, false},
    {"multi-line text", [](QWidget* p) { return new QTextEdit(p); }, false},
    {"progress bar", [](QWidget* p) { return new QProgressBar(p); }, false},
};

} // namespace

TEST(ApplyFaceColour, ColoursTheFormAndOnlyTheControlKindsThatShowItsBackground)
{
    for (const ControlCase& control : Controls) {
        SCOPED_TRACE(control.kind);
        QWidget form;
        // Nested inside a frame, as the output folder box sits inside "Save Option".
        auto* frame = new QGroupBox(&form);
        // Parented to a group box rather than to the form, so the function must reach nested
        // children.
        QWidget* widget = control.make(frame);

        widgets::ApplyFaceColour(&form);

        EXPECT_TRUE(form.autoFillBackground());
        EXPECT_EQ(form.palette().color(QPalette::Window), faceColour());
        EXPECT_EQ(widget->autoFillBackground(), control.takesFace);
        // WA_SetPalette is set only by an explicit palette on the widget, so this separates a
        // given palette from an inherited colour.
        EXPECT_EQ(widget->testAttribute(Qt::WA_SetPalette), control.takesFace);
        if (control.takesFace) {
            EXPECT_EQ(widget->palette().color(QPalette::Window), faceColour());
        }
    }
}

TEST(ApplyFaceColour, ReplacesADesignBackgroundAndLeavesOtherControlsOwnColours)
{
    QWidget form;
    QPalette white = form.palette();
    white.setColor(QPalette::Window, Qt::white);
    form.setPalette(white);
    auto* list = new QListView(&form);
    QPalette yellow = list->palette();
    yellow.setColor(QPalette::Base, Qt::yellow);
    list->setPalette(yellow);

    widgets::ApplyFaceColour(&form);

    EXPECT_EQ(form.palette().color(QPalette::Window), faceColour());
    // The list's own Base colour must survive, not only its Window colour.
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(Qt::yellow));
}

TEST(ApplyFaceColour, RefusesANullWindow)
{
    EXPECT_THROW(widgets::ApplyFaceColour(nullptr), std::invalid_argument);
}
