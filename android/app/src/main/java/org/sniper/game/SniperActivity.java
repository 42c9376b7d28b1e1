package org.sniper.game;

import android.content.res.AssetManager;
import android.util.Log;

import org.libsdl.app.SDLActivity;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The game's activity: SDL's activity with our library list and start-up arguments.
 *
 * The game reads its content from a folder. Until every read goes through SDL's file
 * streams (which read the package directly), the packaged data/ is copied once per
 * installed version into the app's private files and handed over as --content-dir.
 * The user folder is the one SDL_GetPrefPath gives inside the app's private files.
 */
public class SniperActivity extends SDLActivity {
    private static final String TAG = "Sniper";
    private static final String ASSET_ROOT = "data";

    @Override
    protected String[] getLibraries() {
        // c++_shared comes from the NDK (ANDROID_STL=c++_shared in app/build.gradle).
        return new String[] {"c++_shared", "SDL2", "main"};
    }

    @Override
    protected String[] getArguments() {
        File content = new File(getFilesDir(), "content");
        if (!unpackContent(content)) {
            // The game logs the missing files and falls back as it does on the desktop.
            Log.e(TAG, "content could not be unpacked to " + content);
        }
        return new String[] {"--content-dir", new File(content, ASSET_ROOT).getAbsolutePath()};
    }

    private long installedVersion() {
        try {
            return getPackageManager().getPackageInfo(getPackageName(), 0).lastUpdateTime;
        } catch (Exception e) {
            return -1;
        }
    }

    // Copies assets/data to `dest` unless the copy of this very install is there.
    private boolean unpackContent(File dest) {
        File stamp = new File(dest, ".installed");
        String version = Long.toString(installedVersion());
        if (stamp.isFile() && version.equals(readSmall(stamp))) return true;
        deleteTree(dest);
        if (!dest.mkdirs() && !dest.isDirectory()) return false;
        try {
            copyAssets(getAssets(), ASSET_ROOT, new File(dest, ASSET_ROOT));
            try (OutputStream out = new FileOutputStream(stamp)) {
                out.write(version.getBytes("UTF-8"));
            }
            return true;
        } catch (IOException e) {
            Log.e(TAG, "unpacking content: " + e);
            return false;
        }
    }

    private static void copyAssets(AssetManager am, String path, File dest) throws IOException {
        String[] names = am.list(path);
        if (names != null && names.length > 0) {
            if (!dest.mkdirs() && !dest.isDirectory()) throw new IOException("mkdir " + dest);
            for (String n : names) copyAssets(am, path + "/" + n, new File(dest, n));
            return;
        }
        byte[] buf = new byte[1 << 16];
        try (InputStream in = am.open(path); OutputStream out = new FileOutputStream(dest)) {
            for (int n; (n = in.read(buf)) > 0;) out.write(buf, 0, n);
        }
    }

    private static String readSmall(File f) {
        try (InputStream in = new java.io.FileInputStream(f)) {
            byte[] b = new byte[64];
            int n = in.read(b);
            return n > 0 ? new String(b, 0, n, "UTF-8") : "";
        } catch (IOException e) {
            return "";
        }
    }

    private static void deleteTree(File f) {
        File[] kids = f.listFiles();
        if (kids != null) for (File k : kids) deleteTree(k);
        f.delete();
    }
}
