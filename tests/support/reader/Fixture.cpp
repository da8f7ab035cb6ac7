/*
 * Writes, reads and locates drawing packages for the tests, using libzip and std::filesystem.
 * minimalDrawing returns entry names mapped to literal XML; tests edit that map, and writeZip
 * stores it as a zip. readZip and readZipEntry read packages back in the same name-to-bytes form.
 * corpusDir and corpusFiles both resolve the corpus folder through corpusPath, but treat a missing
 * folder differently. TemporaryFolder gives each test a private folder that is removed with the
 * object.
 */
#include "reader/Fixture.h"

#include <memory>
#include <zip.h>

namespace ossiline::testreader {

bool writeZip(const std::string& path, const std::map<std::string, std::string>& parts)
{
    int error = 0;
    // ZIP_TRUNCATE empties any archive already at path, so the zip holds exactly the given parts
    // and nothing from an earlier run.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        return false;
    }
    const auto add = [&](const std::string& name, const std::string& bytes) {
        // With freep 0, libzip neither copies nor frees bytes and reads them only when the archive
        // is closed. parts is the caller's map and outlives zip_close below, so the pointers stay
        // valid.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source that zip_file_add refused still belongs to the caller, so it is freed here.
            zip_source_free(source);
            return false;
        }
        return true;
    };
    bool ok = true;
    // std::map order alone would not put this entry first: '[' sorts after upper-case letters, so
    // an entry such as "Docs/a.xml" would come before it. It is therefore added explicitly and
    // skipped in the loop.
    if (const auto types = parts.find("[Content_Types].xml"); types != parts.end()) {
        ok = add(types->first, types->second);
    }
    for (const auto& [name, bytes] : parts) {
        if (name != "[Content_Types].xml") {
            // After the first failure ok stays false and add is no longer called, so no later
            // entry is added.
            ok = ok && add(name, bytes);
        }
    }
    // On any failure the handle is released with zip_discard, which writes nothing.
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

// The parts form one chain of relationships. _rels/.rels points to visio/document.xml, whose rels
// point to pages/pages.xml, whose rels map rId1 to page1.xml; rId1 is the id the single Page
// element's Rel names. Content types cover the three Visio parts by Override, and every .rels and
// other .xml part by Default. The PageSheet's line, fill and text styles all name StyleSheet 0,
// which document.xml defines.
std::map<std::string, std::string> minimalDrawing(const std::string& pageName)
{
    const std::string visio = "xmlns='http://schemas.microsoft.com/office/visio/2012/main' "
                              "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'";
    // Shared prefix of the three relationship parts; each appends one Relationship and the closing
    // tag.
    const std::string rels = "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>"
                             "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>";
    return {
        {"[Content_Types].xml",
         "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>"
         "<Types xmlns='http://schemas.openxmlformats.org/package/2006/content-types'>"
         "<Default Extension='rels' ContentType='application/vnd.openxmlformats-package.relationships+xml'/>"
         "<Default Extension='xml' ContentType='application/xml'/>"
         "<Override PartName='/visio/document.xml' ContentType='application/vnd.ms-visio.drawing.main+xml'/>"
         "<Override PartName='/visio/pages/pages.xml' ContentType='application/vnd.ms-visio.pages+xml'/>"
         "<Override PartName='/visio/pages/page1.xml' ContentType='application/vnd.ms-visio.page+xml'/>"
         "</Types>"},
        {"_rels/.rels",
         rels
             + "<Relationship Id='rId1' Type='http://schemas.microsoft.com/visio/2010/relationships/document' "
               "Target='visio/document.xml'/></Relationships>"},
        {"visio/document.xml",
         "<?xml version='1.0' encoding='utf-8' ?><VisioDocument " + visio
             + " xml:space='preserve'><StyleSheets><StyleSheet ID='0' NameU='No Style' Name='No Style'>"
               "<Cell N='PageLeftMargin' V='0.25'/><Cell N='PrintPageOrientation' V='1'/>"
               "<Cell N='PaperKind' V='1'/></StyleSheet></StyleSheets></VisioDocument>"},
        {"visio/_rels/document.xml.rels",
         rels
             + "<Relationship Id='rId1' Type='http://schemas.microsoft.com/visio/2010/relationships/pages' "
               "Target='pages/pages.xml'/></Relationships>"},
        {"visio/pages/pages.xml",
         "<?xml version='1.0' encoding='utf-8' ?><Pages " + visio + " xml:space='preserve'><Page ID='0' NameU='"
             + pageName + "' Name='" + pageName
             + "'><PageSheet LineStyle='0' FillStyle='0' TextStyle='0'><Cell N='PageWidth' V='8.5'/>"
               "<Cell N='PageHeight' V='11'/></PageSheet><Rel r:id='rId1'/></Page></Pages>"},
        {"visio/pages/_rels/pages.xml.rels",
         rels
             + "<Relationship Id='rId1' Type='http://schemas.microsoft.com/visio/2010/relationships/page' "
               "Target='page1.xml'/></Relationships>"},
        {"visio/pages/page1.xml",
         "<?xml version='1.0' encoding='utf-8' ?><PageContents " + visio + " xml:space='preserve'/>"},
    };
}

