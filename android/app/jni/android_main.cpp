// android_main.cpp - the game's entry point inside libmain.so. SDL_main.h renames
// main to SDL_main, which SDL's activity calls on its own thread.
#include <SDL_main.h>

#include "app/app.h"

int main(int argc, char** argv) { return app::run(argc, argv); }
