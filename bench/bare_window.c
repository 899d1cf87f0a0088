/* The floor under the game's window figures: SDL's video, a window of the game's first size and
 * a renderer chosen as the game chooses it, nothing else.
 *
 *   bare_window                 presents one cleared frame, prints the first-frame marker and
 *                               quits (the cold start's baseline)
 *   bare_window --frames N      then presents N more cleared frames paced like the game's
 *                               window (vsync, else 60 per second by sleeping) and prints one
 *                               JSON line with the renderer and the CPU time per frame
 *
 * The marker is the line the game prints with --mark-first-frame. */
#include <SDL.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

static const char kMarker[] = "idlemart: first frame presented";

static double CpuSeconds(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (double)usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
           (double)usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

static void Clear(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

int main(int argc, char** argv) {
    long frames = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            char* end = NULL;
            frames = strtol(argv[++i], &end, 10);
            if (*end != '\0' || frames < 0) {
                fprintf(stderr, "bare_window: --frames needs a count\n");
                return 2;
            }
        } else {
            fprintf(stderr, "usage: bare_window [--frames N]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    /* The game's first size: most of the display's usable height, in the canvas's 9:16. */
    SDL_Rect usable = {0, 0, 450, 800};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        usable.w = 450;
        usable.h = 800;
    }
    int height = (int)(usable.h * 0.9);
    int width = (int)(height * 9.0 / 16.0);
    if (width > usable.w * 0.95) {
        width = (int)(usable.w * 0.95);
        height = (int)(width * 16.0 / 9.0);
    }
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_PumpEvents();
    Clear(renderer);
    printf("%s\n", kMarker);
    fflush(stdout);

    if (frames > 0) {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer, &info);
        /* As the game's window: the software renderer's vsync flag paces nothing. */
        const int vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
                          !(info.flags & SDL_RENDERER_SOFTWARE);
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        const Uint64 period = SDL_GetPerformanceFrequency() / 60;
        const double cpuStart = CpuSeconds();
        const Uint64 start = SDL_GetPerformanceCounter();
        Uint64 deadline = start;
        for (long f = 0; f < frames; ++f) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
            Clear(renderer);
            if (!vsync) {
                deadline += period;
                const Uint64 now = SDL_GetPerformanceCounter();
                if (deadline > now)
                    SDL_Delay((Uint32)((deadline - now) * 1000 / SDL_GetPerformanceFrequency()));
                else
                    deadline = now;
            }
        }
        const double wall =
            (double)(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
        const double cpu = CpuSeconds() - cpuStart;
        printf("{\"program\":\"bare_window\",\"renderer\":\"%s\",\"vsync\":%s,\"frames\":%ld,"
               "\"output\":\"%dx%d\",\"cpu_ms_per_frame\":%.4f,\"wall_ms_per_frame\":%.4f}\n",
               info.name ? info.name : "?", vsync ? "true" : "false", frames, outW, outH,
               cpu * 1000 / frames, wall * 1000 / frames);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
