/*
 * Tests the tip window that showTipWindow opens: caption, icon, colours, layout, fixed size,
 * centring, single instance, reopening after close and reporting of a damaged icon. Each test
 * calls show, which passes the fixture's QPointer slot and ScriptedPrompts to showTipWindow; a
 * second call with the same slot returns the same window. The prompts record the message boxes the
 * window raises. TearDown deletes whatever window the slot still points at, so each test starts
 * without one.
 */
#include "tipwindow/Form2.h"

#include "support/ScriptedPrompts.h"
#include "widgets/Picture.h"

#include "support/AssetsFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::ScriptedPrompts;
using tipwindow::Form2;

namespace {

// The expected background: the active palette's Button colour, compared against the form and both
// labels.
QColor faceColour()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}

// Runs the deletion a closed window asked for.
void processDeferredDeletes()
{
    // No event loop runs in these tests, so a deletion posted when the window closes would never
    // happen without this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class TipWindow : public ::testing::Test
{
protected:
    // data() is null once the window has been deleted, and deleting null does nothing, so a window
    // that close already removed is not deleted twice.
    void TearDown() override { delete m_slot.data(); }

    // Defaults to the assets folder holding the picture and icon; tests of missing or damaged
    // files pass their own folder.
    Form2* show(const QString& applicationPath = assetsFolder())
    {
        return tipwindow::showTipWindow(m_slot, m_prompts, applicationPath);
    }

    ScriptedPrompts m_prompts;
    QPointer<Form2> m_slot;
};

} // namespace

TEST_F(TipWindow, LoadsWithCaptionIconAndFaceColourWithoutErrors)
{
    Form2* window = show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ossiline"));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_TRUE(m_prompts.shown.empty());

    // The form and both labels fill their background with the face colour, so the labels cannot
    // show some other system colour.
    EXPECT_TRUE(window->autoFillBackground());
    EXPECT_EQ(window->palette().color(QPalette::Window), faceColour());
    for (const char* name : {"Label1", "Label2"}) {
        SCOPED_TRACE(name);
        const auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->palette().color(QPalette::Window), faceColour());
        EXPECT_TRUE(label->autoFillBackground());
    }
    const auto* image = window->findChild<widgets::Picture*>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    // The picture neither fills its background nor has a palette set on it, so the form's
    // background shows around its pixmap.
    EXPECT_FALSE(image->autoFillBackground());
    EXPECT_FALSE(image->testAttribute(Qt::WA_SetPalette));
}

TEST_F(TipWindow, ShowsTheWarningAndThePictureInTheirPlaces)
{
    const Form2* window = show();
    const auto* label1 = window->findChild<QLabel*>(QStringLiteral("Label1"));
    const auto* label2 = window->findChild<QLabel*>(QStringLiteral("Label2"));
    const auto* image = window->findChild<widgets::Picture*>(QStringLiteral("Image1"));
    ASSERT_TRUE(label1 && label2 && image);

    EXPECT_EQ(label1->text().toStdString(),
              "Please make sure that when you open your files you do not receive this dialog. This dialog will "
              "cause this software to freeze.");
    EXPECT_EQ(label1->pos(), QPoint(8, 8));
    EXPECT_TRUE(label2->text().isEmpty());
    // Label2 spans x 952 to 1133, inside the 1152-wide client area and to the right of Label1.
    EXPECT_EQ(label2->geometry(), QRect(952, 6, 182, 15));
    // Every word of the warning is on screen: the label is wide enough for the whole sentence.
    EXPECT_LE(label1->fontMetrics().horizontalAdvance(label1->text()), label1->width());
    EXPECT_LT(label1->geometry().right(), label2->geometry().left());

    // The picture is placed at its pixmap's own size, 1473 by 790, without scaling.
    EXPECT_EQ(image->pixmap().size(), QSize(1473, 790));
    EXPECT_EQ(image->geometry(), QRect(8, 28, 1473, 790));

    // Arial is requested first, with Liberation Sans as the fallback family.
    EXPECT_EQ(label1->font().families(), (QStringList{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}));
    EXPECT_TRUE(label1->font().bold());
    EXPECT_EQ(label1->font().pointSizeF(), 9.0);
}

TEST_F(TipWindow, HasAFixedClientAreaAndOnlyACloseBox)
{
    const Form2* window = show();
    // Minimum and maximum equal to the size keep the client area fixed at 1152 by 749.
    EXPECT_EQ(window->size(), QSize(1152, 749));
    EXPECT_EQ(window->minimumSize(), QSize(1152, 749));
    EXPECT_EQ(window->maximumSize(), QSize(1152, 749));
    const Qt::WindowFlags flags = window->windowFlags();
    // Only a close box is offered: the title and close hints are set, minimise and maximise are
    // absent. With no parent and no modality, the window does not block others.
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_FALSE(window->isModal());
}

TEST_F(TipWindow, IsCentredOnTheScreen)
{
    const Form2* window = show();
    const QRect screen = window->screen()->availableGeometry();
    // One pixel of slack is allowed because QRect::center uses integer division.
    EXPECT_LE(qAbs(window->geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(qAbs(window->geometry().center().y() - screen.center().y()), 1);
}

TEST_F(TipWindow, HelpTwiceShowsOneWindow)
{
    Form2* first = show();
    Form2* second = show();
    EXPECT_EQ(first, second);
    int tipWindows = 0;
    // Counting top-level windows shows the second call created no hidden second Form2.
    for (QWidget* widget : QApplication::topLevelWidgets())
        tipWindows += qobject_cast<Form2*>(widget) != nullptr ? 1 : 0;
    EXPECT_EQ(tipWindows, 1);
}

TEST_F(TipWindow, ClosingUnloadsAndTheNextHelpLoadsItAgain)
{
    Form2* first = show();
    // close returning true means nothing refused the close.
    ASSERT_TRUE(first->close());
    processDeferredDeletes();
    // The window asked for its own deletion on close, and the slot became null once that deletion
    // ran.
    EXPECT_TRUE(m_slot.isNull());

    Form2* second = show();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    // The caption and the face colour are set only by the load step.
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Ossiline"));
    EXPECT_EQ(second->palette().color(QPalette::Window), faceColour());
}

TEST_F(TipWindow, ShowsWithoutItsPictureOrIconAndSaysNothing)
{
    // A fresh empty folder holds neither the picture nor the icon file.
    const QTemporaryDir emptyFolder;
    const Form2* window = show(emptyFolder.path());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(m_prompts.shown.empty());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ossiline"));
    EXPECT_EQ(window->palette().color(QPalette::Window), faceColour());
    // Image1 still exists, but with a null pixmap.
    EXPECT_TRUE(window->findChild<widgets::Picture*>(QStringLiteral("Image1"))->pixmap().isNull());
}

TEST_F(TipWindow, DamagedIconIsReportedAtLine106AndTheLoadGoesOn)
{
    const QTemporaryDir folder;
    // Bytes that are not an image, saved under the icon's name, make the icon load fail.
    QFile damaged(QDir(folder.path()).filePath(QStringLiteral("ossiline.png")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    damaged.close();

    const Form2* window = show(folder.path());

    EXPECT_TRUE(window->isVisible());
    const auto boxes = m_prompts.errorBoxes();
    // Exactly one error box: the failure is reported once, and the rest of the load still sets the
    // caption and colour.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("ossiline.png")));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("\r\nin Varnetta2021/08/31.Form2.Form_Load at line 106\r\r")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ossiline"));
    EXPECT_EQ(window->palette().color(QPalette::Window), faceColour());
}
