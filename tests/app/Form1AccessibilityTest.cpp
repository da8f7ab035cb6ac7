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

// Every message Qt logs while an object lives.
class LoggedMessages
{
public:
    LoggedMessages()
    {
        s_current = this;
        m_before = qInstallMessageHandler(record);
    }
    ~LoggedMessages()
    {
        qInstallMessageHandler(m_before);
        s_current = nullptr;
    }
    LoggedMessages(const LoggedMessages&) = delete;
    LoggedMessages& operator=(const LoggedMessages&) = delete;

    QStringList messages;

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        s_current->messages << message;
    }

    static inline LoggedMessages* s_current = nullptr;
    QtMessageHandler m_before = nullptr;
};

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

// After Clear List the list tells assistive tools of its header alone: no row, no selected or focused
// entry left over from the removed ones, and nothing logged on the way.
TEST_F(Form1Accessibility, AClearedListHasNoRowsLeft)
{
    loadedForm().show();
    filelist::ListView& list = listView();
    for (const char* path : {"/a.vsdx", "/b.vsdx", "/c.vsdx"})
        list.append(QString::fromLatin1(path));
    list.select(3);
    list.setFocus();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    // An assistive tool has met every entry before the list is cleared.
    for (int child = 0; child < table->childCount(); ++child)
        ASSERT_NE(table->child(child), nullptr);

    LoggedMessages logged;
    click("PushButton10");
    EXPECT_EQ(table->childCount(), 1); // the column header
    EXPECT_EQ(table->tableInterface()->rowCount(), 0);
    EXPECT_TRUE(table->tableInterface()->selectedCells().isEmpty());
    EXPECT_EQ(table->focusChild(), nullptr);
    EXPECT_TRUE(logged.messages.isEmpty()) << logged.messages.join(QLatin1Char('\n')).toStdString();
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
