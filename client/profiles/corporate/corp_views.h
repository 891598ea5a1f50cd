#pragma once

// The corporate views as data: the file name of the corporate layouts for a
// screen, the tree the views form, and the layout a chosen view turns into.
// The views window (client/profiles/corporate/corp_views_form.h) only shows and
// forwards what these give.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/profiles/file/profile_records.h"
#include "receiver/protocol/corp_config.h"

namespace ostrel {

// Twips in one device-independent pixel: layout files are named after the
// screen in those pixels.
inline constexpr double kCorpTwipsPerPixel = 15.0;
inline constexpr char kCorpFallbackFileName[] = "Corp_1024x768.dat";
// Text id of the views window's caption ("Views").
inline constexpr int kCorpViewsCaptionTextId = 157;

// The screen as the window reads it; each axis in twips with its twips per
// pixel.
struct CorpScreenSize {
    double widthTwips = 0;
    double heightTwips = 0;
    double twipsPerPixelX = kCorpTwipsPerPixel;
    double twipsPerPixelY = kCorpTwipsPerPixel;
};

// "Corp_<w>x<h>.dat", each size the twips divided by the twips per pixel with
// the fraction dropped. No screen, or sizes that give no whole pixel on an
// axis (zero, negative, not a number, beyond 16 bits), give
// "Corp_1024x768.dat".
std::string BuildCorpFileName(const std::optional<CorpScreenSize>& screen);

// One node of the views tree, for view i at element i (element 0 unused).
struct CorpTreeNode {
    // The view it stands under; 0 for a top node.
    std::int16_t parent = 0;
    // Set collapsed when built: only views whose ParentIndex is 0.
    bool collapsed = false;

    friend bool operator==(const CorpTreeNode&, const CorpTreeNode&) = default;
};

// The tree of the views in view order. A ParentIndex that names no view,
// the view itself, or a view whose own parents lead back to it (a cycle)
// leaves the view a top node; a view below such a view keeps its place
// under it.
std::vector<CorpTreeNode> CorpViewTree(const std::vector<CorpViewRecord>& views);

// What a view is laid out from.
struct CorpViewSources {
    // The corporate layouts, profile j being layout j + 1.
    const std::vector<ProfileRecord>& layouts;
    const std::vector<CorpServerRecord>& servers;
    const std::vector<CorpStreamRecord>& streams;
    const std::vector<CorpViewRecord>& views;
};

// The temporary profile that view `view` (from 1) gives: its layout with each
// monitor taking its cell's stream, server, name and source rectangle, in
// cell order. Cells with a player feed the tracks of the layout's first
// player, one each in cell order; a monitor that shows its track (the player
// not live) gets Player and PlayerIndex 1 and the track position as its
// source, every other monitor a cell gives gets Player and PlayerIndex 0 and
// the stream's number. Nothing in window mode, for a view outside the table,
// or for a layout number below 1 or beyond the layouts.
std::optional<ProfileRecord> LoadCorpView(const CorpViewSources& sources, std::int16_t view,
                                          bool singleWindowMode);

}  // namespace ostrel
