#!/usr/bin/env bash
# check-package.sh - packages the real manifest and data/ into an APK without code,
# aligns it, signs it with a throw-away key and verifies it; then checks what the
# phone build depends on: the manifest's features and permissions, the demo left
# out, every asset present and sounds, pictures and models stored uncompressed.
#
#   android/tools/check-package.sh [WORK_DIR]
#
# Needs aapt, zipalign, apksigner and keytool (Debian: aapt zipalign apksigner
# default-jre-headless). Exit 0: all good; 77: a tool is missing (CTest: skipped);
# otherwise the first failure is printed.
#
# No platform android.jar is at hand, so the framework's attributes the manifest
# uses are declared in a small stand-in package built first (with their public
# resource ids, so `aapt dump badging` reads the manifest as a device would).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
app="$root/android/app/src/main"
work="${1:-$(mktemp -d)}"
mkdir -p "$work"

for t in aapt zipalign apksigner keytool python3; do
  command -v "$t" >/dev/null || { echo "check-package: $t is not installed; skipped"; exit 77; }
done
fail() { echo "check-package: FAIL: $*"; exit 1; }

# --- the stand-in framework package -----------------------------------------
stub="$work/stub"
rm -rf "$stub" && mkdir -p "$stub/res/values"
cat > "$stub/AndroidManifest.xml" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<manifest xmlns:android="http://schemas.android.com/apk/res/android" package="android" />
EOF
python3 - "$app/AndroidManifest.xml" "$stub/res/values" <<'EOF'
import re, sys
manifest, out = sys.argv[1], sys.argv[2]
text = open(manifest).read()
# Public ids of the framework attributes (stable across platform versions).
ids = dict(theme=0x01010000, label=0x01010001, icon=0x01010002, name=0x01010003,
           exported=0x01010010, launchMode=0x0101001d, screenOrientation=0x0101001e,
           configChanges=0x0101001f, alwaysRetainTaskState=0x01010203,
           minSdkVersion=0x0101020c, versionCode=0x0101021b, versionName=0x0101021c,
           targetSdkVersion=0x01010270, allowBackup=0x01010280, glEsVersion=0x01010281,
           required=0x0101028e, hardwareAccelerated=0x010102d3, installLocation=0x010102b7,
           isGame=0x010103f4)
enums = {
  'installLocation': ('enum', dict(auto=0, internalOnly=1, preferExternal=2)),
  'launchMode': ('enum', dict(standard=0, singleTop=1, singleTask=2, singleInstance=3)),
  'screenOrientation': ('enum', dict(unspecified=-1, landscape=0, portrait=1, sensorLandscape=6,
                                     userLandscape=11)),
  'configChanges': ('flag', dict(mcc=1, mnc=2, locale=4, touchscreen=8, keyboard=0x10,
                                 keyboardHidden=0x20, navigation=0x40, orientation=0x80,
                                 screenLayout=0x100, uiMode=0x200, screenSize=0x400,
                                 smallestScreenSize=0x800, layoutDirection=0x2000)),
}
formats = dict(versionCode='integer', minSdkVersion='integer|string',
               targetSdkVersion='integer|string', glEsVersion='integer', theme='reference',
               label='string|reference', icon='reference')
used = sorted(set(re.findall(r'android:(\w+)=', text)))
unknown = [a for a in used if a not in ids]
if unknown:
    sys.exit('check-package: the manifest uses attributes the check does not know: %s' % unknown)
styles = ['Theme', 'Theme.NoTitleBar', 'Theme.NoTitleBar.Fullscreen']
attrs, public = [], []
for a in used:
    if a in enums:
        kind, vals = enums[a]
        body = ''.join('<%s name="%s" value="%d" />' % (kind, k, v) for k, v in vals.items())
        attrs.append('<attr name="%s">%s</attr>' % (a, body))
    else:
        f = formats.get(a, 'boolean' if a in ('required', 'isGame', 'allowBackup', 'exported',
                         'hardwareAccelerated', 'alwaysRetainTaskState') else 'string')
        attrs.append('<attr name="%s" format="%s" />' % (a, f))
    public.append('<public type="attr" name="%s" id="0x%08x" />' % (a, ids[a]))
