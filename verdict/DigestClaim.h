#pragma once
// A digest that a text gives, as both readers read it into claims (DigestReader.h).
#include <cstddef>
#include <string>
#include <vector>

#include "verdict/NameIdentity.h"
#include "verdict/Vocabulary.h"

// A digest that the text gives, and what it ties it to.
struct DigestClaim {
    std::wstring hex;           // the digits, as written
    DigestLabel label;          // its own label or tag; None: its algorithm is told by its length
    bool named = false;         // the text names a file for it ...
    std::wstring name;          // ... by this name, without what stands around it
    std::wstring folder;        // the name's folders, '/' between them; empty without any
    bool inFolder = false;      // the name has a folder part (perhaps an empty one: "/tool.zip")
    NameMatch match = NameMatch::None; // how the name names the file the text was read for
    bool thisFile = false;      // the name names that file: by its own name, or where no claim of
                                // the text does, by the name without its duplicate marker
    std::wstring qualifier;     // what tells it from others: "Windows x64", "v1.9"
    bool prose = false;         // only a digest in a sentence, tied to nothing
    bool bare = false;          // a line that is only the digest (strict mode)
    bool notUnderstood = false; // a line that names the file and holds a digest of one of our
                                // lengths, in no form the strict mode reads: no digest to compare
    std::vector<DigestLabel> heading; // the algorithms that the heading above it names
    size_t line = 0;            // the line it stands on, from 0
};
