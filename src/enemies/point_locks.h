// point_locks.h - the exclusive draw shared by the wandering-point distributor
// and the firing-point list: no two soldiers hold the same point at once.
#pragma once

#include <string_view>
#include <vector>

// `taken` has one flag per point (true = held by some soldier). Draws a free
// point uniformly, releases `held` (the caller's current index, or -1 for
// none) and takes the drawn point. The held point stays taken during the draw,
// so the caller never draws the point it already holds.
//
// When no point other than the held one is free the caller keeps its held
// point (returned as is); a caller holding nothing then shares a random point
// rather than being left without one. Both cases write a debug line, since
// the level has fewer points than soldiers drawing from them. Returns -1 only
// when there are no points at all.
int draw_exclusive_point(std::vector<bool>& taken, int held, std::string_view what);
