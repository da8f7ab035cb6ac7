// vsd-convert: writes the Open XML package the binary reader makes of a drawing, for looking at the
// conversion by hand (vsd2xhtml, unzip) while working on the reader.
#include "vsdx/vsd/VsdReader.h"

#include "visio/Error.h"

#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: vsd-convert DRAWING.vsd OUTPUT.vsdx\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const std::string zipped = vsdx::vsd::readVsd(bytes, argv[1]).zip();
        std::ofstream(argv[2], std::ios::binary) << zipped;
    } catch (const visio::Error& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
