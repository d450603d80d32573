// SPDX-License-Identifier: Apache-2.0
#ifndef STARTUPENVIRONMENT_H
#define STARTUPENVIRONMENT_H

// Settings of the process that must be made before the application object
// exists.
namespace StartupEnvironment {
// `program --version` prints the program's name and version and needs no
// display, so it is answered before any window system is opened. Returns
// true when it was asked; *exitCode then says whether printing succeeded.
bool answerVersionOption(int argc, char *argv[], const char *program, int *exitCode);

// The program draws with the raster engine only. Qt's X11 platform would
// still load its GL integration (and with it Mesa and LLVM): about 50 MB and
// twice the start time for nothing. A choice the user made is kept.
void skipUnusedGlIntegration();
} // namespace StartupEnvironment

#endif // STARTUPENVIRONMENT_H
