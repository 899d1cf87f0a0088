// idlemart-soundgen OUTPUT_DIR: renders the game's four sounds as WAV files into OUTPUT_DIR.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/soundgen/Sounds.h"
#include "tools/soundgen/WavWriter.h"

int main(int argc, char** argv) {
    // Help and a wrong argument count both print the usage, but --help exits with 0 and a wrong
    // count with 2. Failures while rendering or writing exit with 1.
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return argc == 2 ? 0 : 2;
    }
    try {
        std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        for (const soundgen::Sound& sound : soundgen::RenderAll()) {
            std::string error;
            // The first failed write ends the run; sounds already written stay in the directory.
            if (!soundgen::WriteWav16(dir / (sound.name + ".wav"), sound, &error)) {
                std::fprintf(stderr, "soundgen: %s\n", error.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        // Errors thrown by create_directories also end here.
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
