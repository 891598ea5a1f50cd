/*
 * Turns the drawing of a report into a list of strings that a test can compare line by line.
 * Setters, prints and lines append to `calls` in the order they arrive, while measuring text adds
 * nothing. The font size is the one piece of drawing state kept, because text widths depend on it.
 */
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "client/playback/text_count/text_count_report.h"

namespace ostrel::test {

// Records every call as one line of text. Text widths are those of Courier
// (each character 0.6 of the font size) in millimetres, so coordinates can
// be worked out by hand.
class RecordingCanvas final : public ReportCanvas {
public:
    void SetFileName(const std::string& path) override { add("FileName " + path); }
    void SetPageSize(std::int32_t w, std::int32_t h) override {
        add("PageSize " + std::to_string(w) + " " + std::to_string(h));
    }
    void SetScaleMode(std::int16_t mode) override { add("ScaleMode " + std::to_string(mode)); }
    void SetCurrentX(float x) override { add("X " + number(x)); }
    void SetCurrentY(float y) override { add("Y " + number(y)); }
    void SetFontSize(float size) override {
        size_ = size;
        add("FontSize " + number(size));
    }
    void SetFontName(const std::string& name) override { add("FontName " + name); }
    void SetFontBold(bool bold) override { add(bold ? "Bold 1" : "Bold 0"); }
    void SetForeColor(std::int32_t colour) override { add("ForeColor " + std::to_string(colour)); }
    void PrintText(std::string_view text) override { add("Print " + std::string(text)); }
    // Uses the size from the latest SetFontSize, and is 0 before the first one.
    float TextWidth(std::string_view text) override {
        return static_cast<float>(text.size()) * charWidth();
    }
    void DrawLine(float x1, float y1, float x2, float y2) override {
        add("Line " + number(x1) + " " + number(y1) + " " + number(x2) + " " + number(y2));
    }
    std::string EndDoc() override {
        add("EndDoc");
        return endDocResult;
    }

    // Points become millimetres through 25.4 / 72: 9 point gives 1.905 mm a character, 12 point
    // gives 2.54 mm.
    float charWidth() const { return size_ * 0.6f * 25.4f / 72.0f; }
    // Two decimals, trailing zeros dropped: "19.24", "46", "52.5".
    static std::string number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
        std::string out = text;
        while (out.back() == '0') out.pop_back();
        // The zero loop stops at the point, so "50.00" becomes "50." and then "50", keeping the
        // zero of the whole number.
        if (out.back() == '.') out.pop_back();
        // A tiny negative value rounds to "-0.00", which would otherwise differ from a plain zero.
        if (out == "-0") out = "0";
        return out;
    }

    std::vector<std::string> calls;
    std::string endDocResult;

private:
    void add(std::string call) { calls.push_back(std::move(call)); }
    float size_ = 0;
};

}  // namespace ostrel::test
