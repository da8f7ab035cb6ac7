#pragma once

#include <map>
#include <string>
#include <vector>

// Builds drawing packages for tests from literal parts.
namespace ossiline::testreader {

// Writes a zip at path holding parts (entry name without leading "/" -> bytes), in name order with
// "[Content_Types].xml" first. Returns false when libzip fails.
bool writeZip(const std::string& path, const std::map<std::string, std::string>& parts);

// The parts of a minimal drawing with one empty page named pageName: the smallest package Visio and
// libvisio open, used as an empty target and as a base that tests modify to show one fault.
std::map<std::string, std::string> minimalDrawing(const std::string& pageName = "Page-1");

// All entries of a zip (empty when it cannot be read).
std::map<std::string, std::string> readZip(const std::string& path);

// Reads one entry of a zip ("" when it is missing or the zip cannot be read).
std::string readZipEntry(const std::string& path, const std::string& entry);

} // namespace ossiline::testreader

namespace ossiline::testreader {

// The folder of real drawings by others: $OSSILINE_CORPUS_DIR, else tests/corpus in the source tree
// ($OSSILINE_SOURCE_DIR, else the one the tests were built from). Throws std::runtime_error when that
// folder is missing, so a test that needs the corpus fails instead of passing without it.
std::string corpusDir();

// Names of the corpus files whose extension is one of extensions (".vsdx" ...), sorted, without the
// files the corpus holds damaged on purpose (tests of damage name those themselves). Empty without
// a corpus, which GoogleTest reports as a failing uninstantiated suite.
std::vector<std::string> corpusFiles(const std::vector<std::string>& extensions);

// A file name as a GoogleTest parameter name (letters and digits, others as "_").
std::string testNameOf(const std::string& fileName);

// A fresh empty folder for one test's files, removed when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

} // namespace ossiline::testreader
