// Line layout of the link label; included by PPHtmlStatic.h.
#include <algorithm>

namespace Codeproject {

template <class Measure>
std::vector<CPPHtmlStatic::Fragment> LayoutRuns(const std::vector<MarkupRun>& runs, int width, int lineHeight,
                                                int maxLines, int alignment, Measure measure)
{
    using Fragment = CPPHtmlStatic::Fragment;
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
        x += measure(piece);
    };
    auto newLine = [&] {
        if (static_cast<int>(lines.size()) == maxLines)
            overflow = true;
        lines.emplace_back();
        x = 0;
    };

    for (size_t r = 0; r < runs.size() && !overflow; ++r) {
        const std::wstring& text = runs[r].text;
        size_t i = 0;
        while (i < text.size() && !overflow) {
            // A piece is a word with the blanks after it.
            size_t end = text.find(L' ', i);
            end = end == std::wstring::npos ? text.size() : text.find_first_not_of(L' ', end);
            if (end == std::wstring::npos)
                end = text.size();
            std::wstring piece = text.substr(i, end - i);
            const size_t wordLength = piece.find_last_not_of(L' ') + 1;
            if (x + measure(piece.substr(0, wordLength)) <= width) {
                place(r, piece);
                i = end;
            } else if (x > 0) {
                newLine();
            } else {
                // Wider than a whole line: as many characters as fit, at least one.
                size_t fit = 1;
                while (fit < piece.size() && measure(piece.substr(0, fit + 1)) <= width)
                    ++fit;
                place(r, piece.substr(0, fit));
                i += fit;
                if (i < text.size())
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
                w += measure(f.text);
            return w;
        };
        while (!last.empty() && lineWidth() + measure(ellipsis) > width) {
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
            lineWidth += measure(f.text);
        int left = 0;
        if (alignment == SS_CENTER)
            left = std::max(0, (width - lineWidth) / 2);
        else if (alignment == SS_RIGHT)
            left = std::max(0, width - lineWidth);
        for (Fragment& f : line) {
            const int w = measure(f.text);
            f.rect = RECT{left, y, left + w, y + lineHeight};
            left += w;
            placed.push_back(f);
        }
        y += lineHeight;
    }
    return placed;
}

} // namespace Codeproject