std::map<std::string, std::string> readZip(const std::string& path)
{
    std::map<std::string, std::string> entries;
    int error = 0;
    // zip_discard closes the read-only handle on every return; nothing is written because the
    // archive is never changed.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path.c_str(), ZIP_RDONLY, &error), zip_discard);
    if (!archive) {
        return entries;
    }
    // Each entry is read by reopening the archive through readZipEntry, so an unreadable entry is
    // stored as "" rather than left out. Entries for which libzip gives no name are skipped.
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive.get(), 0); ++index) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(index), 0);
        if (name) {
            entries[name] = readZipEntry(path, name);
        }
    }
    return entries;
}

std::string readZipEntry(const std::string& path, const std::string& entry)
{
    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path.c_str(), ZIP_RDONLY, &error), zip_discard);
    if (!archive) {
        return {};
    }
    zip_stat_t stat;
    // The size from zip_stat sizes the buffer below; a missing entry fails here and yields "".
    if (zip_stat(archive.get(), entry.c_str(), 0, &stat) != 0) {
        return {};
    }
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(archive.get(), entry.c_str(), 0), zip_fclose);
    if (!file) {
        return {};
    }
    std::string bytes(stat.size, '\0');
    // A short read counts as a failure, so callers never see a truncated entry. An entry that
    // really is empty also comes back as "" and cannot be told from a missing one.
    if (zip_fread(file.get(), bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size)) {
        return {};
    }
    return bytes;
}

} // namespace ossiline::testreader

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace ossiline::testreader {
namespace {

std::string corpusPath()
{
    namespace fs = std::filesystem;
    // Precedence is OSSILINE_CORPUS_DIR used as given, then OSSILINE_SOURCE_DIR, then the
    // compile-time OSSILINE_TEST_SOURCE_DIR; the latter two get tests/corpus appended.
    if (const char* dir = std::getenv("OSSILINE_CORPUS_DIR")) {
        return dir;
    }
    // The corpus travels with the tests. The build's source folder stands in when the environment
    // does not name one (test discovery runs without the tests' environment).
    const char* source = std::getenv("OSSILINE_SOURCE_DIR");
    if (!source) {
        source = OSSILINE_TEST_SOURCE_DIR;
    }
    // fs::absolute resolves a relative source against the working directory: source "src" run from
    // /build gives /build/src/tests/corpus.
    return (fs::absolute(source) / "tests" / "corpus").string();
}

} // namespace

std::string corpusDir()
{
    const std::string dir = corpusPath();
    // Unlike corpusFiles, a missing folder throws here, so a test body fails rather than running
    // on nothing.
    if (!std::filesystem::is_directory(dir)) {
        throw std::runtime_error("the corpus of drawings is missing: " + dir
                                 + " is not a folder (the repository keeps it in tests/corpus)");
    }
    return dir;
}

std::vector<std::string> corpusFiles(const std::vector<std::string>& extensions)
{
    std::vector<std::string> names;
    // Called while tests are registered, where an exception would end the program before any test
    // could report the missing corpus.
    const std::string dir = corpusPath();
    if (!std::filesystem::is_directory(dir)) {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // extension() keeps the leading dot and the comparison below is case-sensitive, so "a.vdx"
        // matches ".vdx" but "A.VDX" does not.
        const std::string extension = entry.path().extension().string();
        const std::string name = entry.path().filename().string();
        // This one file is named here so that no parameterised test is generated for it.
        if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()
            && name != "libvisio__recursion-cycle.vsdx") {
            names.push_back(name);
        }
    }
    // directory_iterator order is unspecified; sorting keeps the list, and so the test names, the
    // same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string testNameOf(const std::string& fileName)
{
    std::string name;
    for (char c : fileName) {
        // The cast to unsigned char keeps isalnum defined for bytes above 127. For example,
        // "a-b.vdx" becomes "a_b_vdx".
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder; when it fails, m_path
    // stays "".
    std::string pattern = (std::filesystem::temp_directory_path() / "ossiline-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) {
        m_path = pattern;
    }
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace ossiline::testreader
