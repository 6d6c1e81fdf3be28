#pragma once

// Makes the window kit's font configuration (the system's, with the kit's alias of the Windows
// faces) fontconfig's current one, which GTK, Pango's default font map and cairo use. Without
// it, the process reads the system's configuration and font caches twice: once for fontconfig's
// default and once for the kit's own. Call before GTK starts; false when the kit has no
// configuration (fontconfig's default is then left as it is).
bool UseKitFontConfigForProcess();
