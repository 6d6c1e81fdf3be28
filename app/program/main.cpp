#include "app/ProgramEntry.h"

// A return of -1 from the entry reaches the shell as 255.
int main(int argc, char** argv) { return WinMainFromArguments(argc, argv); }
