// Line layout of the link label; included by PPHtmlStatic.h.
#include <algorithm>
#include <type_traits>

namespace Codeproject {

template <class Measure>
std::vector<CPPHtmlStatic::Fragment> LayoutRuns(const std::vector<MarkupRun>& runs, int width, int lineHeight,
                                                int maxLines, int alignment, Measure measureText)
{
    using Fragment = CPPHtmlStatic::Fragment;
    // Every piece of text is measured as the run it belongs to is drawn.
    auto measure = [&measureText](size_t run, const std::wstring& text) -> int {
        if constexpr (std::is_invocable_v<Measure&, size_t, const std::wstring&>)
            return measureText(run, text);
        else
            return measureText(text);
    };
    width = std::max(width, 1);
    maxLines = std::max(maxLines, 1);
    std::vector<std::vector<Fragment>> lines(1);
    int x = 0;
    bool overflow = false;

    auto place = [&](size_t run, const std::wstring& piece) {
        std::vector<Fragment>& line = lines.back();
        if (!line.empty() && line.back().run == run)
            line.back().text += piece;
        else
            line.push_back({run, piece, RECT{}});
        x += measure(run, piece);
    };
    auto newLine = [&] {
        if (static_cast<int>(lines.size()) == maxLines)
            overflow = true;
        lines.emplace_back();
        x = 0;
    };

    // Words: the text up to a blank, with the blanks after it. A word may run on from one run
    // into the next (a link and the quotation mark after it): lines break only at blanks.
    struct Piece {
        size_t run;
        std::wstring text;
    };
    std::vector<std::vector<Piece>> words;
    bool open = false;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::wstring& text = runs[r].text;
        size_t i = 0;
        while (i < text.size()) {
            const size_t blank = text.find(L' ', i);
            size_t end = blank == std::wstring::npos ? text.size() : text.find_first_not_of(L' ', blank);
            if (end == std::wstring::npos)
                end = text.size();
            if (!open)
                words.emplace_back();
            words.back().push_back({r, text.substr(i, end - i)});
            open = blank == std::wstring::npos;
            i = end;
        }
    }
    auto trimmed = [](const std::wstring& text) { return text.substr(0, text.find_last_not_of(L' ') + 1); };
    // A word's width without its blanks: only its last piece can end in blanks.
    auto wordWidth = [&](const std::vector<Piece>& word) {
        int w = 0;
        for (size_t k = 0; k < word.size(); ++k)
            w += measure(word[k].run, k + 1 < word.size() ? word[k].text : trimmed(word[k].text));
        return w;
    };

    for (const std::vector<Piece>& word : words) {
        if (overflow)
            break;
        if (x > 0 && x + wordWidth(word) > width) {
            newLine();
            if (overflow)
                break;
        }
        if (x + wordWidth(word) <= width) {
            for (const Piece& piece : word)
                place(piece.run, piece.text);
            continue;
        }
        // Wider than a whole line: as many characters as fit on each line, at least one.
        for (const Piece& piece : word) {
            size_t i = 0;
            while (i < piece.text.size() && !overflow) {
                const std::wstring rest = piece.text.substr(i);
                if (x + measure(piece.run, trimmed(rest)) <= width) {
                    place(piece.run, rest);
                    break;
                }
                size_t fit = 0;
                while (fit < rest.size() && x + measure(piece.run, rest.substr(0, fit + 1)) <= width)
                    ++fit;
                if (fit == 0 && x == 0)
                    fit = 1;
                if (fit > 0) {
                    place(piece.run, rest.substr(0, fit));
                    i += fit;
                }
                if (i < piece.text.size())
                    newLine();
            }
        }
    }
    if (overflow) {
        lines.resize(static_cast<size_t>(maxLines));
        std::vector<Fragment>& last = lines.back();
        const std::wstring ellipsis = L"...";
        auto lineWidth = [&] {
            int w = 0;
            for (const Fragment& f : last)
                w += measure(f.run, f.text);
            return w;
        };
        // The dots join the run they follow.
        auto ellipsisWidth = [&] { return measure(last.empty() ? 0 : last.back().run, ellipsis); };
        while (!last.empty() && lineWidth() + ellipsisWidth() > width) {
            last.back().text.pop_back();
            if (last.back().text.empty())
                last.pop_back();
        }
        if (last.empty())
            last.push_back({runs.empty() ? 0 : runs.size() - 1, ellipsis, RECT{}});
        else
            last.back().text += ellipsis;
    }

    std::vector<Fragment> placed;
    int y = 0;
    for (std::vector<Fragment>& line : lines) {
        // Trailing blanks take no room when aligning.
        if (!line.empty()) {
            std::wstring& tail = line.back().text;
            tail.erase(tail.find_last_not_of(L' ') + 1);
            if (tail.empty())
                line.pop_back();
        }
        int lineWidth = 0;
        for (const Fragment& f : line)
            lineWidth += measure(f.run, f.text);
        int left = 0;
        if (alignment == SS_CENTER)
            left = std::max(0, (width - lineWidth) / 2);
        else if (alignment == SS_RIGHT)
            left = std::max(0, width - lineWidth);
        for (Fragment& f : line) {
            const int w = measure(f.run, f.text);
            f.rect = RECT{left, y, left + w, y + lineHeight};
            left += w;
            placed.push_back(f);
        }
        y += lineHeight;
    }
    return placed;
}

} // namespace Codeproject
