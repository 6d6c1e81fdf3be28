#pragma once

#include <string>

// The command line of the splash programs:
//
//   --pipename NAME --pid PID --resoure_dir FOLDER     (as the program starts it)
//   --fd FD --pid PID --resoure_dir FOLDER             (the window program, handed the connection)
//
// Each option takes one value; an unknown option is wrong.
struct SplashArguments {
    std::string pipeName;
    int fd = -1;  // an open connection to the program's pipe
    long pid = 0;
    std::string resourceFolder;
};

// False for a wrong command line, or one that names neither a pipe nor a connection.
bool ParseSplashArguments(int argc, char** argv, SplashArguments& out);
