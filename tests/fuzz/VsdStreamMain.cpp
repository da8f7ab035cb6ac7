// vsd-document-stream: writes the VisioDocument stream of a binary drawing, which scripts/fuzz.sh
// gives the binary reader's fuzzer as seeds beside the drawings themselves.
#include "visio/Error.h"
#include "vsdx/vsd/CompoundFile.h"

#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: vsd-document-stream DRAWING.vsd OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        std::ofstream(argv[2], std::ios::binary) << vsdx::vsd::visioDocumentStream(bytes, argv[1]);
    } catch (const visio::Error& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
