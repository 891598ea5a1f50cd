/*
 * Turns a printout into a list of operations that a test can examine, each with its position,
 * size, font weight and page. Text is measured by a fixed cell, so layout results can be worked
 * out by hand. Text, pictures and page breaks share one count, by which a chosen call can be made
 * to fail; opening and ending have failure settings of their own. A second class passes its calls
 * on to such a surface, so the test can still read it when the printing code owns and destroys its
 * surface object.
 */
#pragma once

// A print surface that records what the printout draws, on a page of a
// chosen size with a fixed character cell. A step can be made to fail.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "client/foundation/core/print_surface.h"

namespace ostrel::testing {

class RecordingPrintSurface : public PrintSurface {
public:
    // Built by position in the methods below, so the order of these fields matters to each of
    // those initialisers.
    struct Op {
        enum class Kind { Text, Picture, NewPage } kind;
        double x = 0, y = 0, width = 0, height = 0;
        std::u16string text;
        bool bold = false;
        int page = 0;  // from 1
        int pictureWidth = 0, pictureHeight = 0;
    };

    // The defaults give a page of 96 characters (4800 / 50) by 66 lines (6600 / 100).
    RecordingPrintSurface(int width = 4800, int height = 6600, double tw = 50, double th = 100)
        : width_(width), height_(height), tw_(tw), th_(th) {}

    // The step that fails: the n-th drawing call (from 1), or the end.
    std::optional<int> failAtDraw;
    bool failEnd = false;
    int dotsPerInch = 600;
    PrintError openError = PrintError::None;

    PrintError Open() override { return openError; }
    int ScaleWidth() const override { return width_; }
    int ScaleHeight() const override { return height_; }
    int DotsPerInch() const override { return dotsPerInch; }
    // The weight is copied into the text and picture operations that follow. Name and size are
    // kept only as the last values set, and measuring ignores all three.
    void SetFont(std::string_view name, double points, bool bold) override {
        fontName = std::string(name);
        fontSize = points;
        bold_ = bold;
    }
    // Counts UTF-16 units, so a surrogate pair is two cells wide. Five units measure 250 by 100
    // with the defaults; empty text has no width but keeps the full height.
    PrintTextSize TextSize(std::u16string_view text) const override {
        return {tw_ * static_cast<double>(text.size()), th_};
    }
    PrintError PrintText(double x, double y, std::u16string_view text) override {
        // The check comes first, so a failed call leaves no operation behind.
        if (failing()) return PrintError::PageFailed;
        Op op{Op::Kind::Text, x, y, 0, 0, std::u16string(text), bold_, page_, 0, 0};
        ops.push_back(op);
        return PrintError::None;
    }
    PrintError DrawPicture(const PrintPicture& picture, double x, double y, double width,
                           double height) override {
        if (failing()) return PrintError::PageFailed;
        Op op{Op::Kind::Picture, x, y, width, height, {}, bold_, page_, picture.width,
              picture.height};
        ops.push_back(op);
        return PrintError::None;
    }
    PrintError NewPage() override {
        if (failing()) return PrintError::PageFailed;
        // Raised before recording, so the operation carries the number of the page it begins. A
        // failed call leaves the page as it was.
        ++page_;
        ops.push_back(Op{Op::Kind::NewPage, 0, 0, 0, 0, {}, false, page_, 0, 0});
        return PrintError::None;
    }
    // On failure the ended flag stays false, so it marks a successful end only.
    PrintError End() override {
        if (failEnd) return PrintError::EndFailed;
        ended = true;
        return PrintError::None;
    }
    void Abort() override { aborted = true; }

    // The texts drawn, in order.
    std::vector<std::u16string> texts() const {
        std::vector<std::u16string> out;
        for (const Op& op : ops)
            if (op.kind == Op::Kind::Text) out.push_back(op.text);
        return out;
    }
    // Gives the highest page with text or a picture on it, 0 when nothing was drawn. Page breaks
    // are skipped, so a blank last page does not count.
    int pagesDrawn() const {
        int pages = 0;
        for (const Op& op : ops)
            if (op.kind != Op::Kind::NewPage) pages = std::max(pages, op.page);
        return pages;
    }

    std::vector<Op> ops;
    std::string fontName;
    double fontSize = 0;
    bool ended = false;
    bool aborted = false;

private:
    // Calls are counted only while a failure is set, and only the exact one fails: with 2, the
    // first passes, the second fails and the third passes again.
    bool failing() { return failAtDraw && ++draws_ == *failAtDraw; }

    int width_, height_;
    double tw_, th_;
    bool bold_ = false;
    int page_ = 1;
    int draws_ = 0;
};

// Hands every call to a surface the test keeps (the main window takes its
// surfaces as objects it owns).
class ForwardingPrintSurface : public PrintSurface {
public:
    // Does not own the target, which must outlive this object.
    explicit ForwardingPrintSurface(PrintSurface& target) : t_(target) {}
    PrintError Open() override { return t_.Open(); }
    int ScaleWidth() const override { return t_.ScaleWidth(); }
    int ScaleHeight() const override { return t_.ScaleHeight(); }
    int DotsPerInch() const override { return t_.DotsPerInch(); }
    void SetFont(std::string_view n, double p, bool b) override { t_.SetFont(n, p, b); }
    PrintTextSize TextSize(std::u16string_view s) const override { return t_.TextSize(s); }
    PrintError PrintText(double x, double y, std::u16string_view s) override {
        return t_.PrintText(x, y, s);
    }
    PrintError DrawPicture(const PrintPicture& p, double x, double y, double w, double h) override {
        return t_.DrawPicture(p, x, y, w, h);
    }
    PrintError NewPage() override { return t_.NewPage(); }
    PrintError End() override { return t_.End(); }
    void Abort() override { t_.Abort(); }

private:
    PrintSurface& t_;
};

}  // namespace ostrel::testing
