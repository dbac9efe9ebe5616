// Paragraph re-flow for the Align commands: the text is treated as a row of
// equal-width characters, its blanks collapsed, its paragraphs found, and its
// lines joined and broken again at spaces to a fixed width.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class AlignKind { Left, Center, Right };

// The working text: a line break, then the selection with its blanks collapsed
// and, where it has no empty line, an empty line after each line that ends a
// sentence and is short (or after every such line when lines are long).
std::string PrepareAlignText(std::string_view selection);

// Left alignment of a working text in place (it never changes length).
void FillLeft(std::string& work, int32_t width);

// Centre or right alignment of a working text; returns the aligned text
// without the leading line break, or nothing when it would pass maxResult bytes.
std::optional<std::string> FillCentreRight(std::string& work, int32_t width, bool right,
                                           size_t maxResult = SIZE_MAX);

// Spaces put in front of a line of `length` characters.
int64_t AlignMargin(int32_t width, int64_t length, bool right);

// The whole re-flow: the text that replaces the selection, or nothing when the
// result would pass maxResult characters. An ANSI text is re-flowed byte by
// byte; a Unicode one as code points, each of them one character wide.
std::optional<std::string> AlignText(std::string_view selection, int32_t width, AlignKind kind,
                                     size_t maxResult = SIZE_MAX);
std::optional<std::u32string> AlignText(std::u32string_view selection, int32_t width, AlignKind kind,
                                        size_t maxResult = SIZE_MAX);
