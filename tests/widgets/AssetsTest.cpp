/*
 * Checks the image and cursor assets for their expected sizes and formats. It checks that
 * widgets::readCursorFile reads a cursor file and an icon file with their hotspots and refuses
 * broken files with a runtime_error naming the file. It also checks that the style sheet "x/o.cjs"
 * applies without Qt warnings and leaves fixed-size controls at least as large as their size
 * hints. Warnings are caught by installing a message handler for the duration of styling and
 * restoring the previous one afterwards.
 */
#include "widgets/CursorFile.h"

#include "support/AssetsFolder.h"

#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct PictureCase
{
    const char* file;
    QSize size;
};

} // namespace

TEST(Assets, PicturesHaveTheSizesTheWindowsExpect)
{
    const PictureCase pictures[] = {
        {"tip.jpg", {1473, 790}},
        {"up.png", {32, 32}},
        {"down.png", {32, 32}},
        {"ossiline.png", {256, 256}},
        {"ossiline-48.png", {48, 48}},
        {"ossiline-32.png", {32, 32}},
        {"ossiline-16.png", {16, 16}},
    };
    for (const PictureCase& picture : pictures) {
        SCOPED_TRACE(picture.file);
        QImageReader reader(assetPath(QString::fromLatin1(picture.file)));
        const QImage image = reader.read();
        // A fatal assertion inside the loop ends the whole test at the first picture that does not
        // load.
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), picture.size);
    }
    QImageReader tip(assetPath(QStringLiteral("tip.jpg")));
    // format() reports what the reader detects, so a file with the wrong content under this name
    // fails here.
    EXPECT_EQ(tip.format(), QByteArray("jpeg"));
}

