/*
 * Checks which archive entry names isSafeEntryName accepts, by running a table of UTF-8 names
 * through it.
 */
#include "updater/ArchiveUnpacker.h"

#include <gtest/gtest.h>

namespace {
// Names as `unzip -Z1` lists them; it shows a control character as "^" and a letter.
TEST(ArchiveEntryName, OnlyNamesThatStayInsideTheFolderAreSafe)
{
    // Only a whole ".." component is refused, so "..hidden" passes. "^a" passes but "^J" does not,
    // as a capital marks a control character. The split literals keep "b" out of the hex escape.
    const std::pair<const char *, bool> cases[] = {
        { "Wirloom/bin/Wirloom", true },
        { "Wirloom/", true },
        { "Wirloom/share/..hidden/notes..txt", true },
        { "Wirloom/Caf\xC3\xA9 ^a.txt", true },
        { "/etc/passwd", false },
        { "../escaped", false },
        { "Wirloom/../../escaped", false },
        { "Wirloom/..", false },
        { "Wirloom\\..\\escaped", false },
        { "Wirloom/a^Jb", false },
        { "Wirloom/a^[b", false },
        { "Wirloom/a\x7f"
          "b",
            false },
        { "Wirloom/a\xC2\x85"
          "b",
            false },
    };
    for (const auto &[name, safe] : cases)
        EXPECT_EQ(ArchiveUnpacker::isSafeEntryName(QString::fromUtf8(name)), safe) << name;
}
} // namespace
