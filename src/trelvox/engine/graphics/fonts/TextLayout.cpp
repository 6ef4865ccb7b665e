/*
 * Breaks a text into measured rows. breakText splits it at newlines and hands the lines to a
 * Breaker, which appends rows and their widths to the result by one of three ways: whole, by words
 * or by characters. Both breaking modes measure a trial copy of the current row before they accept
 * more text. Rows and widths grow together, so an index is good for both.
 */
#include "trelvox/engine/graphics/fonts/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace trelvox::engine::graphics::fonts {

namespace {

// Empty parts are kept: "a", two spaces and "b" give "a", "" and "b", so joining the parts
// restores the text. Empty input gives one empty part.
std::vector<std::string_view> split(std::string_view s, char at) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = s.find(at, start);
        if (end == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
}

class Breaker {
public:
    Breaker(const BitmapFont& font, const TextLayoutOptions& o, TextRows& out) : font_(font), o_(o), out_(out) {}

    TextMeasure measure() const { return TextMeasure(font_, o_.letterSpacing, o_.fontScale); }

    void push(std::string row, int32_t width) {
        out_.rows.push_back(std::move(row));
        out_.widths.push_back(width);
    }
    void push(std::string_view row) {
        TextMeasure m = measure();
        m.add(row);
        push(std::string(row), m.width());
    }

    // The trailing space counts towards the fit: with glyphs 5 wide and no letter spacing, "ab cd"
    // measures 25 but needs a field of 30 to stay on one row.
    void byWords(std::string_view line) {
        const std::size_t before = out_.rows.size();
        std::string txt;  // the placed words, each with one space after it
        TextMeasure placed = measure();
        for (std::string_view word : split(line, ' ')) {
            // Runs at most twice for a word: once to close a full row, then again on an empty one,
            // where the word either fits or becomes a row itself.
            for (;;) {
                TextMeasure candidate = placed;
                candidate.add(word);
                candidate.add(U' ');
                if (candidate.width() <= o_.fieldWidth) {
                    txt.append(word).push_back(' ');
                    placed = candidate;
                    break;
                }
                if (txt.empty()) {
                    // Too wide even on a row of its own: it is the row. An
                    // empty word here is a space the row breaks at.
                    if (!word.empty()) push(word);
                    break;
                }
                // The last space is not part of the row, so the row is measured anew without it;
                // placed still includes it.
                txt.pop_back();
                push(txt);
                txt.clear();
                placed = measure();
            }
        }
        if (!txt.empty()) {
            txt.pop_back();
            push(txt);
        }
        // A line of nothing but spaces that do not fit would otherwise vanish; it keeps one empty
        // row.
        if (out_.rows.size() == before) push(std::string(), 0);
    }

    void byCharacters(std::string_view line) {
        std::string row;
        TextMeasure placed = measure();
        for (std::size_t i = 0; i < line.size();) {
            const std::size_t start = i;
            const char32_t code = nextCharacter(line, i);
            TextMeasure candidate = placed;
            candidate.add(code);
            // The first character is taken even if wider than the field, so no empty row is pushed
            // ahead of it and the loop always advances.
            if (!row.empty() && candidate.width() > o_.fieldWidth) {
                push(std::move(row), placed.width());
                row.clear();
                candidate = measure();
                candidate.add(code);
            }
            // The source bytes are copied, not the decoded code, so an escape such as "~x0041"
            // stays six bytes for the renderer to read.
            row.append(line.substr(start, i - start));
            placed = candidate;
        }
        push(std::move(row), placed.width());
    }

private:
    const BitmapFont& font_;
    const TextLayoutOptions& o_;
    TextRows& out_;
};

}  // namespace

TextRows breakText(const BitmapFont& font, std::string_view text, const TextLayoutOptions& options) {
    TextRows out;
    Breaker breaker(font, options, out);
    std::vector<std::string_view> lines = split(text, '\n');
    // There is at least one part, so this only ever shortens the list.
    if (!options.multiLine) lines.resize(1);
    for (std::string_view line : lines) {
        if (!options.fixedWidth)
            breaker.push(line);
        else if (options.wordWrap)
            breaker.byWords(line);
        else
            breaker.byCharacters(line);
    }
    // Wrapping the single remaining line can still have made several rows.
    if (!options.multiLine && out.rows.size() > 1) {
        out.rows.resize(1);
        out.widths.resize(1);
    }
    out.maxWidth = options.fieldWidth;
    for (int32_t w : out.widths) out.maxWidth = std::max(out.maxWidth, w);
    return out;
}

int32_t alignRow(int32_t alignment, int32_t blockWidth, int32_t w) {
    if (alignment == TextAlign::RIGHT) return blockWidth - w;
    // A row 25 wide in a block of 30 starts at 2, as 2.5 is rounded down.
    if (alignment == TextAlign::CENTER) return int32_t(std::floor((blockWidth - w) * 0.5));
    return 0;
}

}  // namespace trelvox::engine::graphics::fonts
