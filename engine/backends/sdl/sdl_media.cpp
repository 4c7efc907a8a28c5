// SDL media: installs SDL_image decoding and SDL_ttf text as the engine's
// picture decoder and text renderer. The work itself is in sdl_images.cpp,
// sdl_text.cpp (with text_breaks.cpp) and sdl_render.cpp.
#include "engine/backends/sdl/sdl_media.h"

#include "engine/backends/sdl/media_internal.h"
#include "engine/services/file_utils.h"

namespace engine::sdl {

void installMedia() {
    // SDL works out the processor's features the first time it is asked, with
    // no lock: threads asking at once (the picture and text workers, through
    // every blit and conversion) can each see, and leave behind for the rest
    // of the process, a word with features missing, and pictures then blend
    // through slower paths that round one level apart. Ask once here, before
    // any of our threads use SDL.
    (void)SDL_HasSSE2();
    installAssetReader();
    setImageDecoder(&decodeImage);
    setImagePrefetcher(&prefetchImages);
    setPictureLocator([](const std::string& file) { return FileUtils::instance().fullPathForFilename(file); });
    setTextRenderer(sdlTextRenderer());
}

headless::Media headlessMedia() {
    headless::Media media;
    media.install = &installMedia;
    media.writePng = [](const RenderQueue& queue, const std::string& pngPath) { return renderToPng(queue, pngPath); };
    return media;
}

}  // namespace engine::sdl
