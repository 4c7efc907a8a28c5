// SDL-based media used by both backends: picture decoding (SDL_image), text
// rasterisation (SDL_ttf with HarfBuzz, runs split by script with a fallback
// font per script), and rasterising a RenderQueue with SDL's renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backends/headless/headless.h"
#include "engine/core/render.h"

struct SDL_Renderer;

namespace engine::sdl {

// Installs the image decoder and the text renderer (TTF_Init on first call).
void installMedia();
// The same media for the headless backend: installMedia, and screenshots
// written with renderToPng at the design size.
headless::Media headlessMedia();

// Starts decoding picture files (full paths) on a worker thread, for pictures
// that will be asked for soon (the first screen's, while the window opens).
// The image decoder hands out a predecoded picture once, in place of decoding
// the file again; a picture the worker has not started yet is decoded by the
// caller as usual. When the process may use one processor only, the worker
// runs in the idle scheduling class (only while the other threads wait, as
// the window's does on the display); a picture asked for while it is still
// on it is then decoded by the caller.
void predecodeImages(const std::vector<std::string>& fullPaths);
// The same for pictures a screen about to come will show (installed as the
// engine's picture prefetcher, see TextureCache::prefetch): one or two worker
// threads, also on one processor.
void prefetchImages(const std::vector<std::string>& fullPaths);
// While `hold` is on, pictures asked ahead with prefetchImages are only noted;
// turned off, they are started. The window holds them until its first frame
// is shown: that frame's own pictures and the display come first (on one
// processor a worker would take turns with them).
void holdPrefetchedImages(bool hold);
// Waits for the workers and forgets the predecoded pictures nobody asked for.
void dropPredecodedImages();

// Pictures the decoder handed out since the process started: decoded on the
// thread that asked (the main thread: a frame paid for it), and taken from
// the workers (of which `waited` had to be waited for); `pending`: pictures
// queued or being decoded on the workers now.
struct PictureDecodes {
    uint64_t here = 0, ahead = 0, waited = 0;
    size_t pending = 0;
};
PictureDecodes pictureDecodes();

// Texts the text renderer handed out since the process started: drawn on
// the thread that asked (the main thread: a frame paid for it), and taken
// from the worker that renders texts ahead (TextureCache::prefetchTexts; of
// which `waited` had to be waited for); `pending`: texts queued or being
// drawn on the worker now; `working`: the worker runs (on texts, or on the
// fonts it hands over to the main thread when it has done them).
struct TextRenders {
    uint64_t here = 0, ahead = 0, waited = 0;
    size_t pending = 0;
    bool working = false;
};
TextRenders textRenders();

// The runs a text is split into for shaping: script tag ("Latn", "Thai",
// "Deva", "Hang", ...), the font file that draws it, the run's text, and
// whether that font has a glyph for every character of the run.
struct TextRun {
    std::string script;
    std::string fontFile;
    std::string text;
    bool allGlyphsProvided = false;
};
std::vector<TextRun> describeTextRuns(const TextStyle& style, const std::string& utf8);

// The lines the text renderer draws `utf8` in: split at line feeds and, when
// style.dimensions.width is set, wrapped inside it (trailing spaces dropped).
std::vector<std::string> wrapTextLines(const TextStyle& style, const std::string& utf8);

// Forgets the textures made for a renderer; call before destroying it.
void releaseRenderer(SDL_Renderer* renderer);

// Draws the queue onto a renderer whose output is `pixelWidth` x `pixelHeight`
// (the design space is stretched to it, exact fit). `smooth` (the window):
// pictures drawn scaled or turned are filtered bilinearly, whatever the
// renderer; otherwise (screenshots) every texel is drawn as it is.
void renderQueue(SDL_Renderer* renderer, const RenderQueue& queue, int pixelWidth, int pixelHeight,
                 bool smooth = false);

// Renders the queue in software into an XRGB surface and saves a PNG; the
// surface is `width` x `height`, or the design size when either is 0.
[[nodiscard]] bool renderToPng(const RenderQueue& queue, const std::string& pngPath, int width = 0, int height = 0);

}  // namespace engine::sdl
