// The Qt dialogs behind the prompts seam show a prompt's line breaks as line breaks.
#include "widgets/QtPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The folder command's prompt: two carriage returns between its lines.
const QString FolderPrompt = QStringLiteral("Enter file extension to load:\r\r"
                                            "(* for all files, txt for all txt files, doc for all doc files, etc.)");

// What a dialog's label showed, and the room it asked for.
struct ShownLabel
{
    QString text;
    QSize size;
    int lineSpacing = 0;
};

// Once the next dialog runs, reads the label whose text begins as beginning does, then closes it.
void readNextDialog(ShownLabel& shown, const QString& beginning)
{
    QTimer::singleShot(0, [&shown, beginning] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text().startsWith(beginning))
                shown = {label->text(), label->sizeHint(), label->fontMetrics().lineSpacing()};
        }
        dialog->reject();
    });
}

struct PromptCase
{
    const char* what;
    QString text;
    QString shown;
    std::function<void(widgets::QtPrompts&, const QString&)> show;
};

TEST(QtPromptsTest, LineBreaksOfPromptsShowAsLineBreaks)
{
    const auto inputBox = [](widgets::QtPrompts& prompts, const QString& text) {
        prompts.inputBox(text, QStringLiteral("Ossiline"), QStringLiteral("vsd*"));
    };
    const auto messageBox = [](widgets::QtPrompts& prompts, const QString& text) {
        prompts.messageBox(text, QStringLiteral("Ossiline"), core::MessageButtons::Ok, core::MessageIcon::None);
    };
    const PromptCase cases[] = {
        {"input box, lone CRs",
         FolderPrompt,
         QString(FolderPrompt).replace(QLatin1Char('\r'), QLatin1Char('\n')),
         inputBox},
        {"input box, CR LF", QStringLiteral("one\r\ntwo"), QStringLiteral("one\ntwo"), inputBox},
        {"message box, CR LF",
         QStringLiteral("Done.\r\n\r\nThe joined drawing was written to /tmp/joined.vsdx"),
         QStringLiteral("Done.\n\nThe joined drawing was written to /tmp/joined.vsdx"),
         messageBox},
        {"message box, LF", QStringLiteral("one\ntwo"), QStringLiteral("one\ntwo"), messageBox},
    };
    for (const PromptCase& test : cases) {
        SCOPED_TRACE(test.what);
        widgets::QtPrompts prompts;
        ShownLabel shown;
        readNextDialog(shown, test.text.left(3));
        test.show(prompts, test.text);
        EXPECT_EQ(shown.text.toStdString(), test.shown.toStdString());
        // As many lines on the screen as the text has.
        EXPECT_GE(shown.size.height(), (test.shown.count(QLatin1Char('\n')) + 1) * shown.lineSpacing);
    }
}

} // namespace
