/*
 * Tests the command on PushButton1, which shows an open-files dialog through CommonDialog1 and
 * appends the chosen paths to the list in the dialog's order. ShowOpen fills FileName, as the
 * folder followed by NUL-separated names when several files share a folder, and throws
 * CommonDialogError when the result with its closing NUL exceeds MaxFileSize. A selection too
 * large for the dialog produces a message instead of any additions.
 */
#include "filelist/CommonDialog.h"
#include "filelist/ListView.h"
#include "app/Form1Fixture.h"

using testsupport::ShownPrompt;

namespace {

// Compared exactly, CR breaks included.
const QString TooManyFiles =
    QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");

} // namespace

using AddFilesByDialog = Form1Fixture;

TEST_F(AddFilesByDialog, ChosenFilesAreAppendedInTheDialogsOrder)
{
    struct Case
    {
        const char* name;
        QStringList chosen;
        QStringList appended;
    };
    // Cancel adds nothing; otherwise the paths go in exactly as the dialog gave them, doubled
    // slashes included, in the dialog's order rather than sorted.
    const Case cases[] = {
        {"cancel", {}, {}},
        {"one file, as the dialog gave it", {QStringLiteral("/work//a.vsd")}, {QStringLiteral("/work//a.vsd")}},
        {"several in one folder",
         {QStringLiteral("/work/b.vsd"), QStringLiteral("/work/a.vsd")},
         {QStringLiteral("/work/b.vsd"), QStringLiteral("/work/a.vsd")}},
        {"several in the root",
         {QStringLiteral("/a.vsd"), QStringLiteral("/b.vsd")},
         {QStringLiteral("/a.vsd"), QStringLiteral("/b.vsd")}},
        {"odd names",
         {QStringLiteral("/w/-x \"q\".vsd"), QStringLiteral("/w/Übersicht.vsdx")},
         {QStringLiteral("/w/-x \"q\".vsd"), QStringLiteral("/w/Übersicht.vsdx")}},
    };
    loadedForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listView().clearItems();
        prompts.shown.clear();
        prompts.openFilesAnswers.push_back(c.chosen);
        click("PushButton1");
        EXPECT_EQ(listView().paths(), c.appended);
        ASSERT_EQ(prompts.shown.size(), 1u); // the dialog only: no message
        const ShownPrompt& dialog = prompts.shown.front();
        EXPECT_EQ(dialog.kind, ShownPrompt::Kind::OpenFiles);
        EXPECT_EQ(dialog.text, QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
        // The recorded prompt carries the filter's label in its title and its pattern in patterns.
        EXPECT_EQ(dialog.title, QStringLiteral("Visio Files (*.v*)"));
        EXPECT_EQ(dialog.patterns, QStringList{QStringLiteral("*.v*")});
    }
    // Both values are set on the dialog when the form loads and are compared as given.
    EXPECT_EQ(control<filelist::CommonDialog>("CommonDialog1").Flags, 2621953);
    EXPECT_EQ(control<filelist::CommonDialog>("CommonDialog1").MaxFileSize, 30000);
}

TEST_F(AddFilesByDialog, AFileAlreadyListedIsAddedAgainAndEachOpeningStartsEmpty)
{
    loadedForm();
    prompts.openFilesAnswers.push_back({QStringLiteral("/work/a.vsd"), QStringLiteral("/work/b.vsd")});
    click("PushButton1");
    // Several files in one folder make FileName the folder, then each name, separated by NUL
    // characters.
    EXPECT_EQ(control<filelist::CommonDialog>("CommonDialog1").FileName,
              QStringLiteral("/work") + QChar(u'\0') + QStringLiteral("a.vsd") + QChar(u'\0')
                  + QStringLiteral("b.vsd"));
    prompts.openFilesAnswers.push_back({QStringLiteral("/work/a.vsd")});
    click("PushButton1");
    click("PushButton1"); // cancelled
    // The cancelled opening leaves FileName empty, so each opening starts without the earlier
    // result.
    EXPECT_TRUE(control<filelist::CommonDialog>("CommonDialog1").FileName.isEmpty());
    // /work/a.vsd appears twice, so a file already listed is not skipped.
    EXPECT_EQ(
        listView().paths(),
        (QStringList{QStringLiteral("/work/a.vsd"), QStringLiteral("/work/b.vsd"), QStringLiteral("/work/a.vsd")}));
}

TEST_F(AddFilesByDialog, TooManyFilesAddsNothingAndSaysWhereToGo)
{
    loadedForm();
    listView().append(QStringLiteral("/kept.vsd"));
    QStringList many;
    // Each multi-file FileName holds "/drawings" (9) plus a NUL and a 14-character name per file:
    // 9 + 2000 × 15 = 30009, plus the closing NUL, past MaxFileSize 30000.
    for (int i = 0; i < 2000; ++i)
        many << QStringLiteral("/drawings/plan-%1.vsd").arg(i, 5, 10, QLatin1Char('0'));
    prompts.openFilesAnswers.push_back(many);
    click("PushButton1");
    EXPECT_EQ(listView().paths(), QStringList{QStringLiteral("/kept.vsd")});
    ASSERT_EQ(prompts.messages(), QStringList{TooManyFiles});
    const ShownPrompt& message = prompts.shown.back();
    EXPECT_TRUE(message.title.isEmpty()); // the application title
    EXPECT_EQ(message.buttons, core::MessageButtons::Ok);
    // A plain message with OK only and no icon, not an error box.
    EXPECT_EQ(message.icon, core::MessageIcon::None);
    EXPECT_TRUE(prompts.errorBoxes().empty());
}

TEST_F(AddFilesByDialog, TheResultMustFitWithItsClosingNul)
{
    // The form is not loaded; only the dialog itself is exercised.
    form();
    filelist::CommonDialog& dialog = control<filelist::CommonDialog>("CommonDialog1");
    dialog.MaxFileSize = 11;
    prompts.openFilesAnswers.push_back({QStringLiteral("/123456789")}); // 10 characters + NUL
    dialog.ShowOpen();
    // 10 characters plus NUL is 11, exactly MaxFileSize, so it fits.
    EXPECT_EQ(dialog.FileName, QStringLiteral("/123456789"));
    // 11 characters plus NUL is 12, one over, so ShowOpen throws error 20476 and leaves FileName
    // empty.
    prompts.openFilesAnswers.push_back({QStringLiteral("/1234567890")});
    try {
        dialog.ShowOpen();
        FAIL() << "no error";
    } catch (const filelist::CommonDialogError& error) {
        EXPECT_EQ(error.number(), 20476);
    }
    EXPECT_TRUE(dialog.FileName.isEmpty());
}

TEST_F(AddFilesByDialog, FilesFromSeveralFoldersKeepTheirFolders)
{
    loadedForm();
    prompts.openFilesAnswers.push_back({QStringLiteral("/w/x/a.vsd"), QStringLiteral("/w/y/b.vsd")});
    click("PushButton1");
    // With files from different folders each keeps its full path.
    EXPECT_EQ(listView().paths(), (QStringList{QStringLiteral("/w/x/a.vsd"), QStringLiteral("/w/y/b.vsd")}));
}
