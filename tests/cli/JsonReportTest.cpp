// ossiline-join --json: the report as one JSON document, checked against the joined drawing.
#include "CommandFixture.h"
#include "JoinedDrawing.h"
#include "TestDrawings.h"
#include "reader/Fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <pugixml.hpp>

#include <filesystem>
#include <set>

namespace {

using joincheck::corpus;
using joincheck::sample;

// The part a relationship of part's relationships of the given type (its last path segment) leads
// to, "" when there is none.
std::string relatedPart(const std::string& package, const std::string& part, const std::string& type)
{
    // The relationships part sits in a "_rels" folder beside the part, named after it:
    // "visio/document.xml" gives "visio/_rels/document.xml.rels", and the empty part "" gives
    // "_rels/.rels", the package's own relationships.
    const std::filesystem::path path(part);
    const std::string rels = (path.parent_path() / "_rels" / (path.filename().string() + ".rels")).string();
    const std::string bytes = ossiline::testreader::readZipEntry(package, rels);
    pugi::xml_document document;
    document.load_buffer(bytes.data(), bytes.size());
    // local-name() matches the Relationship elements whatever namespace prefix they carry; only
    // children of the root element are searched.
    for (const pugi::xpath_node relationship : document.select_nodes("/*/*[local-name()='Relationship']")) {
        const std::string relationshipType = relationship.node().attribute("Type").value();
        // The leading slash makes the whole last segment of the type match, so "masters" does not
        // match a type ending in "xmasters".
        if (relationshipType.size() > type.size() && relationshipType.ends_with("/" + type))
            return (path.parent_path() / relationship.node().attribute("Target").value()).lexically_normal().string();
    }
    // The first matching relationship wins above; the empty result stands for "no such part",
    // which namesIn turns into no names.
    return {};
}

// The names (local, else universal) of the elements an XPath finds in a part of package.
std::set<QString> namesIn(const std::string& package, const std::string& part, const char* query)
{
    // An empty part yields an empty set without opening the package, so a drawing lacking a
    // masters or document relationship simply has no names.
    std::set<QString> names;
    if (part.empty())
        return names;
    const std::string bytes = ossiline::testreader::readZipEntry(package, part);
    pugi::xml_document document;
    document.load_buffer(bytes.data(), bytes.size());
    for (const pugi::xpath_node entry : document.select_nodes(query)) {
        // The local Name is preferred and the universal NameU used when it is absent; an element
        // with neither adds an empty name.
        const pugi::xml_attribute local = entry.node().attribute("Name");
        // The set drops repeated names, so a name used by several elements counts once.
        names.insert(QString::fromUtf8(local ? local.value() : entry.node().attribute("NameU").value()));
    }
    return names;
}

// Masters are reached in two hops: package relationships to the document part, then the document's
// "masters" relationship to the masters part.
std::set<QString> masterNames(const std::string& package)
{
    const std::string document = relatedPart(package, "", "document");
    return namesIn(package, relatedPart(package, document, "masters"), "/*/*[local-name()='Master']");
}

// Style sheets sit inside the document part itself, so one hop from the package relationships is
// enough.
std::set<QString> styleNames(const std::string& package)
{
    return namesIn(
        package, relatedPart(package, "", "document"), "/*/*[local-name()='StyleSheets']/*[local-name()='StyleSheet']");
}

class JsonReportTest : public CommandFixture
{
protected:
    // Runs ossiline-join --json; the report it wrote, or a failure when the output is not one JSON
    // object.
    QJsonObject runJson(const QStringList& arguments, int expectedStatus)
    {
        // "--json" goes first so the caller's arguments keep their order behind it; the exit
        // status is checked with err attached to show what the run said.
        EXPECT_EQ(joinCommand(QStringList{QStringLiteral("--json")} + arguments), expectedStatus) << err.toStdString();
        QJsonParseError error;
        // All of standard output must parse as a single JSON document, so any progress line
        // printed there would fail this check.
        const QJsonDocument document = QJsonDocument::fromJson(out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << out.toStdString();
        EXPECT_TRUE(document.isObject());
        // The checks above are EXPECTs, so on a bad document the test carries on with an empty
        // object and the caller's own checks fail as well.
        return document.object();
    }
};

TEST_F(JsonReportTest, TellsWhatEachFileAddedToTheJoinedDrawing)
{
    // The missing file is never created; it sits second among the inputs, between readable ones,
    // so the join must go on past it.
    const QString missing = file(QStringLiteral("missing.vsdx"));
    // Drawings whose masters and styles share names without being the same.
    const QStringList readable{sample("Floor Plan.vsdx"),
                               corpus("libvisio__testfile1.vsdx"),
                               corpus("libvisio__testfile6.vsdx"),
                               corpus("pyvsdx__media.vsdx"),
                               sample("Network.vsdx")};
    QStringList arguments{QStringLiteral("-o"), folder.path(), readable.at(0), missing};
    arguments << readable.mid(1);
    // One unreadable input is enough for the run to end with NotEverythingJoined even though a
    // drawing is written.
    const QJsonObject report = runJson(arguments, cli::NotEverythingJoined);
    const QString joined = file(QStringLiteral("joined.vsdx"));
    const std::string joinedPackage = joined.toStdString();

    // Progress and the text report went to standard error.
    EXPECT_TRUE(err.contains(QStringLiteral("Processing: Floor Plan.vsdx")));
    EXPECT_TRUE(err.contains(QStringLiteral("The following files could not be read:")));
    EXPECT_FALSE(out.contains(QStringLiteral("Processing:")));

    // The output object is compared whole, so an extra or missing key fails as well as a wrong
    // path or state.
    EXPECT_EQ(report[QStringLiteral("output")].toObject(),
              (QJsonObject{{QStringLiteral("path"), joined}, {QStringLiteral("state"), QStringLiteral("written")}}));
    EXPECT_FALSE(report[QStringLiteral("joinedEverything")].toBool());

    // Each readable file's pages are the pages the join's rules give it, in the order added.
    std::map<QString, std::vector<joincheck::ExpectedPage>> expected;
    // expectedJoin covers all readable files together; the map splits its pages by source so each
    // file's entry can be checked on its own.
    for (const auto& page : joincheck::expectedJoin(joincheck::standardPaths(readable)))
        expected[QString::fromStdString(page.sourceFile)].push_back(page);

    const QJsonArray files = report[QStringLiteral("files")].toArray();
    // One entry for each input: the five readable files plus the missing one, six in all.
    ASSERT_EQ(files.size(), readable.size() + 1);
    std::set<QString> renamedMasters;
    std::set<QString> renamedStyles;
    int pageCount = 0;
    for (const QJsonValue& value : files) {
        const QJsonObject entry = value.toObject();
        const QString path = entry[QStringLiteral("path")].toString();
        SCOPED_TRACE(path.toStdString());
        if (path == missing) {
            EXPECT_EQ(entry[QStringLiteral("status")].toString(), QStringLiteral("unreadable"));
            // The reason names only the file, not its full path.
            EXPECT_EQ(entry[QStringLiteral("reason")].toString(), QStringLiteral("missing.vsdx does not exist"));
            EXPECT_EQ(entry[QStringLiteral("reasonKind")].toString(), QStringLiteral("unreadable-file"));
            EXPECT_TRUE(entry[QStringLiteral("pages")].toArray().isEmpty());
            continue;
        }
        EXPECT_EQ(entry[QStringLiteral("status")].toString(), QStringLiteral("joined"));
        // Joined entries must carry JSON null here, not an empty string.
        EXPECT_TRUE(entry[QStringLiteral("reason")].isNull());
        EXPECT_TRUE(entry[QStringLiteral("reasonKind")].isNull());
        std::vector<QJsonObject> pages;
        for (const QJsonValue& page : entry[QStringLiteral("pages")].toArray())
            pages.push_back(page.toObject());
        // The running sum is compared with the reported total and with the joined package's page
        // count at the end.
        pageCount += static_cast<int>(pages.size());
        // The pages by the order of the joined drawing's page list, as expectedJoin gives them.
        const auto& wanted = expected[path];
        // Asserting the count first means the by-name lookup below cannot pass while extra pages
        // go unchecked; pages are matched by name, not by position.
        ASSERT_EQ(pages.size(), wanted.size());
        for (const auto& page : wanted) {
            const auto found = std::find_if(pages.begin(), pages.end(), [&](const QJsonObject& reported) {
                return reported[QStringLiteral("name")].toString() == QString::fromStdString(page.page.name);
            });
            ASSERT_NE(found, pages.end()) << page.page.name;
            EXPECT_EQ((*found)[QStringLiteral("sourceName")].toString(), QString::fromStdString(page.sourceName));
            EXPECT_EQ((*found)[QStringLiteral("background")].toBool(), page.page.background);
            EXPECT_EQ((*found)[QStringLiteral("backgroundPage")].toString(),
                      QString::fromStdString(page.page.backPage));
            // A null value reads as an empty string above, so this line is what requires null,
            // rather than "", when the page has no background page.
            EXPECT_EQ((*found)[QStringLiteral("backgroundPage")].isNull(), page.page.backPage.empty());
        }
        // A rename names a master or style of the file and what the joined drawing calls it now.
        const std::string source = path.toStdString();
        // Both kinds share one loop: key selects the report field, and renamed points at the set
        // gathering that kind across all files.
        for (const auto& [key, sourceNames, joinedNames, renamed] :
             {std::tuple{"renamedMasters", masterNames(source), masterNames(joinedPackage), &renamedMasters},
              std::tuple{"renamedStyles", styleNames(source), styleNames(joinedPackage), &renamedStyles}}) {
            for (const QJsonValue& rename : entry[QString::fromLatin1(key)].toArray()) {
                const QString from = rename[QStringLiteral("from")].toString();
                const QString to = rename[QStringLiteral("to")].toString();
                // A rename must start from a name the source really has and end at a name the
                // joined drawing really has.
                EXPECT_TRUE(sourceNames.count(from)) << key << " " << from.toStdString();
                EXPECT_TRUE(joinedNames.count(to)) << key << " " << to.toStdString();
                // The new name is the old one plus a dot and more, so "Process" may become
                // "Process.2" but not "Process2".
                EXPECT_TRUE(to.startsWith(from + QLatin1Char('.'))) << to.toStdString();
                // insert reports false for a name already present, catching the same new name
                // claimed by two files or twice by one.
                EXPECT_TRUE(renamed->insert(to).second) << "reported twice: " << to.toStdString();
            }
        }
    }

    // Every master and style of the joined drawing that no source has by that name was reported as
    // arriving renamed, and nothing else was.
    for (const auto& [names, reported, sourceNames] :
         {std::tuple{masterNames(joinedPackage), renamedMasters, &masterNames},
          std::tuple{styleNames(joinedPackage), renamedStyles, &styleNames}}) {
        // Erasing every readable source's names from the joined drawing's names leaves the names
        // the join itself made, which must match what was reported.
        std::set<QString> unknown = names;
        for (const QString& source : readable) {
            for (const QString& name : sourceNames(source.toStdString()))
                unknown.erase(name);
        }
        EXPECT_EQ(unknown, reported);
    }
    // Without at least one rename every set above could be empty and the comparison would prove
    // nothing.
    EXPECT_FALSE(renamedMasters.empty()) << "the inputs should give at least one renamed master";

    const QJsonObject totals = report[QStringLiteral("totals")].toObject();
    EXPECT_EQ(totals[QStringLiteral("files")].toInt(), readable.size() + 1);
    EXPECT_EQ(totals[QStringLiteral("joined")].toInt(), readable.size());
    EXPECT_EQ(totals[QStringLiteral("unreadable")].toInt(), 1);
    EXPECT_EQ(totals[QStringLiteral("notJoined")].toInt(), 0);
    EXPECT_EQ(totals[QStringLiteral("pages")].toInt(), pageCount);
    // The page total must agree both with the per-file entries and with the pages actually present
    // in the joined package.
    EXPECT_EQ(totals[QStringLiteral("pages")].toInt(), static_cast<int>(joincheck::packagePages(joinedPackage).size()));
    EXPECT_EQ(totals[QStringLiteral("renamedMasters")].toInt(), static_cast<int>(renamedMasters.size()));
    EXPECT_EQ(totals[QStringLiteral("renamedStyles")].toInt(), static_cast<int>(renamedStyles.size()));
    // Whatever the report says, the written drawing must still be the join of the readable inputs.
    EXPECT_TRUE(joincheck::isJoinOf(joinedPackage, joincheck::standardPaths(readable)));
}

TEST_F(JsonReportTest, SaysWhenNoJoinedDrawingWasWritten)
{
    // A folder where the drawing should go cannot be replaced by it.
    QDir().mkpath(file(QStringLiteral("out/joined.vsdx")));
    const QJsonObject report =
        runJson({QStringLiteral("-o"), file(QStringLiteral("out")), sample("Flowchart.vsdx"), sample("Network.vsdx")},
                cli::NotEverythingJoined);
    // With nothing written, the output state is "none" and each readable file is reported not
    // joined with the write failure as its reason.
    EXPECT_EQ(report[QStringLiteral("output")][QStringLiteral("state")].toString(), QStringLiteral("none"));
    const QJsonArray files = report[QStringLiteral("files")].toArray();
    ASSERT_EQ(files.size(), 2);
    for (const QJsonValue& entry : files) {
        EXPECT_EQ(entry[QStringLiteral("status")].toString(), QStringLiteral("not-joined"));
        EXPECT_FALSE(entry[QStringLiteral("reason")].toString().isEmpty());
        EXPECT_EQ(entry[QStringLiteral("reasonKind")].toString(), QStringLiteral("write-failed"));
    }
    // The failure is also reported as text on standard error.
    EXPECT_TRUE(err.contains(QStringLiteral("Application Error")));
    EXPECT_TRUE(err.contains(QStringLiteral("No joined drawing was written.")));
}

TEST_F(JsonReportTest, AUsageErrorWritesNoDocument)
{
    // An unknown option ends with BadUsage before any report, so standard output stays empty
    // rather than holding an empty JSON object.
    EXPECT_EQ(joinCommand({QStringLiteral("--json"), QStringLiteral("--frobnicate")}), cli::BadUsage);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(err.isEmpty());
}

} // namespace
