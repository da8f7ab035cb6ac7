// What assistive tools learn about the main window's controls, through Qt's accessibility interface.
#include "Form1Fixture.h"

#include "TestDrawings.h"
#include "filelist/ListView.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <vector>

namespace {

QString accessibleText(QWidget* widget, QAccessible::Text kind)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(kind) : QStringLiteral("(no accessible interface)");
}

// Qt's widgets tell assistive tools of a name change as it happens (a NameChanged event); the
// offscreen platform has no assistive tool to tell, so the tests read the names the tools would get.
using Form1Accessibility = Form1Fixture;

TEST_F(Form1Accessibility, ControlsWithoutALabelHaveANameAndADescription)
{
    loadedForm();
    const struct
    {
        const char* control;
        QWidget* widget;
        QString name;
        QString description; // "" where any non-empty description will do
    } cases[] = {
        {"Text1", &control<QLineEdit>("Text1"), QStringLiteral("Output folder"), {}},
        {"PushButton3", &control<QPushButton>("PushButton3"), QStringLiteral("Choose output folder"), {}},
        {"ProgressBar1", &control<QProgressBar>("ProgressBar1"), QStringLiteral("Progress Bar"), {}},
        {"ListView1",
         &listView(),
         QStringLiteral("Visio files to join, in join order"),
         listView().toolTip()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.control);
        EXPECT_EQ(accessibleText(test.widget, QAccessible::Name).toStdString(), test.name.toStdString());
        const QString description = accessibleText(test.widget, QAccessible::Description);
        EXPECT_FALSE(description.isEmpty());
        if (!test.description.isEmpty()) {
            EXPECT_EQ(description.toStdString(), test.description.toStdString());
        }
    }
    EXPECT_TRUE(listView().toolTip().startsWith(QStringLiteral("Drag and drop files here.")));
}

// The frame around the output folder has no caption: it is a grouping without a name, labelled by
// nothing, so a screen reader does not read "Save Option" for it a second time.
TEST_F(Form1Accessibility, OnlyTheCaptionedFrameIsCalledSaveOption)
{
    loadedForm();
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(&control<QGroupBox>("Frame1"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->role(), QAccessible::Grouping);
    EXPECT_EQ(inner->text(QAccessible::Name).toStdString(), "");
    EXPECT_TRUE(inner->relations(QAccessible::Label).isEmpty());
    // What it holds is still found through it.
    EXPECT_EQ(inner->childCount(), 2);

    QAccessibleInterface* outer = QAccessible::queryAccessibleInterface(&control<QGroupBox>("Frame5"));
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->text(QAccessible::Name).toStdString(), "Save Option");
    // The options in it are labelled by its caption, as Qt labels what a captioned frame holds.
    QAccessibleInterface* option = QAccessible::queryAccessibleInterface(&control<QRadioButton>("Option1"));
    ASSERT_NE(option, nullptr);
    const auto labels = option->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first, outer);
}

TEST_F(Form1Accessibility, TheProgressBarsNameFollowsItsText)
{
    loadedForm();
    QTemporaryDir output;
    control<QLineEdit>("Text1").setText(output.path());
    control<QRadioButton>("Option1").setChecked(true);
    listView().append(joincheck::sample("Flowchart.vsdx"));
    listView().append(joincheck::sample("Network.vsdx"));
    // The name at each step of the bar, as the bar's text is then.
    std::vector<QString> named;
    QProgressBar& bar = control<QProgressBar>("ProgressBar1");
    QObject::connect(&bar, &QProgressBar::valueChanged, [&] {
        EXPECT_EQ(accessibleText(&bar, QAccessible::Name), bar.text());
        named.push_back(accessibleText(&bar, QAccessible::Name));
    });
    click("PushButton2");

    EXPECT_EQ(named,
              (std::vector<QString>{QStringLiteral("Processing: Flowchart.vsdx"),
                                    QStringLiteral("Processing: Network.vsdx"),
                                    QStringLiteral("Progress Bar")}));
    EXPECT_EQ(bar.text(), QStringLiteral("Progress Bar"));
}

} // namespace
