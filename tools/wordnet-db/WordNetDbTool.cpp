// Command-line front of the lexical database builder, run by the build:
//   orrinvale-wordnet-db DICT_FOLDER EXCEPTION_FOLDER OUTPUT
#include <exception>
#include <iostream>

#include "tools/wordnet-db/WordNetDbBuilder.h"

// Turns three paths into one BuildWordNetDatabase call and its outcome into an exit code the build
// can act on: 0 with the counts on stdout, 1 when the builder throws, 2 for a wrong argument count
// (argc is 4 because it includes the program name).
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: orrinvale-wordnet-db DICT_FOLDER EXCEPTION_FOLDER OUTPUT\n";
        return 2;
    }
    try {
        const auto counts = orv::tools::BuildWordNetDatabase(argv[1], argv[2], argv[3]);
        std::cout << "words " << counts.Words << ", synsets " << counts.Synsets << ", senses " << counts.Senses
                  << ", morphology " << counts.Morphology << ", antonym links " << counts.LexLinks << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "orrinvale-wordnet-db: " << error.what() << '\n';
        return 1;
    }
}
