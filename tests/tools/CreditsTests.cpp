// The credits compiler's reader: the real text passes, a wrong count or a broken line is named.
#include "tools/creditsc/Credits.h"

#include "plat/files.h"

#include <gtest/gtest.h>

namespace {

TEST(CreditsText, TheGameTextHasItsCountsAndCrLfReadsAlike) {
    const auto text = plat::ReadFileBytes(std::string(ZORVANDEL_SOURCE_DIR) + "/content/data/credits.txt");
    ASSERT_TRUE(text);
    std::vector<std::string> errors;
    const auto lines = credits::ParseCredits(*text, "credits.txt", errors);
    // errors.front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(credits::Count(lines), credits::Expected);
    std::string crlf;
    for (const char c : *text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    errors.clear();
    // The same text with each line end turned into CR LF must give equal lines, so no CR may be
    // left at a line's end.
    EXPECT_EQ(credits::ParseCredits(crlf, "credits.txt", errors), lines);
    EXPECT_TRUE(errors.empty());
}

TEST(CreditsText, BrokenLinesAndWrongCountsAreNamed) {
    const struct {
        std::string Text, Error;
    } cases[] = {
        {"\xC2\xB0Titel\n\nName\n", "c.txt:0: 3 lines (1 headings, 1 plain, 1 empty); the credits need 194"},
        {"gut\n\xB0kaputt\n", "c.txt:2: not UTF-8 text"},
        {"a\tb\n", "c.txt:1: holds a control character"},
        {std::string(201, 'x') + "\n", "c.txt:1: longer than 200 bytes"},
        {"", "c.txt:0: 0 lines"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        credits::ParseCredits(c.Text, "c.txt", errors);
        ASSERT_FALSE(errors.empty()) << c.Error;
        // Only the beginning is compared, so a case may leave out the rest of a message.
        EXPECT_EQ(errors.front().substr(0, c.Error.size()), c.Error);
    }
}

} // namespace
