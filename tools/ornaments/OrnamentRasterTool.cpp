// Build-time rasteriser of the built-in scene-break ornaments, with the SVG renderer the program itself uses:
//   orrinvale-ornament-raster SOURCE.svg OUTPUT.png PIXEL_HEIGHT
#include <cmath>
#include <exception>
#include <iostream>
#include <string>

#include "base/AtomicFile.h"
#include "imaging/ImageCodec.h"
#include "imaging/SvgDocument.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: orrinvale-ornament-raster SOURCE.svg OUTPUT.png PIXEL_HEIGHT\n";
        return 2;
    }
    try {
        const auto svg = orv::imaging::SvgDocument::LoadFile(argv[1]);
        if (!svg || svg->Bounds().Empty()) {
            std::cerr << "orrinvale-ornament-raster: " << argv[1] << " is not an SVG document with a size\n";
            return 1;
        }
        const int height = std::stoi(argv[3]);
        const auto bounds = svg->Bounds();
        // The width follows the drawing's own proportions, so the writers' height-only scaling keeps its shape.
        const int width = static_cast<int>(std::lround(bounds.Width() * static_cast<float>(height) / bounds.Height()));
        orv::base::AtomicFile out(argv[2]);
        out.Write(orv::imaging::EncodePng(svg->Render(width, height)));
        out.Commit();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "orrinvale-ornament-raster: " << error.what() << '\n';
        return 1;
    }
}
