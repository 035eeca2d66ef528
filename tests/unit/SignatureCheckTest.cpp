// What a file's first bytes say about the signature it may carry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tasks/SignatureCheck.h"

namespace {

// The kind of a file of these bytes.
SignableKind KindOf(const std::string& bytes)
{
    return SignableKindOfFile([&bytes](ULONGLONG offset, size_t count, unsigned char* out) {
        if (offset > bytes.size() || bytes.size() - offset < count)
            return false;
        std::memcpy(out, bytes.data() + offset, count);
        return true;
    });
}

void Put32(std::string& bytes, size_t at, unsigned long value)
{
    if (bytes.size() < at + 4)
        bytes.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An executable's headers: MZ, the offset of the PE header at 0x3C, and that header.
std::string Executable(unsigned long peAt = 0x80)
{
    std::string bytes(0x200, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    Put32(bytes, 0x3C, peAt);
    if (peAt + 4 <= bytes.size())
        bytes.replace(peAt, 4, std::string("PE\0\0", 4));
    return bytes;
}

// A compound file with sectors of 2^shift bytes whose root entry, in the directory's first
// sector (the given one), has the class whose first field is classFirst.
std::string CompoundFile(unsigned shift, unsigned long directorySector, unsigned long classFirst)
{
    const size_t sector = size_t{1} << shift;
    std::string bytes((directorySector + 2) * sector, '\0');
    const unsigned char magic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    bytes.replace(0, 8, reinterpret_cast<const char*>(magic), 8);
    bytes[0x1E] = static_cast<char>(shift);
    Put32(bytes, 0x30, directorySector);
    const size_t root = (directorySector + 1) * sector;
    Put32(bytes, root + 0x50, classFirst);
    const unsigned char tail[12] = {0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    bytes.replace(root + 0x54, 12, reinterpret_cast<const char*>(tail), 12);
    return bytes;
}

TEST(SignableKind, TheFirstBytesTell)
{
    const struct {
        const char* what;
        std::string bytes;
        SignableKind kind;
    } cases[] = {
        {"executable", Executable(), SignableKind::Executable},
        {"PE header far in", Executable(0x1F0), SignableKind::Executable},
        {"MZ without a PE header", [] { std::string b = Executable(); b[0x80] = 'N'; return b; }(),
         SignableKind::None},
        {"PE header past the end", Executable(0x10000), SignableKind::None},
        {"MZ alone", "MZ", SignableKind::None},
        {"cabinet", std::string("MSCF\0\0\0\0", 8) + std::string(64, 'x'), SignableKind::Cabinet},
        {"installer package", CompoundFile(9, 0, 0x000C1084), SignableKind::Installer},
        {"patch, 4 KiB sectors, directory further in", CompoundFile(12, 3, 0x000C1086), SignableKind::Installer},
        {"transform", CompoundFile(9, 5, 0x000C1082), SignableKind::Installer},
        {"another compound file (a document)", CompoundFile(9, 0, 0x00020906), SignableKind::None},
        {"compound file cut short", CompoundFile(9, 0, 0x000C1084).substr(0, 600), SignableKind::None},
        {"text", "ba7816bf8f01cfea414140de5dae2223  tool.zip\n", SignableKind::None},
        {"zip", std::string("PK\3\4", 4) + std::string(60, '\0'), SignableKind::None},
        {"empty", "", SignableKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOf(c.bytes), c.kind) << c.what;
}

} // namespace
