/*
 * Turns fonts into small face ids and opens them through SDL_ttf at the pixel sizes asked for.
 * FaceId registers a file path or a copy of the font's bytes in _faces, and Open uses the id as an
 * index there and keeps the opened fonts in _sized, least recently used first. Ids stay valid
 * until Reset, because faces are only appended.
 */
#include "platform/render/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "platform/app/Settings.h"
#include "platform/log/Log.h"
#include "platform/resources/Font.h"

namespace engine {

struct FontLibrary::Face {
    std::string key;                   // file path, or "memory:" and the font's name
    std::string path;                  // empty: opened from bytes
    std::vector<unsigned char> bytes;  // a copy: the resource may go away before the face
};

struct FontLibrary::Sized {
    int face;
    int size;
    std::unique_ptr<TTF_Font, TtfCloser> font;
};

void FontLibrary::TtfCloser::operator()(TTF_Font* font) const {
    TTF_CloseFont(font);
}

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    _ttfReady = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!_ttfReady) Log::Error(std::string("fonts: SDL_ttf did not start: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed while SDL_ttf still runs; left to the member destructors, they would be
    // closed after TTF_Quit.
    _sized.clear();
    if (_ttfReady) TTF_Quit();
}

void FontLibrary::Reset() {
    // Opened fonts go before the faces, since a font opened from memory still reads the bytes its
    // face holds.
    _sized.clear();
    _faces.clear();
    _defaultTried = false;
    _defaultFace = -1;
}

int FontLibrary::AddFace(std::string key, std::string path, std::vector<unsigned char> bytes) {
    auto face = std::make_unique<Face>();
    face->key = std::move(key);
    face->path = std::move(path);
    face->bytes = std::move(bytes);
    _faces.push_back(std::move(face));
    return static_cast<int>(_faces.size()) - 1;
}

int FontLibrary::FaceId(const Font* font) {
    if (!_ttfReady) return -1;
    if (!font || (font->file().empty() && font->bytes().empty())) {
        if (!_defaultTried) {
            // Set before the attempt, so a default font that cannot be opened is logged once and
            // later calls return -1 at once.
            _defaultTried = true;
            std::string path = Settings::Get("render.font", kDefaultFontPath);
            // A font with this file may have registered the path already; its face is then shared.
            for (std::size_t i = 0; i < _faces.size(); ++i)
                if (_faces[i]->key == path) _defaultFace = static_cast<int>(i);
            if (_defaultFace < 0) _defaultFace = AddFace(path, path, {});
            // A trial at 16 pixels shows whether the file can be opened at all.
            if (!Open(_defaultFace, 16)) {
                Log::Error("fonts: cannot open the font '" + path +
                           "' (setting render.font); text is measured by estimate and not drawn");
                _defaultFace = -1;
            }
        }
        return _defaultFace;
    }
    const std::string& file = font->file().native();
    for (std::size_t i = 0; i < _faces.size(); ++i) {
        const Face& f = *_faces[i];
        // 7 is the length of "memory:". Comparing size and tail in place avoids building a key on
        // each lookup: the name "Title" matches the 12 characters of "memory:Title".
        if (!file.empty() ? f.key == file
                          : (f.path.empty() && f.key.size() == 7 + font->name().size() &&
                             f.key.compare(7, std::string::npos, font->name()) == 0))
            return static_cast<int>(i);
    }
    if (!file.empty()) return AddFace(file, file, {});
    const auto bytes = font->bytes();
    return AddFace("memory:" + std::string(font->name()), {}, {bytes.begin(), bytes.end()});
}

TTF_Font* FontLibrary::Open(int faceId, int pixelSize) {
    if (faceId < 0 || faceId >= static_cast<int>(_faces.size())) return nullptr;
    // Clamped before the lookup, so sizes 0 and 1 share one opened font.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    for (auto it = _sized.begin(); it != _sized.end(); ++it) {
        if (it->face != faceId || it->size != pixelSize) continue;
        // The most recently used last: the eviction below never takes a face just handed
        // out (a caller may hold two at once).
        std::rotate(it, it + 1, _sized.end());
        return _sized.back().font.get();
    }
    const Face& face = *_faces[faceId];
    // SDL reads the bytes in place without copying them, so the face must outlive the font. The
    // argument 1 makes SDL_ttf close the stream along with the font.
    TTF_Font* font = face.path.empty()
                         ? TTF_OpenFontRW(SDL_RWFromConstMem(face.bytes.data(),
                                                             static_cast<int>(face.bytes.size())),
                                          1, pixelSize)
                         : TTF_OpenFont(face.path.c_str(), pixelSize);
    if (!font) return nullptr;
    // Resizing the window passes through many sizes: keep the most recently used.
    if (_sized.size() >= kMaxOpenSizes) _sized.erase(_sized.begin());
    _sized.push_back({faceId, pixelSize, std::unique_ptr<TTF_Font, TtfCloser>(font)});
    return font;
}

}  // namespace engine
