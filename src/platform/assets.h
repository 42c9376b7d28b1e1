// assets.h - what loaded assets keep in memory.
//
// A run that draws nothing (the headless game: bots, scenario scripts, tests
// of whole missions) needs of a picture only its size, and of a model only its
// node tree, bounds and clips; a run with no sound device needs of a clip only
// its length. Such a run says so once, before anything is loaded: pictures read
// from asset files (sprites, textures, the textures inside models) then keep no
// pixels (only the header is read), models drop their vertex and index arrays
// once their bounds are known, and clips keep no samples (only the Ogg header is
// read). Every size, length and bound is the same as in a run that keeps all,
// so the simulation plays exactly the same; the decoding time and the memory are
// spared.
//
// Pictures decoded from the network (decode_picture) always keep their pixels.
// The default keeps everything (the window, and tests that look at pixels).
#pragma once

namespace eng::assets {

struct Keep {
  bool pixels = true;  // pictures' pixels, models' vertices and indices
  bool sound = true;   // clips' decoded samples and streamed bytes
};

// Sets what assets loaded from now on keep (process-wide: the caches are).
void set_keep(Keep k);
Keep keep();

}  // namespace eng::assets
