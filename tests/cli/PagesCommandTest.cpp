// ossiline-join --pages: each file's pages without a join, as text and as JSON.
#include "CommandFixture.h"

#include "TestDrawings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using joincheck::corpus;
using joincheck::sample;

// Adds nothing to CommandFixture; the tests rely on its joinCommand, its captured output in out
// and its file helper.
class PagesCommand : public CommandFixture
{
};

TEST_F(PagesCommand, PrintsEachPageWithItsBackgroundWithoutJoining)
{
    const QString missing = file(QStringLiteral("missing.vsdx"));
    // One readable sample and one missing path give exit status 1, yet the readable file is still
    // listed in full, so one unreadable file does not stop the listing of the others.
    EXPECT_EQ(joinCommand({QStringLiteral("--pages"), sample("Network.vsdx"), missing}), 1);
    const QStringList lines = out.split(QLatin1Char('\n'));
    // Expected layout: a header and three page lines for the sample, an unchecked line at index 4,
    // then the header and reason for the missing file; the ASSERT stops the test before indexing
    // past the end.
    ASSERT_GE(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith(sample("Network.vsdx") + QStringLiteral(": ")));
    // The byte count depends on the sample file, so only the suffix with the page count is
    // compared.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("bytes, 3 pages")));
    // Each page line is indented two spaces and names the page, then its background, "no
    // background" or "background page"; startsWith leaves what follows, such as the size,
    // unchecked.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("  Office LAN  background: Network Background  ")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("  Data Centre  no background  ")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("  Network Background  background page  ")));
    EXPECT_EQ(lines[5], missing + QStringLiteral(": cannot be read"));
    EXPECT_EQ(lines[6], QStringLiteral("  missing.vsdx does not exist"));
    // Listing pages must not write a joined drawing into the working folder.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("joined.vsdx"))));
}

TEST_F(PagesCommand, JsonGivesEveryFileAndPage)
{
    struct Case
    {
        QString path;
        int exitStatus;
        QStringList names;
        QStringList backgrounds; // the backgroundPage of each page, "*" for a background page
        double width = 0; // of every page, in inches
        double height = 0;
    };
    // The Floor Plan case leaves width at zero, so its page sizes go unchecked; the missing file
    // expects exit status 1 and no pages.
    const Case cases[] = {
        {corpus("aspose-net__Working-with-Pages_Drawing1.vsdx"), 0, {"Flow 1", "Flow 2", "VBackground"},
         {"VBackground", "VBackground", "*"}, 8.5, 11},
        // The older formats are read as the join reads them.
        {corpus("adcloud-python__FileUpload.vdx"), 0, {"Page-1", "Page-2", "Page-3"}, {"", "", ""}, 8.5, 11},
        {sample("Floor Plan.vsdx"), 0, {"Ground Floor", "First Floor", "Grid", "Title Block"},
         {"Title Block", "Title Block", "*", "*"}},
        {file(QStringLiteral("missing.vsdx")), 1, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path.toStdString());
        out.clear();
        EXPECT_EQ(joinCommand({QStringLiteral("--pages"), QStringLiteral("--json"), test.path}), test.exitStatus);
        // Each run passes a single path, so only the first entry of "files" is examined.
        const QJsonObject drawing = QJsonDocument::fromJson(out.toUtf8()).object()["files"].toArray()[0].toObject();
        EXPECT_EQ(drawing["path"].toString(), test.path);
        EXPECT_EQ(drawing["readable"].toBool(), test.exitStatus == 0);
        // "reason" must be null exactly when the file was readable, so readable, reason and exit
        // status all agree.
        EXPECT_EQ(drawing["reason"].isNull(), test.exitStatus == 0);
        if (test.exitStatus != 0) {
            EXPECT_EQ(drawing["reasonKind"].toString(), QStringLiteral("unreadable-file"));
        }
        const QJsonArray pages = drawing["pages"].toArray();
        ASSERT_EQ(pages.size(), test.names.size());
        for (qsizetype index = 0; index < pages.size(); ++index) {
            const QJsonObject page = pages[index].toObject();
            EXPECT_EQ(page["name"].toString(), test.names[index]);
            // "*" marks a background page, which must report background true and whose own
            // backgroundPage is not checked; an empty entry expects backgroundPage to be absent or
            // empty, since toString of a missing key gives an empty string.
            EXPECT_EQ(page["background"].toBool(), test.backgrounds[index] == QLatin1String("*"));
            if (test.backgrounds[index] != QLatin1String("*")) {
                EXPECT_EQ(page["backgroundPage"].toString(), test.backgrounds[index]);
            }
            // A width of zero means the case does not check page sizes.
            if (test.width > 0) {
                EXPECT_DOUBLE_EQ(page["width"].toDouble(), test.width);
                EXPECT_DOUBLE_EQ(page["height"].toDouble(), test.height);
            }
        }
    }
}

} // namespace
