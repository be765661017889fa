// The floor the game's start-up and memory are measured against: a bare SDL2 program that opens
// the same 720 x 1280 window and renderer, opens the same three fonts, draws one emoji and one
// line of text and presents. On its first present it prints the wall clock in nanoseconds
// ("first-present-ns N"), so bench/pairs.sh can time it exactly as it times the game; it then
// keeps presenting for the seconds given as its argument (default 0), so its peak memory can be
// read like the game's. Every 30 frames it prints how many it has presented ("frames N"), so
// bench/window_frames.py can read its frame rate and CPU time per frame.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

long long wallNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

SDL_Texture* textureOf(SDL_Renderer* r, SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_FreeSurface(s);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  double stay = argc > 1 ? std::atof(argv[1]) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 2;
  SDL_Window* window = SDL_CreateWindow("Floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        720, 1280, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 2;
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 2;
  TTF_Font* regular = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 40);
  TTF_Font* bold = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 40);
  TTF_Font* emoji = TTF_OpenFont("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf", 109);
  if (!regular || !bold || !emoji) return 2;
  SDL_Texture* text =
      textureOf(renderer, TTF_RenderUTF8_Blended(regular, "How many ducks?", {0, 0, 0, 255}));
  SDL_Texture* duck =
      textureOf(renderer, TTF_RenderUTF8_Blended(emoji, "\xF0\x9F\xA6\x86", {0, 0, 0, 255}));
  bool first = true;
  Uint64 until = 0;
  long frames = 0;
  while (true) {
    SDL_Event e;
    bool quit = false;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    if (quit) break;
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    SDL_Rect at{200, 300, 0, 0};
    SDL_QueryTexture(text, nullptr, nullptr, &at.w, &at.h);
    SDL_RenderCopy(renderer, text, nullptr, &at);
    SDL_Rect d{300, 500, 120, 120};
    SDL_RenderCopy(renderer, duck, nullptr, &d);
    SDL_RenderPresent(renderer);
    if (++frames % 30 == 0) {
      std::printf("frames %ld\n", frames);
      std::fflush(stdout);
    }
    if (first) {
      first = false;
      std::printf("first-present-ns %lld\n", wallNs());
      std::fflush(stdout);
      until = SDL_GetTicks64() + static_cast<Uint64>(stay * 1000);
    }
    if (SDL_GetTicks64() >= until) break;
    SDL_Delay(16);
  }
  SDL_DestroyTexture(duck);
  SDL_DestroyTexture(text);
  TTF_CloseFont(emoji);
  TTF_CloseFont(bold);
  TTF_CloseFont(regular);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