for i, s in enumerate(styles):
    parent = '' if i == 0 else ' parent="%s"' % styles[i - 1]
    attrs.append('<style name="%s"%s />' % (s, parent))
    public.append('<public type="style" name="%s" id="0x%08x" />' % (s, 0x01030000 + i))
head = '<?xml version="1.0" encoding="utf-8"?>\n<resources>\n'
open(out + '/attrs.xml', 'w').write(head + '\n'.join(attrs) + '\n</resources>\n')
open(out + '/public.xml', 'w').write(head + '\n'.join(public) + '\n</resources>\n')
EOF
aapt package -f -x -M "$stub/AndroidManifest.xml" -S "$stub/res" -F "$stub/android.jar" \
  >/dev/null || fail "the stand-in framework package does not build"

# --- the package: the same asset rule as app/build.gradle -------------------
assets="$work/assets"
rm -rf "$assets" && mkdir -p "$assets"
cp -r "$root/data" "$assets/data"
rm -rf "$assets/data/demo"
apk="$work/sniper-nocode"
rm -f "$apk"-*.apk
aapt package -f -M "$app/AndroidManifest.xml" -S "$app/res" -A "$assets" -I "$stub/android.jar" \
  -0 ogg -0 png -0 jpg -0 glb -0 ttf -F "$apk-unaligned.apk" || fail "aapt cannot package the manifest"
zipalign -f -p 4 "$apk-unaligned.apk" "$apk-aligned.apk" || fail "zipalign"
zipalign -c -p 4 "$apk-aligned.apk" || fail "the package is not aligned"
keytool -genkeypair -keystore "$work/check.jks" -storepass checkpass -keypass checkpass \
  -alias check -keyalg RSA -keysize 2048 -validity 2 -dname CN=check -noprompt >/dev/null 2>&1 ||
  [ -f "$work/check.jks" ] || fail "keytool"
apksigner sign --ks "$work/check.jks" --ks-pass pass:checkpass --ks-key-alias check \
  --min-sdk-version 24 --out "$apk.apk" "$apk-aligned.apk" || fail "apksigner sign"
apksigner verify --min-sdk-version 24 "$apk.apk" || fail "apksigner verify"

# --- what the device will see ------------------------------------------------
badging="$(aapt dump badging "$apk.apk")"
expect() { grep -qF -- "$1" <<<"$badging" || fail "the manifest lacks: $1"; }
expect "uses-gl-es: '0x30000'"
expect "uses-feature: name='android.hardware.touchscreen'"
expect "uses-feature: name='android.hardware.screen.landscape'"
expect "uses-permission: name='android.permission.INTERNET'"
expect "uses-permission: name='android.permission.ACCESS_NETWORK_STATE'"
expect "application-isGame"
expect "launchable-activity: name='org.sniper.game.SniperActivity'"
expect "sdkVersion:'24'"
aapt dump xmltree "$apk.apk" AndroidManifest.xml | grep -A0 'screenOrientation' |
  grep -qE '0x6$|\(type 0x10\)0x6' || fail "the activity is not landscape (sensorLandscape)"

listing="$(unzip -v "$apk.apk")"
grep -q ' assets/data/demo/' <<<"$listing" && fail "the demo is packaged"
missing=0
while IFS= read -r f; do
  rel="assets/data/${f#"$root/data/"}"
  grep -qF " $rel" <<<"$listing" || { echo "check-package: not packaged: $rel"; missing=1; }
done < <(find "$root/data" -type f -not -path "$root/data/demo/*")
[ "$missing" = 0 ] || fail "assets are missing"
compressed="$(awk '$8 ~ /^assets\/.*\.(ogg|png|jpg|glb|ttf)$/ && $2 != "Stored" {print $8}' <<<"$listing")"
[ -z "$compressed" ] || fail "compressed media: $(head -3 <<<"$compressed")"
echo "check-package: ok: $(grep -c ' assets/' <<<"$listing") assets, $(du -h "$apk.apk" | cut -f1) package"
