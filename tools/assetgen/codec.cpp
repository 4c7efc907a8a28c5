// Picture encoders (libwebp, SDL_image's PNG writer) and a decoder for the
// contact sheet.
#include <SDL.h>
#include <SDL_image.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/writer.h"

namespace assetgen {

namespace {
// Converts between canvases and encoded picture bytes held in memory. Both encoders start from the
// canvas's straight-alpha 8-bit pixels; WebP output grows through this callback, which libwebp
// calls with successive chunks and which returns 1 to continue, while PNG output goes into a
// buffer sized beforehand. Decoding picks its library by file extension and copies the pixels into
// a new canvas. Failed encodes and undecodable files are reported as exceptions.
int writeToVector(const uint8_t* data, size_t size, const WebPPicture* pic) {
    auto* out = static_cast<std::vector<uint8_t>*>(pic->custom_ptr);
    out->insert(out->end(), data, data + size);
    return 1;
}
}  // namespace

std::vector<uint8_t> encodeWebp(const Canvas& c, bool lossless, float quality) {
    std::vector<uint8_t> rgba = c.toRGBA8();
    WebPConfig config;
    if (!WebPConfigInit(&config)) throw std::runtime_error("WebPConfigInit failed");
    if (lossless) {
        WebPConfigLosslessPreset(&config, 1);  // level 1: a tenth larger than 3, twice as fast
        // Lets the encoder change colours under fully transparent pixels, where they cannot be
        // seen, for a smaller file.
        config.exact = 0;
    } else {
        config.quality = quality;
        config.method = 4;
        config.alpha_quality = 100;
    }
    WebPPicture pic;
    if (!WebPPictureInit(&pic)) throw std::runtime_error("WebPPictureInit failed");
    // Must be set before the import, which fills either the ARGB or the YUV planes according to
    // it.
    pic.use_argb = lossless ? 1 : 0;
    pic.width = c.width();
    pic.height = c.height();
    if (!WebPPictureImportRGBA(&pic, rgba.data(), c.width() * 4)) {
        WebPPictureFree(&pic);
        throw std::runtime_error("WebPPictureImportRGBA failed");
    }
    std::vector<uint8_t> out;
    pic.writer = writeToVector;
    pic.custom_ptr = &out;
    int ok = WebPEncode(&config, &pic);
    int err = pic.error_code;
    WebPPictureFree(&pic);
    if (!ok) throw std::runtime_error("WebPEncode failed, error " + std::to_string(err));
    return out;
}

std::vector<uint8_t> encodePng(const Canvas& c) {
    std::vector<uint8_t> rgba = c.toRGBA8();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), c.width(), c.height(), 32, c.width() * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(std::string("SDL_CreateRGBSurface: ") + SDL_GetError());
    // A memory stream cannot grow, so the buffer is allocated at five bytes per pixel plus 4096
    // and trimmed afterwards.
    std::vector<uint8_t> out(size_t(c.width()) * c.height() * 5 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    // The 0 keeps the stream open, since its position is read next as the encoded length.
    int rc = IMG_SavePNG_RW(s, rw, 0);
    Sint64 len = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (rc != 0 || len <= 0) throw std::runtime_error(std::string("IMG_SavePNG_RW: ") + IMG_GetError());
    out.resize(size_t(len));
    return out;
}

Canvas decodeImageFile(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    // A file that cannot be opened leaves this empty, so it ends in the "cannot decode" error.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (file.extension() == ".webp") {
        int w = 0, h = 0;
        uint8_t* px = WebPDecodeRGBA(data.data(), data.size(), &w, &h);
        if (!px) throw std::runtime_error("cannot decode " + file.string());
        Canvas c = Canvas::fromRGBA8(px, w, h, w * 4);
        WebPFree(px);
        return c;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
    // The 1 hands the stream to SDL_image, which closes it on failure too.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) throw std::runtime_error("cannot decode " + file.string());
    // Loaded surfaces may be paletted or 24-bit, while fromRGBA8 expects four bytes per pixel.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    Canvas out = Canvas::fromRGBA8(static_cast<const uint8_t*>(c->pixels), c->w, c->h, c->pitch);
    SDL_FreeSurface(c);
    return out;
}

}  // namespace assetgen
