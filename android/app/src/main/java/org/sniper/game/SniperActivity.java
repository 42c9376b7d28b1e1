package org.sniper.game;

import android.content.Intent;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity with our library list.
 *
 * The game reads its content (assets/data) in place through SDL's file streams, which
 * open files of the package's assets for relative paths; the user folder is the one
 * SDL_GetPrefPath gives inside the app's private files. The game calls shareText (through
 * JNI, from its own thread) for the share button.
 */
public class SniperActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        // c++_shared comes from the NDK (ANDROID_STL=c++_shared in app/build.gradle).
        return new String[] {"c++_shared", "SDL2", "main"};
    }

    /** The system's share sheet for a line of text. */
    public static void shareText(final String title, final String subject, final String text) {
        final SDLActivity activity = (SDLActivity) SDLActivity.getContext();
        if (activity == null) return;
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                Intent send = new Intent(Intent.ACTION_SEND);
                send.setType("text/plain");
                send.putExtra(Intent.EXTRA_SUBJECT, subject);
                send.putExtra(Intent.EXTRA_TEXT, text);
                activity.startActivity(Intent.createChooser(send, title));
            }
        });
    }
}
