// uires_gen RESOURCE_FOLDER OUTPUT_FOLDER
//
// Build-time generator of the resource index (UIRES) and the named-ID table
// (R) from the program's resource folder. Exits non-zero, with the reason on
// standard error, when the folder holds an unknown type, a duplicate name or
// a layout that does not parse.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "CResourceSet.h"
#include "SourceWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: uires_gen RESOURCE_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        CResourceSet set;
        if (!set.Scan(argv[1])) {
            std::cerr << "uires_gen: " << set.GetError() << "\n";
            return 1;
        }
        std::string error;
        if (!WriteIndexSources(set, argv[2], &error)) {
            std::cerr << "uires_gen: " << error << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        // The folder walk reports unreadable folders by exception.
        std::cerr << "uires_gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
