/*
 * Checks the samples feature. Loading the form stores the paths of the files found directly inside
 * the program's Samples folder in the "Snapshot" setting, joined by '|' and scrambled. Clicking
 * "PushButton11" appends the recorded paths that are not yet in the list and always asks the
 * Question shown below. The fixture reads the record back through core::UnscrambleText and checks
 * each question prompt that was shown, using the fake prompts supplied by Form1Fixture.
 */
#include "filelist/Samples.h"
#include "filelist/ListView.h"
#include "app/Form1Fixture.h"
#include "core/Scramble.h"

#include <QFile>

using testsupport::ShownPrompt;

namespace {

// Must match the prompt text exactly, character for character.
const QString Question =
    QStringLiteral("Would you like this software to open the folder where these sample files are stored "
                   "(so that you can view them before working with them)?");

class Samples : public Form1Fixture
{
protected:
    QString sample(const QString& name) const { return programFile(QStringLiteral("Samples/") + name); }

    QString record() const
    {
        // Reads the stored setting and unscrambles it with the key given here, giving the plain
        // '|'-joined path list.
        return core::UnscrambleText(settings->read(QStringLiteral("Snapshot")), QStringLiteral("marlowen"));
    }

    // Checks the question and answers it.
    void expectQuestion(size_t index)
    {
        // ASSERT ends only this helper when the index is out of range, so the test itself goes on
        // to its next checks.
        ASSERT_GT(prompts.shown.size(), index);
        const ShownPrompt& question = prompts.shown[index];
        EXPECT_EQ(question.text, Question);
        EXPECT_TRUE(question.title.isEmpty());
        EXPECT_EQ(question.buttons, core::MessageButtons::YesNo);
        EXPECT_EQ(question.icon, core::MessageIcon::None);
    }
};

} // namespace

TEST_F(Samples, StartUpRecordsEveryFileOfTheSamplesFolder)
{
    writeProgramFile(QStringLiteral("Samples/b plan.vsdx"), "b");
    writeProgramFile(QStringLiteral("Samples/a.vsdx"), "a");
    writeProgramFile(QStringLiteral("Samples/.hidden"), "h");
    writeProgramFile(QStringLiteral("Samples/sub/c.vsdx"), "c");
    loadedForm();
    // The folder order is not fixed, so the paths are sorted before comparing. Hidden files are
    // kept, while the file in the sub-folder is not recorded.
    QStringList recorded = record().split(QLatin1Char('|'));
    QStringList sorted = recorded;
    sorted.sort();
    EXPECT_EQ(sorted,
              (QStringList{sample(QStringLiteral(".hidden")),
                           sample(QStringLiteral("a.vsdx")),
                           sample(QStringLiteral("b plan.vsdx"))}));
    EXPECT_NE(settings->read(QStringLiteral("Snapshot")), recorded.join(QLatin1Char('|'))); // stored scrambled
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Samples, NoSamplesFolderLeavesTheRecordEmpty)
{
    loadedForm();
    // "missing" would come back if the key were absent, so getting an empty string shows that an
    // empty record is written.
    EXPECT_EQ(settings->read(QStringLiteral("Snapshot"), QStringLiteral("missing")), QString());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Samples, EachLoadAddsWhatIsMissingInRecordOrderAndAlwaysAsks)
{
    writeProgramFile(QStringLiteral("Samples/a.vsdx"), "a");
    writeProgramFile(QStringLiteral("Samples/b.vsdx"), "b");
    writeProgramFile(QStringLiteral("Samples/c.vsdx"), "c");
    loadedForm();
    const QStringList recorded = record().split(QLatin1Char('|'));
    ASSERT_EQ(recorded.size(), 3);

    // b is listed by the user already with the same text; a is listed under another spelling.
    listView().append(sample(QStringLiteral("b.vsdx")));
    // The doubled slash keeps this text different from the recorded path, so "a.vsdx" is appended
    // a second time under its own spelling.
    listView().append(programFile(QStringLiteral("Samples//a.vsdx")));
    click("PushButton11");
    // The user's entries come first, followed by the recorded paths in record order, minus the one
    // whose text is already listed.
    QStringList expected{sample(QStringLiteral("b.vsdx")), programFile(QStringLiteral("Samples//a.vsdx"))};
    for (const QString& path : recorded) {
        if (path != sample(QStringLiteral("b.vsdx")))
            expected << path;
    }
    EXPECT_EQ(listView().paths(), expected);
    expectQuestion(0);

    click("PushButton11");
    EXPECT_EQ(listView().paths(), expected);
    expectQuestion(1);
    // With no queued answer the question counts as No, so no folder-open prompt joins the two
    // questions.
    EXPECT_EQ(prompts.shown.size(), 2u); // answered No: nothing opened

    // A deleted sample is skipped without a word; Yes opens the samples folder.
    listView().clearItems();
    QFile::remove(sample(QStringLiteral("c.vsdx")));
    // With "c.vsdx" deleted, two samples are added and the No question comes third. The queued Yes
    // then produces the folder-open prompt at index 3.
    prompts.messageAnswers.push_back(core::MessageAnswer::Yes);
    click("PushButton11");
    EXPECT_EQ(listView().count(), 2);
    ASSERT_EQ(prompts.shown.size(), 4u);
    EXPECT_EQ(prompts.shown[3].kind, ShownPrompt::Kind::OpenFolder);
    EXPECT_EQ(prompts.shown[3].text, programFile(QStringLiteral("Samples/")));
    EXPECT_TRUE(prompts.errorBoxes().empty());
}

TEST_F(Samples, MissingOrEmptyRecordAddsNothingButStillAsks)
{
    form();
    struct Case
    {
        const char* name;
        std::optional<QString> stored;
    };
    // A missing key reads as "False", which is not a recorded path. In both cases nothing is
    // added, but the question is still asked.
    const Case cases[] = {{"missing: read as \"False\"", std::nullopt}, {"empty", QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            settings->write(QStringLiteral("Snapshot"), *c.stored);
        prompts.shown.clear();
        click("PushButton11");
        EXPECT_EQ(listView().count(), 0);
        EXPECT_EQ(prompts.messages(), QStringList{Question});
    }
}
