/*
 * Process entry point; RunMirvane does the work and supplies the exit code.
 */
#include "shell/ui/AppStartup.h"

int main(int argc, char** argv) { return mirvane::RunMirvane(argc, argv); }
