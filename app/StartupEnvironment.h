#ifndef STARTUPENVIRONMENT_H
#define STARTUPENVIRONMENT_H

// Settings of the process that must be made before the application object
// exists.
namespace StartupEnvironment {
// The program draws with the raster engine only. Qt's X11 platform would
// still load its GL integration (and with it Mesa and LLVM): about 50 MB and
// twice the start time for nothing. A choice the user made is kept.
void skipUnusedGlIntegration();
}

#endif // STARTUPENVIRONMENT_H
