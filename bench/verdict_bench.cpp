// One judgement of a clipboard text as long as the dialog reads, the work the dialog's thread
// does once for each change of the clipboard: against a one-line text of the same kind as
// the floor. Prints the median of several runs of each, in milliseconds, and the ratio.
//   verdict_bench [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "verdict/ClipboardVerdict.h"

namespace {

const ComputedDigests kDigests = {L"900150983CD24FB0D6963F7D28E17F72", L"A9993E364706816ABA3E25717850C26C9CD0D89D",
                                  L"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"};

// A digest text that differs from line to line.
std::wstring Digest(unsigned n, size_t length)
{
    std::wstring hex(length, L'0');
    unsigned x = n * 2654435761u + 1;
    for (size_t i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        hex[i] = L"0123456789abcdef"[(x >> 16) & 15];
    }
    return hex;
}

// Texts of the forms people copy, each as long as the dialog reads: a GNU listing whose line
// for this file is its last, a name-first table, and prose.
std::vector<std::pair<const char*, std::wstring>> LongTexts()
{
    std::vector<std::pair<const char*, std::wstring>> texts;
    std::wstring gnu, table, prose;
    for (unsigned n = 0; gnu.size() < kLongestClipboardText - 100; ++n)
        gnu += Digest(n, 64) + L"  release-" + std::to_wstring(n) + L".zip\n";
    gnu.resize(kLongestClipboardText - 100);
    gnu.resize(gnu.rfind(L'\n') + 1);
    gnu += std::wstring(kDigests[2]) + L"  tool.zip\n";
    texts.emplace_back("GNU listing", gnu);
    for (unsigned n = 0; table.size() < kLongestClipboardText - 100; ++n)
        table += L"| release-" + std::to_wstring(n) + L".zip | " + Digest(n, 64) + L" |\n";
    table.resize(kLongestClipboardText - 100);
    texts.emplace_back("table", table);
    while (prose.size() < kLongestClipboardText - 200)
        prose += L"The digest of each download is on its own page, and in the listing below it. ";
    prose += std::wstring(kDigests[2]);
    texts.emplace_back("prose", prose);
    // The worst shapes of a text of that length: one line of distinct 8-digit hex words; one
    // line of words with letters beyond ASCII, which names are compared in composed form; many
    // short lines; and one run of hex digits as long as the text.
    std::wstring words, foreign, lines;
    for (unsigned n = 0; words.size() < kLongestClipboardText - 9; ++n)
        words += Digest(n, 8) + L" ";
    texts.emplace_back("hex words", words);
    while (foreign.size() < kLongestClipboardText - 40)
        foreign += L"Pr\u00FCfsumme der Datei f\u00FCr den \u00DCberblick ";
    texts.emplace_back("non-ASCII", foreign);
    for (unsigned n = 0; lines.size() < kLongestClipboardText - 16; ++n)
        lines += L"item " + std::to_wstring(n) + L"\n";
    texts.emplace_back("short lines", lines);
    texts.emplace_back("one hex run", Digest(7, kLongestClipboardText));
    return texts;
}

double MedianMs(const std::wstring& text, int runs)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const double t0 = Seconds();
        const ClipboardJudgement judged = JudgeClipboard(text, L"tool.zip", kDigests);
        times.push_back((Seconds() - t0) * 1000.0);
        if (judged.verdicts[0] == Verdict::Mismatch) // keeps the call from being optimised away
            std::fputs("", stdout);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 7;
    const double floor = MedianMs(std::wstring(kDigests[2]) + L"  tool.zip", 101);
    std::printf("one line (the floor): %.3f ms\n", floor);
    for (const auto& [what, text] : LongTexts()) {
        const double ms = MedianMs(text, runs);
        std::printf("%-12s %zu units: %.1f ms (median of %d)\n", what, text.size(), ms, runs);
    }
    return 0;
}