TEST(Assets, HandPointerIsACursorFileWithItsHotspotAtTheFingertip)
{
    QFile file(assetPath(QStringLiteral("HAND-M.CUR")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(6);
    EXPECT_EQ(header, QByteArray("\0\0\2\0\1\0", 6)); // reserved, type 2 (cursor), one image

    // Qt's own reader takes it under either name of the format.
    for (const char* format : {"cur", "ico"}) {
        SCOPED_TRACE(format);
        // Forcing each format name shows the file loads under either one.
        QImageReader reader(assetPath(QStringLiteral("HAND-M.CUR")), format);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(32, 32));
    }

    const widgets::CursorPicture hand = widgets::readCursorFile(assetPath(QStringLiteral("HAND-M.CUR")));
    EXPECT_EQ(hand.image.size(), QSize(32, 32));
    // The hotspot is the point the cursor acts at, (12, 1) within the 32 by 32 picture.
    EXPECT_EQ(hand.hotspot, QPoint(12, 1));
    // The hotspot lies on the hand, and the corner of the picture is see-through.
    EXPECT_GT(qAlpha(hand.image.pixel(hand.hotspot.x(), hand.hotspot.y() + 1)), 0);
    EXPECT_EQ(qAlpha(hand.image.pixel(0, 0)), 0);
    // Converting to a cursor must keep the hotspot read from the file.
    EXPECT_EQ(widgets::toCursor(hand).hotSpot(), QPoint(12, 1));
}

TEST(Assets, DragCursorIsAnIconFile)
{
    QImageReader reader(assetPath(QStringLiteral("drag.ico")), "ico");
    // The file holds two images, and read() returns the first one.
    EXPECT_EQ(reader.imageCount(), 2);
    const QImage first = reader.read();
    ASSERT_FALSE(first.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(first.size(), QSize(32, 32));

    const widgets::CursorPicture drag = widgets::readCursorFile(assetPath(QStringLiteral("drag.ico")));
    EXPECT_EQ(drag.image.size(), QSize(32, 32));
    // The icon's hotspot is expected at (16, 16), the middle of its 32 by 32 picture.
    EXPECT_EQ(drag.hotspot, QPoint(16, 16));
}

TEST(Assets, BrokenPointerFilesAreRefusedWithTheirName)
{
    // QTemporaryDir removes the folder and the broken files when it goes out of scope.
    const QTemporaryDir folder;
    const struct
    {
        const char* name;
        QByteArray content;
    } broken[] = {
        {"short.cur", QByteArray("\0\0\2\0", 4)},
        {"png-named.cur", QByteArray("\x89PNG\r\n\x1a\n", 8).append(QByteArray(20, 'x'))},
        {"no-images.cur", QByteArray("\0\0\2\0\0\0", 6).append(QByteArray(16, '\0'))},
        {"cut-off.cur", QByteArray("\0\0\2\0\1\0\x20\x20\0\0\x0c\0\x01\0\x30\x10\0\0\x16\0\0\0", 22)},
    };
    for (const auto& file : broken) {
        SCOPED_TRACE(file.name);
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(file.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.content);
        out.close();
        try {
            widgets::readCursorFile(path);
            // A nonfatal failure, so the remaining broken files are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            // The error must name the file, so a user can tell which pointer file is broken.
            EXPECT_NE(std::string(error.what()).find(file.name), std::string::npos) << error.what();
        }
    }
    // A file that does not exist is refused the same way.
    EXPECT_THROW(widgets::readCursorFile(QDir(folder.path()).filePath(QStringLiteral("missing.cur"))),
                 std::runtime_error);
}

namespace {

QtMessageHandler previousHandler = nullptr;
QStringList styleWarnings;

// Only warnings are recorded, and every message is still passed on to the handler that was
// installed before.
void recordStyleWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        styleWarnings.append(message);
    previousHandler(type, context, message);
}

} // namespace

// The skin must parse, and must leave every control of the main window readable at its fixed size.
TEST(Assets, SkinParsesAndKeepsTheMainWindowsControlsReadable)
{
    QFile file(assetPath(QStringLiteral("x/o.cjs")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString skin = QTextStream(&file).readAll();

    QWidget form;
    QFont buttonFont(QStringLiteral("Arial"));
    // Arial with Liberation Sans as a fallback family, at 11.25 points bold, the font the hint
    // sizes are measured in.
    buttonFont.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    buttonFont.setPointSizeF(11.25);
    buttonFont.setBold(true);
    struct ButtonCase
    {
        const char* name;
        const char* caption;
        QSize size;
    };
    const ButtonCase buttons[] = {
        {"PushButton7", "Help", {520, 27}},
        {"PushButton1", "Add Visio File(s)", {256, 27}},
        {"PushButton4", "Add All Visio Files In Folder", {256, 27}},
        {"PushButton10", "Clear List", {256, 27}},
        {"PushButton11", "Load Sample/Example Files", {256, 27}},
        {"PushButton2", "Start Joining", {520, 27}},
        {"PushButton3", "...", {40, 23}},
    };
    std::vector<QPushButton*> made;
    for (const ButtonCase& button : buttons) {
        auto* widget = new QPushButton(QString::fromLatin1(button.caption), &form);
        widget->setObjectName(QString::fromLatin1(button.name));
        widget->setFont(buttonFont);
        // Each button gets the fixed size it has on the window; its size hint after styling must
        // fit within it.
        widget->resize(button.size);
        made.push_back(widget);
    }
    auto* frame5 = new QGroupBox(QStringLiteral("Save Option"), &form);
    frame5->setObjectName(QStringLiteral("Frame5"));
    auto* option1 = new QRadioButton(QStringLiteral("Save results to this folder:"), frame5);
    option1->setObjectName(QStringLiteral("Option1"));
    auto* text1 = new QLineEdit(frame5);
    text1->setObjectName(QStringLiteral("Text1"));
    text1->resize(378, 23);
    auto* list = new QListView(&form);
    list->setObjectName(QStringLiteral("ListView1"));
    auto* progress = new QProgressBar(&form);
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    progress->resize(520, 27);

    styleWarnings.clear();
    // The handler is installed only around applying the sheet. Polishing the form and every child
    // and grabbing the form paints everything, so warnings from parsing and from drawing are
    // caught before the previous handler is restored.
    previousHandler = qInstallMessageHandler(recordStyleWarnings);
    form.setStyleSheet(skin);
    form.ensurePolished();
    for (QWidget* child : form.findChildren<QWidget*>())
        child->ensurePolished();
    form.grab();
    qInstallMessageHandler(previousHandler);
    EXPECT_TRUE(styleWarnings.isEmpty()) << styleWarnings.join(QLatin1Char('\n')).toStdString();

    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(buttons[i].name);
        // Taken after the style sheet is applied, so padding and borders from the skin count
        // towards the needed size.
        const QSize needed = made[i]->sizeHint();
        EXPECT_LE(needed.height(), buttons[i].size.height());
        EXPECT_LE(needed.width(), buttons[i].size.width());
    }
    EXPECT_LE(text1->sizeHint().height(), 23);
    EXPECT_LE(progress->sizeHint().height(), 27);
}
