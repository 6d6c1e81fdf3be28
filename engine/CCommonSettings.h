#pragma once

// The [COMMON] values the business object keeps itself and the settings file reads and writes.
// A plain value.
struct CCommonSettings {
    int num = 0;           // "num": read, never written; used by the translation start only
    int isclose = 0;       // "isclose": shut the computer down after a run
    int doneCreatDir = 1;  // "doneCreatDir": outputs go into the product-named subfolder
    int outputType = 0;    // "outputType": 1 while the output folder is one the user chose
};
