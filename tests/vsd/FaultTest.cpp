// Damaged and hostile drawings: each is refused with one reason that names the file and the fault.
#include "BinaryFixture.h"

#include "visio/Error.h"
#include "vsdx/vsd/VsdReader.h"

#include <gtest/gtest.h>

namespace {

using namespace ossiline::vsdfixture;

// The trailer of a document that lists the given streams.
std::string documentListing(DocumentBuilder& builder, const std::vector<DocumentBuilder::Pointer>& pointers)
{
    return builder.finish(builder.addList(0x14, std::string(16, '\0'), pointers));
}

std::string truncatedStream()
{
    std::string document = backgroundDocument(false);
    return compoundFile("VisioDocument", document.substr(0, document.size() / 2));
}

std::string pointerIntoItself()
{
    DocumentBuilder builder;
    // A list whose only pointer names the list itself: the pointer is written after the stream.
    std::string record(16, '\0');
    DocumentBuilder::Pointer self{0x27, 0, 0, 0x50};
    std::string bytes = DocumentBuilder::listBytes(record, {self});
    const DocumentBuilder::Pointer placed = builder.addStream(0x27, 0x50, bytes);
    DocumentBuilder replaced;
    DocumentBuilder::Pointer loop{0x27, placed.offset, placed.length, 0x50};
    bytes = DocumentBuilder::listBytes(record, {loop});
    const DocumentBuilder::Pointer list = replaced.addStream(0x27, 0x50, bytes);
    return compoundFile("VisioDocument", documentListing(replaced, {list}));
}

std::string pointerPastTheEnd()
{
    DocumentBuilder builder;
    const DocumentBuilder::Pointer beyond{0x27, 0x40, 1u << 30, 0x50};
    return compoundFile("VisioDocument", documentListing(builder, {beyond}));
}

std::string recordPastItsStream()
{
    DocumentBuilder builder;
    std::string records = DocumentBuilder::chunkBytes({Record{0x15, 0xffffffff, 0, std::string(12, '\0'), 0, 0}});
    records[12] = '\x7f'; // the record's length, now far beyond the stream
    const auto page = builder.addStream(0x15, 0xd1, records);
    const auto pages = builder.addList(0x27, std::string(16, '\0'), {page});
    return compoundFile("VisioDocument", documentListing(builder, {pages}));
}

// Lists that each name the next list twice: a few hundred bytes that lead to 2^40 streams.
std::string pointerBomb()
{
    DocumentBuilder builder;
    DocumentBuilder::Pointer next = builder.addChunks(0x15, {Record{0x15, 0xffffffff, 0, std::string(12, '\0'), 0, 0}});
    for (int level = 0; level < 30; ++level)
        next = builder.addList(0x27, std::string(16, '\0'), {next, next});
    return compoundFile("VisioDocument", documentListing(builder, {next}));
}

// A compressed stream whose inflated bytes would pass the reader's limit many times over: each
// window match repeats 18 bytes, so a long run of matches behind one literal inflates ~9 times; the
// pointers repeat it.
std::string compressedBomb()
{
    DocumentBuilder builder;
    std::string packed;
    putU8(packed, 0x01);
    putU8(packed, 'x');
    for (int i = 0; i < 7; ++i) {
        putU8(packed, 0xee); // position 4078 + 0: the literal just written
        putU8(packed, 0xff);
    }
    for (int group = 0; group < 40000; ++group) {
        putU8(packed, 0x00);
        for (int i = 0; i < 8; ++i) {
            putU8(packed, 0xee);
            putU8(packed, 0xff);
        }
    }
    const auto blob = builder.addStream(0x16, 0x42, packed);
    std::vector<DocumentBuilder::Pointer> copies(4000, blob);
    for (auto& copy : copies)
        copy.format = 0x52; // listed as a stream with pointers, so it is read each time
    DocumentBuilder::Pointer list = builder.addList(0x27, std::string(16, '\0'), copies);
    return compoundFile("VisioDocument", documentListing(builder, {list}));
}

std::string versionFive()
{
    std::string document = backgroundDocument(false);
    document[0x1a] = 5;
    return compoundFile("VisioDocument", document);
}

struct FaultCase
{
    const char* name;
    std::string (*drawing)();
    const char* reason;
};

const FaultCase faultCases[] = {
    {"NotACompoundFile",
     [] { return std::string("Visio (TM) Drawing\r\n but not in a compound file"); },
     "no OLE2 compound file"},
    {"NoVisioDocumentStream",
     [] { return compoundFile("Contents", backgroundDocument(false)); },
     "has no VisioDocument stream"},
    {"TruncatedStream", truncatedStream, "lies outside the stream"},
    {"PointerIntoItself", pointerIntoItself, "points back into itself"},
    {"LengthPastTheEnd", pointerPastTheEnd, "reaches past the end of the VisioDocument stream"},
    {"RecordPastItsStream", recordPastItsStream, "longer than the stream that holds it"},
    {"PointerBomb", pointerBomb, "more than"},
    {"DecompressionBomb", compressedBomb, "the reader's limit"},
    {"VersionFive", versionFive, "Visio 5 drawings are not read"},
};

class Fault : public testing::TestWithParam<FaultCase>
{
};

TEST_P(Fault, IsRefusedWithItsReason)
{
    const std::string drawing = GetParam().drawing();
    try {
        vsdx::vsd::readVsd(drawing, "fault.vsd");
        FAIL() << "read without complaint";
    } catch (const visio::Error& error) {
        const std::string message = error.what();
        EXPECT_EQ(0u, message.rfind("fault.vsd: ", 0)) << message;
        EXPECT_NE(std::string::npos, message.find(GetParam().reason)) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings,
                         Fault,
                         testing::ValuesIn(faultCases),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

} // namespace
