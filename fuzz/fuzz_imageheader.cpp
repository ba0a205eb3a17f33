// Image headers (PNG, JPEG, GIF, BMP, WebP, QOI, PNM, PCX, TGA), fed any bytes: what is read is a
// known format with a positive size, or the bytes are refused with a reason; the size limit decides
// the same way for every size. A small 8-bit RGBA PNG is then decoded in full: into exactly its
// buffer, or refused with a reason.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/ImageHeader.h"
#include "render/PngReader.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::ImageHeader;
    // The first byte picks whether the file is named as a TGA, which has no signature of its own.
    const std::string name = size > 0 && (data[0] & 1) ? "image.tga" : "image.png";
    ImageHeader header;
    std::string why;
    if (ImageHeader::read(data, size, name, header, why)) {
        check(!header.format.empty());
        check(header.width > 0 && header.height > 0);
        std::string limit;
        bool within = header.withinLimits(limit);
        check(within == (header.width <= ImageHeader::MAX_SIDE && header.height <= ImageHeader::MAX_SIDE &&
                         int64_t(header.width) * header.height <= ImageHeader::MAX_PIXELS));
        check(within || !limit.empty());
        if (header.format == "PNG" && engine::PngReader::isRgba8(data, size) && header.width <= 256 &&
            header.height <= 256) {
            std::vector<uint8_t> pixels(size_t(header.width) * size_t(header.height) * 4);
            std::string broken;
            if (!engine::PngReader::readRgba8(data, size, header.width, header.height, pixels.data(), broken))
                check(!broken.empty());
        }
    } else {
        check(!why.empty());
    }
    return 0;
}
