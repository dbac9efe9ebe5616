// Reading the program's command line: the settings path beside the program and
// the one document name, with or without the print switch.
#pragma once
#include <string>
#include <string_view>
#include "base/path.h"   // FolderOf

// The program path as the full command line gives it: quoted up to the next
// quote (or the end), otherwise up to the first blank after its first character.
std::string_view ProgramPathOf(std::string_view commandLine);

// What follows the program's own name and the blanks after it.
std::string_view ArgumentStringOf(std::string_view commandLine);

struct DocumentArgument {
    bool print = false;    // "/p" (lower-case p) and one separator came first
    bool hasName = false;  // a name follows
    std::string name;      // the name as given, without an opening quote
};
// Splits the argument string into the print switch and the document name.
DocumentArgument ParseDocumentArgument(std::string_view args);

// A resolved path that ends with a double quote loses that one character.
std::string DropClosingQuote(std::string path);
