package org.sniper.game;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity with our library list.
 *
 * The game reads its content (assets/data) in place through SDL's file streams, which
 * open files of the package's assets for relative paths; the user folder is the one
 * SDL_GetPrefPath gives inside the app's private files.
 */
public class SniperActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        // c++_shared comes from the NDK (ANDROID_STL=c++_shared in app/build.gradle).
        return new String[] {"c++_shared", "SDL2", "main"};
    }
}
