#pragma once
// The fonts text is measured and drawn with: one SDL2_ttf face per (font file, pixel size),
// opened on first use and kept. A label without a font of its own uses the default font,
// the setting "render.font" (a Korean-capable font of the system by default).
//
// Works without a video device, so headless layout measures with the same font the window
// draws with.

#include <memory>
#include <string>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Font;

class FontLibrary {
public:
    static constexpr const char* kDefaultFontPath =
        "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

    static FontLibrary& Get();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Small number naming the face of a font (nullptr: the default); -1 when it cannot be
    // opened. Allocates nothing once the face is known.
    int FaceId(const Font* font);
    // The face at a pixel size, or nullptr.
    TTF_Font* Open(int faceId, int pixelSize);
    TTF_Font* Open(const Font* font, int pixelSize) { return Open(FaceId(font), pixelSize); }

    // Closes every face and forgets the default path (tests, a changed setting).
    void Reset();

private:
    static constexpr std::size_t kMaxOpenSizes = 64;
    FontLibrary();
    struct Face;
    struct Sized;
    struct TtfCloser {
        void operator()(TTF_Font* font) const;
    };
    int AddFace(std::string key, std::string path, std::vector<unsigned char> bytes);

    std::vector<std::unique_ptr<Face>> _faces;
    std::vector<Sized> _sized;
    bool _ttfReady = false;
    bool _defaultTried = false;
    int _defaultFace = -1;
};

}  // namespace engine
