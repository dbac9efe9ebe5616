/*
 * Checks how a command line is taken apart and how a caption is put together. The program part
 * yields a path and, from it, a folder; the rest is the argument string, which
 * ParseDocumentArgument reads for a print switch and a document name. That name can still end in a
 * quote, which DropClosingQuote removes as a separate step. The caption checks use none of this
 * and stand alone.
 */
#include "app/cmdline.h"
#include "document/caption.h"
#include <gtest/gtest.h>

struct ProgramCase { const char* line; const char* program; const char* folder; const char* args; };

TEST(CommandLine, ProgramPathFolderAndArguments) {
    const ProgramCase cases[] = {
        {"\"C:\\Program Files\\Tolva\\tolva.exe\" a.txt", "C:\\Program Files\\Tolva\\tolva.exe", "C:\\Program Files\\Tolva\\", "a.txt"},
        {"C:\\Tolva\\tolva.exe   b c.txt", "C:\\Tolva\\tolva.exe", "C:\\Tolva\\", "b c.txt"},
        // An unquoted path with blanks ends at its first blank.
        {"C:\\My Tools\\tolva.exe x", "C:\\My", "C:\\", "Tools\\tolva.exe x"},
        {"\"C:\\T\\tolva.exe\"", "C:\\T\\tolva.exe", "C:\\T\\", ""},
        {"\"C:\\T\\tolva.exe", "C:\\T\\tolva.exe", "C:\\T\\", ""},            // no closing quote
        {"tolva.exe a.txt", "tolva.exe", "", "a.txt"},                          // started by its bare name
        {"\"C:\\T\\tolva.exe\"\t \"q.txt\"", "C:\\T\\tolva.exe", "C:\\T\\", "\"q.txt\""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ProgramPathOf(c.line), c.program);
        // The folder keeps its trailing backslash, and a path without any backslash gives an empty
        // folder.
        EXPECT_EQ(FolderOf(ProgramPathOf(c.line)), c.folder);
        // Blanks and tabs before the arguments are dropped but quotes stay, so a tab and a blank
        // ahead of a quoted q.txt go while both its quotes remain.
        EXPECT_EQ(ArgumentStringOf(c.line), c.args);
    }
}

// The two flags are independent: "/p" alone sets print without a name, and a lone quote sets
// neither.
struct ArgCase { const char* args; bool print; bool hasName; const char* name; };

TEST(CommandLine, PrintSwitchQuotesAndSeparator) {
    const ArgCase cases[] = {
        {"a.txt", false, true, "a.txt"},
        {"\"C:\\x y\\a.txt\"", false, true, "C:\\x y\\a.txt\""},  // closing quote goes after resolving
        {"C:\\x y\\a.txt", false, true, "C:\\x y\\a.txt"},
        {"one two", false, true, "one two"},
        {"/p a.txt", true, true, "a.txt"},
        {"/p \"a b.txt\"", true, true, "a b.txt\""},
        {"/p  a.txt", true, true, " a.txt"},       // exactly one separator is skipped
        {"/P a.txt", false, true, "/P a.txt"},     // upper-case P is no switch
        {"/p", true, false, ""},                   // nothing is read past the string
        {"/p ", true, false, ""},
        {"/pa.txt", true, true, ".txt"},            // the third character is the separator, whatever it is
        {"", false, false, ""},
        {"\"", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        DocumentArgument a = ParseDocumentArgument(c.args);
        EXPECT_EQ(a.print, c.print);
        EXPECT_EQ(a.hasName, c.hasName);
        EXPECT_EQ(a.name, c.name);
    }
    EXPECT_EQ(DropClosingQuote("C:\\a b.txt\""), "C:\\a b.txt");
    EXPECT_EQ(DropClosingQuote("C:\\a.txt"), "C:\\a.txt");
    EXPECT_EQ(DropClosingQuote(""), "");
}

TEST(Caption, PathOrNameWithEmDash) {
    EXPECT_EQ(DocumentCaption("C:\\Texts\\a.txt", false), "a.txt \xE2\x80\x94 Tolvane Edit");
    EXPECT_EQ(DocumentCaption("C:\\Texts\\a.txt", true), "C:\\Texts\\a.txt \xE2\x80\x94 Tolvane Edit");
    EXPECT_EQ(DocumentCaption("", true), "Tolvane Edit");
    EXPECT_EQ(DocumentCaption("", false), "Tolvane Edit");
    EXPECT_EQ(DocumentCaption("C:\\a.txt", false), "a.txt \xE2\x80\x94 Tolvane Edit");
    std::string longPath = "C:\\" + std::string(255, 'x');
    // The 17 are bytes, not characters: two blanks, three bytes for the dash in UTF-8 and twelve
    // for the program's name. The 258-character path must come through uncut.
    EXPECT_EQ(DocumentCaption(longPath, true).size(), longPath.size() + 17);
}
