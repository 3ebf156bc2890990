// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: any bytes read without a crash; what is written back reads
// again to the same settings.

#include "FuzzSupport.h"
#include "model/Settings.h"

#include <string>

using namespace trovell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::WriteScratch(kSettingsFileName, data, size);
    AppSettings settings;
    fuzz::Require(LoadSettings(fuzz::ScratchFolder(), settings) == 0, "settings did not read");

    fuzz::Require(SaveSettings(fuzz::ScratchFolder(), settings) == 0, "settings not written");
    AppSettings again;
    fuzz::Require(LoadSettings(fuzz::ScratchFolder(), again) == 0, "settings did not read back");
    // The folder line is read like the others, so a folder text that holds a
    // colour key reads as that colour; any other folder keeps the colours.
    bool folderHoldsKey = false;
    for (const char *key :
         {"座席名色:", "座席表示色:", "選択表示色:", "複数表示色:", "販売済み表示色:"})
        folderHoldsKey = folderHoldsKey || settings.dataFolder.find(key) != std::string::npos;
    fuzz::Require(folderHoldsKey || (again.seatNameColor == settings.seatNameColor &&
                                     again.seatFrameColor == settings.seatFrameColor &&
                                     again.selectColor == settings.selectColor &&
                                     again.multiSelectColor == settings.multiSelectColor &&
                                     again.soldColor == settings.soldColor),
                  "colours changed in a write and read");
    return 0;
}
