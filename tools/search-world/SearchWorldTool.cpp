// Writes the search benchmark's world: orrinvale-search-world OUT_DATABASE.
#include <exception>
#include <iostream>

#include "tools/search-world/SearchWorldGenerator.h"

// Takes one argument, the database path, and generates a world of the default size there. Exits
// with 2 on wrong usage and 1 when generation throws.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: orrinvale-search-world OUT_DATABASE\n";
        return 2;
    }
    try {
        orv::tools::GenerateSearchWorld(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "orrinvale-search-world: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
