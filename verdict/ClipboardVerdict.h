#pragma once
// What a text copied to the clipboard says about the file's digests. People copy a digest
// from a web page, release notes, a terminal or a mail, and rarely copy it bare: a blank or a
// line break comes along, a label stands before it ("SHA256: ...", "sha256:..."), a name after
// it ("hex  setup.exe"), or a tool's whole output comes with it. These rules read all of that
// and never make a digest red for a text that speaks of another file or another algorithm.
#include <cstddef>
#include <string>

#include "verdict/ChecksumFile.h"

// A longer clipboard text gives no verdict and is not read.
constexpr size_t kLongestClipboardText = 1024 * 1024;

// The verdict on each digest of the file named fileName (a name without its folder) from the
// clipboard's text, by these rules:
//  1. a text that is one word (blanks around it aside) of a digest's length: that digest is a
//     match when equal, letter case aside, and a mismatch when not; the others have none;
//  2. a labelled digest, on one line or on the line after its label: "SHA256: hex",
//     "sha256:hex", "SHA-256 = hex", "SHA256 checksum: hex", "SHA256  HEX  C:\dir\name",
//     "SHA256 hash of name:" followed by the digest (its byte pairs may stand apart). Our
//     algorithms' names give their digest a verdict (none when the length is not theirs);
//     generic labels ("Hash", "Checksum", "SHA") leave the digest to its length; any other
//     algorithm's name gives none. A line that names a file must name this one;
//  3. named lines, one or a whole listing: "hex  name", "hex *name", "hex name", and
//     "TAG (name) = hex", "TAG(name)= hex". The lines that name this file decide, a folder
//     before the name allowed. A line without its algorithm's name is read by its length, but
//     where the text names another algorithm of that length, it can only match;
//  4. a digest that still has no verdict matches when the text holds it as a whole word.
// A digest matched by one rule and contradicted by another is a mismatch. A digest not
// computed (empty) is never a match: a one-word text of its length makes it a mismatch, as
// any other text of that length would, and the other rules give it none.
ChecksumVerdicts ChooseClipboardVerdicts(const std::wstring& text, const std::wstring& fileName,
                                         const ComputedDigests& digests);
